// vardel-cli sisadi, anexo1 and empenho-erro over a demonstration installation: the
// defaults from the entity's "Param.ini", the file and its messages, the locator's answer,
// the annex as PDF and the wrong usages.

#include "ExecutaCli.h"
#include "app/cli/Cli.h"
#include "app/demo/BaseDemo.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/texto/Regional.h"
#include "exports/planilha/PlanilhaCalc.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

using teste::roda;
using teste::Saida;

// Runs sisadi, anexo1 and empenho-erro over one demonstration installation and compares exit
// codes, messages and the bytes of the files. The setup keeps the summary of the base and the
// entity's CGC, which lead the tests to "Param.ini" and to the section they write their settings
// in. Those settings outlive a test, so the tests that depend on a saved path write it themselves.
// le answers with a marker text for a file that cannot be opened, so a missing file does not pass
// for an empty one.
QByteArray le(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

class ComandosAdiantamentosTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        OpcoesBaseDemo o;
        o.diretorio = s_dir->path();
        o.ano = 2024;
        o.empenhos = 120;
        // The summary is kept because it holds the path of the annual base, opened just below, and
        // the data folder where the tests find "Param.ini". The base has to be created before the
        // CGC can be read from it.
        s_resumo = new ResumoBaseDemo(criaBaseDemo(o));
        ConnectionParams p;
        p.database = s_resumo->baseAnual;
        p.charset = QStringLiteral("WIN1252");
        Connection c(p);
        c.open();
        Query q(c, QStringLiteral("select CGC from CADCLI"));
        q.open();
        s_cgc = q.field(0).toString();
    }
    static void TearDownTestSuite()
    {
        delete s_resumo;
        delete s_dir;
    }
    QStringList comando(const QStringList &args)
    {
        return QStringList { "--instalacao", s_dir->path() } + args;
    }

    static QTemporaryDir *s_dir;
    static ResumoBaseDemo *s_resumo;
    static QString s_cgc;
    // A new output folder per test, while the installation is shared by the suite.
    QTemporaryDir saida;
};
QTemporaryDir *ComandosAdiantamentosTest::s_dir = nullptr;
ResumoBaseDemo *ComandosAdiantamentosTest::s_resumo = nullptr;
QString ComandosAdiantamentosTest::s_cgc;

} // namespace

TEST_F(ComandosAdiantamentosTest, SisadiComOsPadroesDoParamIni)
{
    const QString arquivo = saida.filePath(QStringLiteral("SisAdi_LUMET.txt"));
    IniFile param(s_resumo->diretorioDados + QStringLiteral("Param.ini"));
    const QString secao = QStringLiteral("VARDEL-") + s_cgc;
    // Saved under the entity's section before the run, so that plain sisadi finds its path and
    // both names there.
    param.writeString(secao, QStringLiteral("SISADI_Diretorio"), arquivo);
    param.writeString(secao, QStringLiteral("SISADI_Elaborador"), QStringLiteral("Preparador do Ini"));
    param.writeString(secao, QStringLiteral("SISADI_Responsavel"), QStringLiteral("Responsável do Ini"));

    const Saida s = roda(comando({ "sisadi" }));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.erros.join('\n').toStdString();
    // Standard output carries the path and nothing more; the success message goes to standard
    // error.
    EXPECT_EQ(s.out, arquivo + QLatin1Char('\n'));
    EXPECT_TRUE(s.err.contains(QStringLiteral("OK: Arquivo criado com sucesso !")));
    const QByteArray bytes = le(arquivo);
    const QList<QByteArray> linhas = bytes.split('\n');
    ASSERT_GE(linhas.size(), 2);
    // The file is in Windows-1252, so it is decoded before being compared with accented text such
    // as "Responsável".
    const QString cabecalho = deWindows1252(linhas.first());
    EXPECT_TRUE(cabecalho.contains(QStringLiteral(",2024,Preparador do Ini,Responsável do Ini,")))
        << cabecalho.toStdString();
    // The CR is still there because the bytes were split at LF alone.
    EXPECT_TRUE(cabecalho.endsWith(QStringLiteral(",SisAdi\r")));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Every line ends with CR LF; no bare LF.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));

    // The options win over the saved settings.
    const QString outro = saida.filePath(QStringLiteral("outro.txt"));
    // The saved names are still in "Param.ini" at this point, so E and R in the header show that
    // the options take precedence.
    const Saida s2 = roda(comando({ "sisadi", "--saida", outro, "--elaborador", "E", "--responsavel", "R" }));
    ASSERT_EQ(s2.codigo, 0);
    EXPECT_TRUE(deWindows1252(le(outro)).contains(QStringLiteral(",2024,E,R,")));

    // The locator on the saved file: line 2 names the first payment record's commitment.
    const QString segunda = QString::fromLatin1(linhas.at(1));
    // Without --arquivo the locator works on the saved path. The expected number is the first
    // comma field of the second line: "77,77,339030" would give 77.
    const Saida l = roda(comando({ "empenho-erro", "--linha", "2" }));
    EXPECT_EQ(l.codigo, 0);
    EXPECT_EQ(l.out,
        QStringLiteral("Atenção: Verifique o Empenho Nº ") + segunda.section(QLatin1Char(','), 0, 0)
            + QLatin1Char('\n'));
}

