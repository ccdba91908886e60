// vardel-cli sisocp over a demonstration installation: the wrong usages, the missing
// output folder with and without --criar-pasta, the record lengths of the file written,
// the report as PDF and the two decimal separators of --acima.

#include "ExecutaCli.h"
#include "app/cli/Cli.h"
#include "app/demo/BaseDemo.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

using teste::roda;
using teste::Saida;

// Runs sisocp over one demonstration installation and judges the runs by exit code, messages and
// the bytes of the file written. le gives empty bytes for a file that cannot be opened and
// registrosValidos answers -1 for those, so a missing file and a malformed one fail the same
// comparison. comando puts the shared installation before a test's arguments, and saida is a fresh
// output folder for that test. PastaSoDestaMaquina also rewrites a setting in the shared
// "Param.ini" and leaves it empty at its end.
QByteArray le(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line of the file has its record type's length before CR LF; returns the number
// of records, or -1 on the first faulty line.
int registrosValidos(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !bytes.endsWith("\r\n"))
        return -1;
    int n = 0;
    // Just the final LF is cut, so split gives no empty last piece and the last line keeps its CR
    // like the others: "1..\r\n2..\r\n" becomes two pieces, both ending in CR.
    for (const QByteArray &linha : bytes.left(bytes.size() - 1).split('\n')) {
        if (!linha.endsWith('\r'))
            return -1;
        // The length is in bytes and leaves out the CR. A blank line is a lone CR, so its type is
        // '\r' and it falls in the last condition below.
        const qsizetype tamanho = linha.size() - 1;
        const char tipo = linha.at(0);
        if ((tipo == '1' && tamanho != 71) || (tipo == '2' && tamanho != 57)
            || (tipo == '3' && tamanho != 260) || (tipo != '1' && tipo != '2' && tipo != '3'))
            return -1;
        ++n;
    }
    return n;
}

class ComandoSisocpTest : public ::testing::Test
{
protected:
    // Building the base is the slow part, so it is done once; the tests read from it and write
    // their files elsewhere.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        OpcoesBaseDemo o;
        o.diretorio = s_dir->path();
        o.ano = 2025;
        o.empenhos = 200;
        criaBaseDemo(o);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    QStringList comando(const QStringList &args)
    {
        return QStringList { "--instalacao", s_dir->path() } + args;
    }

    static QTemporaryDir *s_dir;
    // A new folder per test, so file names can repeat between tests without one seeing the other's
    // output.
    QTemporaryDir saida;
};
QTemporaryDir *ComandoSisocpTest::s_dir = nullptr;

} // namespace

TEST_F(ComandoSisocpTest, UsosErrados)
{
    const QString arquivo = saida.filePath(QStringLiteral("a.txt"));
    for (const QStringList &args : { QStringList { "sisocp" }, QStringList { "sisocp", "--saida", arquivo },
             QStringList { "sisocp", "--semestre", "0", "--saida", arquivo },
             QStringList { "sisocp", "--semestre", "3", "--saida", arquivo },
             QStringList { "sisocp", "--semestre", "1", "--saida", arquivo, "extra" } }) {
        EXPECT_EQ(roda(comando(args)).codigo, 2) << args.join(' ').toStdString();
        // A wrong usage has to be refused before the output file is created, not after.
        EXPECT_FALSE(QFile::exists(arquivo)) << args.join(' ').toStdString();
    }
}

TEST_F(ComandoSisocpTest, PastaInexistente)
{
    // The two cases use different folders, so the one created with --criar-pasta cannot help the
    // case that runs without it.
    struct {
        const char *nome;
        const char *pasta;
        bool criarPasta;
        int codigo;
        bool arquivoGravado;
    } casos[] = { { "sem --criar-pasta", "nova/sem", false, 1, false },
        { "com --criar-pasta", "nova/com", true, 0, true } };
    for (const auto &c : casos) {
        const QString pasta = saida.filePath(QLatin1String(c.pasta));
        const QString arquivo = pasta + QStringLiteral("/Imp_LUMET.txt");
        QStringList args { "sisocp", "--semestre", "1", "--saida", arquivo };
        if (c.criarPasta)
            args << "--criar-pasta";
        const Saida s = roda(comando(args));
        EXPECT_EQ(s.codigo, c.codigo) << c.nome << ' ' << s.err.toStdString();
        EXPECT_EQ(QFile::exists(arquivo), c.arquivoGravado) << c.nome;
        // The refusal must appear exactly when --criar-pasta is absent. It names the folder with
        // its closing slash, not the file.
        EXPECT_EQ(
            s.err.contains(QStringLiteral("Você optou não criar a Pasta \"") + pasta + QLatin1Char('/')),
            !c.criarPasta)
            << c.nome << ' ' << s.err.toStdString();
        if (c.arquivoGravado) {
            // More than one record, so a file holding a lone first record does not pass.
            EXPECT_GT(registrosValidos(le(arquivo)), 1) << c.nome;
            EXPECT_TRUE(s.out.contains(QStringLiteral("Arquivo SISOCP: "))) << c.nome;
        }
    }
}

