// Translation of exceptions into the user's messages: one table of cases per group.
#include "environment/base/Errors.h"
#include "environment/firebird/ClienteFirebird.h"
#include "environment/instalacao/Caminhos.h"
#include "errors/TraducaoErro.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vardel;

namespace
{

// Feeds exceptions of several classes to the translation and checks the text, title, icon and
// reconnection mode that the user would get. Each Caso pairs an exception factory with its
// expected result, and three instantiated groups (data access, Firebird status codes, the rest)
// run them through the single parameterized test. Plain tests then call the lower functions
// directly, for unknown codes, incomplete range messages and the clean-up of server text. The last
// fixture covers the support contact inside one message; it changes process-wide settings, so it
// gives each test an own folder and puts the environment back afterwards.
std::string s(const QString &t)
{
    return t.toStdString();
}

// Names are compared instead of enum values so that a failed check prints "Warning" against
// "Information" and not two numbers. A value that matches no case falls out of the switch and
// gives "?".
const char *nomeIcone(MsgIcon i)
{
    switch (i) {
    case MsgIcon::None:
        return "None";
    case MsgIcon::Information:
        return "Information";
    case MsgIcon::Warning:
        return "Warning";
    case MsgIcon::Error:
        return "Error";
    case MsgIcon::Question:
        return "Question";
    }
    return "?";
}

// Folds the enum into the number a Caso carries. Whatever is neither Nenhuma nor Tag1 becomes 33,
// so an enumerator added later would also read as 33 until it gets a branch here.
int reconexao(Reconexao r)
{
    return r == Reconexao::Nenhuma ? 0 : r == Reconexao::Tag1 ? 1 : 33;
}

const QString A = QStringLiteral("Atenção");
const QString EE = QStringLiteral("ERRO DE ESTRUTURA");
const auto INFO = MsgIcon::Information;

// Texts shared by several cases.
QString campoNaoEncontrado(const QString &campo, const QString &tabela)
{
    // The names go in unchanged. With an empty table the text reads "na tabela !!", which is what
    // r2_sem_tabela expects of a message that has no "QrAux:" in front.
    return QStringLiteral("O Campo \"") + campo + QStringLiteral("\" não foi encontrado na tabela ") + tabela
        + QStringLiteral("!! \rAtualize a estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- Menu "
                         "\"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\rCaso a atualização não "
                         "resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
                         "\"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.");
}

// The texts are compared character by character, so the space after the last full stop belongs to
// the expected message, as do the two kinds of line break advice separated by \r.
QString tabelaDesconhecida(const QString &tabela)
{
    return QStringLiteral("A Tabela \"") + tabela
        + QStringLiteral(
            "\" não foi encontrada no banco de dados !! \rAtualize a estrutura dos arquivos!!!\rComo: "
            "\"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\rCaso a "
            "atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
            "atualizador automático ou pela internet no site. ");
}

// Takes no table, because the server's "Column unknown" text names just the column. Its closing
// advice is worded differently from that of campoNaoEncontrado, so the two helpers cannot be
// merged by passing an empty table.
QString colunaDesconhecida(const QString &coluna)
{
    return QStringLiteral("O Campo \"") + coluna
        + QStringLiteral(
            "\" não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\rComo: \"Módulo "
            "Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\rCaso a atualização "
            "não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através do módulo "
            "\"atualizador automático via internet\" ou pelo site.");
}

// A prefix: the original message follows at once, with no space or line break between them.
const QString kFalha = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");
// Also a prefix. When the exception has an empty message, this header alone is the whole text, as
// in vazio_mostra_mesmo_assim.
const QString kOutroErro = QStringLiteral("O seguinte erro ocorreu...\rErro:");

// Real status texts of the Firebird 3 server.
const QString kFbTabela = QStringLiteral(
    "Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-CADX\n-At line 1, column 15");
// Same layout as the table text: two general lines, then the kind of error, the name and the
// position, each led by a dash. The name is the line after "Column unknown", here NOPE.
const QString kFbColuna = QStringLiteral(
    "Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-NOPE\n-At line 1, column 8");
// Recognized by its wording and not by a code: the cases expect a reconnection with code
// 335544721, with code 0 and in a plain VardelError. The data-access rule r22 matches the same
// opening words, but asks for mode 1 instead of 33.
const QString kFbSemServidor = QStringLiteral(
    "Unable to complete network request to host \"localhost\".\n-Failed to establish a connection.");
// This text alone does not mean a lost connection. With code 335544727 it leads to mode 33, while
// mesmo_texto_outro_codigo gives it code 335544345 and expects the general error with no
// reconnection.
const QString kFbEscrita = QStringLiteral("Error writing data to the connection.");
// Paired with code 335544856 in its case, which expects the lost-connection prefix and mode 33.
const QString kFbEncerrada = QStringLiteral("connection shutdown");
// The translated message for code 335544665 replaces this text completely: constraint, table and
// key value do not reach the user.
const QString kFbChave = QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"INTEG_2\" on table "
                                        "\"K\"\n-Problematic key value is (\"ID\" = 1)");