TEST_F(ComandosAdiantamentosTest, SisadiListaOsEmpenhosSemCpfNaSaidaDeErro)
{
    const Saida s = roda(comando({ "sisadi", "--saida", saida.filePath(QStringLiteral("a.txt")) }));
    // The list of missing tax ids is a warning, so the file is still produced and the run
    // succeeds.
    ASSERT_EQ(s.codigo, 0);
    // The demonstration has suppliers without tax id among its advances.
    EXPECT_TRUE(s.err.contains(
        QStringLiteral("Listagem de Erros: Os Empenhos abaixo possuem CPF do Fornecedor vazio")))
        << s.err.toStdString();
    // The leading line break shows that an entry starts on a line of its own under the heading.
    EXPECT_TRUE(s.err.contains(QStringLiteral("\nEmpenho: ")));
}

TEST_F(ComandosAdiantamentosTest, SisadiEmPastaInexistente)
{
    // sisadi does not create the missing folder "nao"; it fails with 1 and the message.
    const Saida s = roda(comando({ "sisadi", "--saida", saida.filePath(QStringLiteral("nao/existe.txt")) }));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(
        s.err.contains(QStringLiteral("  Atenção:Caminho(Diretório) informado não existe. Verifique!!!")));
}

TEST_F(ComandosAdiantamentosTest, Anexo1EmPdf)
{
    const QString pdf = saida.filePath(QStringLiteral("marco.pdf"));
    const Saida s = roda(comando({ "anexo1", "--mes", "3", "--pdf", pdf }));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.erros.join('\n').toStdString();
    // The marker text of le does not start with "%PDF", so a report that was not written fails
    // here.
    EXPECT_TRUE(le(pdf).startsWith("%PDF"));
}

