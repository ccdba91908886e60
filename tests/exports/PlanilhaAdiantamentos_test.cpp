// The court's advances workbook filled through a real headless LibreOffice Calc: a workbook
// the test writes as CSV and converts to xls with soffice, the clear and cumulative scans,
// a gap in column A, the signature cells, the value types, and the failures that end a run.
// The office started here runs under a private profile and is ended when the tests end.
// A lock file beside the workbook: removed when its office no longer runs, named when it does.

#include "environment/firebird/Query.h"
#include "exports/TFrmAnexo_I.h"
#include "exports/planilha/PlanilhaCalc.h"
#include "exports/planilha/TravaPlanilha.h"

#include "BaseAdiantamentosTeste.h"
#include "support/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Ends the office of this test program once every test has run.
class EncerraPlanilha : public ::testing::Environment
{
public:
    void TearDown() override { encerraProgramaPlanilha(); }
};
[[maybe_unused]] ::testing::Environment *const g_encerra
    = ::testing::AddGlobalTestEnvironment(new EncerraPlanilha);

using Tipo = ConteudoCelula::Tipo;

// Converts name.csv in dir into name.xls with a soffice of its own profile. Returns the path.
QString converteParaXls(const QString &dir, const QString &nome, const QByteArray &csv)
{
    const QString arquivoCsv = dir + QLatin1Char('/') + nome + QStringLiteral(".csv");
    QFile f(arquivoCsv);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(csv);
    f.close();
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString perfil
        = QUrl::fromLocalFile(dir + QStringLiteral("/perfil-conversao")).toString(QUrl::FullyEncoded);
    p.start(QStringLiteral("soffice"),
        { QStringLiteral("-env:UserInstallation=") + perfil, QStringLiteral("--headless"),
            QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"), dir,
            arquivoCsv });
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    const QString xls = dir + QLatin1Char('/') + nome + QStringLiteral(".xls");
    return QFile::exists(xls) ? xls : QString();
}

// Rows 1 and 2 are the court's headings; 3 to 7 filled; 8 empty in column A; 9 filled again.
const QByteArray kPlanilha = "EMPENHO,NOME,RG,CPF,CATEGORIA,VALOR,PERIODO\n"
                             "A,B,C,D,E,F,G\n"
                             "901,Antigo Um,1,111,3.3.90.30,10,x\n"
                             "902,Antigo Dois,2,222,3.3.90.30,20,x\n"
                             "903,Antigo Tres,3,333,3.3.90.30,30,x\n"
                             "904,Antigo Quatro,4,444,3.3.90.30,40,x\n"
                             "905,Antigo Cinco,5,555,3.3.90.30,50,x\n"
                             ",Sem numero,,,,,\n"
                             "909,Depois do vazio,9,999,3.3.90.30,90,x\n";