// Its code, 335544345, has no text in the table, so the message falls to the last group and is
// shown whole after the general header.
const QString kFbBloqueio = QStringLiteral(
    "lock conflict on no wait transaction\n-unsuccessful metadata update\n-object TABLE \"K\" is in use");

// One row of the tables: how to make the exception and what its translation must hold. The rows
// use aggregate initialization, so the order of the fields is part of every row and a new field
// belongs at the end or in all of them.
struct Caso {
    // Becomes the last part of the test's name through the lambda at the end of each group. It
    // must therefore be unique within its group and hold just ASCII letters, digits and
    // underscores, which GoogleTest demands.
    const char *nome;
    // A factory and not a ready exception: the row stays copyable, and the pointer to the base
    // class keeps the real type of the object, which decides the group of rules that applies.
    std::function<std::shared_ptr<std::exception>()> excecao;
    // When false, the remaining expected values are not compared; r23_vazio_nada leaves its texts
    // empty for that reason.
    bool mostrar;
    QString texto;
    QString titulo;
    MsgIcon icone;
    int reconexao; // 0, 1 or 33
};

// Packs a class and its constructor arguments into a factory. The arguments are captured by copy
// because the lambda is called long after this function has returned, when the test runs. E must
// derive publicly from std::exception, or the shared pointer does not convert to the return type.
template <class E, class... Args> std::function<std::shared_ptr<std::exception>()> erro(Args... args)
{
    return [=] { return std::make_shared<E>(args...); };
}

auto banco(const QString &m)
{
    return erro<DatabaseError>(m);
}
// The code matters as much as the text: it is looked up first in most of the Firebird cases, and
// the text is appended or dropped according to the entry found.
auto fb(const QString &m, long codigo)
{
    return erro<FirebirdError>(m, codigo);
}
auto geral(const QString &m)
{
    return erro<VardelError>(m);
}
// The library name is fixed because the cases vary just the message. The class itself counts:
// r1_so_para_a_biblioteca gives an architecture message to a DatabaseError and expects it back
// unchanged, without the kDll prefix.
auto biblioteca(const QString &m)
{
    return erro<ClientLibraryError>(m, QStringLiteral("libfbclient.so.2"));
}

// The library must have the program's own architecture, whatever the suite's Windows text said.
const QString kDll
    = QStringLiteral(
          "DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma versão e ")
    + (sizeof(void *) == 8 && QSysInfo::buildCpuArchitecture() == QLatin1String("x86_64")
            ? QStringLiteral("64 bits (x86_64)")
            : QStringLiteral("%1 bits (%2)").arg(QSysInfo::WordSize).arg(QSysInfo::buildCpuArchitecture()))
    + QStringLiteral(".\r\r");
