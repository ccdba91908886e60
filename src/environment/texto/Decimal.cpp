/*
 * Implements exact decimal amounts as a 64-bit integer and a count of decimals, so 12.34 is value
 * 1234 with scale 2. Text enters through numeroSimples(), which reduces the accepted notations to
 * plain digits with a point, and parse() turns that into the scaled integer. rescaled() and
 * parse() both round half away from zero and throw ConversionError when the result does not fit.
 * toPlainString() writes the amount back with a point, whatever the regional settings.
 */
#include "environment/texto/Decimal.h"

#include "environment/base/Errors.h"

#include <QString>
#include <algorithm>
#include <limits>

namespace vardel
{

namespace
{

// Entry n is 10 to the power n. 10^18 is the largest power of ten a qint64 holds, which sets the
// maximum scale of 18.
constexpr qint64 kPotencias[] = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};
constexpr int kEscalaMaxima = 18;

void verificaEscala(int scale)
{
    // The scale is used as an index into kPotencias, so it has to be checked before any lookup.
    if (scale < 0 || scale > kEscalaMaxima)
        throw ConversionError(QStringLiteral("Número de casas decimais inválido: %1").arg(scale));
}

[[noreturn]] void estouro()
{
    throw ConversionError(QStringLiteral("Valor fora do limite dos números decimais."));
}

// The digits of |value| with the point placed for scale: integer part and decimals.
void digitos(const Decimal &valor, QString &inteiros, QString &decimais)
{
    // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude does not
    // fit in a signed one.
    const quint64 absoluto = valor.value < 0 ? 0 - quint64(valor.value) : quint64(valor.value);
    QString todos = QString::number(absoluto);
    // Pads until one digit is left before the point: value 5 with scale 2 becomes "005", which
    // splits into "0" and "05".
    if (todos.size() <= valor.scale)
        todos = QString(valor.scale - todos.size() + 1, QLatin1Char('0')) + todos;
    inteiros = todos.left(todos.size() - valor.scale);
    decimais = todos.right(valor.scale);
}

} // namespace

Decimal Decimal::rescaled(int newScale) const
{
    verificaEscala(newScale);
    if (newScale == scale)
        return *this;
    Decimal r;
    r.scale = newScale;
    if (newScale > scale) {
        // More decimals only append zeros: 1.5 (value 15, scale 1) at scale 3 is multiplied by 100
        // and gives 1500.
        const qint64 fator = kPotencias[newScale - scale];
        // The builtin returns true when the product does not fit, so a wrapped value is never
        // returned.
        if (__builtin_mul_overflow(value, fator, &r.value))
            estouro();
        return r;
    }
    const qint64 divisor = kPotencias[scale - newScale];
    // Division truncates toward zero and the remainder takes the sign of value. From scale 3 to 2,
    // 1235 gives 123 with remainder 5, and since 5 >= 10 - 5 the result is 124; -1235 gives -124,
    // and 1234 stays at 123.
    qint64 q = value / divisor;
    const qint64 resto = value % divisor;
    // Half away from zero: compare twice the remainder with the divisor without overflow.
    const quint64 restoAbs = resto < 0 ? 0 - quint64(resto) : quint64(resto);
    if (restoAbs >= quint64(divisor) - restoAbs)
        q += value < 0 ? -1 : 1;
    r.value = q;
    return r;
}

bool Decimal::operator==(const Decimal &o) const
{
    // 1.5 and 1.50 are the same amount.
    const int comum = std::max(scale, o.scale);
    // Widening to 128 bits keeps the scaling from overflowing: the largest product is about
    // 9.2e36, well below the limit of about 1.7e38. For 1.5 and 1.50, 15 * 10 equals 150 * 1.
    const __int128 a = __int128(value) * kPotencias[comum - scale];
    const __int128 b = __int128(o.value) * kPotencias[comum - o.scale];
    return a == b;
}