TEST_F(ComandoSisocpTest, ArquivoDosDoisSemestres)
{
    for (const char *semestre : { "1", "2" }) {
        const QString arquivo = saida.filePath(QStringLiteral("s%1.txt").arg(QLatin1String(semestre)));
        const Saida s = roda(comando({ "sisocp", "--semestre", semestre, "--saida", arquivo }));
        ASSERT_EQ(s.codigo, 0) << semestre << ' ' << s.err.toStdString();
        const QByteArray bytes = le(arquivo);
        EXPECT_GT(registrosValidos(bytes), 1) << semestre;
        // The file opens with a record of type 1.
        EXPECT_TRUE(bytes.startsWith('1')) << semestre;
        EXPECT_TRUE(s.err.contains(QStringLiteral("OK: Arquivo criado com sucesso !")))
            << semestre << s.err.toStdString();
    }
}

TEST_F(ComandoSisocpTest, RelatorioEmPdf)
{
    const QString arquivo = saida.filePath(QStringLiteral("s.txt"));
    const QString pdf = saida.filePath(QStringLiteral("ordem.pdf"));
    const Saida s = roda(comando({ "sisocp", "--semestre", "1", "--saida", arquivo, "--pdf", pdf }));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    // A report that was not written reads as empty bytes and fails here too.
    EXPECT_TRUE(le(pdf).startsWith("%PDF"));
    EXPECT_TRUE(s.out.contains(QStringLiteral("Relatório: "))) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral(" páginas)"))) << s.out.toStdString();
}

TEST_F(ComandoSisocpTest, AcimaComPontoOuVirgula)
{
    // Both separators are accepted and give the same file.
    struct {
        const char *acima;
        const char *arquivo;
    } casos[] = { { "1234.5", "ponto.txt" }, { "1234,5", "virgula.txt" } };
    QList<QByteArray> arquivos;
    for (const auto &c : casos) {
        const QString arquivo = saida.filePath(QLatin1String(c.arquivo));
        const Saida s
            = roda(comando({ "sisocp", "--semestre", "1", "--acima", c.acima, "--saida", arquivo }));
        EXPECT_EQ(s.codigo, 0) << c.acima << ' ' << s.err.toStdString();
        arquivos << le(arquivo);
        // Needed before the comparison below: two files that were both missing would read as empty
        // and compare equal.
        EXPECT_GT(registrosValidos(arquivos.last()), 0) << c.acima;
    }
    EXPECT_EQ(arquivos.at(0), arquivos.at(1));
}

TEST_F(ComandoSisocpTest, AcimaAmbiguoRecusado)
{
    // Brazilian settings: "." groups thousands, "," is the decimal separator.
    struct LocalBrasil {
        // The member takes the current default locale before the constructor body replaces it. The
        // destructor puts it back even when an ASSERT leaves the test early, so later tests do not
        // run with Brazilian settings.
        QLocale anterior;
        LocalBrasil() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
        ~LocalBrasil() { QLocale::setDefault(anterior); }
    } brasil;
    // A lone separator followed by exactly three digits is ambiguous and refused: "80.000" may be
    // eighty or eighty thousand. "80.0000" has four digits, so it is a decimal, and "1.234.567"
    // repeats the point, so it is grouping. With both separators just the Brazilian order passes:
    // "80.000,00" but not "80,000.00". As for size, 1000000000000000 with four decimal places is
    // 10^19, beyond a signed 64-bit integer.
    struct {
        const char *acima;
        int codigo;
    } casos[] = {
        { "80.000", 2 },
        { "80,000", 2 },
        { "-80.000", 2 },
        { "1.234", 2 },
        { "80,000.00", 2 },
        { "8.0,00,0", 2 },
        { "80000", 0 },
        { "80000,00", 0 },
        { "80000.00", 0 },
        { "1234,5", 0 },
        { "80.000,00", 0 },
        { "1.234.567", 0 },
        { "80,0", 0 },
        { "80.0000", 0 },
        // beyond what the run holds with four decimal places
        { "-8000808080008040", 2 },
        { "1000000000000000", 2 },
    };
    for (const auto &c : casos) {
        const QString arquivo = saida.filePath(QStringLiteral("acima.txt"));
        // The cases share one file name, so a file left by an accepted value would look like
        // output of a refused one.
        QFile::remove(arquivo);
        const Saida s
            = roda(comando({ "sisocp", "--semestre", "1", "--acima", c.acima, "--saida", arquivo }));
        EXPECT_EQ(s.codigo, c.codigo) << c.acima << ' ' << s.err.toStdString();
        EXPECT_EQ(QFile::exists(arquivo), c.codigo == 0) << c.acima;
        if (c.codigo == 2) {
            // The message quotes the value as it was typed, not as it was parsed.
            EXPECT_TRUE(
                s.err.contains(QStringLiteral("--acima \"") + QLatin1String(c.acima) + QLatin1Char('"')))
                << s.err.toStdString();
        }
    }
    // The same threshold written three ways gives the same file.
    QList<QByteArray> arquivos;
    for (const char *acima : { "80000", "80.000,00", "80000.00" }) {
        // The list grows by one per round, which gives igual-0, igual-1 and igual-2.
        const QString arquivo = saida.filePath(QStringLiteral("igual-%1.txt").arg(arquivos.size()));
        // ASSERT rather than EXPECT, since the comparisons below index three entries.
        ASSERT_EQ(
            roda(comando({ "sisocp", "--semestre", "1", "--acima", acima, "--saida", arquivo })).codigo, 0)
            << acima;
        arquivos << le(arquivo);
    }
    EXPECT_EQ(arquivos.at(0), arquivos.at(1));
    EXPECT_EQ(arquivos.at(0), arquivos.at(2));
}