// The Linux form of the same failure. It never says "architecture", yet r1_classe_elf expects the
// kDll prefix and the error icon, so "wrong ELF class" has to count as an architecture mismatch
// too. A load failure with neither wording falls through to r23 and is shown as it came.
const QString kElf
    = QStringLiteral("Não foi possível carregar a biblioteca cliente do Firebird (/opt/fb/libfbclient.so): "
                     "/opt/fb/libfbclient.so: wrong ELF class: ELFCLASS32");

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Caso.
// Without it a failed case would be printed as the raw bytes of the struct instead of its name.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

// Holds no state; it exists to give the three groups one common suite and the parameter type.
class TraducaoTest : public ::testing::TestWithParam<Caso>
{
};

TEST_P(TraducaoTest, traduz)
{
    const Caso &c = GetParam();
    // The exception is a temporary that dies at the end of this statement, while t is read below.
    // The translation must therefore carry its own copies of the texts. Passing a std::exception
    // reference makes TraduzErro find the class by itself, as it must in the program's handler.
    const TraducaoErro t = TraduzErro(*c.excecao());
    EXPECT_EQ(t.mostrar, c.mostrar);
    // A message that is not shown has no text, title or icon worth checking.
    if (!c.mostrar)
        return;
    // Compared as std::string so that a failure prints readable UTF-8 text, accents included.
    EXPECT_EQ(s(t.texto), s(c.texto));
    EXPECT_EQ(s(t.titulo), s(c.titulo));
    // STREQ compares the characters; EXPECT_EQ on two const char pointers would compare addresses.
    EXPECT_STREQ(nomeIcone(t.icone), nomeIcone(c.icone));
    EXPECT_EQ(reconexao(t.reconexao), c.reconexao);
}

// The translation is cut out of this sentence: 150 before " is not", PercPerda between the quotes,
// 0 and 100 on either side of "to". The expected text is "<150%>", "<Percentual da Perda>", "<0>"
// and "<100%>", so the percent sign goes on the value and the upper limit but not on the lower
// one. A field without a label of its own, such as Desconto, appears under its own name, and the
// "to" inside that name must not be taken for the separator of the limits.
const QString kFaixa
    = QStringLiteral("150 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100");
// Longer than the bare "Key violation", which rule 4 wants as the entire message. It passes on to
// rule 19, which puts its own sentence in front and keeps the original, and the icon is
// Information instead of Warning.
const QString kChaveLonga = QStringLiteral("Key violation.\rProblem: duplicate value in the index");

