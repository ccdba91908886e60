#include "errors/TraducaoErro.h"

#include "environment/base/Errors.h"
#include "environment/firebird/ClienteFirebird.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/texto/Rotinas.h"

#include <QStringList>
#include <QSysInfo>

namespace vardel
{

namespace
{

// Text positions as the messages' rules count them: from 1, 0 when absent.
qsizetype posicao(const QString &texto, const QString &trecho, qsizetype inicio = 1)
{
    if (inicio < 1)
        inicio = 1;
    return texto.indexOf(trecho, inicio - 1) + 1;
}

// The text from position p, n characters, clamped to the text: never out of range.
QString copia(const QString &texto, qsizetype p, qsizetype n)
{
    if (p < 1)
        p = 1;
    if (n <= 0 || p > texto.size())
        return {};
    return texto.mid(p - 1, n);
}

// The text from position p to the end.
QString copiaAteFim(const QString &texto, qsizetype p)
{
    return copia(texto, p, texto.size());
}

// The text from position p up to, not including, the first line feed at or after p.
QString copiaAteQuebra(const QString &texto, qsizetype p, qsizetype maximo)
{
    const QString resto = copiaAteFim(texto, p);
    const qsizetype quebra = resto.indexOf(QLatin1Char('\n'));
    return (quebra < 0 ? resto : resto.left(quebra)).left(maximo);
}

bool contem(const QString &texto, const QString &trecho)
{
    return texto.contains(trecho, Qt::CaseSensitive);
}

bool contemMaiusculo(const QString &texto, const QString &trecho)
{
    return texto.toUpper().contains(trecho, Qt::CaseSensitive);
}

bool contemMinusculo(const QString &texto, const QString &trecho)
{
    return texto.toLower().contains(trecho, Qt::CaseSensitive);
}

const QString kAtencao = QStringLiteral("Atenção");
const QString kErroEstrutura = QStringLiteral("ERRO DE ESTRUTURA");

TraducaoErro mensagem(const QString &texto, const QString &titulo = kAtencao,
    MsgIcon icone = MsgIcon::Information, Reconexao reconexao = Reconexao::Nenhuma)
{
    return TraducaoErro { true, texto, titulo, icone, reconexao };
}

std::function<ContatoSuporte()> &fonteContato()
{
    static std::function<ContatoSuporte()> fonte;
    return fonte;
}

// --- The InterBase code table ----------------------------------------------------------

struct CodigoInterBase {
    long codigo;
    const char *texto; // UTF-8
    bool anexaMensagem;
};

const CodigoInterBase kCodigosInterBase[] = {
    { 335544321, "Expressão numérica inválida ou string truncada. Contate Suporte", false },
    { 335544324, "Endereço inválido para o Banco de dados. Conexão não está Ativa", true },
    { 335544346, "Tabelas de Sistema Corrompidas", false },
    { 335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador ", false },
    { 335544375,
        "O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi "
        "instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase Server "
        "não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o serviço "
        "INTERBASE SERVER está ativo",
        false },
    { 335544402, "Internal ERROR. ", true },
    { 335544404, nullptr, false }, // database corruption: names the support contact
    { 335544415, "Internal ERROR. ", true },
    { 335544451,
        "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por "
        "outro Usuário",
        false },
    { 335544466,
        "Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram "
        "excluídos",
        false },
    { 335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador", true },
    { 335544517, "Exceção encontrata no banco de dados. ", true },
    { 335544531, "Voce não pode entrar com um Registro NULO.", false },
    { 335544665, "Chave Primária já existente. Regitro não pode ser duplicado", false },
    { 335544676, "Falta de Memória no Servidor Interbase", false },
    { 335544706, "O Nome do Servidor não foi Encontrado ", true },
    { 335544721, "O servidor de rede selecionado no SetupServer não foi encontrado ", true },
    { 335544722, "Erro na Conexão de Rede Local ", true },
    { 335544726, "Erro Lendo dados da Conexão. Contate o Adminstrador da Rede", false },
    { 335544741,
        "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade "
        "selecionada ou tente mais tarde.",
        false },
    { 335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido", false },
    { 335544753, "Usuário Já Existente no Interbase", false },
    { 335544754, "Erro Adicionando Usuário", false },
    { 335544755, "Erro Modificando dados do Usuário", false },
    { 335544756, "Erro deletando Usuário do Servidor Interbase", false },
};

// --- Extractions of the data-access messages -------------------------------------------

// The field name of "<table>: Field '<name>' ...": from the second character of the text
// after "Field " up to the next single quote.
QString campoAposField(const QString &msg, qsizetype p)
{
    const QString cauda = copiaAteFim(msg, p + 6);
    const QString nome = copiaAteFim(cauda, 2);
    const qsizetype aspa = nome.indexOf(QLatin1Char('\''));
    return aspa < 0 ? nome : nome.left(aspa);
}

QString mensagemCampoNaoEncontrado(const QString &msg)
{
    const qsizetype p = posicao(msg, QStringLiteral("Field"));
    const QString tabela = copia(msg, 1, p - 3);
    const QString campo = campoAposField(msg, p);
    return QStringLiteral("O Campo \"") + campo + QStringLiteral("\" não foi encontrado na tabela ") + tabela
        + QStringLiteral("!! ") + QStringLiteral("\r")
        + QStringLiteral("Atualize a estrutura dos arquivos!!!") + QStringLiteral("\r")
        + QStringLiteral(
            "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!")
        + QStringLiteral("\r") + QStringLiteral("\r")
        + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das "
                         "tabelas\"-\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.");
}

QString mensagemTipoModificado(const QString &msg)
{
    const QString campo = campoAposField(msg, posicao(msg, QStringLiteral("Field")));
    return QStringLiteral("O Tipo do Campo \"") + campo + QStringLiteral("\" foi modificado !!  ")
        + QStringLiteral("\r") + QStringLiteral("Atualize a estrutura dos arquivos!!!") + QStringLiteral("\r")
        + QStringLiteral("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" "
                         "- \"Correção da Estrutura\"!!!")
        + QStringLiteral("\r") + QStringLiteral("\r")
        + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" "
                         "pela internet no site.");
}

// "Field 'NOME' must have a value" -> 'NOME' (with its quotes).
QString campoObrigatorio(const QString &msg)
{
    const qsizetype p = posicao(msg, QStringLiteral("must have a value"));
    return copia(msg, 7, p - 8);
}

// "... Field: NOME" -> NOME.
QString campoValorRequerido(const QString &msg)
{
    const qsizetype p = posicao(msg, QStringLiteral("Field:"));
    return copia(msg, p + 7, p + 27);
}

// "... File: X" -> X.
QString arquivoInexistente(const QString &msg)
{
    return copiaAteFim(msg, posicao(msg, QStringLiteral("File:")) + 6);
}

// "150 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100".
QString mensagemFaixa(const QString &msg)
{
    const qsizetype p1 = posicao(msg, QStringLiteral("is not a valid value for field"));
    const qsizetype p2 = posicao(msg, QStringLiteral("The allowed range is"));
    // The "to" between the limits is looked for after the range phrase, so that a field
    // whose name holds the letters "to" (e.g. 'Desconto') does not cut the limits apart.
    const qsizetype p3 = posicao(msg, QStringLiteral("to"), p2 > 0 ? p2 + 20 : 1);
    const QString valor = trimControl(copia(msg, 1, p1 - 1));
    QString campo = trimControl(copia(msg, p1 + 32, p2 - p1 - 35));
    const QString minimo = trimControl(copia(msg, p2 + 20, p3 - p2 - 20));
    const QString maximo = trimControl(copia(msg, p3 + 2, msg.size() - p3 + 2));
    if (campo == QLatin1String("PercConsumo"))
        campo = QStringLiteral("Percentual de Consumo");
    else if (campo == QLatin1String("PercPerda"))
        campo = QStringLiteral("Percentual da Perda");
    return QStringLiteral("O Valor Informado de: <") + valor
        + QStringLiteral("%> é Inválido!!  O Valor do Campo  <") + campo
        + QStringLiteral(">  deve estar entre  <") + minimo + QStringLiteral(">  e  <") + maximo
        + QStringLiteral("%>");
}

const QString kFalhaConexao = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");

QString mensagemDe(const std::exception &e)
{
    if (const auto *v = dynamic_cast<const VardelError *>(&e))
        return v->message();
    return QString::fromUtf8(e.what());
}

} // namespace

ContatoSuporte contatoSuporte()
{
    if (fonteContato())
        return fonteContato()();
    ContatoSuporte c { qEnvironmentVariable("VARDEL_SUPORTE_NOME"),
        qEnvironmentVariable("VARDEL_SUPORTE_EMAIL") };
    if (c.nome.trimmed().isEmpty() || c.email.trimmed().isEmpty()) {
        try {
            const QString nomeIni = QStringLiteral("LUMET.INI");
            const IniFile ini(findFileIgnoringCase(DiretorioIni(nomeIni), nomeIni));
            const QString secao = QStringLiteral("LUMET");
            if (c.nome.trimmed().isEmpty())
                c.nome = ini.readString(secao, QStringLiteral("Suporte_Nome"));
            if (c.email.trimmed().isEmpty())
                c.email = ini.readString(secao, QStringLiteral("Suporte_Email"));
        } catch (...) {
            // An unreadable installation file leaves the neutral texts below.
        }
    }
    if (c.nome.trimmed().isEmpty())
        c.nome = QStringLiteral("o suporte técnico");
    if (c.email.trimmed().isEmpty())
        c.email = QStringLiteral("do suporte técnico");
    return c;
}

void definirFonteContatoSuporte(std::function<ContatoSuporte()> fonte)
{
    fonteContato() = std::move(fonte);
}

std::optional<TraducaoErro> TraduzErroInterBase(long codigo, const QString &msg)
{
    for (const CodigoInterBase &c : kCodigosInterBase) {
        if (c.codigo != codigo)
            continue;
        QString texto;
        if (c.texto) {
            texto = QString::fromUtf8(c.texto);
        } else {
            const ContatoSuporte contato = contatoSuporte();
            texto = QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está "
                                   "operando e contate ")
                + contato.nome + QStringLiteral("\rou email ") + contato.email;
        }
        if (c.anexaMensagem)
            texto += msg;
        return mensagem(texto);
    }
    return std::nullopt;
}

// The architecture the client library must have: the program's own ("64 bits (x86_64)").
QString arquiteturaPrograma()
{
    return QStringLiteral("%1 bits (%2)").arg(QSysInfo::WordSize).arg(QSysInfo::buildCpuArchitecture());
}

TraducaoErro TraduzErroBanco(const QString &msg, bool erroBiblioteca)
{
    // The client library could not be loaded because it was built for another
    // architecture: the data-access layer's wording, or the loader's ("wrong ELF class").
    if (erroBiblioteca
        && ((contemMinusculo(msg, QStringLiteral("cannot load vendor library"))
                && contemMinusculo(msg, QStringLiteral("architecture")))
            || contemMinusculo(msg, QStringLiteral("wrong elf class"))))
        return mensagem(
            QStringLiteral(
                "DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma versão e ")
                + arquiteturaPrograma() + QStringLiteral(".\r\r") + msg,
            kAtencao, MsgIcon::Error);
    if (contem(msg, QStringLiteral("Field")) && contemMaiusculo(msg, QStringLiteral("NOT FOUND")))
        return mensagem(mensagemCampoNaoEncontrado(msg), kErroEstrutura);
    if (contem(msg, QStringLiteral("Field"))
        && contemMaiusculo(msg, QStringLiteral("IS NOT OF THE EXPECTED TYPE")))
        return mensagem(mensagemTipoModificado(msg), kErroEstrutura);
    if (msg == QLatin1String("Key violation"))
        return mensagem(QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"),
            kAtencao, MsgIcon::Warning);
    if (msg == QLatin1String("Master has detail records. Cannot delete or modify."))
        return mensagem(QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em "
                                       "outro(s) cadastro(s).\r\rVerifique e tente novamente..."));
    if (contem(msg, QStringLiteral("a valid date")))
        return mensagem(QStringLiteral("Data inválida, favor redigitá-la."));
    if (contem(msg, QStringLiteral("must have a value")))
        return mensagem(
            QStringLiteral("O Campo ") + campoObrigatorio(msg) + QStringLiteral(" deve ser preenchido!!"));
    if (contem(msg, QStringLiteral("Record locked by another user")))
        return mensagem(QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro "
                                       "usuário.\r\rVerifique, ou tente mais tarde."));
    if (msg == QLatin1String("Record/Key deleted"))
        return mensagem(QStringLiteral("Este registro foi excluído por outro usuário!!"));
    if (contem(msg, QStringLiteral("Field value required")))
        return mensagem(
            QStringLiteral("O Campo ") + campoValorRequerido(msg) + QStringLiteral(" deve ser preenchido!!"));
    if (msg == QLatin1String("Cannot perform this operation on a closed dataset"))
        return mensagem(QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!"));
    if (contem(msg, QStringLiteral("There is no default printer currently selected")))
        return mensagem(QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão."));
    if (contem(msg, QStringLiteral("Table does not exist")))
        return mensagem(QStringLiteral("O Arquivo não existe. -> ") + arquivoInexistente(msg));
    if (contem(msg, QStringLiteral("Dataset not in edit or insert mode")))
        return mensagem(QStringLiteral("O Arquivo não está em modo edição ou inserção!!"));
    if (contem(msg, QStringLiteral("Cannot focus a disable")))
        return mensagem(QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!"));
    if (contem(msg, QStringLiteral("empty dataset")))
        return mensagem(QStringLiteral("Operação inválida em uma tabela vazia!!"));
    if (contem(msg, QStringLiteral("Circular datalinks are not")))
        return mensagem(QStringLiteral("Ocorreu um Circular Datalink!!"));
    if (contem(msg, QStringLiteral("is not a valid floating point")))
        return mensagem(QStringLiteral("Número inválido favor redigitá-lo!"));
    if (contem(msg, QStringLiteral("Key violation")))
        return mensagem(QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + msg);
    if (contem(msg, QStringLiteral("Invalid input value.")))
        return mensagem(QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] "
                                       "para retornar o conteúdo anterior"));
    if (contem(msg, QStringLiteral("is not a valid value for field")))
        return mensagem(mensagemFaixa(msg));
    if (contemMaiusculo(msg, QStringLiteral("UNABLE TO COMPLETE")))
        return mensagem(kFalhaConexao + msg, kAtencao, MsgIcon::Information, Reconexao::Tag1);
    if (msg.isEmpty())
        return TraducaoErro {};
    return mensagem(msg);
}

