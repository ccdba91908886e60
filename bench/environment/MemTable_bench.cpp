// Loading the demo database's commitments into an in-memory table, next to the bare
// fetch loop of the same statement.
#include "environment/firebird/Query.h"
#include "environment/tabelas/MemTable.h"
#include "environment/tabelas/QueryRowSource.h"
#include "support/BaseBenchmark.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace vardel;

namespace
{

// Three benchmarks read the same statement: one walks the cursor and keeps nothing, one copies the
// rows into a MemTable, and one also indexes and filters that copy. Each opens its connection
// before the timed loop and builds its query, and any table, anew in each iteration, so no loaded
// rows carry over.
const QString kSql = QStringLiteral("select * from DESPES");

void BareFetch(benchmark::State &state)
{
    Connection c(bench::parametrosBenchmark());
    c.open();
    qint64 rows = 0;
    for (auto _ : state) {
        Query q(c, kSql);
        q.open();
        while (!q.eof()) {
            benchmark::DoNotOptimize(q.field(0));
            q.next();
            ++rows;
        }
    }
    // rows adds up over all iterations because kIsRate divides it by the time of the whole run,
    // not of one pass.
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    // The peak belongs to the process and never falls, so a benchmark run after a heavier one
    // repeats the heavier figure; select one with --benchmark_filter to compare.
    state.counters["peak_MiB"] = bench::picoMemoriaMiB();
}

void LoadIntoMemTable(benchmark::State &state)
{
    Connection c(bench::parametrosBenchmark());
    c.open();
    qint64 rows = 0;
    for (auto _ : state) {
        Query q(c, kSql);
        MemTable t;
        loadFromQuery(t, q);
        rows += t.recordCount();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = bench::picoMemoriaMiB();
}

void LoadIndexAndFilter(benchmark::State &state)
{
    Connection c(bench::parametrosBenchmark());
    c.open();
    qint64 rows = 0;
    for (auto _ : state) {
        Query q(c, kSql);
        MemTable t;
        loadFromQuery(t, q);
        t.addIndex(QStringLiteral("INDICE"), QStringLiteral("CATEC;VENCI;DTPAG;DATAE"));
        t.setIndexName(QStringLiteral("INDICE"));
        t.setFilter(QStringLiteral("(catec='3*') and VAPAG > 0"));
        t.setFiltered(true);
        rows += t.recordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["peak_MiB"] = bench::picoMemoriaMiB();
}

} // namespace

BENCHMARK(BareFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadIntoMemTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadIndexAndFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Called before the flags are read, so a missing database is created here even when the filter
    // selects no benchmark.
    bench::baseBenchmark();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
