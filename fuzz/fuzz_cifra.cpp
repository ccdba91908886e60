// The suite's string cipher: a key and a text (the input split at its first NUL byte).
// Its decoders take any stored form without failing otherwise than by ConversionError, and
// every form gives back the text it was made from, within the characters the form keeps.

#include "Fuzzing.h"
#include "components/TEvCriptografa.h"
#include "environment/base/Errors.h"

#include <QRandomGenerator>
#include <algorithm>

using namespace vardel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const auto [chaveBytes, textoBytes] = fuzz::divide(fuzz::bytes(dados, tamanho), '\0');
    const QString chave = QString::fromUtf8(chaveBytes);
    const QString texto = QString::fromUtf8(textoBytes);
    QRandomGenerator gerador(tamanho);
    TEvCriptografa c(chave);
    c.setGerador(&gerador);

    // The decoders on whatever a stored form may hold.
    try {
        (void)c.CriptoBinToText(texto);
        (void)c.CriptoHexToText(texto);
    } catch (const VardelError &) {
        FUZZ_VERIFICA(chave.isEmpty(), QStringLiteral("falha com chave"));
    }
    try {
        (void)c.Cripto128ToText(texto);
    } catch (const ConversionError &) {
    }
    if (chave.isEmpty())
        return 0;

    // Binary form: any text, the same length.
    const QString bin = c.TextToCriptoBin(texto);
    FUZZ_VERIFICA(bin.size() == texto.size(), bin);
    FUZZ_VERIFICA(c.CriptoBinToText(bin) == texto, texto);

    // Hexadecimal form: the low eight bits of each code survive.
    bool latin1 = true;
    for (QChar ch : texto)
        latin1 = latin1 && ch.unicode() <= 0xFF;
    const QString hex = c.TextToCriptoHex(texto);
    FUZZ_VERIFICA(hex.size() == 2 * texto.size(), hex);
    if (latin1)
        FUZZ_VERIFICA(c.CriptoHexToText(hex) == texto, texto);

    // "128" form: texts of codes 1 to 255 under a key of codes up to 255; a text or a key of
    // blanks and control characters only has no such form.
    const auto branco = [](const QString &t) {
        return std::all_of(t.begin(), t.end(), [](QChar ch) { return ch.unicode() <= 0x20; });
    };
    bool chave8 = true;
    for (QChar ch : chave)
        chave8 = chave8 && ch.unicode() <= 0xFF;
    bool texto8 = true;
    for (QChar ch : texto)
        texto8 = texto8 && ch.unicode() >= 1 && ch.unicode() <= 0xFF;
    const QString f128 = c.TextToCripto128(texto);
    if (chave8 && texto8 && !branco(texto) && !branco(chave)) {
        FUZZ_VERIFICA(f128.size() == 2 + 2 * texto.size(), f128);
        FUZZ_VERIFICA(c.Cripto128ToText(f128) == texto, texto);
    }

    // The properties keep the four values consistent.
    c.setText(texto);
    FUZZ_VERIFICA(c.CriptoBin() == bin, bin);
    c.setCriptoHex(hex);
    if (latin1)
        FUZZ_VERIFICA(c.Text() == texto, c.Text());
    return 0;
}