// Data-access errors: the rules in their order.
INSTANTIATE_TEST_SUITE_P(Banco, TraducaoTest,
    ::testing::Values(
        Caso { "r1_biblioteca_arquitetura",
            biblioteca("Cannot LOAD Vendor Library \"fbclient.dll\": wrong Architecture"), true,
            kDll + QStringLiteral("Cannot LOAD Vendor Library \"fbclient.dll\": wrong Architecture"), A,
            MsgIcon::Error, 0 },
        Caso { "r1_classe_elf", biblioteca(kElf), true, kDll + kElf, A, MsgIcon::Error, 0 },
        Caso { "r1_sem_arquitetura_cai_na_r23", biblioteca("Cannot load vendor library \"fbclient.dll\""),
            true, QStringLiteral("Cannot load vendor library \"fbclient.dll\""), A, INFO, 0 },
        Caso { "r1_so_para_a_biblioteca", banco("Cannot load vendor library: wrong architecture"), true,
            QStringLiteral("Cannot load vendor library: wrong architecture"), A, INFO, 0 },
        Caso { "r2_campo_nao_encontrado", banco("QrAux: Field 'CODIGO' not found"), true,
            campoNaoEncontrado("CODIGO", "QrAux"), EE, INFO, 0 },
        Caso { "r2_not_found_em_maiusculas", banco("QrAux: Field 'CODIGO' NOT Found"), true,
            campoNaoEncontrado("CODIGO", "QrAux"), EE, INFO, 0 },
        Caso { "r2_sem_tabela", banco("Field 'CODIGO' not found"), true, campoNaoEncontrado("CODIGO", ""), EE,
            INFO, 0 },
        Caso { "r2_sem_aspa_final", banco("QrAux: Field 'CODIGO not found"), true,
            campoNaoEncontrado("CODIGO not found", "QrAux"), EE, INFO, 0 },
        Caso { "r2_field_minusculo_nao_casa", banco("QrAux: field 'CODIGO' not found"), true,
            QStringLiteral("QrAux: field 'CODIGO' not found"), A, INFO, 0 },
        Caso { "r3_tipo_modificado", banco("QrAux: Field 'VALOR' is not of the expected type"), true,
            QStringLiteral(
                "O Tipo do Campo \"VALOR\" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\rEntre "
                "no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da "
                "Estrutura\"!!!\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
                "tabelas\" pela internet no site."),
            EE, INFO, 0 },
        Caso { "r4_key_violation_exato", banco("Key violation"), true,
            QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"), A,
            MsgIcon::Warning, 0 },
        Caso { "r19_key_violation_longo", banco(kChaveLonga), true,
            QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + kChaveLonga, A,
            INFO, 0 },
        Caso { "r5_detalhes", banco("Master has detail records. Cannot delete or modify."), true,
            QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) "
                           "cadastro(s).\r\rVerifique e tente novamente..."),
            A, INFO, 0 },
        Caso { "r6_data", banco("'31/02/2024' is not a valid date"), true,
            QStringLiteral("Data inválida, favor redigitá-la."), A, INFO, 0 },
        Caso { "r7_campo_obrigatorio", banco("Field 'NOME' must have a value"), true,
            QStringLiteral("O Campo 'NOME' deve ser preenchido!!"), A, INFO, 0 },
        Caso { "r7_sem_nome", banco("must have a value"), true,
            QStringLiteral("O Campo  deve ser preenchido!!"), A, INFO, 0 },
        Caso { "r8_registro_bloqueado", banco("Record locked by another user. Table: CADFOR"), true,
            QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro "
                           "usuário.\r\rVerifique, ou tente mais tarde."),
            A, INFO, 0 },
        Caso { "r9_registro_excluido", banco("Record/Key deleted"), true,
            QStringLiteral("Este registro foi excluído por outro usuário!!"), A, INFO, 0 },
        Caso { "r10_valor_requerido", banco("Field value required. Field: NOME"), true,
            QStringLiteral("O Campo NOME deve ser preenchido!!"), A, INFO, 0 },
        Caso { "r11_tabela_fechada", banco("Cannot perform this operation on a closed dataset"), true,
            QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!"), A, INFO, 0 },
        Caso { "r12_impressora", banco("There is no default printer currently selected"), true,
            QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão."), A, INFO, 0 },
        Caso { "r13_arquivo", banco("Table does not exist. File: C:\\DADOS\\CADFOR.DB"), true,
            QStringLiteral("O Arquivo não existe. -> C:\\DADOS\\CADFOR.DB"), A, INFO, 0 },
        Caso { "r13_sem_file", banco("Table does not exist"), true,
            QStringLiteral("O Arquivo não existe. ->  does not exist"), A, INFO, 0 },
        Caso { "r14_modo_edicao", banco("Dataset not in edit or insert mode"), true,
            QStringLiteral("O Arquivo não está em modo edição ou inserção!!"), A, INFO, 0 },
        Caso { "r15_foco", banco("Cannot focus a disabled or invisible window"), true,
            QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!"), A, INFO, 0 },
        Caso { "r16_tabela_vazia", banco("Cannot perform this operation on an empty dataset"), true,
            QStringLiteral("Operação inválida em uma tabela vazia!!"), A, INFO, 0 },
        Caso { "r17_datalink", banco("Circular datalinks are not allowed"), true,
            QStringLiteral("Ocorreu um Circular Datalink!!"), A, INFO, 0 },
        Caso { "r18_numero", banco("'1,2,3' is not a valid floating point value"), true,
            QStringLiteral("Número inválido favor redigitá-lo!"), A, INFO, 0 },
        Caso { "r20_entrada", banco("Invalid input value.  Use escape key to abandon changes"), true,
            QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar "
                           "o conteúdo anterior"),
            A, INFO, 0 },
        Caso { "r21_faixa_perda", banco(kFaixa), true,
            QStringLiteral("O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual da "
                           "Perda>  deve estar entre  <0>  e  <100%>"),
            A, INFO, 0 },
        Caso { "r21_faixa_consumo",
            banco("7,5 is not a valid value for field 'PercConsumo'. The allowed range is 1 to 50"), true,
            QStringLiteral("O Valor Informado de: <7,5%> é Inválido!!  O Valor do Campo  <Percentual de "
                           "Consumo>  deve estar entre  <1>  e  <50%>"),
            A, INFO, 0 },
        Caso { "r21_campo_com_to_no_nome",
            banco("-3 is not a valid value for field 'Desconto'. The allowed range is 0 to 20"), true,
            QStringLiteral("O Valor Informado de: <-3%> é Inválido!!  O Valor do Campo  <Desconto>  deve "
                           "estar entre  <0>  e  <20%>"),
            A, INFO, 0 },
        Caso { "r22_conexao", banco("Unable to complete network request to host \"srv\""), true,
            kFalha + QStringLiteral("Unable to complete network request to host \"srv\""), A, INFO, 1 },
        Caso { "r23_outro", banco("Something else went wrong"), true,
            QStringLiteral("Something else went wrong"), A, INFO, 0 },
        Caso { "r23_vazio_nada", banco(""), false, {}, {}, INFO, 0 }),
    [](const auto &info) { return std::string(info.param.nome); });

