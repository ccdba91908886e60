#pragma once
// What every fuzz target shares: the regional settings of the program's users, a folder for
// the inputs that must be files, and a check that stops the run with the input saved.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vardel::fuzz
{

// Brazilian settings (decimal comma, dd/mm/yyyy) unless the run chose others.
inline void iniciaAmbiente()
{
    setenv("LANG", "pt_BR.UTF-8", 0);
    setenv("TZ", "America/Sao_Paulo", 0);
}

// A folder of the run's own, removed when the process ends.
inline QString pastaTemporaria()
{
    static QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/vardel-fuzz-XXXXXX"));
    return pasta.path();
}

inline QByteArray bytes(const uint8_t *dados, size_t tamanho)
{
    return QByteArray(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
}

// The input split at its first byte `separador`: what precedes it and what follows it (the
// whole input and nothing when it has none).
inline std::pair<QByteArray, QByteArray> divide(const QByteArray &entrada, char separador)
{
    const qsizetype i = entrada.indexOf(separador);
    if (i < 0)
        return { entrada, {} };
    return { entrada.left(i), entrada.mid(i + 1) };
}

[[noreturn]] inline void falha(const char *condicao, const char *arquivo, int linha, const QString &detalhe)
{
    std::fprintf(stderr, "%s:%d: falhou: %s\n%s\n", arquivo, linha, condicao, qPrintable(detalhe));
    std::abort();
}

} // namespace vardel::fuzz

// A property that must hold for every input; a failure aborts so that libFuzzer keeps the input.
#define FUZZ_VERIFICA(condicao, detalhe)                                                                     \
    do {                                                                                                     \
        if (!(condicao))                                                                                     \
            ::vardel::fuzz::falha(#condicao, __FILE__, __LINE__, (detalhe));                                 \
    } while (false)