TraducaoErro TraduzErroConversao(const QString &msg)
{
    return mensagem(QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro "
                                   "da faixa permitida! O seguinte Erro Ocorreu:")
        + msg);
}

QString MensagemFirebirdParaTraducao(const QString &msg)
{
    const QStringList linhas = msg.split(QLatin1Char('\n'));
    auto semTraco
        = [](const QString &linha) { return linha.startsWith(QLatin1Char('-')) ? linha.mid(1) : linha; };
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString frase = semTraco(linhas.at(i)).trimmed();
        if (frase.compare(QLatin1String("Table unknown"), Qt::CaseInsensitive) != 0
            && frase.compare(QLatin1String("Column unknown"), Qt::CaseInsensitive) != 0)
            continue;
        QStringList resto { frase };
        for (qsizetype j = i + 1; j < linhas.size(); ++j)
            resto << semTraco(linhas.at(j));
        return resto.join(QLatin1Char('\n'));
    }
    return msg;
}

TraducaoErro TraduzErroGeral(const QString &msg)
{
    // The names are taken from the line after the server's phrase; a status text of
    // several lines is first brought into that shape (the shown texts keep msg as it is).
    const QString m = MensagemFirebirdParaTraducao(msg);
    if (contemMaiusculo(m, QStringLiteral("TABLE UNKNOWN"))) {
        const QString tabela = copiaAteQuebra(m, 15, m.size());
        return mensagem(QStringLiteral("A Tabela \"") + tabela
                + QStringLiteral("\" não foi encontrada no banco de dados !! ") + QStringLiteral("\r")
                + QStringLiteral("Atualize a estrutura dos arquivos!!!") + QStringLiteral("\r")
                + QStringLiteral(
                    "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!")
                + QStringLiteral("\r") + QStringLiteral("\r")
                + QStringLiteral(
                    "Caso a atualização não resolver o problema, atualize a \"Definição das "
                    "tabelas\"-\"TABDEF\" pelo atualizador automático ou pela internet no site. "),
            kErroEstrutura);
    }
    if (contemMaiusculo(m, QStringLiteral("COLUMN UNKNOWN"))) {
        const qsizetype p = posicao(m.toUpper(), QStringLiteral("UNKNOWN"));
        const QString coluna = copiaAteQuebra(m, p + 8, 19999);
        return mensagem(QStringLiteral("O Campo \"") + coluna
                + QStringLiteral("\" não foi encontrado na tabela !! ") + QStringLiteral("\r")
                + QStringLiteral("Atualize a estrutura dos arquivos!!!") + QStringLiteral("\r")
                + QStringLiteral(
                    "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!")
                + QStringLiteral("\r") + QStringLiteral("\r")
                + QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das "
                                 "tabelas\"-\"TABDEF\" através do módulo \"atualizador automático via "
                                 "internet\" ou pelo site."),
            kErroEstrutura);
    }
    if (contemMaiusculo(m, QStringLiteral("UNABLE TO COMPLETE")))
        return mensagem(kFalhaConexao + msg, kAtencao, MsgIcon::Information, Reconexao::Tag1e33);
    return mensagem(QStringLiteral("O seguinte erro ocorreu...\rErro:") + msg);
}

