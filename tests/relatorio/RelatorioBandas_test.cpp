/*
 * Exercises the banded report engine from value formatting through pagination to painted pixels
 * and PDF output. The layout tests build a source in memory, set up a small page with round
 * dimensions through montaBasico, call layout and compare the texts, lines, rectangles and images
 * of the resulting document in millimetres. The report is given only a pointer to its source, so
 * the table has to stay alive while layout runs. The painting tests go on to draw page 0 on a
 * QImage and look at its pixels, and the last test writes a PDF and reads it back with external
 * tools.
 */
#include "relatorio/RelatorioBandas.h"

#include "environment/base/Errors.h"
#include "relatorio/PdfRelatorio.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// ---------------------------------------------------------------------------------------
// Display formats

struct CasoFormato {
    // Becomes the suffix of the test name, so it must be unique in the list and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char *nome;
    // Decimal cases give the unscaled number and its count of decimal places: { -150, 2 } is
    // -1.50.
    Value valor;
    // Semicolons separate the sections for positive, negative and zero values. An empty string
    // selects the default format of the value's type.
    const char *formato;
    const char *esperado;
};

class FormatoTest : public ::testing::TestWithParam<CasoFormato>
{
};

// A negative section prints its own sign, so -3 under "#,0.00;-#,0.00" gives "-3,00" with a single
// minus. The sign must follow the rounded value: -0.004 prints as "0,00". A null gives empty text
// under a date format and under a numeric one, and text that is not a number passes through a
// numeric format unchanged.
TEST_P(FormatoTest, FormataComoOsRelatorios)
{
    const CasoFormato &c = GetParam();
    EXPECT_EQ(formataValor(c.valor, QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado));
}

