// The SISADI file of a year with 100000 advance payments (the demonstration database with
// its advances multiplied) next to the bare fetch of the advances statement.
#include "app/demo/BaseDemo.h"
#include "environment/firebird/Query.h"
#include "exports/TFrmAnexo_I.h"
#include "support/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vardel;

namespace
{

// Builds a small demonstration database in a temporary folder, tops up its advances to a fixed
// number, then times the bare fetch of their statement and the complete file generation driven
// through the form. Both benchmarks use the same global connection without checking it, so the
// database must be prepared before they run.
constexpr int kPagamentos = 100000;
constexpr int kAno = 2024;

QTemporaryDir *g_dir = nullptr;
Connection *g_conexao = nullptr;

// Inserted rows follow from the counter i: i = 1500 gets supplier 21, category 3.3.90.30.96, the
// amount 115.00 and a payment at 01:00 on 2 January, and being even it also gets a DESPESAD row.
void preparaBase()
{
    g_dir = new QTemporaryDir;
    OpcoesBaseDemo o;
    o.diretorio = g_dir->path();
    o.ano = kAno;
    o.empenhos = 400;
    const ResumoBaseDemo r = criaBaseDemo(o);
    ConnectionParams p;
    p.database = r.baseAnual;
    p.charset = QStringLiteral("WIN1252");
    g_conexao = new Connection(p);
    g_conexao->open();

    Query existentes(*g_conexao,
        QStringLiteral("select count(*) from viewvapag a inner join despes d on d.pkemp = a.pkemp "
                       "where d.tpem = 'AD' and a.vapag > 0"));
    existentes.open();
    // Only the shortfall is inserted: with 30 advances already there, 99970 are added. At zero or
    // less the block's loop does not run.
    const qint64 faltam = kPagamentos - existentes.field(0).toInt();
    existentes.close();
    // Advances spread over the year with the demonstration's suppliers; half with an
    // accounts rendering; times of day on some.
    g_conexao->execute(QStringLiteral(
        "execute block as\n"
        "declare i integer = 0;\n"
        "declare n integer = %1;\n"
        "begin\n"
        "  while (i < n) do begin\n"
        "    insert into DESPES (PKEMP, NEMPG, TPEM, CODIF, CATEC, VADEM, VAPAG, DTPAG, SUBEM)\n"
        "    values (1000000 + :i, 100000 + :i, 'AD', mod(:i, 40) + 1,\n"
        "            iif(mod(:i, 3) = 0, '3.3.90.30.96', '3.3.90.14.96'), 100 + mod(:i, 99700) / 100.0,\n"
        "            100 + mod(:i, 99700) / 100.0,\n"
        "            dateadd(mod(:i, 525600) minute to timestamp '%2-01-01 00:00'), 0);\n"
        "    if (mod(:i, 2) = 0) then\n"
        "      insert into DESPESAD (PKEMP, FINALIDADE, DTPRESTACAO) values (1000000 + :i, 'Viagem',\n"
        "        dateadd(mod(:i, 360) day to timestamp '%2-01-02 00:00'));\n"
        "    i = i + 1;\n"
        "  end\n"
        "end")
                           .arg(faltam)
                           .arg(kAno));
}

void BM_BuscaDoComando(benchmark::State &state)
{
    for (auto _ : state) {
        Query q(*g_conexao, QString::fromLatin1(kSqlAdiantamentos));
        q.param(QStringLiteral("INICIO")) = Value(QDateTime(QDate(kAno, 1, 1), QTime(0, 0)));
        // The end is midnight of 1 January of the next year; midnight of 31 December would cut off
        // payments made later that day.
        q.param(QStringLiteral("FIM")) = Value(QDateTime(QDate(kAno + 1, 1, 1), QTime(0, 0)));
        q.open();
        // Restarts in each iteration, so the counter shows the rows of one pass, not a sum.
        qint64 linhas = 0;
        while (!q.eof()) {
            benchmark::DoNotOptimize(q.row());
            ++linhas;
            q.next();
        }
        q.close();
        state.counters["linhas"] = double(linhas);
    }
}

void BM_ArquivoSisadi(benchmark::State &state)
{
    ScriptedUserInterface ui;
    // ui is local to this function, so the previous interface is kept and put back at the end;
    // otherwise the global pointer would outlive its object.
    UserInterface *anterior = setUserInterface(&ui);
    for (auto _ : state) {
        EstadoAnexoI estado;
        estado.modo = QString::fromLatin1(kModoGerar);
        TFrmAnexo_I f(*g_conexao, estado);
        f.Tag = 0;
        f.arquivoSisadi = g_dir->filePath(QStringLiteral("SisAdi_LUMET.txt"));
        f.elaborador = QStringLiteral("Elaborador");
        f.responsavel = QStringLiteral("Responsável");
        // A fixed date, so the run does not depend on the day it is made.
        f.hoje = QDate(kAno + 1, 1, 15);
        int ultima = 0;
        // Keeps the first argument of the latest progress call, which is then reported as linhas.
        f.progresso = [&](int p, int) { ultima = p; };
        f.mostraListaErros = [](const QStringList &) {};
        // The click handler is called directly; the check after it turns a run that wrote no file
        // into a benchmark error instead of a misleadingly short time.
        f.SpeedButton1Click();
        if (!f.arquivoGravado())
            state.SkipWithError("file not written");
        state.counters["linhas"] = double(ultima);
    }
    setUserInterface(anterior);
}

} // namespace

BENCHMARK(BM_BuscaDoComando)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArquivoSisadi)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::system());
    benchmark::Initialize(&argc, argv);
    preparaBase();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connection goes first because its database file lies in the folder that QTemporaryDir
    // removes on destruction.
    delete g_conexao;
    delete g_dir;
    return 0;
}
