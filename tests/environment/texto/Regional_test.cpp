// Court-file encoding, exact decimals and regional formats.
// The formats read the default locale (the system's regional settings); each test sets the
// locale it relies on, so the results do not depend on the LANG of the machine.
#include "environment/base/Errors.h"
#include "environment/texto/Regional.h"

#include "support/QtPrinters.h"
#include <QLocale>

#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Replaces the process-wide default locale for the lifetime of the object. The destructor puts the
// previous one back, so the locale is also restored when an ASSERT leaves the test early. Scopes
// may be nested: locals are destroyed in reverse order, so each one restores what it found.
class LocaleScope
{
public:
    // A default-constructed QLocale is a copy of the current default, so it has to be taken here,
    // before the body calls setDefault. Taken afterwards, it would hold the new locale and the
    // destructor would restore nothing.
    explicit LocaleScope(const QLocale &l)
        : m_anterior(QLocale())
    {
        QLocale::setDefault(l);
    }
    ~LocaleScope() { QLocale::setDefault(m_anterior); }

private:
    QLocale m_anterior;
};

const QLocale kBrasil(QLocale::Portuguese, QLocale::Brazil);

// The expected texts are UTF-8 literals. Going through fromUtf8 keeps accents, "€" and the emoji
// intact whatever the 8-bit encoding of the machine.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

// Encoding is checked for each row, decoding only where nothing was lost. A character with no
// Windows-1252 byte becomes "?", and "?" cannot be turned back into "Ω" or "→".
TEST(Windows1252, EncodesAndDecodes)
{
    struct Caso {
        const char *texto;
        // The literals spell out the expected bytes. A hex escape takes in every hex digit after
        // it, so "\x93" and "aspas" are separate literals: joined, the "a" would become part of
        // the escape.
        QByteArray bytes;
        // False on the rows where a character was replaced by "?", which skips the decoding check.
        bool voltaIgual;
    } casos[] = {
        { "ação", QByteArray("a\xE7\xE3o"), true },
        { "€ 10", QByteArray("\x80 10"), true },
        { "“aspas” – …",
            QByteArray("\x93"
                       "aspas\x94 \x96 \x85"),
            true },
        { "Šž Ÿ", QByteArray("\x8A\x9E \x9F"), true },
        { "linha\r\nseguinte\r\n", QByteArray("linha\r\nseguinte\r\n"), true },
        { "ÿ", QByteArray("\xFF"), true },
        { "Ω", QByteArray("?"), false },
        { "a→b", QByteArray("a?b"), false },
        { "€😀x", QByteArray("\x80?x"), false }, // one character outside the 16-bit plane, one "?"
        { "", QByteArray(), true },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(paraWindows1252(u(c.texto)), c.bytes);
        if (c.voltaIgual) {
            EXPECT_EQ(deWindows1252(c.bytes), u(c.texto));
        }
    }
}

// Covers the five byte values to which Windows-1252 assigns no character (81, 8D, 8F, 90 and 9D in
// hex). Decoding must give each of them a distinct character that encodes back to the same byte; a
// shared replacement character would lose data when a file is read and written again.
TEST(Windows1252, EveryByteSurvivesARoundTrip)
{
    QByteArray todos;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    // Appending char by char also gets byte 0 into the array, where a C string would stop.
    for (int b = 0; b < 256; ++b)
        todos += char(b);
    EXPECT_EQ(paraWindows1252(deWindows1252(todos)), todos);
}

// UTF-8 is tried first, since bytes such as C3 A7 are also valid Windows-1252 and would come out
// as "Ã§". Windows-1252 is the fallback for input that is not well-formed UTF-8. A leading byte
// order mark is dropped from the result.
TEST(Windows1252, DecodificaTextoPrefersUtf8)
{
    EXPECT_EQ(decodificaTexto(QByteArray("a\xC3\xA7\xC3\xA3o")), u("ação"));
    EXPECT_EQ(decodificaTexto(QByteArray("\xEF\xBB\xBFSIM")), u("SIM"));
    EXPECT_EQ(decodificaTexto(QByteArray("a\xE7\xE3o")), u("ação")); // not UTF-8: Windows-1252
    // 80 hex is a continuation byte in UTF-8 and cannot stand alone, so this single byte takes the
    // fallback, where it is the euro sign.
    EXPECT_EQ(decodificaTexto(QByteArray("\x80")), u("€"));
    EXPECT_EQ(decodificaTexto(QByteArray()), QString());
}

