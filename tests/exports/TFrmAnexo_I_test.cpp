// The advances routine over a crafted yearly database: the period of each flow, the
// SISADI file byte for byte, the list of left-out payments, the error trap of the file
// step, the annex report and the messages around the workbook.

#include "exports/TFrmAnexo_I.h"

#include "environment/texto/Rotinas.h"

#include "BaseAdiantamentosTeste.h"
#include "errors/TraducaoErro.h"
#include "relatorio/RelatorioBandas.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;
using namespace Qt::StringLiterals;

namespace
{

// The marker returned for a file that cannot be opened keeps a missing file from looking like an
// empty one in the comparisons.
QByteArray leArquivo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<sem arquivo>";
    return f.readAll();
}

// Walks the table from its first row, so the result also shows the row order. The cursor is left
// at the end.
QStringList nempgs(MemTable &t)
{
    QStringList r;
    for (t.first(); !t.eof(); t.next())
        r << t.value(QStringLiteral("NEMPG")).toString();
    return r;
}

// The bytes are Latin-1: \xC3 is Ã and \xE3 is ã. The total has a decimal comma, so 1236748,39
// takes up two comma-separated fields. It and the count of 7 cover all the selected payments,
// including those left out of the lines below: the four written ones add up to 1236418,39 and the
// three others to 330,00.
const QByteArray kCabecalhoAno = "PREFEITURA MUNICIPAL DE S\xC3O JO\xC3O,2024,Jo\xE3o "
                                 "Preparador,Resp,7,1236748,39,15/01/2025,SisAdi\r\n";
// One line for each payment whose supplier has a tax id. Dots are dropped from the id but the
// hyphen stays, and the two dates carry no year, so 31/12 can be followed by 10/01. The literal is
// broken after \xC1 because the B of "BIO" is a hexadecimal digit and would be taken into the
// escape.
const QByteArray kPagamentosAno = "10,10,339030,123456789-09,ANA PAULA COSTA,1500,00,01/01,20/01\r\n"
                                  "11,11,449091,98765432100,BRUNO ALVES,250,50,02/01,02/01\r\n"
                                  "13,13,339030,123456789-09,ANA PAULA COSTA,1234567,89,29/02,29/02\r\n"
                                  "18,18,339036,111222333-44,F\xC1"
                                  "BIO \xC7\xC3O,100,00,31/12,10/01\r\n";

// gtest builds a new fixture for each test, so a test may update or drop columns of its database
// without disturbing the next one. The scripted interface answers the questions and records
// messages, notices and previews.
class AnexoTest : public ::testing::Test
{
protected:
    BaseAdiantamentos base;
    QTemporaryDir saida;
    ScopedScriptedInterface ui;
};

} // namespace

// ------------------------------------------------------------------------ periods

struct CasoPeriodo {
    int tag, ano;
    QDate inicio, fim;
};

class PeriodoTest : public ::testing::TestWithParam<CasoPeriodo>
{
};

TEST_P(PeriodoTest, PrimeiroAoUltimoDia)
{
    const CasoPeriodo &c = GetParam();
    const PeriodoAnexo p = periodoAnexo(c.tag, c.ano);
    EXPECT_EQ(p.inicio, c.inicio);
    EXPECT_EQ(p.fim, c.fim);
}

// February appears in a leap year and in a common one. The year is part of the generated name,
// because tag 2 alone would give two tests the same name.
INSTANTIATE_TEST_SUITE_P(Casos, PeriodoTest,
    ::testing::Values(CasoPeriodo { 0, 2024, QDate(2024, 1, 1), QDate(2024, 12, 31) },
        CasoPeriodo { 1, 2024, QDate(2024, 1, 1), QDate(2024, 1, 31) },
        CasoPeriodo { 2, 2024, QDate(2024, 2, 1), QDate(2024, 2, 29) },
        CasoPeriodo { 2, 2025, QDate(2025, 2, 1), QDate(2025, 2, 28) },
        CasoPeriodo { 4, 2025, QDate(2025, 4, 1), QDate(2025, 4, 30) },
        CasoPeriodo { 12, 2025, QDate(2025, 12, 1), QDate(2025, 12, 31) }),
    [](const ::testing::TestParamInfo<CasoPeriodo> &i) {
        return "tag" + std::to_string(i.param.tag) + '_' + std::to_string(i.param.ano);
    });

TEST(PeriodoForaTest, TagInvalida)
{
    // 13 and -1 are the nearest values on each side of the accepted range 0 to 12.
    EXPECT_THROW(periodoAnexo(13, 2024), VardelError);
    EXPECT_THROW(periodoAnexo(-1, 2024), VardelError);
}

// ---------------------------------------------------------------- the selection

struct CasoSelecao {
    int tag;
    QStringList nempgs;
};

