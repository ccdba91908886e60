#pragma once
// The demonstration installation the benchmarks read: 100000 commitments, created once
// (about half a minute) in $VARDEL_BENCH_DIR, default ./bench-demo of the working folder.

#include "app/demo/BaseDemo.h"
#include "environment/firebird/Connection.h"
#include "environment/instalacao/Caminhos.h"

#include <QDir>
#include <QFileInfo>
#include <sys/resource.h>

namespace vardel::bench
{

inline const ResumoBaseDemo &baseBenchmark(int empenhos = 100000)
{
    static ResumoBaseDemo resumo = [empenhos] {
        QString dir = qEnvironmentVariable("VARDEL_BENCH_DIR");
        if (dir.isEmpty())
            dir = QDir::current().absoluteFilePath(QStringLiteral("bench-demo"));
        OpcoesBaseDemo opcoes;
        opcoes.diretorio = dir;
        opcoes.ano = 2025;
        opcoes.empenhos = empenhos;
        const QString marca = dir + QStringLiteral("/.completa-%1").arg(empenhos);
        if (!QFileInfo::exists(marca)) {
            opcoes.substituir = true;
            ResumoBaseDemo r = criaBaseDemo(opcoes);
            QFile f(marca);
            f.open(QIODevice::WriteOnly);
            definirDiretorioPrograma(dir);
            return r;
        }
        definirDiretorioPrograma(dir);
        ResumoBaseDemo r;
        r.ano = opcoes.ano;
        r.baseAnual = RetornaCaminho(QStringLiteral("B")) + QStringLiteral("LUMET2025.FDB");
        return r;
    }();
    return resumo;
}

inline ConnectionParams parametrosBenchmark()
{
    ConnectionParams p;
    p.database = baseBenchmark().baseAnual;
    p.charset = QStringLiteral("WIN1252");
    return p;
}

// Peak resident memory of the process so far, in MiB.
inline double picoMemoriaMiB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

} // namespace vardel::bench