// A Decimal is an integer and a count of decimal places: "1234,5" at scale 2 is 123450. Comma and
// point are both accepted. When both occur, the last one is the decimal mark, so "1.234,50" and
// "1,234.50" give the same value; a mark repeated between groups of three digits, as in
// "1.234.567", only groups.
TEST(Decimal, Parse)
{
    struct Caso {
        const char *texto;
        int scale;
        qint64 value;
    } casos[] = {
        { "1234,5", 2, 123450 },
        { "1.234,50", 2, 123450 },
        { "1234.5", 2, 123450 },
        { "1,234.50", 2, 123450 },
        { "1.234.567", 2, 123456700 },
        { "-3", 2, -300 },
        { "+3", 0, 3 },
        { "  -1.234,56  ", 2, -123456 },
        { ",5", 2, 50 },
        { "0", 2, 0 },
        { "-0,00", 2, 0 },
        { "2,675", 2, 268 }, // half away from zero
        { "2,674999", 2, 267 },
        { "-2,675", 2, -268 },
        { "-2,665", 2, -267 },
        { "0,005", 2, 1 },
        { "0,0049", 2, 0 },
        { "12345678901234567,89", 2, 1234567890123456789LL }, // beyond double precision
        { "-92233720368547758,08", 2, std::numeric_limits<qint64>::min() },
        { "9,99", 0, 10 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const Decimal d = Decimal::parse(u(c.texto), c.scale);
        // Value and scale are compared one by one because the == of Decimal treats 1.5 and 1.50 as
        // equal and would not notice a wrong scale.
        EXPECT_EQ(d.value, c.value);
        EXPECT_EQ(d.scale, c.scale);
    }
}

// Spaces are accepted around the number but not inside it, and repeated marks must separate groups
// of three digits, so "1.234.5" fails. "92233720368547758,08" at two places is
// 9223372036854775808, one more than a qint64 holds, while its negative is accepted by the Parse
// test. The last text is an Arabic-Indic digit: only 0 to 9 count.
TEST(Decimal, ParseRejectsGarbage)
{
    for (const char *texto : { "", "   ", "-", "abc", "12a", "1 234", "1,2,3", "1.2.3", "1.23,4.5", "1e5",
             "--1", "1.234.5", "92233720368547758,08", "1234,5 R$", "٣" }) {
        SCOPED_TRACE(texto);
        EXPECT_THROW(Decimal::parse(u(texto)), ConversionError);
    }
}

// Going from 3 places to 2, 12345 (12.345) becomes 1235 and -12345 becomes -1235, so the sign does
// not change the size of the result. The two limit rows need rounding that neither adds half a
// unit to the maximum nor negates the minimum, as both would overflow.
TEST(Decimal, RescaledRoundsHalfAwayFromZero)
{
    struct Caso {
        Decimal de;
        int escala;
        qint64 value;
    } casos[] = {
        { { 12345, 3 }, 2, 1235 },
        { { -12345, 3 }, 2, -1235 },
        { { 12344, 3 }, 2, 1234 },
        { { -12344, 3 }, 2, -1234 },
        { { 5, 1 }, 0, 1 },
        { { -5, 1 }, 0, -1 },
        { { 4, 1 }, 0, 0 },
        { { 15, 0 }, 2, 1500 },
        { { std::numeric_limits<qint64>::max(), 2 }, 0, 92233720368547758LL },
        { { std::numeric_limits<qint64>::min(), 2 }, 0, -92233720368547758LL },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.de.toPlainString());
        EXPECT_EQ(c.de.rescaled(c.escala).value, c.value);
        EXPECT_EQ(c.de.rescaled(c.escala).scale, c.escala);
    }
    // Two more places multiply the value by 100, which here passes the qint64 limit; the result
    // has to be an exception and not a wrapped number. The extra parentheses keep the preprocessor
    // from splitting the macro argument at the comma inside the braces.
    EXPECT_THROW((Decimal { std::numeric_limits<qint64>::max() / 10, 0 }.rescaled(2)), ConversionError);
}

// Equality is numeric: 15 at scale 1 and 150 at scale 2 are both 1.5, and zero equals zero at any
// scale. The last row makes sure the sign takes part.
TEST(Decimal, EqualityIgnoresTrailingZeros)
{
    EXPECT_EQ((Decimal { 15, 1 }), (Decimal { 150, 2 }));
    EXPECT_EQ((Decimal { 0, 0 }), (Decimal { 0, 4 }));
    EXPECT_FALSE((Decimal { 15, 1 }) == (Decimal { 151, 2 }));
    EXPECT_FALSE((Decimal { 15, 1 }) == (Decimal { -15, 1 }));
}