TEST_F(ComandoSisocpTest, PastaSoDestaMaquina)
{
    // "SISOCP_Diretorio" saved for Windows: the folder is neither found nor created in the
    // working folder, even when a folder of that odd name is already there. Without a saved
    // path the file goes to the documents folder's SisOcp folder.
    QTemporaryDir casa, trabalho;
    // Replaces the user's folder and the working folder until the test ends; the checks below look
    // into both for stray files.
    teste::PastasDoUsuario pastas(casa.path(), trabalho.path());
    QString cgc;
    {
        // The block ends the connection before the command runs. The CGC read here names the
        // entity's section in "Param.ini".
        ConnectionParams p;
        p.database = s_dir->filePath(QStringLiteral("ARQ2025/LUMET2025.FDB"));
        p.charset = QStringLiteral("WIN1252");
        Connection c(p);
        c.open();
        Query q(c, QStringLiteral("select CGC from CADCLI"));
        q.open();
        cgc = q.field(0).toString();
    }
    IniFile param(s_dir->filePath(QStringLiteral("dados/Param.ini")));
    const QString secao = QStringLiteral("VARDEL-") + cgc;
    const QString windows = QStringLiteral("c:\\Arquivos de programas\\SisOcp\\Imp_LUMET.txt");
    const QString pastaWindows = QStringLiteral("c:\\Arquivos de programas\\SisOcp\\");

    param.writeString(secao, QStringLiteral("SISOCP_Diretorio"), windows);
    // --criar-pasta does not help with a path of another system: the run fails, and the message
    // arrives in erros rather than on standard error.
    Saida s = roda(comando({ "sisocp", "--semestre", "1", "--criar-pasta" }));
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    EXPECT_EQ(s.erros, QStringList { QStringLiteral("Não é possível criar o diretório: ") + pastaWindows });
    EXPECT_TRUE(QDir(trabalho.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // On Linux a colon and backslashes are ordinary characters in a name, so this makes one folder
    // with that whole name inside trabalho. The run after it must still not take that folder for
    // the saved path.
    ASSERT_TRUE(QDir(trabalho.path()).mkdir(pastaWindows));
    s = roda(comando({ "sisocp", "--semestre", "1" }));
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Você optou não criar a Pasta \"") + pastaWindows))
        << s.err.toStdString();
    // The one entry is the folder made by the test, and the next check shows that nothing was put
    // in it.
    EXPECT_EQ(QDir(trabalho.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { pastaWindows });
    EXPECT_TRUE(QDir(trabalho.path() + QLatin1Char('/') + pastaWindows).isEmpty());

    // An empty value counts as no saved path. It also keeps the Windows path from reaching other
    // tests through the shared "Param.ini".
    param.writeString(secao, QStringLiteral("SISOCP_Diretorio"), QString());
    s = roda(comando({ "sisocp", "--semestre", "1", "--criar-pasta" }));
    const QString padrao = casa.path() + QStringLiteral("/Documents/SisOcp/Imp_LUMET.txt");
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString() << s.erros.join('\n').toStdString();
    // --criar-pasta has to create the missing folders of the default path, as casa starts empty.
    EXPECT_GT(registrosValidos(le(padrao)), 1);
    EXPECT_TRUE(s.out.contains(QStringLiteral("Arquivo SISOCP: ") + padrao)) << s.out.toStdString();

    // Relative to the working folder.
    s = roda(comando({ "sisocp", "--semestre", "1", "--saida", "rel/Imp.txt", "--criar-pasta" }));
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    // The relative --saida resolves against trabalho, and its missing folder "rel" is created
    // there.
    EXPECT_GT(registrosValidos(le(trabalho.filePath(QStringLiteral("rel/Imp.txt")))), 1);
}