// Creating a database for each case would be slow and is not needed, since these cases only read.
// One is shared by the whole suite and must not be changed by a test added here.
class SelecaoTest : public ::testing::TestWithParam<CasoSelecao>
{
protected:
    static void SetUpTestSuite() { s_base = new BaseAdiantamentos; }
    static void TearDownTestSuite()
    {
        delete s_base;
        s_base = nullptr;
    }
    static BaseAdiantamentos *s_base;
};
// The pointer is valid only between SetUpTestSuite and TearDownTestSuite.
BaseAdiantamentos *SelecaoTest::s_base = nullptr;

TEST_P(SelecaoTest, PagamentosDoPeriodoInclusiveOsDiasDasPontas)
{
    const CasoSelecao &c = GetParam();
    MemTable t(QStringLiteral("qrRelatorio"));
    carregaAdiantamentos(*s_base->conexao, periodoAnexo(c.tag, 2024), t);
    // The comparison covers the order too: 18 comes before 15 because both were paid on 31
    // December, at 10:00 and at 14:30.
    EXPECT_EQ(nempgs(t), c.nempgs);
}

INSTANTIATE_TEST_SUITE_P(Casos, SelecaoTest,
    ::testing::Values(
        // The whole year in payment order: 1 January at midnight, 31 December at 10:00 and 14:30;
        // neither 31/12 of the year before nor 1/1 of the next.
        CasoSelecao { 0, { "10", "11", "12", "13", "14", "18", "15" } },
        // January from the 1st to 31 January 23:59.
        CasoSelecao { 1, { "10", "11", "12" } },
        // February of a leap year ends on the 29th, 14:30 included; 1 March is March's.
        CasoSelecao { 2, { "13" } }, CasoSelecao { 3, { "14" } },
        // Not an advance, and an advance with nothing paid: no month.
        CasoSelecao { 6, {} }, CasoSelecao { 12, { "18", "15" } }),
    [](const ::testing::TestParamInfo<CasoSelecao> &i) { return "tag" + std::to_string(i.param.tag); });

// ------------------------------------------------------------- the SISADI file

TEST_F(AnexoTest, ArquivoDoAnoByteAByte)
{
    // The form works on this object and not on a copy, since the mode it empties is checked here
    // after the run. It is declared before the form so that it outlives it.
    EstadoAnexoI estado;
    // This mode text selects the file flow; with an empty mode the same click shows the annex
    // report.
    estado.modo = QString::fromLatin1(kModoGerar);
    TFrmAnexo_I f(*base.conexao, estado);
    f.Tag = 0;
    f.arquivoSisadi = saida.filePath(QStringLiteral("SisAdi_LUMET.txt"));
    // The blanks around the name are there to be trimmed: the expected header has none.
    f.elaborador = QStringLiteral("  João Preparador ");
    f.responsavel = QStringLiteral("Resp");
    // The date in the header comes from this field, so fixing it keeps the expected bytes
    // constant.
    f.hoje = QDate(2025, 1, 15);
    QList<std::pair<int, int>> progresso;
    f.progresso = [&](int p, int m) { progresso.append({ p, m }); };
    QStringList lista;
    // Counts the calls, so that a list shown twice would be noticed even if its contents were
    // right.
    int janelas = 0;
    f.mostraListaErros = [&](const QStringList &l) {
        lista = l;
        ++janelas;
    };
    f.SpeedButton1Click();

    EXPECT_EQ(leArquivo(f.arquivoSisadi), kCabecalhoAno + kPagamentosAno);
    EXPECT_TRUE(f.arquivoGravado());
    // The mode serves one run only. If it stayed set, the next annex run would write a file.
    EXPECT_TRUE(estado.modo.isEmpty());
    // No report in the file flow; the success message, and after the list the warning
    // about the tax id with wrong check digits (written as it is) with its row.
    EXPECT_TRUE(ui.previews.isEmpty());
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].caption, "OK");
    EXPECT_EQ(ui.messages[0].text, "Arquivo criado com sucesso !");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.messages[1].caption, "Atenção");
    EXPECT_EQ(ui.messages[1].text, QString::fromUtf8(kMsgCpfCnpjInvalido));
    // For 111.222.333 the weighted sum is 90, which leaves 2 when divided by 11 and so asks for 9
    // as the first check digit, not 4. The notice carries the commitment with its sub-number and
    // the id with its dots.
    EXPECT_EQ(ui.notices, QStringList { u"CPF/CNPJ inválido\t18/1\tFÁBIO ÇÃO\t111.222.333-44"_s });
    // Three suppliers without tax id: the fixed line, an empty line and three entries.
    EXPECT_EQ(janelas, 1);
    EXPECT_EQ(lista,
        (QStringList { QString::fromUtf8(kLinhaListaErros), QString(), "Empenho: 12 - Fornecedor CARLA DIAS",
            "Empenho: 14 - Fornecedor DANIEL REIS", "Empenho: 15 - Fornecedor EDUARDO FARIA" }));
    EXPECT_EQ(f.linhasListaErros(), lista);
    // The bar: maximum the number of rows, then each row's number.
    ASSERT_FALSE(progresso.isEmpty());
    EXPECT_EQ(progresso.last(), (std::pair<int, int> { 7, 7 }));
    // One opening call sets the maximum and seven follow, one for each row.
    EXPECT_EQ(progresso.size(), 8);
}

