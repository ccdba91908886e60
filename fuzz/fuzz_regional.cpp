// The regional number and date parsers and the court files' encoding. What one of them reads,
// formatted by the program, reads again as the same value.

#include "Fuzzing.h"
#include "environment/base/Errors.h"
#include "environment/tabelas/FilterExpression.h"
#include "environment/tabelas/JsonTabela.h"
#include "environment/texto/Regional.h"

using namespace vardel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QByteArray entrada = fuzz::bytes(dados, tamanho);

    // Encodings: what Windows-1252 decoded is written back the same.
    const QString de1252 = deWindows1252(entrada);
    FUZZ_VERIFICA(deWindows1252(paraWindows1252(de1252)) == de1252, de1252);
    (void)decodificaTexto(entrada);

    const QString texto = QString::fromUtf8(entrada);
    // Amounts, at the scale the input's first byte chooses.
    const int escala = tamanho > 0 ? dados[0] % 5 : 2;
    try {
        const Decimal valor = Decimal::parse(texto, escala);
        const Decimal emDuas = valor.rescaled(2);
        FUZZ_VERIFICA(Decimal::parse(formataDecimal(emDuas), 2) == emDuas, formataDecimal(emDuas));
        FUZZ_VERIFICA(
            Decimal::parse(formataDecimalAgrupado(emDuas), 2) == emDuas, formataDecimalAgrupado(emDuas));
        FUZZ_VERIFICA(Decimal::parse(valor.toPlainString(), escala) == valor, valor.toPlainString());
        const QString simples = numeroSimples(texto);
        FUZZ_VERIFICA(Decimal::parse(simples, escala) == valor, simples);
    } catch (const ConversionError &) {
    }

    // Dates typed by the user.
    const QDate data = leDataDigitada(texto);
    if (data.isValid()) {
        FUZZ_VERIFICA(leDataDigitada(formataData(data)) == data, formataData(data));
        FUZZ_VERIFICA(parseDateTimeLiteral(formataData(data)).date() == data, formataData(data));
    }
    // Dates of filters and packets.
    const QDateTime literal = parseDateTimeLiteral(texto);
    if (literal.isValid())
        FUZZ_VERIFICA(
            parseDateTimeLiteral(literal.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))) == literal,
            literal.toString(Qt::ISODate));
    // ISO dates of the services.
    const QDateTime iso = JsonTabela::dataHoraIso(texto);
    if (iso.isValid())
        FUZZ_VERIFICA(
            JsonTabela::dataHoraIso(iso.toString(Qt::ISODateWithMs)) == iso, iso.toString(Qt::ISODateWithMs));
    return 0;
}