TraducaoErro TraduzErro(const std::exception &e)
{
    // Told already, where it happened (a start-up that cannot go on): nothing to add.
    if (dynamic_cast<const AlreadyReportedError *>(&e))
        return {};
    // Firebird errors: by status code; a code outside the table is not swallowed (that
    // would hide a failed operation) but goes on to the last group with its text.
    if (const auto *fb = dynamic_cast<const FirebirdError *>(&e)) {
        // A network request that could not be completed is a lost connection of our own
        // Firebird layer, whatever its code: the user is told to try again and the data
        // module's connection is reopened.
        if (contemMaiusculo(fb->message(), QStringLiteral("UNABLE TO COMPLETE")))
            return TraduzErroGeral(fb->message());
        // A statement on an attachment whose server went away ends in a write error on
        // the connection (335544727, "Error writing data to the connection."), and one
        // the server shut down in 335544856 ("connection shutdown"): lost connections too.
        if (fb->gdsCode() == 335544727 || fb->gdsCode() == 335544856)
            return mensagem(
                kFalhaConexao + fb->message(), kAtencao, MsgIcon::Information, Reconexao::Tag1e33);
        if (auto t = TraduzErroInterBase(fb->gdsCode(), fb->message()))
            return *t;
        return TraduzErroGeral(fb->message());
    }
    if (const auto *cl = dynamic_cast<const ClientLibraryError *>(&e))
        return TraduzErroBanco(cl->message(), true);
    if (const auto *db = dynamic_cast<const DatabaseError *>(&e))
        return TraduzErroBanco(db->message());
    if (const auto *cv = dynamic_cast<const ConversionError *>(&e))
        return TraduzErroConversao(cv->message());
    // The spreadsheet program's failures say what happened and what to do: shown as they
    // are, as errors, never under the general "O seguinte erro ocorreu" notice.
    if (const auto *ep = dynamic_cast<const ExternalProgramError *>(&e))
        return mensagem(ep->message(), kAtencao, MsgIcon::Error);
    // There is no catchable access violation in C++ (a bad pointer ends the process with
    // a signal), so that class of errors has no branch here.
    return TraduzErroGeral(mensagemDe(e));
}

TraducaoErro TraduzErroDesconhecido()
{
    return TraduzErroGeral(QString());
}

} // namespace vardel