// toPlainString uses a point and the value's own scale, whatever the locale. The two formata
// functions round to the requested places and use the marks of the locale: 12345 at scale 3 is
// "12.345" plain but "12,35" with two places. The row of 5 at scale 2 needs zeros put in to reach
// "0,05".
TEST(Decimal, Formats)
{
    LocaleScope brasil(kBrasil);
    struct Caso {
        Decimal valor;
        int casas;
        const char *plano, *simples, *agrupado;
    } casos[] = {
        { { 123450, 2 }, 2, "1234.50", "1234,50", "1.234,50" },
        { { -123450, 2 }, 2, "-1234.50", "-1234,50", "-1.234,50" },
        { { 5, 2 }, 2, "0.05", "0,05", "0,05" },
        { { -5, 2 }, 2, "-0.05", "-0,05", "-0,05" },
        { { 0, 2 }, 2, "0.00", "0,00", "0,00" },
        { { 12345, 3 }, 2, "12.345", "12,35", "12,35" },
        { { 100, 0 }, 2, "100", "100,00", "100,00" },
        { { 999, 0 }, 2, "999", "999,00", "999,00" },
        { { 1234567890123456789LL, 2 }, 2, "12345678901234567.89", "12345678901234567,89",
            "12.345.678.901.234.567,89" },
        { { -123456, 2 }, 0, "-1234.56", "-1235", "-1.235" },
        { { std::numeric_limits<qint64>::min(), 2 }, 2, "-92233720368547758.08", "-92233720368547758,08",
            "-92.233.720.368.547.758,08" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.plano);
        EXPECT_EQ(c.valor.toPlainString(), u(c.plano));
        EXPECT_EQ(formataDecimal(c.valor, c.casas), u(c.simples));
        EXPECT_EQ(formataDecimalAgrupado(c.valor, c.casas), u(c.agrupado));
    }
    // Called without a number of places, the formatting gives two.
    EXPECT_EQ(formataDecimal(Decimal::parse(u("1234,5"))), u("1234,50"));
    EXPECT_EQ(separadorDecimal(), u(","));
}

TEST(Decimal, FormatsFollowTheRegionalSettings)
{
    LocaleScope eua(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formataDecimal(Decimal { 123450, 2 }), u("1234.50"));
    EXPECT_EQ(formataDecimalAgrupado(Decimal { 123450, 2 }), u("1,234.50"));
    EXPECT_EQ(separadorDecimal(), u("."));
}

// The German short format has a two-digit year, but the result must still show 2025 in full. An
// invalid date gives an empty text and no error.
TEST(Datas, RegionalShortDateHasFourDigitYear)
{
    const QDate d(2025, 3, 7);
    {
        LocaleScope brasil(kBrasil);
        EXPECT_EQ(formataData(d), u("07/03/2025"));
    }
    {
        LocaleScope alemanha(QLocale(QLocale::German, QLocale::Germany)); // "dd.MM.yy"
        EXPECT_EQ(formataData(d), u("07.03.2025"));
    }
    EXPECT_EQ(formataData(QDate()), QString());
}

// In a pattern, "/" stands for the date separator of the locale, so "dd/mm" gives "07.03" in
// German, while "-" is copied as it is. Letters count in either case, "mm" is the month, quoted
// text is literal and "mmmm" is the month name in the language of the locale.
TEST(Datas, Patterns)
{
    const QDate d(2025, 3, 7);
    struct Caso {
        const char *padrao, *brasil, *alemanha;
    } casos[] = {
        { "dd/mm/yyyy", "07/03/2025", "07.03.2025" },
        { "dd/mm", "07/03", "07.03" },
        { "dd/mm/yy", "07/03/25", "07.03.25" },
        { "yyyy-mm-dd", "2025-03-07", "2025-03-07" },
        { "d/m/yyyy", "7/3/2025", "7.3.2025" },
        { "ddmmyyyy", "07032025", "07032025" },
        { "mm/yyyy", "03/2025", "03.2025" },
        { "DD/MM/YYYY", "07/03/2025", "07.03.2025" },
        { "'dia' dd", "dia 07", "dia 07" },
        { "mmmm", "março", "März" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.padrao);
        {
            LocaleScope brasil(kBrasil);
            EXPECT_EQ(formataData(d, u(c.padrao)), u(c.brasil));
        }
        {
            LocaleScope alemanha(QLocale(QLocale::German, QLocale::Germany));
            EXPECT_EQ(formataData(d, u(c.padrao)), u(c.alemanha));
        }
    }
    // Stays in force to the end of the test, so the remaining expectations can use "/".
    LocaleScope brasil(kBrasil);
    EXPECT_EQ(formataData(QDate(2024, 12, 31), u("d/m/yy")), u("31/12/24"));
    EXPECT_EQ(formataData(QDate(2005, 1, 1), u("yy")), u("05"));
    // Years of fewer than four digits keep their zeros.
    EXPECT_EQ(formataData(QDate(987, 1, 2), u("dd/mm/yyyy")), u("02/01/0987"));
    EXPECT_EQ(formataData(QDate(987, 1, 2), u("yy")), u("87"));
    EXPECT_EQ(formataData(QDate(9, 11, 30), u("yyyy-mm-dd")), u("0009-11-30"));
}

