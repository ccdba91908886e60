// Where the start-up of the programs goes, step by step, on the demonstration installation
// of 100000 commitments: the Firebird engine's first load, the probe of a database (an
// attachment opened and closed), the main window's connection, the trigger check, the data
// module (its connection and the entity record). Each iteration starts with no attachment
// open, as a process does. The whole processes are timed by bench/app/inicio.sh.
//
// The installation is created once (vardel-cli criar-base-demo DIR --empenhos 100000) in
// VARDEL_BENCH_INICIO, by default <build>/bench/inicio100k.
#include "app/demo/BaseDemo.h"
#include "environment/firebird/Connection.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "environment/modulodados/TDM.h"
#include "exports/OrdemCronologica.h"
#include "support/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace vardel;

namespace
{

QString pasta()
{
    if (qEnvironmentVariableIsSet("VARDEL_BENCH_INICIO"))
        return qEnvironmentVariable("VARDEL_BENCH_INICIO");
    return QStringLiteral(VARDEL_BENCH_DIR "/inicio100k");
}

void prepara()
{
    static const bool pronto = [] {
        const QString dir = pasta();
        QDirIterator it(dir, { QStringLiteral("*.FDB") }, QDir::Files, QDirIterator::Subdirectories);
        if (!it.hasNext()) {
            OpcoesBaseDemo o;
            o.diretorio = dir;
            o.ano = 2025;
            o.empenhos = 100000;
            criaBaseDemo(o);
        }
        definirDiretorioPrograma(dir);
        return true;
    }();
    (void)pronto;
}

const QString kAnual = QStringLiteral("LUMET2025.FDB");

// The first attachment of the process loads the client library and the embedded engine.
void BM_PrimeiraSonda(benchmark::State &state)
{
    prepara();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!ExisteBaseDados(kAnual, QStringLiteral("D")))
            state.SkipWithError("base não encontrada");
        state.counters["primeira_ms"] = double(t.nsecsElapsed()) / 1e6;
    }
}

// A probe with no other attachment open: the engine opens the database and closes it.
void BM_SondaSemOutraConexao(benchmark::State &state)
{
    prepara();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExisteBaseDados(kAnual, QStringLiteral("D")));
}

// A probe while the database is held open by another attachment.
void BM_SondaComOutraConexao(benchmark::State &state)
{
    prepara();
    Connection principal;
    preparaConexaoPrincipal(principal);
    principal.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExisteBaseDados(kAnual, QStringLiteral("D")));
}

// The main window's connection as the start-up opens it (its before-connect probes first).
void BM_ConexaoPrincipal(benchmark::State &state)
{
    prepara();
    for (auto _ : state) {
        Connection principal;
        preparaConexaoPrincipal(principal);
        principal.open();
    }
}

// The trigger check on an open connection.
void BM_VerificaGatilhos(benchmark::State &state)
{
    prepara();
    Connection principal;
    preparaConexaoPrincipal(principal);
    principal.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(OrdemCronologica::reativaGatilhos(principal));
}

// The data module beside an open main connection: its connection and the entity record.
void BM_ModuloDados(benchmark::State &state)
{
    prepara();
    Connection principal;
    preparaConexaoPrincipal(principal);
    principal.open();
    for (auto _ : state) {
        TDM dm;
        benchmark::DoNotOptimize(dm.CadCli->CLNT1());
    }
}

// The whole start-up of a command, in the process.
void BM_InicioCompleto(benchmark::State &state)
{
    prepara();
    for (auto _ : state) {
        Connection principal;
        preparaConexaoPrincipal(principal);
        principal.open();
        OrdemCronologica::reativaGatilhos(principal);
        TDM dm;
        benchmark::DoNotOptimize(dm.CadCli->CLNT1());
    }
}

} // namespace

BENCHMARK(BM_PrimeiraSonda)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SondaSemOutraConexao)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SondaComOutraConexao)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ConexaoPrincipal)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_VerificaGatilhos)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ModuloDados)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_InicioCompleto)->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedUserInterface ui;
    setUserInterface(&ui);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setUserInterface(nullptr);
    return 0;
}
