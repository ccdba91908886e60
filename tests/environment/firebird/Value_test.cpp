// Conversions and ordering of field values.
#include "environment/base/Errors.h"
#include "environment/firebird/Value.h"

#include "support/QtPrinters.h"
#include <QLocale>

#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Decodes the literal as UTF-8, so "ação" is four characters here and not its six bytes.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Makes Brazilian Portuguese the default locale for one test. QLocale's default belongs to the
// whole process, so without the restore in TearDown it would leak into the tests that run later.
class ValueBrasil : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is a copy of the current default, so it has to be taken
        // before setDefault replaces it.
        m_anterior = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void TearDown() override { QLocale::setDefault(m_anterior); }

private:
    QLocale m_anterior;
};

} // namespace

TEST(ValueConversion, NullGivesEmptyValues)
{
    const Value v;
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(Value(nullptr).isNull());
    EXPECT_EQ(v.toString(), QString());
    EXPECT_EQ(v.toInt(), 0);
    EXPECT_EQ(v.toDouble(), 0.0);
    // The zero still carries the scale asked for: 0 with 2 places.
    EXPECT_EQ(v.toDecimal(2), (Decimal { 0, 2 }));
    EXPECT_FALSE(v.toDate().isValid());
    EXPECT_FALSE(v.toDateTime().isValid());
    EXPECT_TRUE(v.toBytes().isEmpty());
    EXPECT_FALSE(v.toBool());
}

TEST(ValueConversion, ToString)
{
    // Decimal holds an integer and its count of places, so { -5, 2 } is -0.05. Doubles print
    // without an exponent, even 1e20. The bytes E7 and E3 are no valid UTF-8 here and must come
    // out as ç and ã, their Latin-1 codes.
    struct Caso {
        Value valor;
        const char *texto;
    } casos[] = {
        { Value(42), "42" },
        { Value(qint64(-9000000000LL)), "-9000000000" },
        { Value(1234.5), "1234.5" },
        { Value(0.1), "0.1" },
        { Value(1e20), "100000000000000000000" },
        { Value(Decimal { 123450, 2 }), "1234.50" },
        { Value(Decimal { -5, 2 }), "-0.05" },
        { Value(u("ação")), "ação" },
        { Value(QDate(2025, 3, 7)), "2025-03-07" },
        { Value(QTime(8, 5, 0)), "08:05:00" },
        { Value(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 1))), "2025-03-07 14:30:01" },
        { Value(QByteArray("a\xE7\xE3o")), "ação" },
        { Value(true), "True" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(c.valor.toString(), u(c.texto));
    }
}