// Firebird errors: by the status code; codes outside the table go on to the last group.
INSTANTIATE_TEST_SUITE_P(Firebird, TraducaoTest,
    ::testing::Values(
        Caso { "sem_anexo", fb("arithmetic exception, numeric overflow, or string truncation", 335544321),
            true, QStringLiteral("Expressão numérica inválida ou string truncada. Contate Suporte"), A, INFO,
            0 },
        Caso { "com_anexo", fb("invalid database handle", 335544324), true,
            QStringLiteral("Endereço inválido para o Banco de dados. Conexão não está Ativa")
                + QStringLiteral("invalid database handle"),
            A, INFO, 0 },
        Caso { "texto_com_quebras", fb("x", 335544375), true,
            QStringLiteral(
                "O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi "
                "instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase "
                "Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se "
                "o serviço INTERBASE SERVER está ativo"),
            A, INFO, 0 },
        Caso { "internal_anexo", fb("bug check", 335544415), true,
            QStringLiteral("Internal ERROR. bug check"), A, INFO, 0 },
        Caso { "chave_duplicada_real", fb(kFbChave, 335544665), true,
            QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado"), A, INFO, 0 },
        Caso { "excecao_anexo", fb("exception 1\n-E_X", 335544517), true,
            QStringLiteral("Exceção encontrata no banco de dados. exception 1\n-E_X"), A, INFO, 0 },
        Caso { "ultimo_da_tabela", fb("x", 335544756), true,
            QStringLiteral("Erro deletando Usuário do Servidor Interbase"), A, INFO, 0 },
        Caso { "rede_perdida_reconecta", fb(kFbSemServidor, 335544721), true, kFalha + kFbSemServidor, A,
            INFO, 33 },
        Caso { "rede_na_tabela_sem_o_texto", fb(QStringLiteral("network lookup"), 335544721), true,
            QStringLiteral("O servidor de rede selecionado no SetupServer não foi encontrado network lookup"),
            A, INFO, 0 },
        Caso { "lacuna_vai_ao_ultimo_grupo", fb("user name and password are not defined", 335544752), true,
            kOutroErro + QStringLiteral("user name and password are not defined"), A, INFO, 0 },
        Caso { "bloqueio_fora_da_tabela", fb(kFbBloqueio, 335544345), true, kOutroErro + kFbBloqueio, A, INFO,
            0 },
        Caso { "tabela_desconhecida_real", fb(kFbTabela, 335544569), true, tabelaDesconhecida("CADX"), EE,
            INFO, 0 },
        Caso { "coluna_desconhecida_real", fb(kFbColuna, 335544569), true, colunaDesconhecida("NOPE"), EE,
            INFO, 0 },
        Caso { "sem_servidor_sem_codigo", fb(kFbSemServidor, 0), true, kFalha + kFbSemServidor, A, INFO, 33 },
        // What a statement gets once the server of its attachment has stopped, and when the
        // server shut the attachment down.
        Caso { "servidor_parado_escrita", fb(kFbEscrita, 335544727), true, kFalha + kFbEscrita, A, INFO, 33 },
        Caso { "conexao_encerrada", fb(kFbEncerrada, 335544856), true, kFalha + kFbEncerrada, A, INFO, 33 },
        Caso { "mesmo_texto_outro_codigo", fb(kFbEscrita, 335544345), true, kOutroErro + kFbEscrita, A, INFO,
            0 }),
    [](const auto &info) { return std::string(info.param.nome); });

// Conversion errors and everything else.
INSTANTIATE_TEST_SUITE_P(Outros, TraducaoTest,
    ::testing::Values(
        Caso { "conversao", erro<ConversionError>(QStringLiteral("'12a' is not a valid integer value")), true,
            QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                           "permitida! O seguinte Erro Ocorreu:'12a' is not a valid integer value"),
            A, INFO, 0 },
        Caso { "tabela_maiusculas", geral("TABLE UNKNOWN\nCADX\nAt line 1, column 15"), true,
            tabelaDesconhecida("CADX"), EE, INFO, 0 },
        Caso { "tabela_caixa_mista", geral("tAbLe UnKnOwN\nCADX\nAt line 1, column 15"), true,
            tabelaDesconhecida("CADX"), EE, INFO, 0 },
        Caso { "tabela_sem_linhas_seguintes", geral("Table unknown\nCADX"), true, tabelaDesconhecida("CADX"),
            EE, INFO, 0 },
        Caso { "tabela_sem_nome", geral("Table unknown"), true, tabelaDesconhecida(""), EE, INFO, 0 },
        Caso { "tabela_real_em_erro_geral", geral(kFbTabela), true, tabelaDesconhecida("CADX"), EE, INFO, 0 },
        Caso { "coluna", geral("Column unknown\nNOPE\nAt line 1, column 8"), true, colunaDesconhecida("NOPE"),
            EE, INFO, 0 },
        Caso { "coluna_sem_nome", geral("COLUMN UNKNOWN"), true, colunaDesconhecida(""), EE, INFO, 0 },
        Caso { "conexao_perdida_real", geral(kFbSemServidor), true, kFalha + kFbSemServidor, A, INFO, 33 },
        Caso { "outro", geral("Não é possível criar o diretório: /x"), true,
            kOutroErro + QStringLiteral("Não é possível criar o diretório: /x"), A, INFO, 0 },
        Caso { "vazio_mostra_mesmo_assim", geral(""), true, kOutroErro, A, INFO, 0 },
        Caso { "std_exception", erro<std::runtime_error>("boom"), true, kOutroErro + QStringLiteral("boom"),
            A, INFO, 0 },
        // The spreadsheet program's failures: their own text, as an error.
        Caso { "programa_externo",
            erro<ExternalProgramError>(QStringLiteral(
                "A planilha está aberta em outro programa (LibreOffice); feche-a e tente de novo.")),
            true,
            QStringLiteral(
                "A planilha está aberta em outro programa (LibreOffice); feche-a e tente de novo."),
            A, MsgIcon::Error, 0 }),
    [](const auto &info) { return std::string(info.param.nome); });