// The year's file alone is written from the statement's rows as they come; with a workbook
// to offer, from the working set the workbook needs. Both give the same file, list of
// left-out payments, tax-id warnings and progress.
TEST_F(AnexoTest, ArquivoDoAnoIgualComOuSemConjuntoDeTrabalho)
{
    struct Execucao {
        // What one run leaves behind, gathered so that the two ways of writing the file can be
        // compared field by field.
        QByteArray arquivo;
        QStringList lista, avisos;
        QList<std::pair<int, int>> progresso;
    };
    // An empty file is enough: the path must exist, but the answer No keeps the workbook from
    // being opened.
    QFile planilha(saida.filePath(QStringLiteral("existe.xls")));
    ASSERT_TRUE(planilha.open(QIODevice::WriteOnly));
    planilha.close();
    const auto executa = [&](bool comPlanilha) {
        Execucao e;
        // A separate interface for each execution keeps the notices of the two runs apart.
        ScopedScriptedInterface local;
        local.buttonAnswers = { No }; // the workbook is not filled
        EstadoAnexoI estado;
        estado.modo = QString::fromLatin1(kModoGerar);
        if (comPlanilha)
            estado.planilha = planilha.fileName();
        TFrmAnexo_I f(*base.conexao, estado);
        // Separate paths make sure that the second comparison reads a file written by its own run
        // and not a leftover of the first.
        f.arquivoSisadi = saida.filePath(comPlanilha ? QStringLiteral("com.txt") : QStringLiteral("sem.txt"));
        f.hoje = QDate(2025, 1, 15);
        f.progresso = [&](int p, int m) { e.progresso.append({ p, m }); };
        f.mostraListaErros = [&](const QStringList &l) { e.lista = l; };
        f.SpeedButton1Click();
        EXPECT_TRUE(f.arquivoGravado());
        e.arquivo = leArquivo(f.arquivoSisadi);
        e.avisos = local.notices;
        return e;
    };
    const Execucao direta = executa(false);
    const Execucao conjunto = executa(true);
    EXPECT_EQ(direta.arquivo, conjunto.arquivo);
    // Equality alone would also hold if both runs went wrong in the same way, so one of them is
    // tied to the known payment lines.
    EXPECT_TRUE(direta.arquivo.endsWith(kPagamentosAno));
    EXPECT_EQ(direta.lista, conjunto.lista);
    // The fixed line, the empty one and three suppliers without a tax id.
    EXPECT_EQ(direta.lista.size(), 5);
    EXPECT_EQ(direta.avisos, conjunto.avisos);
    EXPECT_EQ(direta.progresso, conjunto.progresso);
    EXPECT_EQ(direta.progresso.size(), 8);
}

TEST_F(AnexoTest, AnoSemAdiantamentosSoCabecalho)
{
    // Moves the entity to a year in which the database has no advances.
    base.conexao->execute(QStringLiteral("update CADCLI set MEXER = '2030'"));
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    TFrmAnexo_I f(*base.conexao, estado);
    f.arquivoSisadi = saida.filePath(QStringLiteral("SisAdi_LUMET.txt"));
    f.hoje = QDate(2030, 2, 3);
    int janelas = 0;
    f.mostraListaErros = [&](const QStringList &) { ++janelas; };
    f.SpeedButton1Click();
    // The elaborator and the person in charge were not set, so their fields are empty. After them
    // come the count 0 and the total 0,00, which spans two fields.
    EXPECT_EQ(leArquivo(f.arquivoSisadi),
        QByteArray("PREFEITURA MUNICIPAL DE S\xC3O JO\xC3O,2030,,,0,0,00,03/02/2030,SisAdi\r\n"));
    // With nothing left out, the list window is not opened at all, rather than opened empty.
    EXPECT_EQ(janelas, 0);
    EXPECT_TRUE(f.linhasListaErros().isEmpty());
}