// DoubleExato pins down how doubles round: 2.675 is stored slightly below that value, so rounding
// the binary number would give 2,67, and the expected 2,68 needs rounding on the decimal form.
// ArredondaParaCima carries 999.995 into a new thousands group, "1.000,00". DecimaisOpcionais
// shows that # prints no zero, so 0.5 becomes ",5".
INSTANTIATE_TEST_SUITE_P(Formatos, FormatoTest,
    ::testing::Values(CasoFormato { "Agrupado", Decimal { 12345675, 1 }, "#,0.00;-#,0.00", "1.234.567,50" },
        CasoFormato { "NegativoSecao", Decimal { -3, 0 }, "#,0.00;-#,0.00", "-3,00" },
        CasoFormato { "NegativoGrande", Decimal { -123456789, 2 }, "#,0.00;-#,0.00", "-1.234.567,89" },
        CasoFormato { "NegativoSemSecao", Decimal { -150, 2 }, "#,0.00", "-1,50" },
        CasoFormato { "ArredondaParaCima", Decimal { 999995, 3 }, "#,0.00;-#,0.00", "1.000,00" },
        CasoFormato { "NegativoQueArredondaAZero", Decimal { -4, 3 }, "#,0.00;-#,0.00", "0,00" },
        CasoFormato { "MenorQueMil", Decimal { 99999, 2 }, "#,0.00;-#,0.00", "999,99" },
        CasoFormato { "DoubleExato", 2.675, "0.00", "2,68" },
        CasoFormato { "DoubleAgrupado", 1234.5, "#,0.00;-#,0.00", "1.234,50" },
        CasoFormato { "TextoNumerico", "1234,5", "#,0.00;-#,0.00", "1.234,50" },
        CasoFormato { "TextoNaoNumerico", "abc", "000", "abc" },
        CasoFormato { "ZerosAEsquerda", 7, "000", "007" },
        CasoFormato { "MaisDigitosQueOFormato", 1234, "000", "1234" },
        CasoFormato { "Empenho", 42, "00000", "00042" }, CasoFormato { "Pagina", 3, "pag 00", "pag 03" },
        CasoFormato { "LiteralEntreAspas", 5, "\"Folha \"0", "Folha 5" },
        CasoFormato { "SecaoZero", Decimal { 0, 2 }, "0.00;-0.00;\"zero\"", "zero" },
        CasoFormato { "DecimaisOpcionais", Decimal { 5, 1 }, "#.##", ",5" },
        CasoFormato { "Data", QDate(2025, 3, 7), "dd/mm/yy", "07/03/25" },
        CasoFormato { "DataHora", QDateTime(QDate(2025, 12, 31), QTime(10, 30)), "dd/mm/yy", "31/12/25" },
        CasoFormato { "DataAnoCompleto", QDate(2024, 2, 29), "dd/mm/yyyy", "29/02/2024" },
        CasoFormato { "NuloData", Value(), "dd/mm/yy", "" },
        CasoFormato { "NuloNumero", Value(), "#,0.00;-#,0.00", "" },
        CasoFormato { "PadraoData", QDate(2025, 3, 7), "", "07/03/2025" },
        CasoFormato { "PadraoDecimal", Decimal { 123450, 2 }, "", "1234,50" },
        CasoFormato { "PadraoInteiro", 12, "", "12" }, CasoFormato { "PadraoTexto", "NÃO", "", "NÃO" }),
    [](const ::testing::TestParamInfo<CasoFormato> &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------
// Helpers

constexpr double kMargem = 5;
// The expected positions are computed from these constants. Changing one also means updating
// kLinhasPorPagina, which is written as a plain number.
constexpr double kCabecalho = 10;
constexpr double kRodape = 10;
constexpr double kDetalhe = 10;
// A 100 x 100 mm page holds 100 - 2*5 - 10 - 10 = 70 mm of flowing bands: 7 detail rows.
constexpr int kLinhasPorPagina = 7;

// Rows are numbered from 1 and worth their number: row 3 is "Linha 3" with VADEM 3.00. TI is the
// same throughout, so grouping by it yields a single group, and n = 0 gives a source with columns
// but no rows.
TabelaRelatorio linhas(int n)
{
    TabelaRelatorio t({ "NOME", "TI", "INSMF", "VADEM" });
    for (int i = 1; i <= n; ++i)
        t.appendRow({ QStringLiteral("Linha %1").arg(i), QStringLiteral("A"), QStringLiteral("123"),
            Decimal { i * 100, 2 } });
    return t;
}

// Page header "CAB", detail with the name, summary "FIM", page footer "ROD", on a small page.
void montaBasico(RelatorioBandas &r, const FonteRelatorio *fonte)
{
    // Null is accepted here and stands for a report without a source.
    r.setSource(fonte);
    r.setPageSizeMm({ 100, 100 });
    r.setMarginsMm(kMargem);
    r.pageHeader().setHeight(kCabecalho);
    r.pageHeader().addLabel("Cab", { 0, 0, 50, 5 }, "CAB");
    // The band height, not the 5 mm height of the item in it, sets the distance from one row to
    // the next.
    r.detail().setHeight(kDetalhe);
    r.detail().addField("Nome", { 0, 0, 50, 5 }, "NOME");
    r.summary().setHeight(10);
    r.summary().addLabel("Fim", { 0, 0, 50, 5 }, "FIM");
    r.pageFooter().setHeight(kRodape);
    r.pageFooter().addLabel("Rod", { 0, 0, 50, 5 }, "ROD");
}

// Keeps the order of the page, so a test can check both how many rows a page holds and their
// sequence.
QStringList comPrefixo(const PaginaRelatorio &p, const QString &prefixo)
{
    QStringList r;
    for (const QString &t : p.textStrings()) {
        if (t.startsWith(prefixo))
            r << t;
    }
    return r;
}

// Matches the whole text and returns the first hit. The tests dereference the result at once, so
// the text asked for has to be on that page, and only once if its position is to mean anything.
std::optional<TextoPagina> texto(const PaginaRelatorio &p, const QString &t)
{
    for (const TextoPagina &tp : p.texts()) {
        if (tp.text == t)
            return tp;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Pagination

TEST(RelatorioBandasTest, DetalheQueNaoCabeVaiParaAProximaPagina)
{
    // 20 rows at 7 per page split into 7, 7 and 6. The last page uses 60 of its 70 mm, so the 10
    // mm summary just fits and no fourth page opens.
    TabelaRelatorio t = linhas(20);
    RelatorioBandas r;
    montaBasico(r, &t);
    const auto doc = r.layout();

    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(doc->pageSizeMm(), QSizeF(100, 100));
    // Runs on across the pages, so a row lost, repeated or swapped at a page break fails the
    // comparison.
    int numero = 1;
    for (const PaginaRelatorio &p : doc->pages()) {
        SCOPED_TRACE(p.number());
        EXPECT_EQ(p.textStrings().count("CAB"), 1);
        EXPECT_EQ(p.textStrings().count("ROD"), 1);
        // On page 3 this is min(7, 20 - 2 * 7) = 6.
        const int esperadas = std::min(kLinhasPorPagina, 20 - (p.number() - 1) * kLinhasPorPagina);
        const QStringList nomes = comPrefixo(p, "Linha ");
        // Has to stop the test on a mismatch, because nomes is indexed below.
        ASSERT_EQ(nomes.size(), esperadas);
        for (int i = 0; i < esperadas; ++i)
            EXPECT_EQ(nomes[i], QStringLiteral("Linha %1").arg(numero++));
        // Header at the top margin, first row right below it, footer at the bottom.
        EXPECT_DOUBLE_EQ(texto(p, "CAB")->rect.y(), kMargem);
        // The first row starts at 5 + 10 = 15 mm and the footer at 100 - 5 - 10 = 85 mm.
        EXPECT_NEAR(texto(p, nomes[0])->rect.y(), kMargem + kCabecalho, 1e-4);
        EXPECT_NEAR(texto(p, "ROD")->rect.y(), 100 - kMargem - kRodape, 1e-4);
        EXPECT_NEAR(texto(p, "CAB")->rect.x(), kMargem, 1e-4);
    }
    // The last row of a full page ends exactly where the footer begins.
    EXPECT_NEAR(texto(doc->pages()[0], "Linha 7")->rect.y() + kDetalhe, 100 - kMargem - kRodape, 1e-4);
    // The summary follows the last row on the last page.
    EXPECT_FALSE(doc->pages()[0].textStrings().contains("FIM"));
    // Linha 20 is the sixth row of page 3, so it starts at 15 + 50 = 65 mm and the summary at 75
    // mm.
    EXPECT_NEAR(texto(doc->pages()[2], "FIM")->rect.y(),
        texto(doc->pages()[2], "Linha 20")->rect.y() + kDetalhe, 1e-4);
}

TEST(RelatorioBandasTest, SumarioQueNaoCabeAbreUmaPagina)
{
    // 14 rows fill two pages to the last millimetre and leave no room for the summary. It moves to
    // a page of its own, 15 mm from the top, and that page still gets a header and a footer.
    TabelaRelatorio t = linhas(2 * kLinhasPorPagina);
    RelatorioBandas r;
    montaBasico(r, &t);
    const auto doc = r.layout();
    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_TRUE(comPrefixo(doc->pages()[2], "Linha ").isEmpty());
    EXPECT_NEAR(texto(doc->pages()[2], "FIM")->rect.y(), kMargem + kCabecalho, 1e-4);
    EXPECT_TRUE(doc->pages()[2].textStrings().contains("CAB"));
    EXPECT_TRUE(doc->pages()[2].textStrings().contains("ROD"));
}

// Without rows the detail and the group header are skipped, while page header, summary and page
// footer still print. The NOME field in the page header has no row to read and so adds no text to
// the page.
TEST(RelatorioBandasTest, FonteVaziaImprimeCabecalhosESumario)
{
    TabelaRelatorio t = linhas(0);
    RelatorioBandas r;
    montaBasico(r, &t);
    r.setGroupField("TI");
    r.groupHeader().setHeight(5);
    r.groupHeader().addLabel("G", { 0, 0, 20, 5 }, "GRUPO");
    r.pageHeader().addField("NomeCab", { 50, 0, 40, 5 }, "NOME");
    const auto doc = r.layout();
    ASSERT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(doc->pages()[0].textStrings(), QStringList({ "CAB", "FIM", "ROD" }));
    EXPECT_NEAR(texto(doc->pages()[0], "FIM")->rect.y(), kMargem + kCabecalho, 1e-4);

    // No source at all must give the same page as an empty one, and the NOME field of the detail
    // must not be rejected as unknown.
    RelatorioBandas semFonte;
    montaBasico(semFonte, nullptr);
    EXPECT_EQ(semFonte.layout()->pages()[0].textStrings(), QStringList({ "CAB", "FIM", "ROD" }));
}

TEST(RelatorioBandasTest, CadaGrupoComecaUmaPaginaComCabecalhoERodape)
{
    // The group value changes after rows 2 and 3, giving pages of 2, 1 and 3 rows although all six
    // rows would fit on one page.
    TabelaRelatorio t({ "NOME", "TI" });
    const QStringList grupos = { "A", "A", "B", "C", "C", "C" };
    for (int i = 0; i < grupos.size(); ++i)
        t.appendRow({ QStringLiteral("Linha %1").arg(i + 1), grupos[i] });
    RelatorioBandas r;
    montaBasico(r, &t);
    r.setGroupField("TI");
    r.groupHeader().setHeight(5);
    // The handler receives the field's text in s and rewrites it in place, here from "A" to "Grupo
    // A".
    r.groupHeader()
        .addField("Grupo", { 0, 0, 30, 5 }, "TI")
        .setGetTextEvent([](QString &s, const ContextoRelatorio &) { s = "Grupo " + s; });
    r.groupFooter().setHeight(5);
    r.groupFooter().addLine("Regua", { 0, 2 }, { 90, 2 });
    // The context must still be on the last row of the group that ended. Reading TI one row later
    // would print "Fim B" under group A.
    r.groupFooter()
        .addLabel("FimGrupo", { 0, 0, 30, 5 }, "")
        .setGetTextEvent(
            [](QString &s, const ContextoRelatorio &ctx) { s = "Fim " + ctx.value("TI").toString(); });
    // The footer shows the row current when the page ends: the last row printed on it.
    r.pageFooter()
        .addLabel("Atual", { 50, 0, 40, 5 }, "")
        .setGetTextEvent(
            [](QString &s, const ContextoRelatorio &ctx) { s = "Atual " + ctx.value("NOME").toString(); });
    const auto doc = r.layout();

    ASSERT_EQ(doc->pageCount(), 3);
    const QList<QStringList> esperado = {
        { "CAB", "Grupo A", "Linha 1", "Linha 2", "Fim A", "Atual Linha 2", "ROD" },
        { "CAB", "Grupo B", "Linha 3", "Fim B", "Atual Linha 3", "ROD" },
        { "CAB", "Grupo C", "Linha 4", "Linha 5", "Linha 6", "Fim C", "FIM", "Atual Linha 6", "ROD" },
    };
    // Both lists are sorted before they are compared, so this loop checks what each page holds and
    // leaves the order to the position checks after it.
    for (int i = 0; i < 3; ++i) {
        QStringList textos = doc->pages()[i].textStrings();
        textos.sort();
        QStringList e = esperado[i];
        e.sort();
        EXPECT_EQ(textos, e) << "page " << i + 1;
        // The only line comes from the group footer, so one line means one footer on the page.
        EXPECT_EQ(doc->pages()[i].lines().size(), 1);
    }
    const PaginaRelatorio &p1 = doc->pages()[0];
    EXPECT_NEAR(texto(p1, "Grupo A")->rect.y(), kMargem + kCabecalho, 1e-4);
    EXPECT_NEAR(texto(p1, "Linha 1")->rect.y(), kMargem + kCabecalho + 5, 1e-4);
    // Linha 2 starts at 5 + 10 + 5 + 10 = 30 mm and ends at 40, where the group footer begins. The
    // line lies 2 mm inside that band, at 42.
    EXPECT_NEAR(p1.lines()[0].y1(), texto(p1, "Linha 2")->rect.y() + kDetalhe + 2, 1e-4);
    EXPECT_NEAR(p1.lines()[0].x2(), kMargem + 90, 1e-4);
}

// The 10 mm group header takes the place of one row on page 1. Repeating it would put an "A" in
// the list of page 2. Group B opens page 3 although the three rows on page 2 take only 30 of its
// 70 mm.
TEST(RelatorioBandasTest, GrupoLongoContinuaNaPaginaSeguinteSemRepetirOCabecalho)
{
    TabelaRelatorio t({ "NOME", "TI" });
    for (int i = 1; i <= 10; ++i)
        t.appendRow({ QStringLiteral("Linha %1").arg(i), i <= 9 ? "A" : "B" });
    RelatorioBandas r;
    montaBasico(r, &t);
    r.setGroupField("TI");
    r.groupHeader().setHeight(kDetalhe);
    r.groupHeader().addField("Grupo", { 0, 0, 30, 5 }, "TI");
    const auto doc = r.layout();
    // Page 1: group header + 6 rows; page 2: rows 7 to 9; page 3: group B.
    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(comPrefixo(doc->pages()[0], "Linha ").size(), 6);
    EXPECT_EQ(doc->pages()[1].textStrings(), QStringList({ "CAB", "Linha 7", "Linha 8", "Linha 9", "ROD" }));
    EXPECT_EQ(doc->pages()[2].textStrings(), QStringList({ "CAB", "B", "Linha 10", "FIM", "ROD" }));
}

TEST(RelatorioBandasTest, CabecalhoDePaginaVeALinhaQueAbreAPagina)
{
    // One row more than a page holds, so Linha 8 opens page 2. The page header comes before that
    // row on the page but must already read its values, not those of Linha 7.
    TabelaRelatorio t = linhas(kLinhasPorPagina + 1);
    RelatorioBandas r;
    montaBasico(r, &t);
    r.pageHeader()
        .addLabel("Primeira", { 50, 0, 40, 5 }, "")
        .setGetTextEvent([](QString &s, const ContextoRelatorio &ctx) {
            s = QStringLiteral("De %1 p%2").arg(ctx.value("NOME").toString()).arg(ctx.page());
        });
    r.pageHeader().addPageNumber("Pag", { 70, 0, 20, 5 }, "pag 00");
    // Page 1 must show a total of 2 although page 2 comes after it, so the value cannot be taken
    // from the page counter as it stands when the footer of page 1 is reached. The quotes in the
    // format keep "de " as literal text.
    auto &total = r.pageFooter().addLabel("Total", { 70, 0, 20, 5 }, "");
    total.setPageVariable(ItemRelatorio::Variavel::TotalPaginas).setDisplayFormat("\"de \"0");
    const auto doc = r.layout();
    ASSERT_EQ(doc->pageCount(), 2);
    EXPECT_TRUE(doc->pages()[0].textStrings().contains("De Linha 1 p1"));
    EXPECT_TRUE(doc->pages()[1].textStrings().contains("De Linha 8 p2"));
    EXPECT_TRUE(doc->pages()[0].textStrings().contains("pag 01"));
    EXPECT_TRUE(doc->pages()[1].textStrings().contains("pag 02"));
    EXPECT_TRUE(doc->pages()[0].textStrings().contains("de 2"));
    EXPECT_TRUE(doc->pages()[1].textStrings().contains("de 2"));
}

// ---------------------------------------------------------------------------------------
// Events

TEST(RelatorioBandasTest, RetanguloAparecePelaDecisaoDoEventoDeImpressao)
{
    // Rows 2 and 4 get the rectangle. Both lack an INSMF, one as an empty string and one as null,
    // which also converts to an empty string. Row 3 lacks it too but is excluded by its name.
    TabelaRelatorio t({ "NOME", "INSMF" });
    t.appendRow({ "Com CNPJ", "12.345.678/0001-90" });
    t.appendRow({ "Sem CNPJ", "" });
    t.appendRow({ "NENHUM PAGAMENTO", "" });
    t.appendRow({ "Outro sem", Value() });
    RelatorioBandas r;
    montaBasico(r, &t);
    const QColor vermelho(251, 91, 83);
    // The print event decides row by row and for this item alone: the names print in all four
    // rows. The rectangle ends at 5 + 1.1 + 90.6 = 96.7 mm, inside the 100 mm page.
    r.detail()
        .addRectangle("Faixa", { 1.1, 0, 200.6 - 110, kDetalhe }, vermelho)
        .setPrintEvent([](const ContextoRelatorio &ctx) {
            return ctx.value("INSMF").toString().trimmed().isEmpty()
                && !ctx.value("NOME").toString().contains("NENHUM P");
        });
    const auto doc = r.layout();
    ASSERT_EQ(doc->pageCount(), 1);
    const PaginaRelatorio &p = doc->pages()[0];
    const QList<RetanguloPagina> faixas = p.rectangles();
    ASSERT_EQ(faixas.size(), 2);
    EXPECT_NEAR(faixas[0].rect.y(), texto(p, "Sem CNPJ")->rect.y(), 1e-4);
    EXPECT_NEAR(faixas[1].rect.y(), texto(p, "Outro sem")->rect.y(), 1e-4);
    EXPECT_NEAR(faixas[0].rect.x(), kMargem + 1.1, 1e-4);
    EXPECT_NEAR(faixas[0].rect.height(), kDetalhe, 1e-4);
    EXPECT_EQ(faixas[0].brush, vermelho);
}

// What the handler changes applies to the row about to print, height included. It sets all three
// properties on each call, so nothing carries over: the name hidden at row 2 is visible again at
// row 3. ctx.row() counts from 0, while the "Linha" texts count from 1.
TEST(RelatorioBandasTest, EventoAntesDeImprimirMudaTextoVisibilidadeEAltura)
{
    TabelaRelatorio t = linhas(4);
    RelatorioBandas r;
    montaBasico(r, &t);
    ItemRelatorio &tipo = r.detail().addLabel("Tipo", { 50, 0, 40, 5 }, "");
    r.detail().setBeforePrint([&tipo](BandaRelatorio &band, const ContextoRelatorio &ctx) {
        tipo.setText(ctx.row() % 2 == 0 ? "NOTA FISCAL" : "OUTROS");
        band.item("Nome")->setVisible(ctx.row() != 2);
        band.setHeight(ctx.row() == 0 ? 20 : kDetalhe);
    });
    const auto doc = r.layout();
    const PaginaRelatorio &p = doc->pages()[0];
    // Linha 3 is absent because it is row 2, while the Tipo text of that row still prints.
    EXPECT_EQ(p.textStrings(),
        QStringList({ "CAB", "Linha 1", "NOTA FISCAL", "Linha 2", "OUTROS", "NOTA FISCAL", "Linha 4",
            "OUTROS", "FIM", "ROD" }));
    // The first row is 20 mm high, so Linha 2 starts at 15 + 20 = 35 mm and Linha 4 at 35 + 2 * 10
    // = 55 mm. Hiding the name does not shrink its row.
    EXPECT_NEAR(texto(p, "Linha 2")->rect.y(), kMargem + kCabecalho + 20, 1e-4);
    EXPECT_NEAR(texto(p, "Linha 4")->rect.y(), kMargem + kCabecalho + 20 + 2 * kDetalhe, 1e-4);
}

TEST(RelatorioBandasTest, EventoDeTextoCalculaPelaLinhaAtual)
{
    // NOME is null in both rows, so the name field set up by montaBasico adds nothing to the texts
    // compared at the end.
    TabelaRelatorio t({ "NOME", "DTJUS", "NEMPG", "SUB" });
    t.appendRow({ Value(), QDate(2025, 1, 2), 12, 1 });
    t.appendRow({ Value(), Value(), 345, 2 });
    RelatorioBandas r;
    montaBasico(r, &t);
    // The null date formats to an empty string, which the handler then replaces. The event
    // therefore has to run for empty text too, before the item is left out.
    r.detail()
        .addField("SN", { 0, 0, 20, 5 }, "DTJUS", "dd/mm/yy")
        .setGetTextEvent([](QString &s, const ContextoRelatorio &) {
            if (s.isEmpty())
                s = "NÃO";
        });
    // Row 1 has SUB 1 and prints "00012"; row 2 has SUB 2 and prints "00345/0002".
    r.detail()
        .addLabel("Empenho", { 20, 0, 30, 5 }, "")
        .setGetTextEvent([](QString &s, const ContextoRelatorio &ctx) {
            s = formataValor(ctx.value("NEMPG"), "00000");
            if (ctx.value("SUB").toInt() > 1)
                s += "/" + formataValor(ctx.value("SUB"), "0000");
        });
    const auto doc = r.layout();
    EXPECT_EQ(doc->pages()[0].textStrings(),
        QStringList({ "CAB", "02/01/25", "00012", "NÃO", "00345/0002", "FIM", "ROD" }));
}

// setField with a second table binds the item to that table, so the header can print CLNT1
// although the report's own source has no such column.
TEST(RelatorioBandasTest, CampoDeOutraFonteUsaOPrimeiroRegistro)
{
    TabelaRelatorio entidade({ "CLNT1", "MEXER" });
    entidade.appendRow({ "PREFEITURA MUNICIPAL", "2025" });
    TabelaRelatorio t = linhas(1);
    RelatorioBandas r;
    montaBasico(r, &t);
    r.pageHeader().addField("Nome", { 0, 5, 60, 5 }, "").setField("CLNT1", &entidade);
    const auto doc = r.layout();
    EXPECT_TRUE(doc->pages()[0].textStrings().contains("PREFEITURA MUNICIPAL"));
}

// Names are checked when layout runs, not when the field or group is declared: those calls stand
// outside EXPECT_THROW and must succeed.
TEST(RelatorioBandasTest, CampoDesconhecidoEhUmErro)
{
    TabelaRelatorio t = linhas(1);
    RelatorioBandas r;
    montaBasico(r, &t);
    r.detail().addField("X", { 0, 0, 10, 5 }, "NAOEXISTE");
    EXPECT_THROW(r.layout(), VardelError);
    RelatorioBandas g;
    montaBasico(g, &t);
    g.setGroupField("NAOEXISTE");
    EXPECT_THROW(g.layout(), VardelError);
}

// ---------------------------------------------------------------------------------------
// Geometry of items

TEST(RelatorioBandasTest, TamanhoAutomaticoMantemABordaDoAlinhamento)
{
    TabelaRelatorio t = linhas(1);
    RelatorioBandas r;
    montaBasico(r, &t);
    r.detail().addField("Esq", { 10, 0, 30, 5 }, "VADEM", "#,0.00").setAutoSize(true);
    r.detail()
        .addLabel("Dir", { 30, 0, 60, 5 }, "Texto mais comprido")
        .setAutoSize(true)
        .setAlignment(Qt::AlignRight);
    const auto doc = r.layout();
    const PaginaRelatorio &p = doc->pages()[0];
    const QRectF esq = texto(p, "1,00")->rect;
    const QRectF dir = texto(p, "Texto mais comprido")->rect;
    // The frame shrinks to the text while one edge stays put: the left at 5 + 10 = 15 mm, the
    // right at 5 + 30 + 60 = 95 mm. The widths are only bounded, since they depend on the fonts
    // installed.
    EXPECT_NEAR(esq.left(), kMargem + 10, 1e-4);
    EXPECT_GT(esq.width(), 0.5);
    EXPECT_LT(esq.width(), 10);
    EXPECT_NEAR(dir.right(), kMargem + 90, 1e-4);
    EXPECT_GT(dir.width(), esq.width());
    EXPECT_LT(dir.width(), 60);
}

// Encodes in memory, giving the bytes an image column holds. QBuffer writes straight into bytes,
// so bytes is declared first and outlives it.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(RelatorioBandasTest, ImagemCentradaMantendoAProporcao)
{
    QImage larga(200, 100, QImage::Format_RGB32);
    larga.fill(Qt::blue);
    QImage alta(50, 100, QImage::Format_RGB32);
    alta.fill(Qt::green);
    TabelaRelatorio entidade({ "LOGO" });
    entidade.appendRow({ png(alta) });
    // Eight rows give two pages. Page 2 opens on the eighth row of t, yet the logo on it still
    // comes from the single row of entidade.
    TabelaRelatorio t = linhas(kLinhasPorPagina + 1);
    RelatorioBandas r;
    montaBasico(r, &t);
    // The 40 mm frame reaches past the 10 mm header. It does not make the band grow: with a 40 mm
    // header the summary would need a third page.
    r.pageHeader().addImage("Larga", { 10, 0, 40, 40 }, larga);
    r.pageHeader().addImage("Logo", { 50, 0, 40, 20 }).setField("LOGO", &entidade);
    const auto doc = r.layout();
    ASSERT_EQ(doc->pageCount(), 2);
    for (const PaginaRelatorio &p : doc->pages()) {
        const QList<ImagemPagina> imagens = p.images();
        ASSERT_EQ(imagens.size(), 2);
        // 200 x 100 in a 40 x 40 frame: 40 x 20, centred vertically.
        EXPECT_NEAR(imagens[0].rect.x(), kMargem + 10, 1e-4);
        // The free height is split evenly: 5 + (40 - 20) / 2 = 15 mm.
        EXPECT_NEAR(imagens[0].rect.y(), kMargem + 10, 1e-4);
        EXPECT_NEAR(imagens[0].rect.width(), 40, 1e-4);
        EXPECT_NEAR(imagens[0].rect.height(), 20, 1e-4);
        // This is the size in source pixels; fitting changes only the rectangle.
        EXPECT_EQ(imagens[0].imageSize, QSize(200, 100));
        // 50 x 100 in a 40 x 20 frame: 10 x 20, centred horizontally.
        EXPECT_NEAR(imagens[1].rect.x(), kMargem + 50 + 15, 1e-4);
        EXPECT_NEAR(imagens[1].rect.y(), kMargem, 1e-4);
        EXPECT_NEAR(imagens[1].rect.width(), 10, 1e-4);
        EXPECT_NEAR(imagens[1].rect.height(), 20, 1e-4);
        EXPECT_EQ(imagens[1].imageSize, QSize(50, 100));
    }
}

// ---------------------------------------------------------------------------------------
// Painting

// A chronological-order-like page: red band behind unmarked rows, texts, a rule.
std::unique_ptr<DocumentoRelatorio> relatorioExemplo(TabelaRelatorio &t)
{
    // The report ends with this function, so the returned document must be usable without it. Page
    // size and margins stay at their defaults.
    RelatorioBandas r;
    r.setSource(&t);
    r.pageHeader().setHeight(25);
    r.pageHeader()
        .addLabel("Titulo", { 0, 0, 203, 8 }, "ORDEM CRONOLÓGICA DE PAGAMENTO")
        .setFont("Arial", 10, true)
        .setAlignment(Qt::AlignHCenter);
    r.pageHeader().addPageNumber("Pagina", { 170, 10, 33, 5 }, "pag 00").setAlignment(Qt::AlignRight);
    r.pageHeader().addLine("Regua", { 0, 24 }, { 203, 24 });
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 200));
    r.pageHeader().addImage("Logo", { 0, 0, 20, 20 }, logo);
    r.detail().setHeight(4);
    // Added ahead of the texts, because the fill has to lie under them.
    r.detail()
        .addRectangle("Faixa", { 1.1, 0, 200.6, 4 }, QColor(251, 91, 83))
        .setPrintEvent([](const ContextoRelatorio &ctx) { return ctx.value("INSMF").toString().isEmpty(); });
    r.detail().addField("Nome", { 30.4, 0, 40.7, 4 }, "NOME").setFont("Arial", 6);
    // The frame has no width. With auto size and right alignment, x = 122 serves as the right edge
    // and the amount grows to the left from it.
    r.detail()
        .addField("Valor", { 122, 0, 0, 4 }, "VADEM", "#,0.00;-#,0.00")
        .setFont("Arial", 6)
        .setAutoSize(true)
        .setAlignment(Qt::AlignRight);
    r.pageFooter().setHeight(8);
    r.pageFooter().addLine("Regua", { 0, 1 }, { 203, 1 });
    return r.layout();
}

TEST(RelatorioBandasTest, PintaAFaixaVermelhaOndeOModeloDiz)
{
    // Only the second row has an empty INSMF, so the page holds one red band with an unmarked row
    // above it.
    TabelaRelatorio t({ "NOME", "INSMF", "VADEM" });
    t.appendRow({ "FORNECEDOR COM CNPJ", "123", Decimal { 12345675, 1 } });
    t.appendRow({ "FORNECEDOR SEM CNPJ", "", Decimal { -3, 0 } });
    const auto doc = relatorioExemplo(t);
    const QSizeF mm = doc->pageSizeMm();
    const double ppm = 4; // pixels per mm
    QImage imagem(qRound(mm.width() * ppm), qRound(mm.height() * ppm), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    {
        // Pages are drawn in millimetres, so the painter is scaled to pixels. The inner scope ends
        // the painter before the image is read.
        QPainter p(&imagem);
        p.scale(ppm, ppm);
        doc->paintPage(0, p);
    }
    const QList<RetanguloPagina> faixas = doc->pages()[0].rectangles();
    ASSERT_EQ(faixas.size(), 1);
    // A point of the band where no text is: red. The same point one row above: white.
    const QPointF ponto(faixas[0].rect.left() + 5, faixas[0].rect.center().y());
    // The band starts at 1.1 mm and the name at 30.4, so 5 mm from the band's left edge is clear
    // of text. The 4 mm step in the next check is the row height.
    EXPECT_EQ(imagem.pixelColor((ponto * ppm).toPoint()), QColor(251, 91, 83));
    EXPECT_EQ(imagem.pixelColor(((ponto - QPointF(0, 4)) * ppm).toPoint()), QColor(Qt::white));
    // The logo fills its fitted rectangle (20 x 10 mm, centred in the 20 x 20 frame) and no more.
    const QRectF logo = doc->pages()[0].images().value(0).rect;
    EXPECT_EQ(imagem.pixelColor((logo.center() * ppm).toPoint()), QColor(0, 0, 200));
    // The image is 10 mm high in a 20 mm frame, so 7 mm above its centre is outside the image but
    // still inside the frame.
    EXPECT_EQ(imagem.pixelColor(((logo.center() - QPointF(0, 7)) * ppm).toPoint()), QColor(Qt::white));
    // The name was painted inside its rectangle (dark pixels there).
    const QRectF nome = texto(doc->pages()[0], "FORNECEDOR COM CNPJ")->rect;
    // The name is in the first row, which has no band, so dark pixels here can only be glyphs.
    int escuros = 0;
    for (int x = int(nome.left() * ppm); x < int(nome.right() * ppm); ++x)
        for (int y = int(nome.top() * ppm); y < int(nome.bottom() * ppm); ++y)
            escuros += qGray(imagem.pixel(x, y)) < 128;
    EXPECT_GT(escuros, 10);
}

// Dark pixels of the page painted at ppm pixels per millimetre, inside a rectangle in mm.
int escurosEm(const QImage &imagem, double ppm, const QRectF &mm)
{
    int n = 0;
    // Clipped to the image because pixel() needs valid coordinates. The right() and bottom() of a
    // QRect are the last pixels inside it, hence the <= in the loops.
    const QRect px = QRectF(mm.topLeft() * ppm, mm.size() * ppm).toRect().intersected(imagem.rect());
    for (int x = px.left(); x <= px.right(); ++x)
        for (int y = px.top(); y <= px.bottom(); ++y)
            n += qGray(imagem.pixel(x, y)) < 160;
    return n;
}

TEST(RelatorioBandasTest, TextoCortadoNoRetanguloOuQuebradoEmLinhas)
{
    // With no margins and no source, the item frames are also page coordinates, and the checks
    // below can use the same numbers.
    RelatorioBandas r;
    r.setPageSizeMm({ 100, 100 });
    r.setMarginsMm(0);
    r.pageHeader().setHeight(60);
    const QString longo = "MMMM MMMM MMMM MMMM MMMM MMMM";
    r.pageHeader().addLabel("Cortado", { 0, 0, 15, 4 }, longo).setFont("Arial", 8);
    r.pageHeader().addLabel("Quebrado", { 0, 20, 15, 20 }, longo).setFont("Arial", 8).setWordWrap(true);
    r.pageHeader().addLabel("Livre", { 0, 45, 15, 4 }, longo).setFont("Arial", 8).setAutoSize(true);
    const auto doc = r.layout();
    const double ppm = 8;
    QImage imagem(800, 800, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    {
        QPainter p(&imagem);
        p.scale(ppm, ppm);
        doc->paintPage(0, p);
    }
    EXPECT_GT(escurosEm(imagem, ppm, { 0, 0, 15, 4 }), 20);
    EXPECT_EQ(escurosEm(imagem, ppm, { 15.5, 0, 84, 6 }), 0); // clipped at the right edge
    // An 8 point line is about 3 mm high, so ink 5 mm below the top of the frame belongs to a
    // second or later line.
    EXPECT_GT(escurosEm(imagem, ppm, { 0, 25, 15, 15 }), 20); // wrapped onto further lines
    EXPECT_EQ(escurosEm(imagem, ppm, { 15.5, 20, 84, 20 }), 0);
    EXPECT_GT(escurosEm(imagem, ppm, { 16, 45, 84, 4 }), 20); // auto-sized: the whole text
}

TEST(RelatorioBandasTest, GravaPdfQueORenderizadorLe)
{
    // Letter paper is 279.4 mm high and header and footer take 33, so at most 61 rows of 4 mm fit
    // and 150 rows need at least 3 pages.
    TabelaRelatorio t({ "NOME", "INSMF", "VADEM" });
    for (int i = 0; i < 150; ++i)
        t.appendRow(
            { QStringLiteral("FORNECEDOR %1").arg(i + 1), i % 5 == 0 ? "" : "123", Decimal { 12345675, 1 } });
    const auto doc = relatorioExemplo(t);
    ASSERT_GE(doc->pageCount(), 3);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("ordem.pdf");
    gravaPdf(*doc, pdf, "Ordem cronológica");
    ASSERT_TRUE(QFile::exists(pdf));
    // The PDF has been written and found by now. Without the tool only reading it back is skipped,
    // as GTEST_SKIP leaves the test here.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";

    QProcess ppm;
    ppm.start("pdftoppm", { "-png", "-r", "50", pdf, dir.filePath("pagina") });
    ASSERT_TRUE(ppm.waitForFinished(60000));
    ASSERT_EQ(ppm.exitCode(), 0) << ppm.readAllStandardError().toStdString();
    const QStringList pngs = QDir(dir.path()).entryList({ "pagina*.png" });
    // pdftoppm writes one image per page, and entryList sorts by name, so first() is page 1.
    ASSERT_EQ(pngs.size(), doc->pageCount());
    QImage primeira(dir.filePath(pngs.first()));
    ASSERT_FALSE(primeira.isNull());
    // Letter at 50 dpi.
    EXPECT_NEAR(primeira.width(), 425, 2);
    // 11 inches at 50 dpi make 550 pixels, as 8.5 make 425; the tolerance covers rounding.
    EXPECT_NEAR(primeira.height(), 550, 2);
    // Keeps a copy outside the temporary directory, which is deleted when the test ends.
    // QFile::copy does not overwrite, so a file already at that path stays as it is.
    if (qEnvironmentVariableIsSet("VARDEL_GUARDA_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VARDEL_GUARDA_PDF"));

    // Hides the texto helper from here to the end of the test. Finding the words shows that the
    // PDF stores them as text and not merely as shapes; "-" sends them to standard output.
    QProcess texto;
    texto.start("pdftotext", { "-f", "1", "-l", "1", pdf, "-" });
    ASSERT_TRUE(texto.waitForFinished(60000));
    const QString conteudo = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(conteudo.contains("1.234.567,50")) << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains("pag 01"));
    EXPECT_TRUE(conteudo.contains("ORDEM CRONOLÓGICA DE PAGAMENTO"));
}

} // namespace