// For something thrown that is not a std::exception there is no message to append, so the header
// stands alone.
TEST(TraducaoErro, desconhecidaMostraSoOCabecalho)
{
    const TraducaoErro t = TraduzErroDesconhecido();
    EXPECT_TRUE(t.mostrar);
    EXPECT_EQ(s(t.texto), s(kOutroErro));
}

// An empty optional tells the caller that the table has nothing, which lets the error go on to the
// rules of the last group.
TEST(TraducaoErro, codigoForaDaTabelaNaoTemTexto)
{
    // The values lie around the table's edges: 335544320 is just below the lowest code the cases
    // translate (335544321), 335544757 just above the last one (335544756), and 335544752 is a gap
    // inside. Zero and a negative code must also find nothing.
    for (long codigo : { 0L, 335544320L, 335544752L, 335544757L, -1L })
        EXPECT_FALSE(TraduzErroInterBase(codigo, QStringLiteral("x")).has_value()) << codigo;
}

TEST(TraducaoErro, faixaIncompletaNaoFalha)
{
    // Missing pieces give shortened parts, never an error.
    const char *mensagens[] = { "5 is not a valid value for field 'X'", "is not a valid value for field",
        "is not a valid value for field 'X'. The allowed range is",
        "x is not a valid value for field 'X'. The allowed range is 1" };
    // Calls the data-access rules directly, without going through an exception. The pieces cut off
    // differ per message, so just the fixed opening is compared; it proves that the range rule was
    // chosen and that missing quotes or limits did not stop it.
    for (const char *m : mensagens) {
        const TraducaoErro t = TraduzErroBanco(QString::fromUtf8(m));
        EXPECT_TRUE(t.mostrar) << m;
        EXPECT_TRUE(t.texto.startsWith(QStringLiteral("O Valor Informado de: <"))) << m;
    }
}