TEST_F(AnexoTest, ArquivoDoMesComModoGerar)
{
    // The mode text, not the tag, asks for the file: a month with "Gerar" writes that month.
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    TFrmAnexo_I f(*base.conexao, estado);
    f.Tag = 2;
    f.arquivoSisadi = saida.filePath(QStringLiteral("fev.txt"));
    f.elaborador = QStringLiteral("João Preparador");
    f.responsavel = QStringLiteral("Resp");
    f.hoje = QDate(2025, 1, 15);
    f.SpeedButton1Click();
    // The count and the total follow the chosen period: one payment of 1234567,89 instead of the
    // seven of the year.
    EXPECT_EQ(leArquivo(f.arquivoSisadi),
        QByteArray("PREFEITURA MUNICIPAL DE S\xC3O JO\xC3O,2024,Jo\xE3o "
                   "Preparador,Resp,1,1234567,89,15/01/2025,SisAdi\r\n"
                   "13,13,339030,123456789-09,ANA PAULA COSTA,1234567,89,29/02,29/02\r\n"));
}

struct CasoErroCaminho {
    const char *nome;
    const char *relativo; // inside the temporary folder
    const char *mensagem; // the error's own text, %1 = the full path shown
    bool pastaFalta; // the advice about the folder follows: the folder is not there
};

// AnexoTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base and make the class ambiguous.
class ErroCaminhoTest : public AnexoTest, public ::testing::WithParamInterface<CasoErroCaminho>
{
};