// Every value is written with the marks of the locale in force when it is written: a change
// of the default locale, and a change back, is seen by the very next value.
TEST(Datas, EveryValueFollowsTheLocaleInForce)
{
    // Brazil and Germany come back after the United States, so a separator or mark remembered from
    // an earlier locale would show up as a wrong text.
    const struct {
        QLocale local;
        const char *data, *valor;
    } casos[] = {
        { kBrasil, "03/07/2025", "-1.234,50" },
        { QLocale(QLocale::German, QLocale::Germany), "03.07.2025", "-1.234,50" },
        { QLocale(QLocale::English, QLocale::UnitedStates), "03/07/2025", "-1,234.50" },
        { kBrasil, "03/07/2025", "-1.234,50" },
        { QLocale(QLocale::German, QLocale::Germany), "03.07.2025", "-1.234,50" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.local.name().toStdString());
        LocaleScope local(c.local);
        EXPECT_EQ(formataData(QDate(2025, 7, 3)), u(c.data));
        EXPECT_EQ(formataDecimalAgrupado(Decimal { -123450, 2 }), u(c.valor));
    }
}

TEST(Datas, ProcessRegionalSettings)
{
    // ctest runs the tests with LANG=pt_BR.UTF-8: the system locale is the Brazilian one.
    if (QLocale::system().name() != QLatin1String("pt_BR"))
        GTEST_SKIP() << "LANG is not pt_BR.UTF-8";
    // The system locale is made the default explicitly, so that an earlier setDefault cannot
    // decide the result.
    LocaleScope sistema(QLocale::system());
    EXPECT_EQ(formataData(QDate(2025, 3, 7)), u("07/03/2025"));
    EXPECT_EQ(formataDecimal(Decimal { -123450, 2 }), u("-1234,50"));
}

// formataData keeps the order day, month, year and takes only the separator from the locale,
// whereas formataDataRegional also follows the regional order. For 3 July 2025 in the United
// States that gives "03/07/2025" against "7/3/2025".
TEST(Datas, ProgramShortDateIsDayMonthYearWhateverTheLocale)
{
    const QDate d(2025, 7, 3);
    const struct {
        QLocale local;
        const char *programa, *regional;
    } casos[] = {
        { kBrasil, "03/07/2025", "03/07/2025" },
        { QLocale(QLocale::English, QLocale::UnitedStates), "03/07/2025", "7/3/2025" },
        { QLocale(QLocale::German, QLocale::Germany), "03.07.2025", "03.07.2025" },
        { QLocale(QLocale::Japanese, QLocale::Japan), "03/07/2025", "2025/07/03" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.local.name().toStdString());
        LocaleScope local(c.local);
        EXPECT_EQ(formataData(d), u(c.programa));
        EXPECT_EQ(formataDataRegional(d), u(c.regional));
        // Numbers keep following the regional settings.
        EXPECT_EQ(formataDecimal(Decimal { 123450, 2 }),
            c.local.decimalPoint() == u(",") ? u("1234,50") : u("1234.50"));
    }
}

// Day and month take one or two digits, the year exactly four, and spaces around the date are
// ignored. Refused input, such as 29 February of a common year, gives an invalid QDate and no
// exception; two invalid dates compare equal, so the same check serves both kinds of row.
TEST(Datas, TypedDateWithOrWithoutLeadingZeros)
{
    const struct {
        const char *texto;
        QDate data; // invalid: refused
    } casos[] = {
        { "1/2/2025", QDate(2025, 2, 1) },
        { "01/02/2025", QDate(2025, 2, 1) },
        { "9/12/2025", QDate(2025, 12, 9) },
        { " 31/1/2025 ", QDate(2025, 1, 31) },
        { "29/2/2024", QDate(2024, 2, 29) },
        { "29/2/2025", QDate() },
        { "1/13/2025", QDate() },
        { "1/2/25", QDate() },
        { "1/2/20255", QDate() },
        { "001/2/2025", QDate() },
        { "1//2025", QDate() },
        { "", QDate() },
        { "+1/2/2025", QDate() },
        { "1/2/2025/", QDate() },
    };
    LocaleScope brasil(kBrasil);
    for (const auto &c : casos)
        EXPECT_EQ(leDataDigitada(u(c.texto)), c.data) << c.texto;
    // Nested inside the Brazilian scope. Under a locale whose separator is ".", a date typed with
    // "/" is still read.
    LocaleScope alemanha(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(leDataDigitada(u("1.2.2025")), QDate(2025, 2, 1));
    EXPECT_EQ(leDataDigitada(u("1/2/2025")), QDate(2025, 2, 1));
}