QByteArray hash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class PlanilhaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xls = converteParaXls(dir.path(), QStringLiteral("ADIANTAMENTOS"), kPlanilha);
        ASSERT_FALSE(xls.isEmpty()) << "soffice could not convert the test workbook";
        programa = programaPlanilhaCalc(OpcoesPlanilhaCalc {});
    }
    void TearDown() override
    {
        if (planilha)
            planilha->fecha();
    }

    ConteudoCelula celula(const QString &nome) { return conteudoCelula(*planilha, nome); }
    void esperaTexto(const QString &nome, const QString &texto)
    {
        const ConteudoCelula c = celula(nome);
        EXPECT_EQ(c.tipo, Tipo::Texto) << nome.toStdString();
        EXPECT_EQ(c.texto, texto) << nome.toStdString();
    }
    void esperaNumero(const QString &nome, double numero)
    {
        const ConteudoCelula c = celula(nome);
        EXPECT_EQ(c.tipo, Tipo::Numero) << nome.toStdString();
        EXPECT_DOUBLE_EQ(c.numero, numero) << nome.toStdString();
    }
    void esperaLinhaVazia(int linha)
    {
        for (const char *col : { "A", "B", "C", "D", "E", "F", "G" })
            EXPECT_EQ(celula(QString::fromLatin1(col) + QString::number(linha)).tipo, Tipo::Vazia)
                << col << linha;
    }
    // January 2024 of the crafted database: 10 (ANA), 11 (BRUNO), 12 (CARLA).
    void esperaJaneiroAPartirDe(int linha)
    {
        const QString a = QString::number(linha), b = QString::number(linha + 1),
                      c = QString::number(linha + 2);
        esperaNumero("A" + a, 10);
        esperaTexto("B" + a, QStringLiteral("Ana Paula Costa"));
        esperaTexto("C" + a, QStringLiteral("MG-1.234.567"));
        esperaTexto("D" + a, QStringLiteral("123.456.789-09"));
        esperaTexto("E" + a, QStringLiteral("3.3.90.30.96"));
        esperaNumero("F" + a, 1500.0);
        esperaTexto("G" + a, QStringLiteral("01/01/2024 a 20/01/2024"));
        esperaNumero("A" + b, 11);
        esperaTexto("B" + b, QStringLiteral("Bruno Alves"));
        // Digits only, still text.
        esperaTexto("C" + b, QStringLiteral("12345"));
        esperaTexto("D" + b, QStringLiteral("987.654.321/00"));
        esperaTexto("E" + b, QStringLiteral("4.4.90.91.00"));
        esperaNumero("F" + b, 250.5);
        esperaTexto("G" + b, QStringLiteral("02/01/2024 a 02/01/2024"));
        esperaNumero("A" + c, 12);
        esperaTexto("B" + c, QStringLiteral("Carla Dias"));
        // No tax id: an empty cell.
        EXPECT_EQ(celula("D" + c).tipo, Tipo::Vazia);
        esperaNumero("F" + c, 300.0);
        esperaTexto("G" + c, QStringLiteral("31/01/2024 a 31/01/2024"));
    }
    void esperaAssinaturas()
    {
        esperaTexto(QStringLiteral("B2002"), QStringLiteral("MARIA SOUZA"));
        esperaTexto(QStringLiteral("E2002"), QStringLiteral("JOSÉ DA SILVA"));
    }

    QTemporaryDir dir;
    QString xls;
    ProgramaPlanilha programa;
    std::shared_ptr<Planilha> planilha;
    BaseAdiantamentos base;
};

} // namespace

TEST_F(PlanilhaTest, LimparEsvaziaAsLinhasPreenchidasEEscreveDaLinha3)
{
    const QByteArray original = hash(xls);
    EstadoAnexoI estado;
    estado.planilha = xls;
    estado.limparPlanilha = true;
    TFrmAnexo_I f(*base.conexao, estado);
    f.Tag = 1;
    f.programaPlanilha = [&]() { return planilha = programa(); };
    ScopedScriptedInterface ui;
    ui.buttonAnswers = { Yes };
    f.SpeedButton1Click();
    ASSERT_TRUE(planilha);
    // Asked for no window: the office runs headless and shows nothing.
    EXPECT_FALSE(planilha->visivel());
    // Rows 1 and 2 untouched.
    esperaTexto(QStringLiteral("A1"), QStringLiteral("EMPENHO"));
    esperaTexto(QStringLiteral("G2"), QStringLiteral("G"));
    esperaJaneiroAPartirDe(3);
    // The rest of the old filled rows emptied, A to G.
    esperaLinhaVazia(6);
    esperaLinhaVazia(7);
    // After the empty row 8 nothing was scanned nor emptied.
    esperaTexto(QStringLiteral("B8"), QStringLiteral("Sem numero"));
    esperaNumero(QStringLiteral("A9"), 909);
    esperaTexto(QStringLiteral("B9"), QStringLiteral("Depois do vazio"));
    esperaAssinaturas();
    // The workbook stays open and unsaved: the file on disk is as it was.
    EXPECT_EQ(hash(xls), original);

    // A copy saved under another name holds the same cells.
    const QString copia = dir.filePath(QStringLiteral("preenchida.xls"));
    planilha->salvaComo(copia);
    planilha->fecha();
    EXPECT_EQ(hash(xls), original);
    planilha = programa();
    planilha->abre(copia);
    planilha->selecionaAba(QStringLiteral("ADIANTAMENTOS"));
    esperaJaneiroAPartirDe(3);
    esperaLinhaVazia(6);
    esperaAssinaturas();
}