TEST_F(ValueBrasil, NumbersFromText)
{
    EXPECT_EQ(Value("  123 ").toInt(), 123);
    EXPECT_EQ(Value("-7").toInt(), -7);
    EXPECT_EQ(Value("").toInt(), 0);
    // Halves round away from zero, for doubles and decimals alike: 2.5 gives 3, and both -2.5 and
    // -2.50 give -3.
    EXPECT_EQ(Value(2.5).toInt(), 3);
    EXPECT_EQ(Value(-2.5).toInt(), -3);
    EXPECT_EQ(Value(Decimal { -250, 2 }).toInt(), -3);
    EXPECT_EQ(Value("1.234,56").toDecimal(2), (Decimal { 123456, 2 }));
    // The result has 19 digits, more than a double can hold exactly, so a conversion that went
    // through double would fail here.
    EXPECT_EQ(Value("12345678901234567,89").toDecimal(2).value, 1234567890123456789LL);
    EXPECT_EQ(Value(2.675).toDecimal(2), (Decimal { 268, 2 })); // rounds the 2.675 that is shown
    EXPECT_EQ(Value(qint64(5)).toDecimal(3), (Decimal { 5000, 3 }));
    EXPECT_EQ(Value(Decimal { 12345, 3 }).toDecimal(2), (Decimal { 1235, 2 }));
    EXPECT_DOUBLE_EQ(Value("1.234,5").toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(Value("123456789012345678901234567890").toDouble(), 1.2345678901234568e29);
    EXPECT_DOUBLE_EQ(Value(Decimal { -123450, 2 }).toDouble(), -1234.5);
}

TEST_F(ValueBrasil, TextThatDoesNotConvertThrows)
{
    EXPECT_THROW(Value("12a").toInt(), ConversionError);
    // Text has to be a whole number for toInt, although the double 2.5 above is rounded.
    EXPECT_THROW(Value("1,5").toInt(), ConversionError);
    EXPECT_THROW(Value("abc").toDecimal(), ConversionError);
    EXPECT_THROW(Value("abc").toDouble(), ConversionError);
    EXPECT_THROW(Value("32/13/2025").toDate(), ConversionError);
    EXPECT_THROW(Value("ontem").toDateTime(), ConversionError);
    EXPECT_THROW(Value("talvez").toBool(), ConversionError);
    EXPECT_THROW(Value(QDate(2025, 1, 1)).toInt(), ConversionError);
    EXPECT_THROW(Value(1e300).toInt(), ConversionError);
}

TEST_F(ValueBrasil, DatesFromText)
{
    const QDate d(2025, 3, 7);
    EXPECT_EQ(Value("2025-03-07").toDate(), d);
    EXPECT_EQ(Value("07/03/2025").toDate(), d);
    EXPECT_EQ(Value("7/3/2025").toDate(), d);
    // toDate drops the time part; toDateTime on a plain date fills in midnight.
    EXPECT_EQ(Value("2025-03-07 10:00:00").toDate(), d);
    EXPECT_EQ(Value(QDateTime(d, QTime(23, 59))).toDate(), d);
    EXPECT_EQ(Value(d).toDateTime(), QDateTime(d, QTime(0, 0)));
    EXPECT_EQ(Value("07/03/2025 14:30").toDateTime(), QDateTime(d, QTime(14, 30)));
    EXPECT_EQ(Value("2025-03-07T14:30:01").toDateTime(), QDateTime(d, QTime(14, 30, 1)));
    // Blank text counts as no date and gives an invalid QDate, while other unreadable text throws.
    EXPECT_FALSE(Value("  ").toDate().isValid());
}

TEST(ValueConversion, DateTextsAreDayMonthYearUnderAnyLocale)
{
    // The program's short date is dd/mm/yyyy whatever the regional settings.
    const QLocale anterior;
    // American English puts the month first, so a parser that followed the locale would read 07/03
    // as July 3. The text 03/13/2025 must throw, as there is no month 13, and not be swapped into
    // March 13.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Value("07/03/2025").toDate(), QDate(2025, 3, 7));
    EXPECT_EQ(Value("7/3/2025 14:30").toDateTime(), QDateTime(QDate(2025, 3, 7), QTime(14, 30)));
    EXPECT_THROW(Value("03/13/2025").toDate(), ConversionError);
    QLocale::setDefault(anterior);
}

TEST(ValueConversion, BoolsAndBytes)
{
    // A number other than zero is true, hence "-2"; "0,00" and the empty text are false.
    for (const char *t : { "S", "sim", "True", "1", "-2" })
        EXPECT_TRUE(Value(t).toBool()) << t;
    for (const char *t : { "N", "Não", "false", "0", "0,00", "" })
        EXPECT_FALSE(Value(t).toBool()) << t;
    EXPECT_EQ(Value(u("ação")).toBytes(), QByteArray("a\xC3\xA7\xC3\xA3o"));
    // The explicit length keeps the leading zero byte, at which a plain C string would end.
    EXPECT_EQ(Value(QByteArray("\x00\xFF", 2)).toBytes(), QByteArray("\x00\xFF", 2));
}

TEST(ValueCompare, Ordering)
{
    // Null sorts before everything, even 0 and the empty text. The pair around 9007199254740992
    // (2^53) would be equal as doubles, so integers must be compared exactly. The emoji starts
    // with the UTF-16 unit D83D, which is below FF01, so comparing units would reverse that pair.
    // Text "10" comes before 9 because "1" sorts before "9".
    struct Caso {
        Value a, b;
        int esperado;
    } casos[] = {
        { Value(), Value(), 0 }, { Value(), Value(0), -1 }, { Value(), Value(""), -1 },
        { Value(u("")), Value(), 1 }, { Value(1), Value(2), -1 },
        { Value(10), Value(9), 1 }, // by value, not by text
        { Value(1), Value(Decimal { 100, 2 }), 0 }, { Value(Decimal { 150, 2 }), Value(1.5), 0 },
        { Value(Decimal { 1234567890123456789LL, 2 }), Value(Decimal { 1234567890123456788LL, 2 }), 1 },
        { Value(qint64(9007199254740993LL)), Value(qint64(9007199254740992LL)), 1 },
        { Value(Decimal { -1, 2 }), Value(0), -1 }, { Value("abc"), Value("abd"), -1 },
        { Value("B"), Value("a"), -1 }, // by code point
        { Value(u("é")), Value("z"), 1 },
        { Value(u("\uFF01")), Value(u("😀")), -1 }, // U+FF01 before a character beyond U+FFFF
        { Value("ab"), Value("abc"), -1 }, { Value(QDate(2025, 1, 2)), Value(QDate(2024, 12, 31)), 1 },
        { Value(QDate(2025, 1, 2)), Value(QDateTime(QDate(2025, 1, 2), QTime(0, 0))), 0 },
        { Value(QDate(2025, 1, 2)), Value(QDateTime(QDate(2025, 1, 2), QTime(8, 0))), -1 },
        { Value(false), Value(true), -1 },
        { Value("10"), Value(9), -1 }, // different kinds compare by their text
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.a.toString() + QLatin1String(" <> ") + c.b.toString());
        EXPECT_EQ(Value::compare(c.a, c.b), c.esperado);
        // Swapping the operands must flip the sign, and equal values stay 0.
        EXPECT_EQ(Value::compare(c.b, c.a), -c.esperado);
    }
    EXPECT_TRUE(Value(1) == Value(Decimal { 100, 2 }));
    EXPECT_FALSE(Value() == Value(u("")));
}