TEST_F(ComandosAdiantamentosTest, EmpenhoErroRespostas)
{
    const QString arquivo = saida.filePath(QStringLiteral("s.txt"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file written by hand with a header and one record, so the right answer for a given line is
    // known.
    f.write("ENTIDADE,2024\r\n77,77,339030\r\n");
    // Closing flushes the bytes to disk before the command reads them.
    f.close();
    struct {
        const char *linha;
        int codigo;
        const char *saida;
    } casos[] = { { "2", 0, "Atenção: Verifique o Empenho Nº 77\n" },
        { "3", 1, "Atenção: Nº de Linha inválido para o arquivo especificado!\n" },
        { "1", 1, "Atenção: Nº de Linha inválido! Deve ser maior que 1.\n" },
        { "x", 1, "Atenção: Nº de Linha inválido para o arquivo especificado!\n" } };
    for (const auto &c : casos) {
        const Saida s = roda(comando({ "empenho-erro", "--linha", c.linha, "--arquivo", arquivo }));
        EXPECT_EQ(s.codigo, c.codigo) << c.linha;
        // The refusals also come on standard output, as the locator's answer.
        EXPECT_EQ(s.out, QString::fromUtf8(c.saida)) << c.linha;
    }
}

TEST_F(ComandosAdiantamentosTest, UsosErrados)
{
    // No month, month 13, a workbook without a place for the copy, a copy that would overwrite the
    // workbook itself, no line number, and a stray argument.
    for (const QStringList &args : { QStringList { "anexo1" }, QStringList { "anexo1", "--mes", "13" },
             QStringList { "anexo1", "--mes", "2", "--planilha", "a.xls" },
             QStringList { "anexo1", "--mes", "2", "--planilha", "a.xls", "--salvar-como", "a.xls" },
             QStringList { "empenho-erro" }, QStringList { "sisadi", "extra" } })
        EXPECT_EQ(roda(comando(args)).codigo, 2) << args.join(' ').toStdString();
}

TEST_F(ComandosAdiantamentosTest, Anexo1PreencheECopiaAPlanilhaSemTocarNaOriginal)
{
    // A workbook with the sheet ADIANTAMENTOS, made by a soffice of its own profile.
    QFile csv(saida.filePath(QStringLiteral("ADIANTAMENTOS.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("EMPENHO\nA\n901\n");
    csv.close();
    QProcess p;
    // The profile of its own keeps this conversion apart from an office already running under the
    // user's profile, which could otherwise take over the request.
    p.start(QStringLiteral("soffice"),
        { QStringLiteral("-env:UserInstallation=")
                + QUrl::fromLocalFile(saida.filePath(QStringLiteral("perfil"))).toString(),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls"),
            QStringLiteral("--outdir"), saida.path(), csv.fileName() });
    // Up to three minutes, as a first start also has to create the profile. Without soffice this
    // fails the test rather than skipping it.
    ASSERT_TRUE(p.waitForFinished(180000));
    const QString xls = saida.filePath(QStringLiteral("ADIANTAMENTOS.xls"));
    ASSERT_TRUE(QFile::exists(xls));
    // Taken before the run, as the reference for both comparisons below.
    const QByteArray original = le(xls);
    const QString copia = saida.filePath(QStringLiteral("janeiro.xls"));

    const Saida s = roda(
        comando({ "anexo1", "--mes", "1", "--planilha", xls, "--salvar-como", copia, "--acumulativa" }));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.erros.join('\n').toStdString();
    EXPECT_TRUE(s.err.contains(
        QStringLiteral("Deseja Exportar Informações para a Planilha de Adiantamentos do Vardel ?")));
    EXPECT_EQ(le(xls), original);
    EXPECT_TRUE(QFile::exists(copia));
    // The copy must differ from the original, so copying the file without filling it does not
    // pass.
    EXPECT_NE(le(copia), original);
    // The command ends the office it started.
    EXPECT_FALSE(programaPlanilhaAtivo());
}

TEST_F(ComandosAdiantamentosTest, Anexo1SemLibreOfficeDizOQueFalta)
{
    // A machine without LibreOffice: the program folder the office is looked for in is empty.
    ASSERT_FALSE(programaPlanilhaAtivo());
    QTemporaryDir semOffice;
    // The members record the variable before qputenv changes it, so this object has to be declared
    // first. tinha tells an unset variable from an empty one, and the destructor restores the
    // right state even when an ASSERT leaves the test early.
    struct Ambiente {
        bool tinha = qEnvironmentVariableIsSet("UNO_PATH");
        QByteArray valor = qgetenv("UNO_PATH");
        ~Ambiente() { tinha ? qputenv("UNO_PATH", valor) : qunsetenv("UNO_PATH"); }
    } ambiente;
    qputenv("UNO_PATH", QFile::encodeName(semOffice.path()));
    const QString xls = saida.filePath(QStringLiteral("ADIANTAMENTOS.xls"));
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Not a real workbook, which is enough here: the run has to stop before it opens the file, and
    // the last check shows these bytes unchanged.
    f.write("planilha");
    f.close();
    const QString copia = saida.filePath(QStringLiteral("janeiro.xls"));

    const Saida s
        = roda(comando({ "--sim", "anexo1", "--mes", "1", "--planilha", xls, "--salvar-como", copia }));
    EXPECT_EQ(s.codigo, 1);
    // The whole list is compared, so the missing package is the one error reported, with no second
    // message about the workbook.
    EXPECT_EQ(s.erros,
        QStringList {
            QStringLiteral("O LibreOffice Calc não está instalado neste computador (pacote "
                           "libreoffice-calc): não é possível abrir a planilha de adiantamentos.") });
    EXPECT_FALSE(QFile::exists(copia));
    EXPECT_EQ(le(xls), QByteArray("planilha"));
}

TEST_F(ComandosAdiantamentosTest, SisadiSoGravaEmCaminhoDestaMaquina)
{
    // The saved path (or --saida) written for Windows is refused: no file named
    // "C:\Arquivos..." appears in the working folder. Without a saved path the file goes to
    // the documents folder's SisAdi folder.
    QTemporaryDir casa, trabalho;
    teste::PastasDoUsuario pastas(casa.path(), trabalho.path());
    // Created beforehand because sisadi refuses a folder that does not exist.
    QDir(casa.path()).mkpath(QStringLiteral("Documents/SisAdi"));
    IniFile param(s_resumo->diretorioDados + QStringLiteral("Param.ini"));
    const QString secao = QStringLiteral("VARDEL-") + s_cgc;
    const QString windows = QStringLiteral("C:\\Arquivos de programas\\SisAdi\\SisAdi_LUMET.txt");
    // An empty salvo stands for no saved path and empty opcoes for a plain run. A backslash is an
    // ordinary character in a Linux file name, so accepting one would create an oddly named file;
    // the command refuses it in the middle of a path as well as in a Windows path.
    struct {
        const char *nome;
        QString salvo;
        QStringList opcoes;
        int codigo;
        QString gravado; // empty: nothing written
    } casos[] = {
        { "salvo para Windows", windows, {}, 1, {} },
        { "opcao para Windows", {}, { "--saida", windows }, 1, {} },
        { "barra invertida no meio", {}, { "--saida", trabalho.path() + QStringLiteral("\\SisAdi.txt") }, 1,
            {} },
        { "padrao desta maquina", {}, {}, 0,
            casa.path() + QStringLiteral("/Documents/SisAdi/SisAdi_LUMET.txt") },
        { "relativo a pasta de trabalho", {}, { "--saida", "rel.txt" }, 0,
            trabalho.path() + QStringLiteral("/rel.txt") },
    };
    for (const auto &c : casos) {
        // Written in each round, also when empty, so that the Windows path of the first case does
        // not reach the next ones.
        param.writeString(secao, QStringLiteral("SISADI_Diretorio"), c.salvo);
        const Saida s = roda(comando(QStringList { "sisadi" } + c.opcoes));
        EXPECT_EQ(s.codigo, c.codigo) << c.nome << ' ' << s.err.toStdString();
        if (c.gravado.isEmpty()) {
            // A refusal brings two messages, the reason and the general one about the folder, and
            // leaves the working folder empty.
            EXPECT_TRUE(s.err.contains(QStringLiteral("não é um caminho completo desta máquina")))
                << c.nome << s.err.toStdString();
            EXPECT_TRUE(s.err.contains(
                QStringLiteral("  Atenção:Caminho(Diretório) informado não existe. Verifique!!!")));
            EXPECT_FALSE(s.err.contains(QStringLiteral("Arquivo criado com sucesso"))) << c.nome;
            EXPECT_TRUE(QDir(trabalho.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
                << c.nome;
        } else {
            // The printed path is the full one even for "rel.txt", which resolves against the
            // working folder.
            EXPECT_EQ(s.out, c.gravado + QLatin1Char('\n')) << c.nome;
            EXPECT_TRUE(QFile::exists(c.gravado)) << c.nome;
            // Cleans up after an accepted case, so the folders are empty again for whatever case
            // follows.
            QFile::remove(c.gravado);
        }
    }
    // Leaves no saved path behind in the "Param.ini" that the suite shares.
    param.writeString(secao, QStringLiteral("SISADI_Diretorio"), QString());
}

TEST_F(ComandosAdiantamentosTest, Anexo1SalvarComoSoEmCaminhoDestaMaquina)
{
    QTemporaryDir trabalho;
    // One folder serves as both the user's and the working folder, so a single listing shows a
    // stray file in either.
    teste::PastasDoUsuario pastas(trabalho.path(), trabalho.path());
    const QString planilha = saida.filePath(QStringLiteral("p.xls"));
    QFile f(planilha);
    // An empty file is enough, since the run has to be refused over the destination before the
    // workbook matters.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A Windows path, a backslash inside a local path, and a well-formed path whose folder does
    // not exist.
    for (const QString &destino :
        { QStringLiteral("C:\\Planilhas\\cheia.xls"), trabalho.path() + QStringLiteral("\\cheia.xls"),
            trabalho.path() + QStringLiteral("/nao/existe/cheia.xls") }) {
        const Saida s
            = roda(comando({ "anexo1", "--mes", "3", "--planilha", planilha, "--salvar-como", destino }));
        // A bad destination counts as a wrong usage here and gives 2, whereas sisadi answers a bad
        // path with 1.
        EXPECT_EQ(s.codigo, 2) << destino.toStdString() << s.err.toStdString();
        // The message names the option, because the command line holds two paths and --planilha is
        // the good one.
        EXPECT_TRUE(s.err.contains(QStringLiteral("--salvar-como"))) << s.err.toStdString();
        EXPECT_TRUE(QDir(trabalho.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}