TEST_F(PlanilhaTest, AcumulativaAcrescentaNaPrimeiraLinhaVazia)
{
    planilha = programa();
    MemTable t(QStringLiteral("qrRelatorio"));
    carregaAdiantamentos(*base.conexao, periodoAnexo(1, 2024), t);
    ScopedScriptedInterface ui;
    exportaPlanilhaAdiantamentos(*planilha, xls, false, t,
        leEntidadeAnexo(*std::make_unique<Query>(*base.conexao, "select * from cadcli")));
    // Rows 3 to 7 kept.
    esperaNumero(QStringLiteral("A3"), 901);
    esperaTexto(QStringLiteral("B7"), QStringLiteral("Antigo Cinco"));
    esperaNumero(QStringLiteral("F7"), 50);
    // From the first row without a number in A, over whatever follows it.
    esperaJaneiroAPartirDe(8);
    esperaLinhaVazia(11);
    esperaAssinaturas();
}

TEST_F(PlanilhaTest, MesSemAdiantamentosLimpaEAssina)
{
    planilha = programa();
    MemTable t(QStringLiteral("qrRelatorio"));
    carregaAdiantamentos(*base.conexao, periodoAnexo(6, 2024), t);
    Query cliente(*base.conexao, QStringLiteral("select * from cadcli"));
    exportaPlanilhaAdiantamentos(*planilha, xls, true, t, leEntidadeAnexo(cliente));
    for (int linha = 3; linha <= 7; ++linha)
        esperaLinhaVazia(linha);
    esperaNumero(QStringLiteral("A9"), 909);
    esperaAssinaturas();
}

// A lock file beside the workbook as LibreOffice writes it.
void escreveTrava(const QString &planilha, const QString &linha)
{
    QFile f(TravaPlanilha::arquivoDe(planilha));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(linha.toUtf8());
}

TEST_F(PlanilhaTest, TravaDeOfficeQueNaoRodaMaisERemovida)
{
    // What an office of this computer that crashed with the workbook open leaves: its
    // profile is one no office runs on.
    const QString perfil
        = QUrl::fromLocalFile(dir.filePath(QStringLiteral("perfil-de-um-office-que-caiu"))).toString();
    escreveTrava(
        xls, QStringLiteral(",contador,%1,18.12.2026 10:13,%2;").arg(QSysInfo::machineHostName(), perfil));
    const QByteArray original = hash(xls);
    EstadoAnexoI estado;
    estado.planilha = xls;
    estado.limparPlanilha = true;
    TFrmAnexo_I f(*base.conexao, estado);
    f.Tag = 1;
    f.programaPlanilha = [&]() { return planilha = programa(); };
    ScopedScriptedInterface ui;
    ui.buttonAnswers = { Yes };
    f.SpeedButton1Click();
    ASSERT_TRUE(planilha);
    esperaJaneiroAPartirDe(3);
    esperaAssinaturas();
    planilha->fecha();
    planilha.reset();
    EXPECT_FALSE(QFile::exists(TravaPlanilha::arquivoDe(xls)));
    EXPECT_EQ(hash(xls), original);
}

