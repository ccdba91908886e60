// Memory and time of the workflow client's file transfers through the fake service on
// loopback: a 200 MB upload (streamed from disk) and a 200 MB download written into a file.
// Counter peak_MiB_acima: the process's peak resident memory during the transfer above its
// resident size just before it (the fake service, in the same process, streams and keeps
// nothing, so it is counted too; VARDEL_BENCH_API=URL uses a wendra-falso started apart
// instead). Size: VARDEL_BENCH_MB (default 200).
#include "ServicoWendra.h"

#include "workflow/TWendraConfig.h"
#include "workflow/TWendraFiles.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

qint64 kib(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Resets the peak to the current size (Linux: "5" into clear_refs).
void zeraPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

qint64 tamanho()
{
    const qint64 mb = qEnvironmentVariableIntValue("VARDEL_BENCH_MB");
    return (mb > 0 ? mb : 200) * 1000 * 1000;
}

struct Ambiente {
    vardel::teste::ServicoWendraFalso servico;
    QTemporaryDir dir;
    QString grande;
    Ambiente()
    {
        vardel::bench::configuraServicoWendra(servico);
        auto &c = vardel::TWendraConfig::GetInstance();
        // VARDEL_BENCH_API: a wendra-falso started apart, so that only the client is measured
        const QString externo = qEnvironmentVariable("VARDEL_BENCH_API");
        c.setWendraApiUrl(externo.isEmpty() ? servico.url() : externo);
        c.setFilesServiceUser(QStringLiteral("bench"));
        c.setFilesServicePassword(QStringLiteral("bench"));
        grande = dir.filePath(QStringLiteral("grande.bin"));
        QFile f(grande);
        f.open(QIODevice::WriteOnly);
        QByteArray bloco(1 << 20, 'x');
        for (qint64 escrito = 0; escrito < tamanho(); escrito += bloco.size())
            f.write(bloco.constData(), qMin<qint64>(bloco.size(), tamanho() - escrito));
    }
};

Ambiente &ambiente()
{
    static Ambiente a;
    return a;
}

void BM_Upload(benchmark::State &state)
{
    Ambiente &a = ambiente();
    auto arquivos = vardel::TWendraFiles::New();
    double acima = 0;
    for (auto _ : state) {
        zeraPico();
        const qint64 antes = kib("VmRSS:");
        vardel::TWendraFilesArquivo arq;
        arq.Arquivo = a.grande;
        arq.Pasta = 1;
        benchmark::DoNotOptimize(arquivos->UploadArquivo(arq));
        acima = qMax(acima, double(kib("VmHWM:") - antes) / 1024.0);
    }
    state.counters["peak_MiB_acima"] = acima;
    state.SetBytesProcessed(state.iterations() * tamanho());
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_DownloadEmArquivo(benchmark::State &state)
{
    Ambiente &a = ambiente();
    auto arquivos = vardel::TWendraFiles::New();
    const QString destino = a.dir.filePath(QStringLiteral("baixado.bin"));
    double acima = 0;
    for (auto _ : state) {
        zeraPico();
        const qint64 antes = kib("VmRSS:");
        benchmark::DoNotOptimize(arquivos->BaixarArquivo(tamanho(), destino));
        acima = qMax(acima, double(kib("VmHWM:") - antes) / 1024.0);
    }
    state.counters["peak_MiB_acima"] = acima;
    state.SetBytesProcessed(state.iterations() * tamanho());
}
BENCHMARK(BM_DownloadEmArquivo)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