TEST(TraducaoErro, mensagemFirebirdReformatada)
{
    // The two general lines, "Dynamic SQL Error" and the SQL code, are dropped and the leading
    // dashes removed. That puts the kind of error first and the name second, the same shape as the
    // plain messages in the last group, so one rule can read both.
    EXPECT_EQ(s(MensagemFirebirdParaTraducao(kFbTabela)), "Table unknown\nCADX\nAt line 1, column 15");
    EXPECT_EQ(s(MensagemFirebirdParaTraducao(kFbColuna)), "Column unknown\nNOPE\nAt line 1, column 8");
    // A text without the "Dynamic SQL Error" opening stays as it is, including the dash on its
    // second line.
    EXPECT_EQ(s(MensagemFirebirdParaTraducao(kFbSemServidor)), s(kFbSemServidor));
    EXPECT_EQ(s(MensagemFirebirdParaTraducao(QString())), "");
}

// Isolates the support contact, which can come from four places. The tests together fix the
// precedence: a source set in code, then the environment, then the installation file, then neutral
// words.
class ContatoSuporteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An installation folder of its own, without an installation file for now.
        ASSERT_TRUE(pasta.isValid());
        // Points the program at the empty folder, so that an installation file on the machine
        // cannot change the expected texts.
        definirDiretorioPrograma(pasta.path());
        // Saved before the variables are removed, since TearDown needs the old values.
        nome = qgetenv("VARDEL_SUPORTE_NOME");
        email = qgetenv("VARDEL_SUPORTE_EMAIL");
        qunsetenv("VARDEL_SUPORTE_NOME");
        qunsetenv("VARDEL_SUPORTE_EMAIL");
    }
    void TearDown() override
    {
        // Both settings are global and outlive the test. Left in place, they would point later
        // tests at a folder that is deleted with the fixture, or at the contact set by
        // fonteDefinida.
        definirDiretorioPrograma({});
        definirFonteContatoSuporte({});
        qputenv("VARDEL_SUPORTE_NOME", nome);
        qputenv("VARDEL_SUPORTE_EMAIL", email);
    }
    // Must be called before the translation that is to read the file. QFile closes and flushes on
    // leaving the function, so the content is complete by then. The ASSERT ends just this helper:
    // the failure is recorded, but the calling test goes on.
    void escreveIni(const QByteArray &conteudo)
    {
        QFile f(pasta.filePath(QStringLiteral("Lumet.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // Created anew for each test, because GoogleTest builds a fixture object per test, and deleted
    // with its content when that object is destroyed, after TearDown.
    QTemporaryDir pasta;
    QByteArray nome, email;
};

// The contact follows directly: name, then "\rou email " and the address.
const QString kCorrupcao = QStringLiteral(
    "Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate ");

// With no source, variable or file, both places are filled with general words, so the sentence
// still reads properly. The server's own text is passed in but not appended for this code.
TEST_F(ContatoSuporteTest, padraoNeutro)
{
    const auto t = TraduzErroInterBase(335544404, QStringLiteral("database file appears corrupt"));
    // Stops here when there is no text, since reading an empty optional below would be undefined
    // behaviour.
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(s(t->texto), s(kCorrupcao + QStringLiteral("o suporte técnico\rou email do suporte técnico")));
}

TEST_F(ContatoSuporteTest, variaveisDeAmbiente)
{
    qputenv("VARDEL_SUPORTE_NOME", QStringLiteral("Suporte Lumet").toUtf8());
    qputenv("VARDEL_SUPORTE_EMAIL", "suporte@exemplo.com.br");
    // Goes through TraduzErro, unlike the other contact tests, to show that the contact also
    // reaches the message on the full road from exception to title.
    const TraducaoErro t
        = TraduzErro(FirebirdError(QStringLiteral("database file appears corrupt"), 335544404));
    EXPECT_EQ(s(t.texto), s(kCorrupcao + QStringLiteral("Suporte Lumet\rou email suporte@exemplo.com.br")));
    EXPECT_EQ(s(t.titulo), s(A));
}

TEST_F(ContatoSuporteTest, arquivoDeInstalacao)
{
    // Written with Windows line ends; the carriage returns must not end up in the name or the
    // address.
    escreveIni(
        "[LUMET]\r\nAno=2025\r\nSuporte_Nome=Central Lumet\r\nSuporte_Email=central@exemplo.com.br\r\n");
    auto t = TraduzErroInterBase(335544404, {});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(s(t->texto), s(kCorrupcao + QStringLiteral("Central Lumet\rou email central@exemplo.com.br")));

    // The environment overrides the file, key by key.
    qputenv("VARDEL_SUPORTE_EMAIL", "outro@exemplo.com.br");
    // The second call sees the variable set after the first, so the contact has to be worked out
    // at each translation and not kept. The name still comes from the file: a single variable
    // replaces just its own key.
    t = TraduzErroInterBase(335544404, {});
    EXPECT_EQ(s(t->texto), s(kCorrupcao + QStringLiteral("Central Lumet\rou email outro@exemplo.com.br")));
}

TEST_F(ContatoSuporteTest, fonteDefinida)
{
    // Set to prove that a source defined in code wins: the word must not show up in the text.
    qputenv("VARDEL_SUPORTE_NOME", "ignorado");
    definirFonteContatoSuporte([] {
        return ContatoSuporte { QStringLiteral("Ana"), QStringLiteral("ana@exemplo.com.br") };
    });
    const auto t = TraduzErroInterBase(335544404, {});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(s(t->texto), s(kCorrupcao + QStringLiteral("Ana\rou email ana@exemplo.com.br")));
}

} // namespace
