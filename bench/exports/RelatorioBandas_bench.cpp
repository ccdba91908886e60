// Laying out and painting a chronological-order-like report of many rows.
#include "relatorio/RelatorioBandas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace vardel;

namespace
{

// Times a banded report on synthetic rows in two ways: the layout of the whole document at two
// sizes, and the painting of one page already laid out. Both take their rows from a single static
// table and describe the bands through the same function. The table is refilled only when the
// requested row count differs from the current one, so asking for another size changes the rows
// behind every reference handed out earlier.
TabelaRelatorio &fonte(int linhas)
{
    static TabelaRelatorio t({ "NEMPG", "PROC", "NOME", "INSMF", "DATAE", "VADEM", "VENCI", "DTPAG", "SUBEM",
        "DTJUS", "SE", "SEQ", "TI" });
    if (t.rowCount() != linhas) {
        t.clear();
        // Each value derives from i, so every run sees the same rows: i = 10 gives the amount
        // 12345 with two decimals, 123.45. Days stay at 28 or below, valid in February too. TI is
        // i / 5000, so 1000 rows form one group and 100000 rows form 20.
        for (int i = 0; i < linhas; ++i)
            t.appendRow({ i + 1, QStringLiteral("PROC %1/2025").arg(i % 97),
                QStringLiteral("FORNECEDOR NUMERO %1 LTDA").arg(i),
                i % 17 == 0 ? QString() : QStringLiteral("12.345.678/0001-90"),
                QDate(2025, 1 + i % 6, 1 + i % 28), Decimal { qint64(i) * 1234 + 5, 2 },
                QDate(2025, 1 + i % 6, 1 + i % 28), QDate(2025, 1 + i % 6, 2 + i % 27), i % 3, Value(), 1,
                i % 1000, i / 5000 });
    }
    return t;
}

// The report receives the address of f, so the source must outlive it; the callers pass the static
// table.
void monta(RelatorioBandas &r, const FonteRelatorio &f)
{
    r.setSource(&f);
    r.pageHeader().setHeight(40);
    r.pageHeader()
        .addLabel("Titulo", { 0, 20, 203, 6 }, "ORDEM CRONOLÓGICA DE PAGAMENTO")
        .setFont("Arial", 10, true);
    r.pageHeader().addPageNumber("Pag", { 170, 30, 33, 5 }, "pag 00").setAlignment(Qt::AlignRight);
    QImage logo(300, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    r.pageHeader().addImage("Logo", { 0, 0, 30, 20 }, logo);
    // The rows already arrive ordered by TI, since i / 5000 never decreases, so each group is one
    // unbroken run of rows.
    r.setGroupField("TI");
    r.groupHeader().setHeight(8);
    r.groupHeader().addLabel("Empenho", { 1.1, 2, 12.7, 4 }, "Empenho").setFont("Arial", 6, true);
    r.groupFooter().setHeight(2);
    r.groupFooter().addLine("Regua", { 0, 1 }, { 203, 1 });
    BandaRelatorio &d = r.detail();
    d.setHeight(3.5);
    // The event answers true only where INSMF is empty, which the generated rows have at i = 0,
    // 17, 34 and so on.
    d.addRectangle("Faixa", { 1.1, 0, 200.6, 3.5 }, QColor(251, 91, 83))
        .setPrintEvent([](const ContextoRelatorio &ctx) { return ctx.value("INSMF").toString().isEmpty(); });
    QFont seis(QStringLiteral("Arial"));
    seis.setPointSizeF(6);
    d.addField("nempg", { 1.1, 0, 12.7, 3.5 }, "NEMPG").setFont(seis);
    d.addField("PROC", { 14.6, 0, 15.1, 3.5 }, "PROC").setFont(seis);
    d.addField("nome", { 30.4, 0, 40.7, 3.5 }, "NOME").setFont(seis);
    d.addLabel("LblTipoDoc", { 72.8, 0, 13.5, 3.5 }, "NOTA FISCAL").setFont(seis);
    d.addLabel("LblDoc", { 87.3, 0, 14.3, 3.5 }, "123456").setFont(seis);
    d.addField("datae", { 104, 0, 0, 3.5 }, "DATAE", "dd/mm/yy").setFont(seis).setAutoSize(true);
    d.addField("vadem", { 122, 0, 0, 3.5 }, "VADEM", "#,0.00;-#,0.00")
        .setFont(seis)
        .setAutoSize(true)
        .setAlignment(Qt::AlignRight);
    d.addField("venci", { 133.1, 0, 0, 3.5 }, "VENCI", "dd/mm/yy").setFont(seis).setAutoSize(true);
    d.addField("dtpag", { 147.9, 0, 0, 3.5 }, "DTPAG", "dd/mm/yy").setFont(seis).setAutoSize(true);
    d.addField("SUBEM", { 164.3, 0, 4.5, 3.5 }, "SUBEM").setFont(seis).setAlignment(Qt::AlignRight);
    // The event rewrites the text in place through the reference; text that is not empty passes
    // unchanged.
    d.addField("DTJUS", { 171.7, 0, 15.6, 3.5 }, "DTJUS")
        .setFont(seis)
        .setGetTextEvent([](QString &s, const ContextoRelatorio &) {
            if (s.isEmpty())
                s = QStringLiteral("NÃO");
        });
    d.addField("SE", { 188.6, 0, 5, 3.5 }, "SE").setFont(seis).setAlignment(Qt::AlignRight);
    d.addField("SEQ", { 195.5, 0, 5, 3.5 }, "SEQ", "000").setFont(seis).setAlignment(Qt::AlignRight);
    r.pageFooter().setHeight(8);
    r.pageFooter().addLine("Regua", { 0, 1 }, { 203, 1 });
    r.pageFooter().addField("Empenho", { 0, 2, 40, 4 }, "NEMPG", "00000");
}

void BM_LayoutLinhas(benchmark::State &state)
{
    // Filled before the loop, so generating the rows is not timed.
    const TabelaRelatorio &f = fonte(int(state.range(0)));
    int paginas = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new report in each iteration puts the cost of describing the bands and of destroying
        // the document into the measured time along with the layout.
        RelatorioBandas r;
        monta(r, f);
        auto doc = r.layout();
        paginas = doc->pageCount();
        bytes = doc->memoryBytes();
        benchmark::DoNotOptimize(doc);
    }
    rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["pages"] = paginas;
    state.counters["document_MB"] = double(bytes) / (1024 * 1024);
    state.counters["maxrss_MB"] = double(uso.ru_maxrss) / 1024;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The smaller size runs first; as maxrss_MB is a peak of the process, the opposite order would
// show the large run's memory for both.
BENCHMARK(BM_LayoutLinhas)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PintaPagina(benchmark::State &state)
{
    const TabelaRelatorio &f = fonte(1000);
    RelatorioBandas r;
    monta(r, f);
    // Laid out once, outside the loop, so that only clearing the image and painting are measured.
    const auto doc = r.layout();
    QImage imagem(850, 1100, QImage::Format_RGB32);
    for (auto _ : state) {
        imagem.fill(Qt::white);
        QPainter p(&imagem);
        // One factor serves both axes: 850 / 215.9 is about 3.94 pixels per unit, and the 1100
        // pixels of height then cover about 279.4 units.
        p.scale(850 / 215.9, 850 / 215.9);
        doc->paintPage(1, p);
    }
}
BENCHMARK(BM_PintaPagina)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform plugin when constructed. A value
    // already in the environment wins; otherwise no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
