// The rejected-line locator: a line number as typed (the input's first line) and a SISADI
// file (the rest). The commitment found is the text before the first comma of a line.

#include "Fuzzing.h"
#include "environment/base/Errors.h"
#include "environment/texto/Regional.h"
#include "exports/LocalizaEmpenho.h"

#include <QFile>

using namespace vardel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const auto [linha, conteudo] = fuzz::divide(fuzz::bytes(dados, tamanho), '\n');
    const QString caminho = fuzz::pastaTemporaria() + QStringLiteral("/Sisadi.txt");
    {
        QFile f(caminho);
        FUZZ_VERIFICA(f.open(QIODevice::WriteOnly | QIODevice::Truncate), caminho);
        f.write(conteudo);
    }
    std::optional<QString> empenho;
    try {
        empenho = empenhoDaLinha(caminho, QString::fromUtf8(linha));
    } catch (const ConversionError &) {
        return 0;
    }
    if (!empenho)
        return 0;
    FUZZ_VERIFICA(!empenho->contains(QLatin1Char(',')), *empenho);
    FUZZ_VERIFICA(!empenho->contains(QLatin1Char('\n')), *empenho);
    FUZZ_VERIFICA(deWindows1252(conteudo).contains(*empenho), *empenho);
    return 0;
}