TEST_P(ErroCaminhoTest, MensagemDoErroEModoEsvaziado)
{
    const CasoErroCaminho &c = GetParam();
    // Needed by the case in which the chosen path is itself a folder. The other case does not use
    // it.
    QDir(saida.path()).mkpath(QStringLiteral("uma_pasta"));
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    TFrmAnexo_I f(*base.conexao, estado);
    f.arquivoSisadi = saida.filePath(QString::fromLatin1(c.relativo));
    QStringList lista;
    f.mostraListaErros = [&](const QStringList &l) { lista = l; };
    f.SpeedButton1Click();

    ASSERT_EQ(ui.messages.size(), 1);
    // %1 becomes the folder that holds the file and %2 the whole path, both with the platform's
    // separators. For nao/existe/SisAdi_LUMET.txt, %1 ends in nao/existe.
    const QString esperado = QString::fromUtf8(c.mensagem)
                                 .replace(QStringLiteral("%1"),
                                     QDir::toNativeSeparators(QFileInfo(f.arquivoSisadi).absolutePath()))
                                 .replace(QStringLiteral("%2"), QDir::toNativeSeparators(f.arquivoSisadi))
        + (c.pastaFalta ? QStringLiteral("  Atenção:Caminho(Diretório) informado não existe. Verifique!!!")
                        : QString());
    EXPECT_EQ(ui.messages[0].text, esperado);
    // After a failed write the mode is emptied just as after a good one, and the list of left-out
    // payments is not shown.
    EXPECT_FALSE(f.arquivoGravado());
    EXPECT_TRUE(estado.modo.isEmpty());
    EXPECT_TRUE(lista.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casos, ErroCaminhoTest,
    ::testing::Values(CasoErroCaminho { "pasta_inexistente", "nao/existe/SisAdi_LUMET.txt",
                          "A pasta \"%1\" não existe.", true },
        CasoErroCaminho { "uma_pasta", "uma_pasta", "\"%2\" é uma pasta, não um arquivo.", false }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(AnexoTest, ArquivoAnteriorFicaQuandoAGravacaoFalha)
{
    // A read-only folder: the new file cannot be created beside the old one.
    const QString pasta = saida.filePath(QStringLiteral("somente_leitura"));
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("/SisAdi_LUMET.txt");
    {
        // The inner block closes the file, so its content is on disk before the folder loses its
        // write permission.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo\r\n");
    }
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner);
    // A user such as root can write in spite of the permissions, and then the failure this test
    // needs would not happen.
    if (QFileInfo(pasta).isWritable())
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    TFrmAnexo_I f(*base.conexao, estado);
    f.arquivoSisadi = arquivo;
    f.SpeedButton1Click();
    // Write permission is given back before the checks, so that the temporary folder can be
    // removed even when one of them ends the test.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The old content must survive whole: a failed run may neither truncate nor delete the
    // previous file.
    EXPECT_EQ(leArquivo(arquivo), QByteArray("antigo\r\n"));
    ASSERT_EQ(ui.messages.size(), 1);
    // The folder is there: the system's reason, without the advice about a missing folder.
    EXPECT_EQ(ui.messages[0].text,
        QStringLiteral("Não foi possível criar o arquivo \"") + arquivo
            + QStringLiteral("\": Permissão negada"));
}

// ------------------------------------------------------------ the annex report

namespace
{

// Gives null when the previewed report is of another class, so a caller that reads the pages
// relies on the type being right.
const DocumentoRelatorio *comoDocumento(const PaginasRelatorio &r)
{
    return dynamic_cast<const DocumentoRelatorio *>(&r);
}

} // namespace

TEST_F(AnexoTest, AnexoDeJaneiroMostraORelatorioENaoGravaArquivo)
{
    EstadoAnexoI estado;
    // The mode stays empty, which together with a month tag gives the annex report.
    TFrmAnexo_I f(*base.conexao, estado);
    f.Tag = 1;
    f.arquivoSisadi = saida.filePath(QStringLiteral("nao_gravar.txt"));
    QStringList textos;
    int paginas = 0;
    // The texts are copied inside the callback, so the checks below do not depend on the report
    // outliving the preview.
    ui.onPreview = [&](const PaginasRelatorio &r) {
        const DocumentoRelatorio *d = comoDocumento(r);
        // Inside the lambda this assertion leaves only the lambda. The page count then stays 0,
        // and the checks after the run fail as well.
        ASSERT_NE(d, nullptr);
        paginas = d->pageCount();
        textos = d->pages().at(0).textStrings();
    };
    QStringList lista;
    f.mostraListaErros = [&](const QStringList &l) { lista = l; };
    f.SpeedButton1Click();

    EXPECT_EQ(ui.previews.size(), 1);
    EXPECT_EQ(paginas, 1);
    // A path was set on purpose: the annex flow must ignore it.
    EXPECT_FALSE(QFile::exists(f.arquivoSisadi));
    EXPECT_TRUE(ui.messages.isEmpty());
    // The list belongs to the file step: an annex run shows none.
    EXPECT_TRUE(lista.isEmpty());
    for (const char *t : { "TRIBUNAL DE CONTAS DO ESTADO", "ADIANTAMENTOS", "ANEXO TC-01", "Página: 1",
             "Janeiro/2024", "Emp.", "Nome", "R.G.", "C.I.C.", "CEco", "Valor", "Periodo",
             // 1 January: the payment and the rendering.
             "00010", "ANA PAULA COSTA", "MG-1.234.567", "123.456.789-09", "3.3.90.30.96", "1.500,00",
             "01/01/2024", "20/01/2024",
             // No rendering: the payment date twice.
             "00011", "250,50", "02/01/2024", "00012", "CARLA DIAS", "300,00", "31/01/2024", "JOSÉ DA SILVA",
             "Prefeito Municipal", "PEDRO LIMA", "Tesoureiro", "MARIA SOUZA", "Contadora CRC-MG 12345" })
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    // The entity name is accepted with or without a blank on each side.
    EXPECT_TRUE(textos.contains(QStringLiteral(" PREFEITURA MUNICIPAL DE SÃO JOÃO "))
        || textos.contains(QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO")));
    // Commitments 11 and 12 have no rendering, so each payment date fills both columns of the
    // period.
    EXPECT_EQ(textos.count(QStringLiteral("02/01/2024")), 2);
    EXPECT_EQ(textos.count(QStringLiteral("31/01/2024")), 2);
    // One signature line each for the mayor, the treasurer and the accountant.
    EXPECT_EQ(textos.count(QStringLiteral("__________________________________")), 3);
}

TEST_F(AnexoTest, MesSemAdiantamentosMostraCabecalhosEAssinaturas)
{
    EstadoAnexoI estado;
    TFrmAnexo_I f(*base.conexao, estado);
    // June has no advances in this database, yet the report is still shown, with its headings and
    // signatures.
    f.Tag = 6;
    QStringList textos;
    ui.onPreview = [&](const PaginasRelatorio &r) { textos = comoDocumento(r)->pages().at(0).textStrings(); };
    f.SpeedButton1Click();
    ASSERT_EQ(ui.previews.size(), 1);
    for (const char *t : { "ANEXO TC-01", "Junho/2024", "ADIANTAMENTOS", "Emp.", "Periodo", "JOSÉ DA SILVA",
             "PEDRO LIMA", "MARIA SOUZA" })
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(textos.count(QStringLiteral("__________________________________")), 3);
    // Any full date of the year would contain "/2024". Allowing that only in the month title shows
    // that no payment row was printed.
    for (const QString &t : textos)
        EXPECT_FALSE(t.contains(QStringLiteral("/2024")) && t != QStringLiteral("Junho/2024"))
            << t.toStdString();
}

TEST_F(AnexoTest, MarcoDeAnoBissextoComValoresAgrupados)
{
    EstadoAnexoI estado;
    TFrmAnexo_I f(*base.conexao, estado);
    // Tag 2 is February, whose only payment falls on the 29th.
    f.Tag = 2;
    QStringList textos;
    ui.onPreview = [&](const PaginasRelatorio &r) { textos = comoDocumento(r)->pages().at(0).textStrings(); };
    f.SpeedButton1Click();
    EXPECT_TRUE(textos.contains(QStringLiteral("Fevereiro/2024")));
    EXPECT_TRUE(textos.contains(QStringLiteral("1.234.567,89")));
    // With no rendering, the payment date is printed twice.
    EXPECT_EQ(textos.count(QStringLiteral("29/02/2024")), 2);
}

// ------------------------------------------------ the workbook question and its guards

TEST_F(AnexoTest, PlanilhaInexistenteDepoisDoSim)
{
    EstadoAnexoI estado;
    // A path that is not empty is enough for the question to be asked; whether the file exists is
    // checked only after the answer Yes.
    estado.planilha = saida.filePath(QStringLiteral("nao_existe.xls"));
    TFrmAnexo_I f(*base.conexao, estado);
    f.Tag = 3;
    ui.buttonAnswers = { Yes };
    f.SpeedButton1Click();
    // The messages are indexed below, so their number is asserted first. Their order matters: the
    // question, then the error.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].caption, "Atenção");
    EXPECT_EQ(
        ui.messages[0].text, "Deseja Exportar Informações para a Planilha de Adiantamentos do Vardel ?");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.messages[0].buttons, Yes | No);
    EXPECT_EQ(ui.messages[1].caption, "Atenção");
    EXPECT_EQ(ui.messages[1].text, "O Caminho da Planilha informado nos Parâmetros não Existe !");
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::Error);
    // The path and the flag outlive the run.
    EXPECT_EQ(estado.planilha, saida.filePath(QStringLiteral("nao_existe.xls")));
}

TEST_F(AnexoTest, RespostaNaoNaoAbreAPlanilha)
{
    QFile arq(saida.filePath(QStringLiteral("existe.xls")));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.close();
    EstadoAnexoI estado;
    estado.planilha = arq.fileName();
    TFrmAnexo_I f(*base.conexao, estado);
    f.Tag = 3;
    // Records whether the run asked for a spreadsheet program at all. Returning null is harmless
    // here, since the answer No must stop the run before this call.
    bool chamado = false;
    f.programaPlanilha = [&]() -> std::shared_ptr<Planilha> {
        chamado = true;
        return nullptr;
    };
    ui.buttonAnswers = { No };
    f.SpeedButton1Click();
    EXPECT_FALSE(chamado);
    // The question is the only message: after No there is neither an error nor a confirmation.
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(AnexoTest, ErroAntesDoArquivoAindaEsvaziaOModo)
{
    // A SISADI run that ends by an error in the workbook step must not leave "Gerar" behind:
    // the next annex run would replace the year's file with one month instead of showing its report.
    QFile arq(saida.filePath(QStringLiteral("existe.xls")));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.close();
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    estado.planilha = arq.fileName();
    {
        // The inner block ends the first form before a second one uses the same state, as in two
        // runs made one after the other.
        TFrmAnexo_I f(*base.conexao, estado);
        f.arquivoSisadi = saida.filePath(QStringLiteral("SisAdi_LUMET.txt"));
        ui.buttonAnswers = { Yes };
        EXPECT_THROW(f.SpeedButton1Click(), VardelError);
        // The workbook step comes before the file step, so an error there leaves no file.
        EXPECT_FALSE(QFile::exists(f.arquivoSisadi));
    }
    EXPECT_TRUE(estado.modo.isEmpty());
    ui.messages.clear();
    TFrmAnexo_I anexo(*base.conexao, estado);
    anexo.Tag = 1;
    anexo.arquivoSisadi = saida.filePath(QStringLiteral("SisAdi_LUMET.txt"));
    // The workbook path is still set in the state, so the question comes up again in this run.
    ui.buttonAnswers = { No };
    anexo.SpeedButton1Click();
    // A preview and no file show that the second run took the annex flow, which it could not do
    // with the old mode still set.
    EXPECT_EQ(ui.previews.size(), 1);
    EXPECT_FALSE(QFile::exists(anexo.arquivoSisadi));
}

TEST_F(AnexoTest, AnoInvalidoTerminaPorExcecao)
{
    base.conexao->execute(QStringLiteral("update CADCLI set MEXER = 'XX'"));
    EstadoAnexoI estado;
    TFrmAnexo_I f(*base.conexao, estado);
    f.Tag = 1;
    // The year is converted before anything is shown, and the error is left to the caller instead
    // of being turned into a message.
    EXPECT_THROW(f.SpeedButton1Click(), ConversionError);
    EXPECT_TRUE(ui.previews.isEmpty());
}

// ------------------------------------------- an entity table of an older structure

struct CasoColunaAusente {
    const char *coluna;
    int tag; // 0: the SISADI file; 1..12: the annex of that month
    bool planilha; // the workbook export is answered Yes
};

// Each case drops a column, which needs a database of its own; the AnexoTest fixture supplies it.
class ColunaAusenteTest : public AnexoTest, public ::testing::WithParamInterface<CasoColunaAusente>
{
};

TEST_P(ColunaAusenteTest, ErroDeEstruturaEmVezDeAssinaturaEmBranco)
{
    const CasoColunaAusente &c = GetParam();
    // A column name cannot be passed as a statement parameter, so it is joined to the text. The
    // names come from the table of cases below.
    base.conexao->execute(QStringLiteral("alter table CADCLI drop ") + QString::fromLatin1(c.coluna));
    QFile arq(saida.filePath(QStringLiteral("existe.xls")));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.close();
    EstadoAnexoI estado;
    // The SISADI file needs the mode as well as tag 0, while the month cases leave the mode empty.
    if (c.tag == 0)
        estado.modo = QString::fromLatin1(kModoGerar);
    if (c.planilha)
        estado.planilha = arq.fileName();
    TFrmAnexo_I f(*base.conexao, estado);
    f.Tag = c.tag;
    f.arquivoSisadi = saida.filePath(QStringLiteral("SisAdi_LUMET.txt"));
    // Checked after the run, to show that the missing column is found before the spreadsheet
    // program is asked for, even though the answer was Yes.
    bool planilhaAberta = false;
    f.programaPlanilha = [&]() -> std::shared_ptr<Planilha> {
        planilhaAberta = true;
        return nullptr;
    };
    ui.buttonAnswers = { Yes };
    // Only the missing-field error is caught. An exception of another type leaves the test body,
    // and gtest reports it as a failure.
    try {
        f.SpeedButton1Click();
        // Reached only if the run ends without an error, for example by printing a blank
        // signature.
        FAIL() << "the run went on without " << c.coluna;
    } catch (const FieldNotFoundError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field '%1' not found").arg(QString::fromLatin1(c.coluna)));
        // The error handler's structure message, naming the column.
        const TraducaoErro t = TraduzErro(e);
        EXPECT_TRUE(t.texto.contains(QString::fromLatin1(c.coluna))) << t.texto.toStdString();
        EXPECT_TRUE(t.texto.contains(QStringLiteral("Atualize a estrutura dos arquivos")))
            << t.texto.toStdString();
    }
    // The error must come before any visible result: no preview, no workbook and no file. The mode
    // is emptied even so.
    EXPECT_TRUE(ui.previews.isEmpty());
    EXPECT_FALSE(planilhaAberta);
    EXPECT_FALSE(QFile::exists(f.arquivoSisadi));
    EXPECT_TRUE(estado.modo.isEmpty());
}

// The test name joins the column and the tag, because CONN appears twice: once for the annex of
// March and once for the workbook of the SISADI run.
INSTANTIATE_TEST_SUITE_P(Casos, ColunaAusenteTest,
    ::testing::Values(CasoColunaAusente { "TESN", 3, false }, CasoColunaAusente { "CONN", 3, false },
        CasoColunaAusente { "PRE", 3, false }, CasoColunaAusente { "TES", 1, false },
        CasoColunaAusente { "CON", 12, false },
        // The SISADI run prints no signature: only the workbook needs them.
        CasoColunaAusente { "PREN", 0, true }, CasoColunaAusente { "CONN", 0, true },
        CasoColunaAusente { "CLNT1", 0, false }, CasoColunaAusente { "MEXER", 5, false }),
    [](const auto &info) {
        return std::string(info.param.coluna) + "_tag" + std::to_string(info.param.tag);
    });

TEST_F(AnexoTest, ArquivoSisadiNaoPedeAsAssinaturas)
{
    // The counterpart of the cases above: with no workbook path, a missing signature column must
    // not stop the file.
    base.conexao->execute(QStringLiteral("alter table CADCLI drop TESN"));
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    TFrmAnexo_I f(*base.conexao, estado);
    f.arquivoSisadi = saida.filePath(QStringLiteral("SisAdi_LUMET.txt"));
    // Three payments lack a tax id, so the run has a list to show. This empty callback takes it
    // and does nothing.
    f.mostraListaErros = [](const QStringList &) {};
    f.SpeedButton1Click();
    EXPECT_TRUE(f.arquivoGravado());
}

// ------------------------------------------------- names longer than the set's NOME

namespace
{

// A workbook in memory: the cells written, by name.
class PlanilhaMemoria : public Planilha
{
public:
    QHash<QString, QString> textos;
    void abre(const QString &) override { }
    void selecionaAba(const QString &) override { }
    void setVisivel(bool v) override { m_visivel = v; }
    bool visivel() const override { return m_visivel; }
    // There is no workbook behind this class, so each integer read gives 0, whatever was written
    // before.
    qint64 leInteiro(const QString &) override { return 0; }
    void escreveNumero(const QString &celula, double valor) override
    {
        // QString::number keeps six significant digits by default, so 1234567,89 would be stored
        // as 1.23457e+06. A test of amounts needs more precision than this.
        textos.insert(celula, QString::number(valor));
    }
    void escreveTexto(const QString &celula, const QString &texto) override { textos.insert(celula, texto); }
    void salvaComo(const QString &) override { }
    void fecha() override { }

private:
    bool m_visivel = false;
};

} // namespace

struct CasoNomeLongo {
    const char *nome; // in the supplier's register
    const char *noArquivo; // in the file, the annex and (capitalised) the workbook
};

class NomeLongoTest : public AnexoTest, public ::testing::WithParamInterface<CasoNomeLongo>
{
};

TEST_P(NomeLongoTest, PrimeirosCinquentaCaracteresSemBrancosNasPontas)
{
    const CasoNomeLongo &c = GetParam();
    const QString esperado = QString::fromUtf8(c.noArquivo);
    // Guards the table itself: an expected name above 50 characters would be a mistake in the
    // case, not in the routine.
    ASSERT_LE(esperado.size(), 50);
    // The name is passed as a parameter, so the apostrophe of D'ÁVILA needs no escaping.
    base.conexao->execute(u"update DESFOR set NOME = ? where CODIF = 1"_s, { QString::fromUtf8(c.nome) });

    // The SISADI file: field 5 of ANA's payments.
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    TFrmAnexo_I f(*base.conexao, estado);
    f.arquivoSisadi = saida.filePath(u"SisAdi_LUMET.txt"_s);
    f.mostraListaErros = [](const QStringList &) {};
    f.SpeedButton1Click();
    // The first piece is the header and the second is commitment 10, the first payment of the
    // year, made to ANA. Splitting at commas is enough because none of the names contains one.
    const QList<QByteArray> linhas = leArquivo(f.arquivoSisadi).split('\n');
    ASSERT_GT(linhas.size(), 2);
    EXPECT_EQ(QString::fromLatin1(linhas[1].split(',').value(4)), esperado);

    // The annex of January and the workbook take the same name.
    QFile arq(saida.filePath(u"existe.xls"_s));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.close();
    // A new state with an empty mode, so that this run takes the annex flow and also offers the
    // workbook.
    EstadoAnexoI anexo;
    anexo.planilha = arq.fileName();
    TFrmAnexo_I janeiro(*base.conexao, anexo);
    janeiro.Tag = 1;
    // The test keeps its own share of the workbook, so the cells can still be read after the run.
    auto planilha = std::make_shared<PlanilhaMemoria>();
    janeiro.programaPlanilha = [&]() -> std::shared_ptr<Planilha> { return planilha; };
    QStringList textos;
    ui.onPreview = [&](const PaginasRelatorio &r) { textos = comoDocumento(r)->pages().at(0).textStrings(); };
    ui.buttonAnswers = { Yes };
    janeiro.SpeedButton1Click();
    EXPECT_TRUE(textos.contains(esperado)) << textos.join(u'|').toStdString();
    // B3 receives the name of the first January payment. The workbook capitalises it, so the
    // expected value goes through the same function after the cut to 50 characters.
    EXPECT_EQ(planilha->textos.value(u"B3"_s), PrimeiraMaiuscula(esperado));
}

// In the last case the cut must count characters, not bytes: the 50 that are kept include seven
// accented letters and would take 57 bytes in UTF-8. The tests are named by position because the
// names hold blanks and accents, which gtest does not accept.
INSTANTIATE_TEST_SUITE_P(Casos, NomeLongoTest,
    ::testing::Values(
        // 50 characters exactly: whole.
        CasoNomeLongo { "ANA PAULA COSTA DE OLIVEIRA E SOUZA MAGALHAES PINT",
            "ANA PAULA COSTA DE OLIVEIRA E SOUZA MAGALHAES PINT" },
        // 60: the first 50.
        CasoNomeLongo { "ANA PAULA COSTA DE OLIVEIRA E SOUZA MAGALHAES PINTO DA SILVA",
            "ANA PAULA COSTA DE OLIVEIRA E SOUZA MAGALHAES PINT" },
        // The cut ends in a blank: 49 are left.
        CasoNomeLongo { "ANA PAULA COSTA DE OLIVEIRA E SOUZA MAGALHAES PIN TO DA SILVA",
            "ANA PAULA COSTA DE OLIVEIRA E SOUZA MAGALHAES PIN" },
        // Accented letters count as one character each.
        CasoNomeLongo { "JOÃO ÂNGELO D'ÁVILA CONCEIÇÃO SIMÕES PEÇANHA GUIMARÃES ASSUNÇÃO",
            "JOÃO ÂNGELO D'ÁVILA CONCEIÇÃO SIMÕES PEÇANHA GUIMA" }),
    [](const auto &info) { return "caso" + std::to_string(info.index); });
