// vardel-cli quebras: on a small installation whose breaks of the chronological order are
// worked out by hand (tests/exports/BaseQuebrasTeste.h) and on the demonstration
// installation; the wrong usages; and the tax ids of wrong check digits that sisocp lists
// after its own messages.

#include "ExecutaCli.h"
#include "app/cli/Cli.h"
#include "app/demo/BaseDemo.h"
#include "environment/firebird/Connection.h"
#include "exports/BaseQuebrasTeste.h"
#include "support/Instalacao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;
using vardel::teste::Saida;

namespace
{

// Runs the quebras command in two settings and judges it by exit code, standard output and
// standard error. One fixture seeds a base worked out by hand and compares the exact text; the
// other builds a demonstration base, tests the printed rows against the rule and recounts the
// summary from them. Both build their installation in SetUpTestSuite and share it through a static
// pointer, so the test bodies rely on that setup having run. linhasDe cuts both streams into lines
// for the comparisons.
const QString kCabecalho = QStringLiteral(
    "grupo\tempenho\tvencimento\tpagamento\tpassado_por\tvencimento_dele\tpagamento_dele\tjustificativa");

QStringList linhasDe(const QString &texto)
{
    // A text "a\nb\n" splits into "a", "b" and "", and an empty text into a single "". Dropping
    // one empty last piece makes the size the number of lines, while a further blank line at the
    // end would still show.
    QStringList l = texto.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// One installation for the suite: the runs only fill due dates that are all filled already.
class QuebrasAMao : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The annual base and its tables have to exist before the connection opens and the rows
        // are seeded. The connection is local, so it is gone before the first test runs the
        // command.
        s_inst = new vardel::teste::Instalacao;
        s_inst->criaAnual();
        s_inst->criaTabelas();
        Connection c(vardel::teste::Instalacao::parametros(s_inst->caminhoAnual()));
        c.open();
        vardel::teste::semeiaBaseQuebras(c);
    }
    static void TearDownTestSuite()
    {
        delete s_inst;
        s_inst = nullptr;
    }
    // An empty programa stands for the suite's installation; ErroDaBaseSaiComUm passes another
    // one. The named pastas object has to live until the run has returned, so it cannot be a
    // temporary.
    Saida roda(const QStringList &args, const QString &programa = {})
    {
        // The user's folders are the test's: a court file written by mistake would show.
        vardel::teste::PastasDoUsuario pastas(casa.path(), casa.path());
        return vardel::teste::roda(
            QStringList { "--instalacao", programa.isEmpty() ? s_inst->programa : programa } + args);
    }

    static vardel::teste::Instalacao *s_inst;
    // Not static, so a test starts with an empty folder of its own. The check that nothing was
    // written to the user's folders depends on this.
    QTemporaryDir casa;
};
vardel::teste::Instalacao *QuebrasAMao::s_inst = nullptr;

} // namespace

