// The chronological order of payments on the demonstration database of 100000 commitments:
// the bare fetch of the selection statement, the whole SISOCP file generation, the report
// laid out and written to PDF, and the window in which the balance triggers are off. Peak memory (getrusage)
// is reported per benchmark; run one benchmark per process (--benchmark_filter) for separate peaks.
//
// The database is created once (vardel-cli criar-base-demo DIR --empenhos 100000) in
// VARDEL_BENCH_DEMO, by default <build>/bench/demo100k.
#include "app/demo/BaseDemo.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "exports/OrdemCronologica.h"
#include "relatorio/PdfRelatorio.h"
#include "relatorio/RelatorioBandas.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace vardel;

namespace
{

QString pastaDemo()
{
    if (qEnvironmentVariableIsSet("VARDEL_BENCH_DEMO"))
        return qEnvironmentVariable("VARDEL_BENCH_DEMO");
    return QStringLiteral(VARDEL_BENCH_DIR "/demo100k");
}

bool temBase(const QString &pasta)
{
    QDirIterator it(pasta, { QStringLiteral("*.FDB") }, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
}

Connection &conexao()
{
    static Connection *c = [] {
        const QString pasta = pastaDemo();
        if (!temBase(pasta)) {
            OpcoesBaseDemo o;
            o.diretorio = pasta;
            o.empenhos = 100000;
            criaBaseDemo(o);
        }
        definirDiretorioPrograma(pasta);
        auto *con = new Connection;
        preparaConexaoPrincipal(*con);
        con->open();
        return con;
    }();
    return *c;
}

double picoMb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

QTemporaryDir &saida()
{
    static QTemporaryDir d;
    return d;
}

EntradaOrdemCronologica entrada()
{
    EntradaOrdemCronologica e;
    e.semestre = 0;
    e.acima = QStringLiteral("80000,00");
    e.arquivo = saida().filePath(QStringLiteral("Imp_LUMET.txt"));
    e.visualizar = false;
    return e;
}

// The selection statement of the first semester alone: run and every row fetched.
qint64 selecaoPura(Connection &c)
{
    static const int ano = [&] {
        Query q(c, QStringLiteral("select mexer from cadcli"));
        q.open();
        return q.field(0).toString().toInt();
    }();
    Query q(c, OrdemCronologica::sqlSelecao());
    q.param(QStringLiteral("INICIO")) = QDate(ano, 1, 1);
    q.param(QStringLiteral("FIM")) = QDate(ano, 6, 30);
    q.param(QStringLiteral("DIA_SEGUINTE")) = QDate(ano, 7, 1);
    q.param(QStringLiteral("ACIMA")) = Decimal { 8000000, 2 };
    qint64 linhas = 0;
    for (q.open(); !q.eof(); q.next()) {
        benchmark::DoNotOptimize(q.field(0));
        ++linhas;
    }
    q.close();
    return linhas;
}

void BM_SelecaoPura(benchmark::State &state)
{
    Connection &c = conexao();
    qint64 linhas = 0;
    for (auto _ : state)
        linhas = selecaoPura(c);
    state.counters["linhas"] = double(linhas);
    state.counters["pico_MB"] = picoMb();
}

// Everything up to the file on disk: preparation, selection, grouping, look-ups, records.
void BM_ArquivoSisocp(benchmark::State &state)
{
    Connection &c = conexao();
    ScopedScriptedInterface ui;
    qint64 linhas = 0;
    for (auto _ : state) {
        OrdemCronologica ordem(c);
        ordem.geraArquivo(entrada());
        linhas = ordem.Query1().recordCount();
    }
    state.counters["linhas"] = double(linhas);
    state.counters["pico_MB"] = picoMb();
}

// The two above, one after the other in every iteration: on a shared machine whose speed
// drifts, the ratio of their sums ("razao") is steadier than that of separate runs.
void BM_RazaoArquivoSelecao(benchmark::State &state)
{
    Connection &c = conexao();
    ScopedScriptedInterface ui;
    double pura = 0, arquivo = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        selecaoPura(c);
        pura += double(t.nsecsElapsed());
        t.restart();
        OrdemCronologica ordem(c);
        ordem.geraArquivo(entrada());
        arquivo += double(t.nsecsElapsed());
    }
    state.counters["selecao_ms"] = pura / 1e6 / double(state.iterations());
    state.counters["arquivo_ms"] = arquivo / 1e6 / double(state.iterations());
    state.counters["razao"] = arquivo / pura;
}

// A yearly database of the demonstration on which no run has filled the due dates: created
// once in <build>/bench/demo100k-intocada (or VARDEL_BENCH_INTOCADA) and only ever copied.
QString baseIntocada()
{
    const QString pasta = qEnvironmentVariableIsSet("VARDEL_BENCH_INTOCADA")
        ? qEnvironmentVariable("VARDEL_BENCH_INTOCADA")
        : QStringLiteral(VARDEL_BENCH_DIR "/demo100k-intocada");
    const auto procura = [&] {
        QDirIterator it(pasta, { QStringLiteral("LUMET*.FDB") }, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    };
    if (procura().isEmpty()) {
        OpcoesBaseDemo o;
        o.diretorio = pasta;
        o.empenhos = 100000;
        criaBaseDemo(o);
    }
    return procura();
}

qint64 vencimentosVazios(Connection &c)
{
    Query q(c, QStringLiteral("select count(*) from DESPES where VENCI is null"));
    q.open();
    return q.field(0).toInt();
}

// How long every workstation writes without the six balance triggers: from the commit that
// switches them off to the commit that switches them on, the two due-date updates (one
// transaction) in between. Each iteration works on a fresh copy of a database whose due dates
// were never filled, so the updates fill them as a first run does (about 14 % of the
// commitments); "repetida" is the same window in a second run, with nothing left to fill.
void BM_JanelaGatilhosDesligados(benchmark::State &state)
{
    const QString modelo = baseIntocada();
    QTemporaryDir pasta;
    ScopedScriptedInterface ui;
    double repetida = 0;
    qint64 preenchidos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copia = pasta.filePath(QStringLiteral("LUMET.FDB"));
        QFile::remove(copia);
        if (!QFile::copy(modelo, copia)) {
            state.SkipWithError("copy failed");
            break;
        }
        ConnectionParams p;
        p.database = copia;
        Connection c(p);
        c.open();
        const qint64 antes = vencimentosVazios(c);
        state.ResumeTiming();

        QElapsedTimer janela;
        OrdemCronologica ordem(c);
        ordem.setAposDesligarGatilhos([&janela] { janela.start(); });
        ordem.preparaBase();
        state.SetIterationTime(double(janela.nsecsElapsed()) / 1e9);

        state.PauseTiming();
        preenchidos = antes - vencimentosVazios(c);
        ordem.preparaBase();
        repetida += double(janela.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["preenchidos"] = double(preenchidos);
    state.counters["repetida_ms"] = repetida / double(state.iterations());
}

// The report of a generated working set: laid out and written to PDF.
void BM_RelatorioPdf(benchmark::State &state)
{
    Connection &c = conexao();
    ScopedScriptedInterface ui;
    OrdemCronologica ordem(c);
    ordem.geraArquivo(entrada());
    int paginas = 0;
    for (auto _ : state) {
        ordem.montaRelatorio();
        gravaPdf(*ordem.relatorio(), saida().filePath(QStringLiteral("ordem.pdf")));
        paginas = ordem.relatorio()->pageCount();
    }
    state.counters["paginas"] = paginas;
    state.counters["pico_MB"] = picoMb();
}

} // namespace

BENCHMARK(BM_SelecaoPura)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArquivoSisocp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RazaoArquivoSelecao)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_JanelaGatilhosDesligados)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RelatorioPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