// Returns an optional minus, digits, and a point with decimals if there are any. "1.234,56" and
// "1,234.56" both give "1234.56", and ",5" gives "0.5". A single separator counts as decimal, so
// "1.234" stays 1.234 and does not become a thousand.
QString numeroSimples(const QString &texto)
{
    const QString t = texto.trimmed();
    const auto erro = [&texto]() {
        return ConversionError(QStringLiteral("'%1' não é um valor numérico válido.").arg(texto));
    };

    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        negativo = t.at(i) == QLatin1Char('-');
        ++i;
    }
    const QString corpo = t.mid(i);

    // The decimal separator is the last comma or point; when only one kind appears more than
    // once, it groups thousands ("1.234.567"). Group separators must be of the other kind and
    // stand between groups of three digits.
    const qsizetype ultimaVirgula = corpo.lastIndexOf(QLatin1Char(','));
    const qsizetype ultimoPonto = corpo.lastIndexOf(QLatin1Char('.'));
    // A null QChar means that the text has no separator of that role.
    QChar decimal, grupo;
    if (ultimaVirgula >= 0 && ultimoPonto >= 0) {
        decimal = ultimaVirgula > ultimoPonto ? QLatin1Char(',') : QLatin1Char('.');
        grupo = ultimaVirgula > ultimoPonto ? QLatin1Char('.') : QLatin1Char(',');
    } else if (ultimaVirgula >= 0 || ultimoPonto >= 0) {
        const QChar unico = ultimaVirgula >= 0 ? QLatin1Char(',') : QLatin1Char('.');
        if (corpo.count(unico) > 1)
            grupo = unico;
        else
            decimal = unico;
    }

    const qsizetype posDecimal = decimal.isNull() ? -1 : corpo.lastIndexOf(decimal);
    const QString parteInteira = posDecimal < 0 ? corpo : corpo.left(posDecimal);
    const QString decimais = posDecimal < 0 ? QString() : corpo.mid(posDecimal + 1);

    QString inteiros;
    if (!grupo.isNull() && parteInteira.contains(grupo)) {
        const QStringList grupos = parteInteira.split(grupo);
        for (int g = 0; g < grupos.size(); ++g) {
            const QString &s = grupos.at(g);
            // The first group holds one to three digits and each later one exactly three, so
            // "1.23.456" and ".123.456" are rejected.
            if ((g == 0 && (s.isEmpty() || s.size() > 3)) || (g > 0 && s.size() != 3))
                throw erro();
        }
        inteiros = grupos.join(QString());
    } else {
        inteiros = parteInteira;
    }

    const auto soDigitos = [](const QString &s) {
        for (const QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        return true;
    };
    // Catches whatever the separator steps left in place, such as letters, inner blanks or a
    // second sign, and also a text without any digit. Only the ASCII digits 0 to 9 pass.
    if ((inteiros.isEmpty() && decimais.isEmpty()) || !soDigitos(inteiros) || !soDigitos(decimais))
        throw erro();

    QString r = negativo ? QStringLiteral("-") : QString();
    r += inteiros.isEmpty() ? QStringLiteral("0") : inteiros;
    if (!decimais.isEmpty())
        r += QLatin1Char('.') + decimais;
    return r;
}

Decimal Decimal::parse(const QString &texto, int scale)
{
    verificaEscala(scale);
    const QString simples = numeroSimples(texto);
    const bool negativo = simples.startsWith(QLatin1Char('-'));
    const QString corpo = negativo ? simples.mid(1) : simples;
    const qsizetype ponto = corpo.indexOf(QLatin1Char('.'));
    const QString inteiros = ponto < 0 ? corpo : corpo.left(ponto);
    QString decimais = ponto < 0 ? QString() : corpo.mid(ponto + 1);

    // Half away from zero: only the first dropped digit decides (x.xx5 rounds the magnitude
    // up, x.xx4999 down).
    bool sobe = false;
    if (decimais.size() > scale) {
        // With "1234.565" and scale 2 the dropped digit is 5, so the digits 123456 become 123457
        // further down.
        sobe = decimais.at(scale) >= QLatin1Char('5');
        decimais.truncate(scale);
    }
    decimais = decimais.leftJustified(scale, QLatin1Char('0'));
    QString todos = inteiros + decimais;
    // Leading zeros are dropped so that the length test below counts significant digits only;
    // "0.05" at scale 2 becomes "005" and then "5".
    while (todos.size() > 1 && todos.startsWith(QLatin1Char('0')))
        todos.remove(0, 1);
    // The largest qint64 has 19 digits, so longer texts cannot fit, while any 19 digits still fit
    // in the quint64 used next.
    if (todos.size() > 19)
        estouro();
    bool ok = false;
    const quint64 absoluto = todos.toULongLong(&ok);
    if (!ok)
        estouro();
    const quint64 arredondado = absoluto + (sobe ? 1 : 0);
    // The negative range reaches one further than the positive one, so -9223372036854775808 is
    // accepted at scale 0 and its positive counterpart is not. The test comes after rounding,
    // since the extra unit can cross the limit.
    const quint64 limite = negativo ? quint64(std::numeric_limits<qint64>::max()) + 1
                                    : quint64(std::numeric_limits<qint64>::max());
    if (arredondado > limite || arredondado < absoluto)
        estouro();
    Decimal r;
    r.scale = scale;
    // Negated while still unsigned, because the magnitude of the smallest qint64 has no signed
    // form.
    r.value = negativo ? qint64(0 - arredondado) : qint64(arredondado);
    return r;
}

QString Decimal::toPlainString() const
{
    QString inteiros, decimais;
    digitos(*this, inteiros, decimais);
    // The sign comes from value because digitos() drops it, and the integer part may be "0": value
    // -5 with scale 2 gives "-0.05".
    QString r = value < 0 ? QStringLiteral("-") : QString();
    r += inteiros;
    if (scale > 0)
        r += QLatin1Char('.') + decimais;
    return r;
}

} // namespace vardel
