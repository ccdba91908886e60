/*
 * Links the accounting database to the Wendra service: it reads the integration settings, signs
 * the user in, and offers folder, file and signing operations. Construction runs Conectar, then
 * Inicializar, which fills the shared TWendraConfig with addresses and tokens and makes sure a
 * folder for cancelled signed files exists. Most later operations get a fresh TWendraFiles, while
 * Processo needs the contract kept by a successful sign-in. Start-up failures are stored as a
 * message instead of leaving the constructor. Settings are read through one query object, and the
 * connection is closed after each read.
 */
#include "ponte/TFluxoLUMET.h"

#include "environment/base/UserInterface.h"
#include "environment/texto/Rotinas.h"
#include "ponte/GerenciadorPonte.h"
#include "ponte/IdsDescartados.h"
#include "ponte/TGUIDUtils.h"
#include "ponte/TIntegraFluxo.h"
#include "workflow/TWendraConfig.h"
#include "workflow/WendraError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace vardel
{

namespace
{

const QString kFluxo = QStringLiteral("FLUXO");
const QString kAnexos = QStringLiteral("DB_ANEXOS");
const QString kSemCadastroCancel
    = QStringLiteral("Falha na integração com Wendra: cadastro log de cancelamento não foi criado");
const QString kSemPastaCancel
    = QStringLiteral("Falha na integração com Wendra: pasta virtual log de cancelamento não foi criada");

// The suite's own errors carry their text as a QString; for others what() is decoded with the
// local 8-bit encoding.
QString mensagemDe(const std::exception &e)
{
    if (const auto *v = dynamic_cast<const VardelError *>(&e))
        return v->message();
    return QString::fromLocal8Bit(e.what());
}

// Text that is no number becomes 0, which callers take as no id because they test for values below
// 1: " 42 " gives 42 and "4a" gives 0.
qint64 inteiro(const QString &texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// A folder or register id given as text: digits only.
qint64 idDeTexto(const QString &texto, const char *oQue)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    // Unlike inteiro, this stops the operation and quotes the text, so a mistyped id is not taken
    // for a missing one.
    if (!ok)
        throw VardelError(QStringLiteral("Id de %1 inválido: \"%2\".").arg(QLatin1String(oQue), texto));
    return v;
}

} // namespace

// ---------------------------------------------------------------- start

TFluxoLUMET::TFluxoLUMET(const QString &baseDados, const QString &login, const QString &senha)
    : FBaseDados(baseDados)
{
    // Empty means not read yet; each of the three is filled on first use and then kept for the
    // life of the object.
    m_integradoFluxo.reset();
    m_assinaDigital.reset();
    m_integradoAnexos.reset();
    // (The JSON-to-table layer already names fields in lower case.)
    m_loginArroba = login.trimmed().startsWith(QLatin1Char('@'));
    // A login such as "@abc" is not stored, so FLogin and FSenha end up as "-1" below and
    // Inicializar skips the whole integration part.
    if (!m_loginArroba) {
        FLogin = login;
        FSenha = senha;
    }
    // Has to be worked out before the "-1" is filled in, after which a blank password would look
    // like a given one.
    m_senhaEmBranco = FSenha.trimmed().isEmpty();
    if (FLogin.trimmed().isEmpty())
        FLogin = QStringLiteral("-1");
    if (FSenha.trimmed().isEmpty())
        FSenha = QStringLiteral("-1");
    Conectar(baseDados);
}

TFluxoLUMET::~TFluxoLUMET()
{
    Desconectar();
}

DonoFluxoLUMET TFluxoLUMET::Novo(const QString &baseDados, const QString &login, const QString &senha)
{
    // The owner carries its own deleter, which pairs the new here with a delete in the same place.
    return DonoFluxoLUMET(new TFluxoLUMET(baseDados, login, senha), [](TFluxoLUMET *f) { delete f; });
}

void TFluxoLUMET::Conectar(const QString &baseDados)
{
    // A standard exception ends here: the object is still constructed, with both flags off and the
    // reason in m_msgErroInicio. The query refers to the connection and is therefore made after
    // it.
    try {
        m_conexao = std::make_unique<Connection>(parametrosPonte(baseDados));
        m_query = std::make_unique<Query>(*m_conexao);
        Inicializar();
    } catch (const std::exception &e) {
        m_msgErroInicio = mensagemDe(e);
        FIntegrado = false;
        FLoginEfetuado = false;
    }
}

void TFluxoLUMET::Desconectar()
{
    // The query is closed before the connection it runs on. Either pointer can be null if Conectar
    // failed early. Both objects survive the close, so later setting reads use them again.
    if (m_query)
        m_query->close();
    if (m_conexao)
        m_conexao->close();
}

// The steps depend on each other: addresses go into the shared configuration first, because the
// sign-in reads them there; tokens follow, and only then is the service asked for folders.
void TFluxoLUMET::Inicializar()
{
    FPermiteProcesso = false;
    FIntegrado = false;
    FLoginEfetuado = false;
    try {
        m_query->setSql(QStringLiteral("select est, mexer from cadcli "));
        m_query->open();
        // Only the first row is used; with an empty table FAno and FEstado keep what they had.
        if (!m_query->eof()) {
            FAno = m_query->field(QStringLiteral("MEXER")).toString().trimmed();
            FEstado = m_query->field(QStringLiteral("EST")).toString().trimmed();
        }
        // The cursor must be closed by now, because the setting reads that follow reuse this same
        // query.
        m_query->close();

        TWendraConfig &config = TWendraConfig::GetInstance();
        config.setWendraApiUrl(ConfUrlAPI());
        config.setWendraUrl(ConfUrlFluxo());

        if (!m_loginArroba) {
            if (integradoFluxo() == QLatin1String("S")) {
                FIntegrado = true;
                try {
                    // A failed sign-in does not abort the start: FIntegrado stays true and
                    // FLoginEfetuado tells the two situations apart.
                    FLoginEfetuado = EfetuarLogin();
                } catch (const std::exception &) {
                    FLoginEfetuado = false;
                }
            }
            // The two sides exclude each other, since IntegradoAPIArquivos returns false when the
            // flow setting is "S". With that setting and a failed sign-in, the block is skipped
            // and no bucket is looked for.
            if ((FIntegrado && FLoginEfetuado) || IntegradoAPIArquivos()) {
                // When only the file integration is on, no sign-in took place and there is no
                // token, so the configuration's tokens are left as they are.
                if (!FTokenAccess.isEmpty()) {
                    config.setAccessToken(QStringLiteral("Bearer ") + FTokenAccess);
                    config.setRefreshToken(QStringLiteral("Bearer ") + FTokenRefresh);
                }
                if (config.WendraApiUrl().trimmed().isEmpty())
                    throw WendraError(QStringLiteral(
                        "Falha na integração Wendra: configuração \"URL API\" não encontrada!"));
                if (config.WendraUrl().trimmed().isEmpty())
                    throw WendraError(QStringLiteral(
                        "Falha na integração Wendra: configuração \"URL BASE\" não encontrada!"));
                config.setCallbackUrl(LeConfigTexto(kFluxo, QStringLiteral("URLCALLBACK")));

                RecordCadPasta bucket = GetConfBucketCancelamento();
                // Both ids are needed. If either is missing, a bucket is obtained anew and both
                // ids are replaced, so the stored pair belongs together.
                if (bucket.IdCad < 1 || bucket.IdPasta < 1) {
                    bucket = CriarBucketLogCancelamento();
                    // CriarBucketLogCancelamento reports failure as zeros, which these two checks
                    // turn into an error that stops the start.
                    if (bucket.IdCad < 1)
                        throw WendraError(kSemCadastroCancel);
                    if (bucket.IdPasta < 1)
                        throw WendraError(kSemPastaCancel);
                    GravaBucket(bucket);
                }
            }
        }
    } catch (...) {
        // The flags may already be true at this point; they are cleared so that a start that broke
        // halfway does not pass as integrated. Conectar receives the exception and keeps its
        // message.
        FIntegrado = false;
        FLoginEfetuado = false;
        Desconectar();
        throw;
    }
    Desconectar();
}

void TFluxoLUMET::GravaBucket(const RecordCadPasta &bucket)
{
    try {
        m_conexao->open();
        // Both rows go into one transaction, so a failure on the second does not leave a new
        // register id next to an old folder id.
        m_conexao->startTransaction();
        // MATCHING on system and field makes a repeated save update the existing row instead of
        // adding another.
        m_query->setSql(
            QStringLiteral("UPDATE OR INSERT INTO INTEGRACAO (SISTEMA, CAMPO, VALOR) VALUES ('FLUXO', "
                           ":CAMPO, :VALOR) MATCHING (SISTEMA, CAMPO);"));
        m_query->param(QStringLiteral("CAMPO")) = QStringLiteral("CANCEL_ID_ANEXOS");
        m_query->param(QStringLiteral("VALOR")) = QString::number(bucket.IdCad);
        m_query->execute();
        // The prepared statement is used a second time with only its parameters changed.
        m_query->param(QStringLiteral("CAMPO")) = QStringLiteral("CANCEL_ID_FX_PASTA");
        m_query->param(QStringLiteral("VALOR")) = QString::number(bucket.IdPasta);
        m_query->execute();
        m_conexao->commit();
    } catch (const std::exception &e) {
        // Opening the connection or starting the transaction may be what failed, and then there is
        // nothing to roll back.
        if (m_conexao->inTransaction())
            m_conexao->rollback();
        throw VardelError(QStringLiteral(
            "Falha ao gravar configurações de pasta virtual do log cancelamento Wendra, com erro: \"%1\".")
                              .arg(mensagemDe(e)));
    }
}

bool TFluxoLUMET::EfetuarLogin()
{
    FMsgErroLogin.clear();
    // With a token already held, the call succeeds without contacting the service again.
    if (!FTokenAccess.isEmpty())
        return true;
    // "-1" is what the constructor puts in place of a blank or "@" login; nothing is shown to the
    // user in this case.
    if (FLogin.isEmpty() || FLogin == QLatin1String("-1"))
        return false;
    bool resultado = false;
    try {
        TIntegraFluxo integra(FBaseDados, -1);
        // The flag is tested, not FSenha, which holds "-1" by now. Thrown inside the try, this
        // error reaches the user through the same message as a refusal by the service.
        if (m_senhaEmBranco)
            throw WendraError(QStringLiteral(
                "Senha não informada: o login no Wendra precisa da senha do usuário no LUMET."));
        const QString cpf = integra.identificaCPF(FLogin).trimmed();
        if (cpf.isEmpty())
            throw WendraError(
                QStringLiteral("Usuário \"%1\" sem CPF no LUMET (nem no cadastro de usuários, nem no "
                               "fornecedor/servidor vinculado): não é possível identificá-lo no Wendra.")
                    .arg(FLogin));
        if (TWendraConfig::GetInstance().WendraApiUrl().trimmed().isEmpty())
            throw WendraError(
                QStringLiteral("Falha na integração Wendra: configuração \"URL API\" não encontrada!"));
        // The local login and the service's login may differ: the CPF found for the local user
        // leads to the person at the service, and that person's Login is what gets signed in with
        // the local password.
        const TWendraPessoa pessoa = integra.LWendra->ConsultarDocumento(cpf);
        integra.LPessoa = pessoa;
        FLoginFlow = pessoa.Login;
        const TWendraToken token = integra.LWendra->Login(FLoginFlow, FSenha, QStringLiteral("LUMET"));
        integra.LToken = token;
        resultado = !token.Access().isEmpty();
        // The contract and tokens are kept only with a non-empty access token. Processo relies on
        // this, taking a null FWendraContract to mean that nobody is signed in.
        if (resultado) {
            FWendraContract = integra.LWendra;
            FTokenAccess = token.Access();
            FTokenRefresh = token.Refresh();
        }
    } catch (const std::exception &e) {
        const QString mensagem = mensagemDe(e);
        // A message containing 401, the HTTP status for unauthorized, gets a heading of its own.
        FMsgErroLogin = mensagem.contains(QLatin1String("401"))
            ? QStringLiteral("<b>NÂO AUTORIZADO!</b>") + mensagem
            : mensagem;
        MensagemSemXML(
            QStringLiteral(
                "<span style=\"color: black; font-weight: bold;\">FALHA NO LOGIN!</span><br/><p "
                "style=\"border: 1px solid rgb(255, 201, 201); padding: 10px; background-color: rgb(255, "
                "201, 201);\">    Falha ao fazer login na API do Wendra! Recursos relacionados à "
                "assinatura digital de documentos podem não funcionar corretamente.Verifique o login/CPF "
                "utilizados no LUMET e no Wendra.<br><br>    <b>Seção</b>: Token de acesso do "
                "usuário<br/>    <b>Mensagem de erro</b>: <em><q>")
                + FMsgErroLogin + QStringLiteral("</q></em>") + QStringLiteral("</p>"),
            MsgIcon::Error, Ok);
        resultado = false;
    }
    return resultado;
}

// ---------------------------------------------------------------- settings

std::optional<QString> TFluxoLUMET::LeConfig(const QString &sistema, const QString &campo)
{
    // Stays empty when the row is missing or the read fails, whereas a row with a blank value
    // gives an empty text. LeConfigTexto removes that difference.
    std::optional<QString> valor;
    try {
        // Any system other than kFluxo reads the DB_ANEXOS rows.
        m_query->setSql(sistema == kFluxo
                ? QStringLiteral("SELECT Valor FROM INTEGRACAO WHERE Sistema = 'FLUXO' AND Campo = :CAMPO;")
                : QStringLiteral(
                    "SELECT Valor FROM INTEGRACAO WHERE Sistema = 'DB_ANEXOS' AND Campo = :CAMPO;"));
        m_query->param(QStringLiteral("CAMPO")) = campo;
        m_query->open();
        if (!m_query->eof())
            valor = m_query->field(0).toString().trimmed();
    } catch (const std::exception &) {
        valor.reset();
    }
    // Closes the connection as well as the query, so a caller cannot keep a cursor of m_query open
    // across a setting read.
    Desconectar();
    return valor;
}

QString TFluxoLUMET::LeConfigTexto(const QString &sistema, const QString &campo)
{
    return LeConfig(sistema, campo).value_or(QString());
}

QString TFluxoLUMET::integradoFluxo()
{
    // Read once and upper-cased, so "s" counts as "S". A change made in the database later is not
    // noticed by this object.
    if (!m_integradoFluxo)
        m_integradoFluxo = LeConfigTexto(kFluxo, QStringLiteral("INTEGRADO")).toUpper();
    return *m_integradoFluxo;
}

QString TFluxoLUMET::assinaDigital()
{
    if (!m_assinaDigital)
        m_assinaDigital = LeConfigTexto(kFluxo, QStringLiteral("ASSINADIGITAL")).toUpper();
    return *m_assinaDigital;
}

QString TFluxoLUMET::integradoAnexos()
{
    if (!m_integradoAnexos)
        m_integradoAnexos = LeConfigTexto(kAnexos, QStringLiteral("INTEGRADO"));
    return *m_integradoAnexos;
}

QString TFluxoLUMET::ConfUrlAPI()
{
    // The flow's own address wins and the attachments' one is the fallback. This is not cached:
    // each call costs one or two reads.
    const QString v = LeConfigTexto(kFluxo, QStringLiteral("URLAPI"));
    return v.isEmpty() ? LeConfigTexto(kAnexos, QStringLiteral("URL_API")) : v;
}

QString TFluxoLUMET::ConfUrlFluxo()
{
    const QString v = LeConfigTexto(kFluxo, QStringLiteral("URLBASE"));
    return v.isEmpty() ? LeConfigTexto(kAnexos, QStringLiteral("URL_BASE")) : v;
}

bool TFluxoLUMET::IntegradoAPIArquivos()
{
    // The flow integration takes precedence: file-only access counts only without it, and then
    // needs attachments or digital signing switched on and both addresses present.
    if (integradoFluxo() == QLatin1String("S"))
        return false;
    if (integradoAnexos() == QLatin1String("S") || assinaDigital() == QLatin1String("S"))
        return !ConfUrlAPI().isEmpty() && !ConfUrlFluxo().isEmpty();
    return false;
}

bool TFluxoLUMET::AssinarDocumentos()
{
    return assinaDigital() == QLatin1String("S");
}

QString TFluxoLUMET::TokenAcessoUsuario() const
{
    // Comes from the configuration shared by the program, including the "Bearer " prefix that
    // Inicializar puts before the token.
    return TWendraConfig::GetInstance().AccessToken();
}

// ---------------------------------------------------------------- cancellation bucket

RecordCadPasta TFluxoLUMET::GetConfBucketCancelamento()
{
    RecordCadPasta r;
    const IdsDescartados descartados = idsDescartadosDaInstalacao();
    if (const auto cad = LeConfig(kFluxo, QStringLiteral("CANCEL_ID_ANEXOS"))) {
        r.IdCad = inteiro(*cad);
        // An id equal to the discarded one is returned as 0, as if none were stored. With the
        // default, a stored "21958" gives 0 and Inicializar obtains a new bucket.
        if (r.IdCad == descartados.cadastro)
            r.IdCad = 0;
    }
    if (const auto pasta = LeConfig(kFluxo, QStringLiteral("CANCEL_ID_FX_PASTA"))) {
        r.IdPasta = inteiro(*pasta);
        if (r.IdPasta == descartados.pasta)
            r.IdPasta = 0;
    }
    return r;
}

RecordCadPasta TFluxoLUMET::CriarBucketLogCancelamento()
{
    try {
        TWendraFilesPasta pasta;
        pasta.Descricao = QStringLiteral("Log cancelamento arquivos assinados");
        // A register of 0 sends CriarPastaVirtualAnexos down its find-or-create path, where the
        // fixed key and table let an existing bucket be found again.
        pasta.Cadastro = 0;
        return CriarPastaVirtualAnexos(pasta, QStringLiteral("LOG_CANCEL_ARQ_ASSINADOS"),
            QStringLiteral("DG_DOCASSINADO_CANCEL"), false, QString());
    } catch (const std::exception &) {
        // The cause is dropped here; zeros are the only sign of failure for the caller.
        return {};
    }
}

bool TFluxoLUMET::MoverArquivoLogCancelamento(QString &mensagem, qint64 id)
{
    mensagem.clear();
    try {
        // Read from the database on each move, so a missing or discarded bucket is reported in
        // mensagem and the file stays where it is.
        const RecordCadPasta bucket = GetConfBucketCancelamento();
        if (bucket.IdCad < 1)
            throw WendraError(kSemCadastroCancel);
        if (bucket.IdPasta < 1)
            throw WendraError(kSemPastaCancel);
        MoverArquivoPasta(id, bucket.IdPasta);
        return true;
    } catch (const std::exception &e) {
        mensagem = mensagemDe(e);
        return false;
    }
}

// ---------------------------------------------------------------- virtual folders

RecordCadPasta TFluxoLUMET::CriarPastaVirtualAnexos(const TWendraFilesPasta &pasta,
    const QString &chaveRegistro, const QString &tabela, bool subPasta, const QString &idPastaRaiz)
{
    // Without a register the key and table decide, and the main folder of the register found or
    // created is returned; subPasta and idPastaRaiz play no part then.
    if (pasta.Cadastro < 1)
        return ObterCadastroPasta(chaveRegistro, tabela, pasta.Descricao);
    const WendraFiles area = TWendraFiles::New();
    qint64 pai = 0;
    // A given folder id is used as the parent without looking up the register's root; a blank one
    // means the root.
    if (!idPastaRaiz.trimmed().isEmpty()) {
        pai = idDeTexto(idPastaRaiz, "pasta");
    } else {
        pai = area->GetPastaRaiz(pasta.Cadastro);
        if (pai < 1)
            throw WendraError(QStringLiteral("Falha na integração com Wendra: pasta raiz do cadastro %1 não "
                                             "encontrada.")
                                  .arg(pasta.Cadastro));
    }
    RecordCadPasta r;
    r.IdCad = pasta.Cadastro;
    if (subPasta) {
        r.IdPasta = area->CriarSubPasta(pasta, pai);
        if (r.IdPasta < 1)
            throw WendraError(QStringLiteral("Falha na integração com Wendra: a pasta \"%1\" não foi criada.")
                                  .arg(pasta.Descricao));
    } else {
        // Nothing is created in this case: the parent itself is the answer. With root 70 and
        // subPasta off, IdPasta is 70.
        r.IdPasta = pai;
    }
    return r;
}

RecordCadPasta TFluxoLUMET::ObterCadastroPasta(
    const QString &chaveRegistro, const QString &tabela, const QString &nomePasta)
{
    const WendraFiles area = TWendraFiles::New();
    TWendraFilesCadastro procura;
    procura.Origem = chaveRegistro;
    procura.Tabela = tabela;
    procura.Sistema = QStringLiteral("LUMET");
    // Looking first keeps a repeated call with the same key and table from making a second
    // register.
    const qint64 existente = area->GetCadastro(procura);
    RecordCadPasta r;
    // A register that exists but has no root folder is an error, not a reason to create another
    // one.
    if (existente > 0) {
        r.IdCad = existente;
        r.IdPasta = area->GetPastaRaiz(existente);
        if (r.IdPasta < 1)
            throw WendraError(
                QStringLiteral("Falha na integração com Wendra: pasta raiz do cadastro %1 não encontrada.")
                    .arg(existente));
        return r;
    }
    r = criaCadastroPeloGerenciador(chaveRegistro, tabela, nomePasta);
    if (r.IdCad < 1)
        throw WendraError(QStringLiteral("Falha na integração com Wendra: o cadastro \"%1\" não foi criado.")
                              .arg(chaveRegistro));
    if (r.IdPasta < 1)
        throw WendraError(
            QStringLiteral("Falha na integração com Wendra: a pasta principal do cadastro \"%1\" não foi "
                           "criada.")
                .arg(chaveRegistro));
    return r;
}

bool TFluxoLUMET::ExcluirPastaVirtualAnexos(qint64 id, const QString &tipo)
{
    // "C" removes a register and "P" a folder. Any other value returns false without contacting
    // the service, while a failure of the service leaves as an exception.
    if (tipo == QLatin1String("C")) {
        TWendraFiles::New()->ExcluirCadastro(id);
        return true;
    }
    if (tipo == QLatin1String("P")) {
        TWendraFiles::New()->ExcluirPasta(id);
        return true;
    }
    return false;
}

void TFluxoLUMET::CarregarPastaVirtual(const QString &idCadastro, const QString &idPasta)
{
    abreGerenciadorNaPasta(idCadastro, idPasta);
}

bool TFluxoLUMET::RelacionarPasta(const QString &pai, const QString &filho)
{
    try {
        return TWendraFiles::New()->RelacionarPastas(pai, filho);
    } catch (const std::exception &e) {
        // The failure is raised again with the operation named in front, so false can only be the
        // service's own answer.
        throw WendraError(QStringLiteral("Erro ao Relacionar as Pastas: ") + mensagemDe(e));
    }
}

bool TFluxoLUMET::ExcluirRelacionamentoPasta(const QString &pai, const QString &filho)
{
    try {
        // The conversions are inside the try, so an id that is no number is reported with the same
        // prefix as a service failure.
        TWendraFiles::New()->ExcluirRelacionamentoPastas(idDeTexto(pai, "pasta"), idDeTexto(filho, "pasta"));
        return true;
    } catch (const std::exception &e) {
        throw WendraError(QStringLiteral("Erro o Excluir o Relacionamento de Pastas: ") + mensagemDe(e));
    }
}

// ---------------------------------------------------------------- files

qint64 TFluxoLUMET::UploadArquivo(QString &mensagem, const TWendraFilesArquivo *arquivo)
{
    mensagem.clear();
    // Three results to tell apart: -1 when no file was given, 0 when the upload threw and mensagem
    // holds the reason, otherwise the service's answer.
    if (!arquivo)
        return -1;
    try {
        return TWendraFiles::New()->UploadArquivo(*arquivo);
    } catch (const std::exception &e) {
        mensagem = mensagemDe(e);
        return 0;
    }
}

bool TFluxoLUMET::RemoverArquivo(QString &mensagem, qint64 id)
{
    mensagem.clear();
    try {
        // Thrown inside the try, so the caller gets false with this text in mensagem and the
        // service is not called.
        if (id <= 0)
            throw WendraError(QStringLiteral("Id do arquivo inválido (%1)!").arg(id));
        TWendraFiles::New()->ExcluirArquivo(id);
        return true;
    } catch (const std::exception &e) {
        mensagem = mensagemDe(e);
        return false;
    }
}

bool TFluxoLUMET::AssinarArquivoUsuarioLogado(
    qint64 id, const QString &certificado, const QString &senhaCertificado, QString &mensagem)
{
    mensagem.clear();
    // Here false comes with an empty mensagem, unlike a failure further down.
    if (id <= 0)
        return false;
    try {
        const WendraFiles area = TWendraFiles::New();
        // Signing at once takes both an existing certificate file and a password; otherwise the
        // file is only marked for signing.
        if (QFileInfo::exists(certificado) && !senhaCertificado.isEmpty()) {
            QFile arquivo(certificado);
            if (!arquivo.open(QIODevice::ReadOnly))
                throw VardelError(QStringLiteral("Não foi possível ler o certificado \"%1\": %2")
                                      .arg(certificado, arquivo.errorString()));
            QBuffer memoria;
            // The data has to be set before opening, because QBuffer ignores setData on an open
            // buffer.
            memoria.setData(arquivo.readAll());
            memoria.open(QIODevice::ReadOnly);
            area->AssinarArquivo(memoria, senhaCertificado, id);
        } else {
            area->MarcarAssinar(id);
        }
        return true;
    } catch (const std::exception &e) {
        mensagem = mensagemDe(e);
        return false;
    }
}

std::optional<QByteArray> TFluxoLUMET::DownloadArquivo(qint64 id)
{
    try {
        const QByteArray dados = TWendraFiles::New()->DownloadArquivo(id);
        // An empty file and a failed download both end as no value, so the caller cannot tell them
        // apart.
        if (!dados.isEmpty())
            return dados;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

std::optional<QByteArray> TFluxoLUMET::DownloadArquivoPAdES(qint64 id)
{
    try {
        const QByteArray dados = TWendraFiles::New()->DownloadArquivoPAdES(id);
        if (!dados.isEmpty())
            return dados;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

void TFluxoLUMET::MoverArquivoPasta(qint64 id, qint64 pasta)
{
    // Exceptions pass through to the caller; MoverArquivoLogCancelamento counts on that to fill
    // its message.
    TWendraFiles::New()->MoverArquivo(id, pasta);
}

// ---------------------------------------------------------------- process

void TFluxoLUMET::Processo(const QString &arquivo, QObject * /*janela*/, bool novoProcesso,
    const QString &idProcesso, qint64 idCadastro)
{
    // A blank path is not an error: nothing is sent and nobody is told.
    if (arquivo.trimmed().isEmpty())
        return;
    if (!FWendraContract)
        throw WendraError(
            QStringLiteral("Não é possível enviar o arquivo ao Wendra: o login do usuário no Wendra não "
                           "foi efetuado."));
    // Works through the signed-in user's contract, not through TWendraFiles::New as the other
    // operations do.
    const WendraFiles area = FWendraContract->Files();

    qint64 cadastro = idCadastro;
    if (novoProcesso) {
        TWendraFilesCadastro novo;
        // A code derived from a fresh GUID gives each new process a register of its own instead of
        // reusing one.
        novo.Origem = TGUIDUtils::GetAuthenticityCode(TGUIDUtils::GetNewGUID());
        novo.Tabela = QStringLiteral("doc_fluxo");
        cadastro = area->CriarCadastro(novo);
    }
    // Covers both ways: a failed creation and an invalid id passed in for an existing process.
    if (cadastro < 1)
        throw WendraError(
            QStringLiteral("Falha na integração com Wendra: o cadastro do processo não foi criado."));

    TWendraFilesPasta pasta;
    pasta.Cadastro = cadastro;
    // A new folder is made on every call, for an existing process too, and its id is what ties the
    // uploaded file to the page opened below.
    const qint64 idPasta = area->CriarPasta(pasta);
    if (idPasta < 1)
        throw WendraError(
            QStringLiteral("Falha na integração com Wendra: a pasta do processo não foi criada."));

    TWendraFilesArquivo envio;
    envio.Arquivo = arquivo;
    envio.Pasta = idPasta;
    envio.Descricao = QFileInfo(arquivo).fileName();
    const qint64 idArquivo = area->UploadArquivo(envio);
    // Must stay ahead of the removal below: throwing here leaves the local file in place, so the
    // sending can be tried again.
    if (idArquivo < 1)
        throw WendraError(QStringLiteral("Falha na integração com Wendra: o arquivo \"%1\" não foi enviado.")
                              .arg(envio.Descricao));
    // The service holds the file now: the local copy goes.
    QFile::remove(arquivo);

    const QString chave = FWendraContract->GerarChave(FLoginFlow, FSenha);
    const QString pastaTexto = QString::number(idPasta);
    // The key is percent-encoded because characters such as & or + in it would otherwise change
    // how the query is read.
    QString endereco = TWendraConfig::urlComBarra(TWendraConfig::GetInstance().WendraUrl())
        + QStringLiteral("credentials/login?sys=ZOV&key=")
        + QString::fromLatin1(QUrl::toPercentEncoding(chave));
    // The target page is itself a parameter value, so its own separators are written encoded: for
    // folder 77, %2Fadmin%2Finbox%2Fsend%3FfolderId%3D77 stands for /admin/inbox/send?folderId=77.
    if (novoProcesso)
        endereco += QStringLiteral("&continueTo=%2Fadmin%2Finbox%2Fsend%3FfolderId%3D") + pastaTexto;
    else
        endereco += QStringLiteral("&continueTo=%2Fadmin%2Finbox%2Fsend/%2F")
            + QString::fromLatin1(QUrl::toPercentEncoding(idProcesso))
            + QStringLiteral("%3Fsys%3DZOV%26type%3D1%26folderId%3D") + pastaTexto;
    // The browser is opened by the second operand, so a successful opening ends the method here.
    if (endereco.trimmed().isEmpty() || userInterface().openUrl(endereco))
        return;
    // The local file is gone: the user is told where the service keeps it (never the address,
    // which signs the user in).
    QString onde = QStringLiteral("na pasta %1 do cadastro %2 (código do arquivo %3)")
                       .arg(idPasta)
                       .arg(cadastro)
                       .arg(idArquivo);
    if (!novoProcesso)
        onde += QStringLiteral(", para o processo %1").arg(idProcesso);
    // A warning instead of an exception, since the upload has succeeded and only the browser step
    // is left to the user.
    userInterface().messageBox(QStringLiteral("Atenção"),
        QStringLiteral(
            "Não foi possível abrir o navegador na página de envio do Wendra. O arquivo \"%1\" foi enviado e "
            "está no Wendra %2; continue o envio pelo Wendra.")
            .arg(envio.Descricao, onde),
        MsgIcon::Warning);
}

} // namespace vardel