TEST_F(QuebrasAMao, AsLinhasDaRegraEAContagem)
{
    const Saida s = roda({ "quebras", "--semestre", "1" });
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.erros.join('\n').toStdString();
    EXPECT_EQ(linhasDe(s.out), QStringList { kCabecalho } + vardel::teste::linhasQuebrasEsperadas());
    // value() with the index -1 gives an empty string, so a run that prints nothing on standard
    // error fails the comparison instead of stopping the program, as last() on an empty list
    // could.
    EXPECT_EQ(linhasDe(s.err).value(linhasDe(s.err).size() - 1),
        QString::fromUtf8(vardel::teste::resumoQuebrasEsperado()))
        << s.err.toStdString();
    // Nothing else: no court file, no other warning (the tax id of 203 is sisocp's business).
    EXPECT_EQ(linhasDe(s.err).size(), 1) << s.err.toStdString();
    EXPECT_TRUE(QDir(casa.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(QuebrasAMao, SemestreSemQuebras)
{
    // The threshold is in Brazilian form, "." for thousands and "," for decimals. Finding no break
    // is a success: the exit code is 0, the header is still printed and the summary counts zeros.
    const Saida s = roda({ "quebras", "--semestre", "2", "--acima", "80.000,00" });
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(linhasDe(s.out), QStringList { kCabecalho });
    EXPECT_EQ(linhasDe(s.err),
        QStringList { "0 quebra(s) da ordem cronológica, 0 justificada(s), em 0 grupo(s)." });
}

TEST_F(QuebrasAMao, RelatorioEmPdf)
{
    const QString pdf = casa.filePath(QStringLiteral("quebras.pdf"));
    const Saida s = roda({ "quebras", "--semestre", "1", "--pdf", pdf });
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    // Five lines are the header and the four breaks that the summary below counts.
    EXPECT_EQ(linhasDe(s.out).size(), 5); // the standard output stays the list
    EXPECT_TRUE(linhasDe(s.err).last().startsWith(QStringLiteral("4 quebra(s)"))) << s.err.toStdString();
    QProcess p;
    // "-" sends the extracted text to standard output and -layout keeps the columns in place.
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    // waitForFinished is also false when the program could not be started, so a machine without
    // pdftotext skips the text checks. The checks above have already run by then.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        GTEST_SKIP() << "pdftotext indisponível";
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *t : { "QUEBRAS DA ORDEM CRONOLÓGICA DE PAGAMENTOS", "Vinculado 002.001",
             "Não vinculado 3390", "em aberto", "301/2" })
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    // Keeps the report for reading by eye at the path in the variable. QFile::copy does not
    // overwrite, so an existing file there stays as it was.
    if (qEnvironmentVariableIsSet("VARDEL_GUARDA_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VARDEL_GUARDA_PDF"));
}

TEST_F(QuebrasAMao, UsosErrados)
{
    // No semester, a semester on either side of 1 and 2, a threshold that may mean eighty or
    // eighty thousand, a stray argument, and an option that belongs to sisocp.
    for (const QStringList &args : { QStringList { "quebras" }, QStringList { "quebras", "--semestre", "0" },
             QStringList { "quebras", "--semestre", "3" },
             QStringList { "quebras", "--semestre", "1", "--acima", "80.000" },
             QStringList { "quebras", "--semestre", "1", "extra" },
             QStringList { "quebras", "--semestre", "1", "--saida", "x.txt" } }) {
        const Saida s = roda(args);
        EXPECT_EQ(s.codigo, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(s.out.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST_F(QuebrasAMao, ErroDaBaseSaiComUm)
{
    // criaAnual is not called, so this installation has no annual base. A failure while running
    // gives 1, which callers can tell from the 2 of a wrong usage.
    const vardel::teste::Instalacao semBase;
    const Saida s = roda({ "quebras", "--semestre", "1" }, semBase.programa);
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty());
}

TEST_F(QuebrasAMao, SisocpListaOCpfInvalidoDepoisDasSuasMensagens)
{
    // The sisocp folder does not exist in the fresh casa, hence --criar-pasta.
    const QString arquivo = casa.filePath(QStringLiteral("sisocp/Imp_LUMET.txt"));
    const Saida s = roda({ "sisocp", "--semestre", "1", "--saida", arquivo, "--criar-pasta" });
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    // The warning does not fail the run. Eleven equal digits satisfy the CPF arithmetic (54 mod 11
    // is 10, giving 1; then 65 mod 11 is 10, giving 1 again), so refusing 111.111.111-11 takes a
    // rule for repeated digits.
    EXPECT_EQ(linhasDe(s.err),
        (QStringList { "OK: Arquivo criado com sucesso !",
            QStringLiteral("Atenção: Alguns fornecedores estão com CPF/CNPJ inválido. Confira o cadastro "
                           "de fornecedores antes de enviar o arquivo ao Tribunal."),
            "CPF/CNPJ inválido\t203\tJOSE DOS DIGITOS IGUAIS\t111.111.111-11" }));
    // The row stays in the file as written, with the tax id's digits.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("JOSE DOS DIGITOS IGUAIS"));
}

// ------------------------------------------------------------------ the demonstration

namespace
{

class QuebrasDemo : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        OpcoesBaseDemo o;
        o.diretorio = s_dir->path();
        o.ano = 2025;
        o.empenhos = 400;
        criaBaseDemo(o);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QTemporaryDir *s_dir;
};
QTemporaryDir *QuebrasDemo::s_dir = nullptr;

QDate data(const QString &t)
{
    // Text of another form, such as "em aberto", gives an invalid date, so callers test isValid or
    // exclude that text first.
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TEST_F(QuebrasDemo, CadaLinhaSegueARegraEOResumoConta)
{
    for (const char *semestre : { "1", "2" }) {
        SCOPED_TRACE(semestre);
        const Saida s
            = vardel::teste::roda({ "--instalacao", s_dir->path(), "quebras", "--semestre", semestre });
        ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.erros.join('\n').toStdString();
        const QStringList linhas = linhasDe(s.out);
        ASSERT_FALSE(linhas.isEmpty());
        EXPECT_EQ(linhas.first(), kCabecalho);
        // With the header alone the loop below would check nothing and the test would pass for no
        // reason.
        ASSERT_GT(linhas.size(), 1) << "the demonstration has breaks";

        int justificadas = 0;
        QSet<QString> grupos;
        const QRegularExpression empenho(QStringLiteral("^\\d+(/\\d+)?$"));
        const QRegularExpression grupo(
            QStringLiteral("^(Vinculado \\d{3}\\.\\d{3}|Não vinculado [34]\\d{3})$"));
        for (const QString &l : linhas.mid(1)) {
            SCOPED_TRACE(l.toStdString());
            const QStringList c = l.split(QLatin1Char('\t'));
            // Stops here on a wrong column count, because the indexes up to 7 are used below.
            ASSERT_EQ(c.size(), 8);
            EXPECT_TRUE(grupo.match(c[0]).hasMatch());
            EXPECT_TRUE(empenho.match(c[1]).hasMatch());
            EXPECT_TRUE(empenho.match(c[4]).hasMatch());
            const QDate venc = data(c[2]), vencDele = data(c[5]), pagDele = data(c[6]);
            ASSERT_TRUE(venc.isValid() && vencDele.isValid() && pagDele.isValid());
            // The rule between the two commitments. One due on 10/01 is passed by another due on
            // 20/01 and paid on 15/01: 10 is before 20, and 15 is not before 10. The row then
            // holds if the first was paid on 16/01 or later, or is still "em aberto".
            EXPECT_LT(venc, vencDele);
            EXPECT_GE(pagDele, venc);
            if (c[3] != QLatin1String("em aberto")) {
                EXPECT_GT(data(c[3]), pagDele);
            }
            // An empty last column means no justification; otherwise it must be a date, and the
            // row counts for the summary.
            if (!c[7].isEmpty()) {
                EXPECT_TRUE(data(c[7]).isValid());
                ++justificadas;
            }
            grupos.insert(c[0]);
        }
        const QStringList err = linhasDe(s.err);
        ASSERT_FALSE(err.isEmpty());
        // Recounts the summary from the rows: the header is taken off the line count and the set
        // holds a group once however many rows it has. Comparing just the last line leaves room
        // for warnings before it.
        EXPECT_EQ(err.last(),
            QStringLiteral("%1 quebra(s) da ordem cronológica, %2 justificada(s), em %3 grupo(s).")
                .arg(linhas.size() - 1)
                .arg(justificadas)
                .arg(grupos.size()));
    }
}