TEST_F(PlanilhaTest, TravaDeProgramaVivoOuDeOutroComputadorENomeada)
{
    // A live office of this computer, on the profile its lock names.
    const QString perfil
        = QUrl::fromLocalFile(dir.filePath(QStringLiteral("perfil-de-outro-programa"))).toString();
    QProcess outro;
    outro.start(QStringLiteral("soffice"),
        { QStringLiteral("-env:UserInstallation=") + perfil, QStringLiteral("--headless"),
            QStringLiteral("--norestore"),
            QStringLiteral("--accept=pipe,name=vardel_outro_%1;urp;")
                .arg(QCoreApplication::applicationPid()) });
    ASSERT_TRUE(outro.waitForStarted());
    const QString computador = QSysInfo::machineHostName();
    escreveTrava(xls, QStringLiteral("Maria Souza,contador,%1,18.12.2026 10:13,%2;").arg(computador, perfil));
    qint64 processo = 0;
    for (int i = 0; i < 600 && processo == 0; ++i) {
        QThread::msleep(100);
        TravaPlanilha::de(xls).estado(&processo);
    }
    struct Encerra {
        QProcess &outro;
        qint64 processo;
        ~Encerra()
        {
            if (processo > 0)
                ::kill(pid_t(processo), SIGKILL);
            outro.kill();
            outro.waitForFinished();
        }
    } encerra { outro, processo };
    ASSERT_GT(processo, 0) << "the other office did not start";

    const struct {
        const char *nome;
        QString trava; // empty: the live office's above
        QString quem;
    } casos[] = {
        { "office_vivo", QString(),
            QStringLiteral(
                "LibreOffice de Maria Souza (contador) no computador %1, desde 18.12.2026 10:13, processo %2")
                .arg(computador)
                .arg(processo) },
        // A workbook on a shared folder, opened on another computer: nothing here can say
        // that office is gone.
        { "outro_computador",
            QStringLiteral(",ana,servidor-contabil,17.12.2026 08:00,file:///home/ana/.config/libreoffice/4;"),
            QStringLiteral("LibreOffice de ana no computador servidor-contabil, desde 17.12.2026 08:00") },
    };
    const QByteArray original = hash(xls);
    MemTable t(QStringLiteral("qrRelatorio"));
    carregaAdiantamentos(*base.conexao, periodoAnexo(1, 2024), t);
    Query cliente(*base.conexao, QStringLiteral("select * from cadcli"));
    const EntidadeAnexo entidade = leEntidadeAnexo(cliente);
    for (const auto &c : casos) {
        if (!c.trava.isEmpty())
            escreveTrava(xls, c.trava);
        const QByteArray trava = hash(TravaPlanilha::arquivoDe(xls));
        planilha = programa();
        try {
            exportaPlanilhaAdiantamentos(*planilha, xls, true, t, entidade);
            ADD_FAILURE() << c.nome << ": no error";
        } catch (const ExternalProgramError &e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("A planilha está aberta em outro programa (%1); feche-a e tente de novo.")
                    .arg(c.quem))
                << c.nome;
        }
        // The lock and the workbook as they were.
        EXPECT_EQ(hash(TravaPlanilha::arquivoDe(xls)), trava) << c.nome;
        EXPECT_EQ(hash(xls), original) << c.nome;
        planilha.reset();
    }
}

struct CasoFalha {
    const char *nome;
    QByteArray csv; // the workbook (converted) or, with bruto, the file's bytes
    bool bruto;
    const char *mensagem; // beginning of the error's text
    bool fods = false; // csv holds the column A of a flat ODS workbook, one cell per line
};

// A flat ODS workbook with the sheet ADIANTAMENTOS and one cell in column A per line of
// linhas: "=..." a formula, "#n" the number n, anything else a text.
QByteArray fods(const QByteArray &linhas)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                   "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" "
                   "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
                   "<office:body><office:spreadsheet><table:table table:name=\"ADIANTAMENTOS\">";
    for (const QByteArray &l : linhas.split('\n')) {
        x += "<table:table-row>";
        if (l.startsWith('='))
            x += "<table:table-cell table:formula=\"of:" + QString::fromUtf8(l).toHtmlEscaped().toUtf8()
                + "\"/>";
        else if (l.startsWith('#'))
            x += "<table:table-cell office:value-type=\"float\" office:value=\"" + l.mid(1) + "\"/>";
        else
            x += "<table:table-cell office:value-type=\"string\"><text:p>"
                + QString::fromUtf8(l).toHtmlEscaped().toUtf8() + "</text:p></table:table-cell>";
        x += "</table:table-row>";
    }
    return x + "</table:table></office:spreadsheet></office:body></office:document>\n";
}

class PlanilhaFalhaTest : public PlanilhaTest, public ::testing::WithParamInterface<CasoFalha>
{
};

