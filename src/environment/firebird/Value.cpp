/*
 * Converts a variant value to text, numbers, dates, bytes or a logical value, and orders two
 * values of possibly different types. Each conversion picks its rule from the type currently
 * stored. A null gives a neutral result such as zero, false, empty text or an invalid date, and
 * numeric, date and logical conversions treat blank text the same way. What cannot be converted
 * raises a ConversionError. Comparison tries numbers first, then matching types and dates, and
 * falls back to the text form.
 */
#include "environment/firebird/Value.h"

#include "environment/base/Errors.h"

#include <QLocale>
#include <cmath>

namespace vardel
{

namespace
{

// Joins several lambdas into one overload set for std::visit. An overload written for an exact
// type wins over the generic "const auto &" one, so the generic lambda receives only the types not
// listed beside it.
template <class... Ts> struct Visitante : Ts... {
    using Ts::operator()...;
};
// Lets the compiler deduce the lambda types from the braces, so the template arguments need not be
// written.
template <class... Ts> Visitante(Ts...) -> Visitante<Ts...>;

// The noreturn mark lets callers that must return a value end a branch with this call.
[[noreturn]] void naoConverte(const QString &texto, const QString &tipo)
{
    throw ConversionError(QStringLiteral("'%1' não é %2 válido.").arg(texto, tipo));
}

// Plain text of a double: shortest form that reads back the same, never an exponent.
QString textoDouble(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    // Negative zero gets the same text as zero, so the sign does not show in output or in
    // comparisons by text.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// A date in the forms the program meets: ISO (2025-03-07) or the regional short date.
QDate textoParaData(const QString &texto)
{
    // ISO texts, or the program's short format: day, month and year in that order whatever
    // the regional settings, with or without leading zeros ("7/3/2025").
    const QString t = texto.trimmed();
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid())
        return d;
    return leDataDigitada(t);
}

// Tries ISO first, then splits the text into a date and a time. "7/3/2025 14:30" is split at the
// space, and "14:30" matches the last of the three time formats. An invalid result reports
// failure; the callers decide whether to throw.
QDateTime textoParaDataHora(const QString &texto)
{
    const QString t = texto.trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (dt.isValid())
        return dt;
    // "date time" or ISO's "dateTtime" (an ISO time the local zone skips is not valid for
    // QDateTime::fromString, and is read here as the other forms are)
    qsizetype espaco = t.indexOf(QLatin1Char(' '));
    // An ISO date takes exactly ten characters, so a T that separates date and time stands at
    // index 10.
    if (espaco < 0 && t.size() > 10 && t.at(10) == QLatin1Char('T'))
        espaco = 10;
    const QDate data = textoParaData(espaco < 0 ? t : t.left(espaco));
    if (!data.isValid())
        return {};
    // Without a time part the result is the first moment of the day, which may be later than
    // midnight where the zone skips that hour.
    if (espaco < 0)
        return data.startOfDay();
    const QString hora = t.mid(espaco + 1).trimmed();
    for (const char *formato : { "HH:mm:ss.zzz", "HH:mm:ss", "HH:mm" }) {
        const QTime tm = QTime::fromString(hora, QLatin1String(formato));
        if (tm.isValid())
            return dataHoraLocal(data, tm);
    }
    return {};
}

// The whole trimmed text must be an integer within 64 bits; "12.5" throws rather than being
// rounded.
qint64 textoParaInteiro(const QString &texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        naoConverte(texto, QStringLiteral("um número inteiro"));
    return v;
}

// Code-point order of two UTF-16 texts (a character beyond the 16-bit plane sorts after
// every character of it, which plain UTF-16 unit order gets wrong for U+E000 to U+FFFF).
int comparaTexto(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        // Moves the surrogates above the rest of the 16-bit plane: D800 to DFFF become F800 to
        // FFFF, and E000 to FFFF slide down to D800 to F7FF. So U+FFFD, mapped to F7FD, sorts
        // before a pair starting with D83D, mapped to F83D.
        const auto ajusta = [](char16_t c) -> int {
            if (c >= 0xE000)
                return c - 0x800;
            if (c >= 0xD800)
                return c + 0x2000;
            return c;
        };
        return ajusta(x) < ajusta(y) ? -1 : 1;
    }
    // When one text is the beginning of the other, the shorter sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Needs only the less-than operator of T and gives -1, 0 or 1.
template <class T> int sinal(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Numbers: integers, decimals and doubles compare by value.
struct Numero {
    // Chooses which of the two fields below holds the number when comparing.
    bool eDouble = false;
    __int128 escalado = 0; // value * 10^18 (exact for integers and decimals)
    double d = 0;
};

constexpr qint64 kEscala18 = 1000000000000000000LL;

// Gives nothing for types that are not numbers. Text and bool count as such, so compare handles
// them by its later rules.
std::optional<Numero> comoNumero(const Value::Storage &v)
{
    // The largest 64-bit integer times 10^18 is about 9.2 * 10^36, which fits in 128 bits.
    if (const auto *i = std::get_if<qint64>(&v))
        return Numero { false, __int128(*i) * kEscala18, double(*i) };
    if (const auto *dec = std::get_if<Decimal>(&v)) {
        // Brings the decimal to 18 places, so 12.5 (125, scale 1) and 12.50 (1250, scale 2) end up
        // as the same integer. This relies on a scale of at most 18.
        __int128 e = dec->value;
        for (int k = dec->scale; k < 18; ++k)
            e *= 10;
        return Numero { false, e, 0 };
    }
    if (const auto *d = std::get_if<double>(&v))
        return Numero { true, 0, *d };
    return std::nullopt;
}

long double comoLongDouble(const Numero &n)
{
    if (n.eDouble)
        return n.d;
    return static_cast<long double>(n.escalado) / static_cast<long double>(kEscala18);
}

int comparaNumeros(const Numero &a, const Numero &b)
{
    // Two exact numbers are compared as integers, without rounding. Once a double takes part, both
    // sides go through long double.
    if (!a.eDouble && !b.eDouble)
        return sinal(a.escalado, b.escalado);
    const long double x = comoLongDouble(a);
    const long double y = comoLongDouble(b);
    // NaN sorts before every other number so that the order stays total.
    const bool nx = std::isnan(x), ny = std::isnan(y);
    // Two NaN values count as equal, because sorting needs a definite answer where the
    // floating-point operators give none.
    if (nx || ny)
        return nx == ny ? 0 : (nx ? -1 : 1);
    return sinal(x, y);
}

} // namespace

// Combines date and time in the local zone and keeps the clock reading even in an hour skipped by
// a clock change.
QDateTime dataHoraLocal(const QDate &data, const QTime &hora)
{
    QDateTime local(data, hora);
    // Invalid parts are not repaired: the invalid result goes back to the caller.
    if (local.isValid() || !data.isValid() || !hora.isValid())
        return local;
    // Uses the offset in force at the same hour of the previous day. If the zone moves from -03:00
    // to -02:00 at midnight, 00:30 of that day is kept as 00:30 at -03:00.
    const int antes = QDateTime(data.addDays(-1), hora).offsetFromUtc();
    return QDateTime(data, hora, Qt::OffsetFromUTC, antes);
}

// Dates are written year first, a form that textoParaData and textoParaDataHora can read back.
// Null and invalid dates or times give empty text. compare also uses these texts for mixed types,
// so a change of format can change an order.
QString Value::toString() const
{
    return std::visit(
        Visitante {
            [](std::monostate) { return QString(); },
            [](qint64 v) { return QString::number(v); },
            [](double v) { return textoDouble(v); },
            [](const Decimal &v) { return v.toPlainString(); },
            [](const QString &v) { return v; },
            [](const QDate &v) { return v.isValid() ? v.toString(QStringLiteral("yyyy-MM-dd")) : QString(); },
            [](const QTime &v) {
                if (!v.isValid())
                    return QString();
                // Milliseconds are written only when they are not zero.
                return v.toString(v.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
            },
            [](const QDateTime &v) {
                if (!v.isValid())
                    return QString();
                return v.toString(v.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                  : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            },
            [](const QByteArray &v) { return decodificaTexto(v); },
            [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); },
        },
        m_v);
}

// Doubles are rounded, 2.5 to 3 and -2.5 to -3, but text must already be an integer, so "2.5"
// throws. Dates and times throw as well.
qint64 Value::toInt() const
{
    return std::visit(
        Visitante {
            [](std::monostate) -> qint64 { return 0; },
            [](qint64 v) { return v; },
            [](double v) -> qint64 {
                const double r = std::round(v); // half away from zero
                // The range includes -2^63 and excludes 2^63, the first value too large for a
                // qint64. Writing the test as a negation also rejects NaN, for which both
                // comparisons are false.
                if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18))
                    naoConverte(textoDouble(v), QStringLiteral("um número inteiro"));
                return qint64(r);
            },
            [](const Decimal &v) { return v.rescaled(0).value; },
            [](const QString &v) -> qint64 { return v.trimmed().isEmpty() ? 0 : textoParaInteiro(v); },
            [](const QByteArray &v) -> qint64 {
                const QString t = decodificaTexto(v);
                return t.trimmed().isEmpty() ? 0 : textoParaInteiro(t);
            },
            [](bool v) -> qint64 { return v ? 1 : 0; },
            [this](const auto &) -> qint64 { naoConverte(toString(), QStringLiteral("um número inteiro")); },
        },
        m_v);
}

double Value::toDouble() const
{
    return std::visit(
        Visitante {
            [](std::monostate) { return 0.0; },
            [](qint64 v) { return double(v); },
            [](double v) { return v; },
            [](const Decimal &v) {
                // Divides by ten once per decimal place: 12345 with scale 2 becomes 123.45.
                double d = double(v.value);
                for (int k = 0; k < v.scale; ++k)
                    d /= 10;
                return d;
            },
            [](const QString &v) { return v.trimmed().isEmpty() ? 0.0 : numeroSimples(v).toDouble(); },
            [](const QByteArray &v) {
                const QString t = decodificaTexto(v);
                return t.trimmed().isEmpty() ? 0.0 : numeroSimples(t).toDouble();
            },
            [](bool v) { return v ? 1.0 : 0.0; },
            [this](const auto &) -> double { naoConverte(toString(), QStringLiteral("um número")); },
        },
        m_v);
}

// The scale is the number of decimals wanted, positive here, unlike Firebird's negative scale;
// setInteger flips the sign when it calls. Null and blank text give zero with that scale.
Decimal Value::toDecimal(int scale) const
{
    return std::visit(
        Visitante {
            [scale](std::monostate) {
                return Decimal { 0, scale };
            },
            [scale](qint64 v) {
                return Decimal { v, 0 }.rescaled(scale);
            },
            [scale](double v) {
                // Through the shortest decimal text of the double, so that 2.675
                // rounds as the 2.675 the user sees.
                if (!std::isfinite(v))
                    naoConverte(textoDouble(v), QStringLiteral("um número"));
                return Decimal::parse(textoDouble(v), scale);
            },
            [scale](const Decimal &v) { return v.rescaled(scale); },
            [scale](const QString &v) {
                return v.trimmed().isEmpty() ? Decimal { 0, scale } : Decimal::parse(v, scale);
            },
            [scale](const QByteArray &v) {
                const QString t = decodificaTexto(v);
                return t.trimmed().isEmpty() ? Decimal { 0, scale } : Decimal::parse(t, scale);
            },
            [scale](bool v) {
                return Decimal { v ? 1 : 0, 0 }.rescaled(scale);
            },
            [this](const auto &) -> Decimal { naoConverte(toString(), QStringLiteral("um número")); },
        },
        m_v);
}

QDate Value::toDate() const
{
    return std::visit(
        Visitante {
            [](std::monostate) { return QDate(); },
            [](const QDate &v) { return v; },
            [](const QDateTime &v) { return v.date(); },
            [](const QString &v) {
                // Blank text gives an invalid date without throwing; isNullValue depends on this
                // to send blank text to a date parameter as null.
                if (v.trimmed().isEmpty())
                    return QDate();
                QDate d = textoParaData(v);
                // Text not accepted as a plain date gets a second chance as date and time, and the
                // time is then dropped.
                if (!d.isValid())
                    d = textoParaDataHora(v).date();
                if (!d.isValid())
                    naoConverte(v, QStringLiteral("uma data"));
                return d;
            },
            [this](const auto &) -> QDate { naoConverte(toString(), QStringLiteral("uma data")); },
        },
        m_v);
}

// A date becomes the start of its day. A QTime has no date and throws, as do numbers, bools and
// byte arrays.
QDateTime Value::toDateTime() const
{
    return std::visit(
        Visitante {
            [](std::monostate) { return QDateTime(); },
            [](const QDate &v) { return v.isValid() ? v.startOfDay() : QDateTime(); },
            [](const QDateTime &v) { return v; },
            [](const QString &v) {
                if (v.trimmed().isEmpty())
                    return QDateTime();
                const QDateTime dt = textoParaDataHora(v);
                if (!dt.isValid())
                    naoConverte(v, QStringLiteral("uma data e hora"));
                return dt;
            },
            [this](const auto &) -> QDateTime { naoConverte(toString(), QStringLiteral("uma data e hora")); },
        },
        m_v);
}

// Stored bytes come back unchanged. Other types give the UTF-8 form of their text, so a null gives
// an empty array.
QByteArray Value::toBytes() const
{
    if (const auto *b = std::get_if<QByteArray>(&m_v))
        return *b;
    return toString().toUtf8();
}

bool Value::toBool() const
{
    return std::visit(
        Visitante {
            [](std::monostate) { return false; },
            [](bool v) { return v; },
            [](qint64 v) { return v != 0; },
            [](double v) { return v != 0; },
            [](const Decimal &v) { return v.value != 0; },
            [this](const QString &v) {
                // Trimmed and in lower case, so " Sim " matches "sim" in the list below.
                const QString t = v.trimmed().toLower();
                if (t.isEmpty())
                    return false;
                static const QStringList verdade = { QStringLiteral("true"), QStringLiteral("t"),
                    QStringLiteral("s"), QStringLiteral("sim"), QStringLiteral("y"), QStringLiteral("yes") };
                static const QStringList falso = { QStringLiteral("false"), QStringLiteral("f"),
                    QStringLiteral("n"), QStringLiteral("não"), QStringLiteral("nao"), QStringLiteral("no") };
                if (verdade.contains(t))
                    return true;
                if (falso.contains(t))
                    return false;
                try {
                    // Text outside both lists is read as a number with six decimals: "0.5" becomes
                    // 500000 and counts as true, "0" as false.
                    return toDecimal(6).value != 0;
                } catch (const ConversionError &) {
                    // Replaces the message about a number with one about a logical value, which is
                    // what was asked for.
                    naoConverte(v, QStringLiteral("um valor lógico"));
                }
            },
            [](const QByteArray &v) { return Value(decodificaTexto(v)).toBool(); },
            [this](const auto &) -> bool { naoConverte(toString(), QStringLiteral("um valor lógico")); },
        },
        m_v);
}

// Gives -1, 0 or 1. The order of the tests matters: each later rule may assume that the earlier
// ones did not apply.
int Value::compare(const Value &a, const Value &b)
{
    // Nulls sort before other values and are equal to each other.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);

    // Integers, decimals and doubles are compared with one another by value, so 1 equals a decimal
    // 1.00.
    const auto na = comoNumero(a.m_v);
    const auto nb = comoNumero(b.m_v);
    if (na && nb)
        return comparaNumeros(*na, *nb);

    const auto &va = a.m_v;
    const auto &vb = b.m_v;
    if (std::holds_alternative<QString>(va) && std::holds_alternative<QString>(vb))
        return comparaTexto(std::get<QString>(va), std::get<QString>(vb));
    if (std::holds_alternative<bool>(va) && std::holds_alternative<bool>(vb))
        return sinal(std::get<bool>(va), std::get<bool>(vb));
    if (std::holds_alternative<QByteArray>(va) && std::holds_alternative<QByteArray>(vb))
        return sinal(std::get<QByteArray>(va), std::get<QByteArray>(vb));
    if (std::holds_alternative<QTime>(va) && std::holds_alternative<QTime>(vb))
        return sinal(std::get<QTime>(va), std::get<QTime>(vb));
    const bool da = std::holds_alternative<QDate>(va) || std::holds_alternative<QDateTime>(va);
    const bool db = std::holds_alternative<QDate>(vb) || std::holds_alternative<QDateTime>(vb);
    if (da && db) {
        // Two plain dates are compared directly. In a mixed pair the date counts as the start of
        // its day, so 2025-03-07 sorts before 2025-03-07 10:00.
        if (std::holds_alternative<QDate>(va) && std::holds_alternative<QDate>(vb))
            return sinal(std::get<QDate>(va), std::get<QDate>(vb));
        return sinal(a.toDateTime(), b.toDateTime());
    }
    // The remaining mixed pairs are ordered as text: the integer 10 sorts before the text "9"
    // because "1" comes before "9".
    return comparaTexto(a.toString(), b.toString());
}

} // namespace vardel
