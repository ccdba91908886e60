// The SISOCP threshold as vardel-cli's --acima takes it, and as the run then reads it into
// the statement. A text is refused with UsageError or read; a text read is an amount whose
// statement form reads again as the same amount.

#include "Fuzzing.h"
#include "app/cli/Cli.h"
#include "environment/base/Errors.h"
#include "environment/texto/Regional.h"
#include "exports/OrdemCronologica.h"

using namespace vardel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QString texto = QString::fromUtf8(fuzz::bytes(dados, tamanho));
    QString aceito;
    try {
        aceito = cli::limiteAcima(texto);
    } catch (const cli::UsageError &) {
        return 0;
    }
    QString sql;
    try {
        sql = OrdemCronologica::textoAcima(aceito);
    } catch (const ConversionError &e) {
        FUZZ_VERIFICA(false, aceito + QStringLiteral(": ") + e.message());
    }
    const Decimal valor = Decimal::parse(sql, 2);
    FUZZ_VERIFICA(valor == Decimal::parse(aceito, 4).rescaled(2), aceito + QStringLiteral(" -> ") + sql);
    FUZZ_VERIFICA(OrdemCronologica::textoAcima(sql) == sql, aceito + QStringLiteral(" -> ") + sql);
    FUZZ_VERIFICA(valor.toPlainString() == sql, aceito + QStringLiteral(" -> ") + sql);
    return 0;
}