TEST_P(PlanilhaFalhaTest, TerminaComMensagemClara)
{
    const CasoFalha &c = GetParam();
    QString caminho;
    if (c.bruto || c.fods) {
        caminho = dir.filePath(
            QString::fromLatin1(c.nome) + (c.fods ? QStringLiteral(".fods") : QStringLiteral(".xls")));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.fods ? fods(c.csv) : c.csv);
    } else {
        caminho = converteParaXls(dir.path(), QString::fromLatin1(c.nome), c.csv);
        ASSERT_FALSE(caminho.isEmpty());
    }
    planilha = programa();
    MemTable t(QStringLiteral("qrRelatorio"));
    carregaAdiantamentos(*base.conexao, periodoAnexo(1, 2024), t);
    Query cliente(*base.conexao, QStringLiteral("select * from cadcli"));
    try {
        exportaPlanilhaAdiantamentos(*planilha, caminho, true, t, leEntidadeAnexo(cliente));
        ADD_FAILURE() << "no error";
    } catch (const VardelError &e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, PlanilhaFalhaTest,
    ::testing::Values(
        // The sheet takes the file's base name: OUTRA, not ADIANTAMENTOS.
        CasoFalha { "OUTRA", "a,b\n1,2\n", false, "A planilha \"" },
        CasoFalha { "ADIANTAMENTOS", "h\nh\n901\nabc\n", false,
            "A célula A4 da aba \"ADIANTAMENTOS\" não contém um número: \"abc\"" },
        CasoFalha { "estragada", QByteArray("\xD0\xCF\x11\xE0 isto nao e uma planilha"), true,
            "Não foi possível abrir a planilha" },
        // Blanks, or a formula whose result is a text, are not the empty cell that ends the scan.
        CasoFalha { "brancos", "h\nh\n#901\n   \n#903", false,
            "A célula A4 da aba \"ADIANTAMENTOS\" não contém um número: \"   \"", true },
        CasoFalha { "formula_texto", "h\nh\n#901\n=\"abc\"\n#903", false,
            "A célula A4 da aba \"ADIANTAMENTOS\" contém uma fórmula cujo resultado é um texto", true },
        CasoFalha { "formula_vazia", "h\nh\n#901\n=\"\"\n#903", false,
            "A célula A4 da aba \"ADIANTAMENTOS\" contém uma fórmula cujo resultado é um texto", true }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(PlanilhaCalcTest, LeituraComoInteiro)
{
    QTemporaryDir dir;
    const QString xls
        = converteParaXls(dir.path(), QStringLiteral("ADIANTAMENTOS"), "7\n2.6\n 12 \n\n0\n-3\n");
    ASSERT_FALSE(xls.isEmpty());
    std::shared_ptr<Planilha> p = programaPlanilhaCalc(OpcoesPlanilhaCalc {})();
    p->abre(xls);
    p->selecionaAba(QStringLiteral("ADIANTAMENTOS"));
    p->escreveTexto(QStringLiteral("A7"), QStringLiteral("15"));
    p->escreveTexto(QStringLiteral("A8"), QString());
    p->escreveTexto(QStringLiteral("A10"), QStringLiteral("  "));
    const struct {
        const char *celula;
        qint64 valor;
    } casos[] = { { "A1", 7 }, { "A2", 3 }, { "A3", 12 }, { "A4", 0 }, { "A5", 0 }, { "A6", -3 },
        { "A7", 15 }, { "A8", 0 }, { "A9", 0 } };
    for (const auto &c : casos)
        EXPECT_EQ(p->leInteiro(QString::fromLatin1(c.celula)), c.valor) << c.celula;
    EXPECT_EQ(conteudoCelula(*p, QStringLiteral("A7")).tipo, Tipo::Texto);
    EXPECT_EQ(conteudoCelula(*p, QStringLiteral("A8")).tipo, Tipo::Vazia);
    EXPECT_THROW(p->leInteiro(QStringLiteral("A10")), VardelError);
    p->fecha();
}

TEST(PlanilhaCalcTest, FormulaValeOSeuResultadoNumerico)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("formulas.fods"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fods("#4\n=[.A1]*2+1\n=\"9\"\n=IF([.A1]>3;\"\";1)\n=[.A1]-4"));
    f.close();
    std::shared_ptr<Planilha> p = programaPlanilhaCalc(OpcoesPlanilhaCalc {})();
    p->abre(caminho);
    p->selecionaAba(QStringLiteral("ADIANTAMENTOS"));
    EXPECT_EQ(p->leInteiro(QStringLiteral("A1")), 4);
    EXPECT_EQ(p->leInteiro(QStringLiteral("A2")), 9);
    EXPECT_THROW(p->leInteiro(QStringLiteral("A3")), VardelError); // the text "9"
    EXPECT_THROW(p->leInteiro(QStringLiteral("A4")), VardelError); // the empty text
    EXPECT_EQ(p->leInteiro(QStringLiteral("A5")), 0); // a number: ends a scan as 0
    p->fecha();
}
