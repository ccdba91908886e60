#pragma once
// One field value as the data layer carries it between Firebird, the in-memory tables,
// parameters and the exports. Amounts stay exact: NUMERIC/DECIMAL values are Decimal
// (scaled integers), never double.

#include "environment/texto/Regional.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <variant>

namespace vardel
{

enum class FieldType {
    Unknown,
    String, // CHAR / VARCHAR (size = characters)
    SmallInt,
    Integer,
    BigInt,
    Float, // FLOAT / DOUBLE PRECISION
    Numeric, // NUMERIC / DECIMAL with a scale (Decimal)
    Date,
    Time,
    Timestamp,
    Blob, // binary blob (bytes)
    Memo, // text blob
    Boolean,
};

struct FieldDef {
    QString name; // upper-case as the database gives it
    FieldType type = FieldType::Unknown;
    int size = 0; // characters for String, bytes otherwise (0 = not relevant)
    int scale = 0; // decimal places of Numeric
    bool required = false; // NOT NULL
    bool visible = true; // shown to the user and written by the JSON row writer
};

// A date and time of the database's wall clock as a local QDateTime. One that the local zone
// skips (the hour that a change to daylight saving time jumps over, such as the midnight of
// 4 November 2018 in Sao Paulo) has no local time and would be an invalid value: it is kept
// at the offset the zone had a day before, with the date and time as given.
QDateTime dataHoraLocal(const QDate &data, const QTime &hora);

class Value
{
public:
    using Storage = std::variant<std::monostate, qint64, double, Decimal, QString, QDate, QTime, QDateTime,
        QByteArray, bool>;

    Value() = default;
    Value(std::nullptr_t) { }
    Value(int v)
        : m_v(qint64(v))
    {
    }
    Value(qint64 v)
        : m_v(v)
    {
    }
    Value(double v)
        : m_v(v)
    {
    }
    Value(const Decimal &v)
        : m_v(v)
    {
    }
    Value(const QString &v)
        : m_v(v)
    {
    }
    Value(const char *v)
        : m_v(QString::fromUtf8(v))
    {
    }
    Value(const QDate &v)
        : m_v(v)
    {
    }
    Value(const QTime &v)
        : m_v(v)
    {
    }
    Value(const QDateTime &v)
        : m_v(v)
    {
    }
    Value(const QByteArray &v)
        : m_v(v)
    {
    }
    Value(bool v)
        : m_v(v)
    {
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    const Storage &storage() const { return m_v; }

    // Conversions. A null gives the empty value (0, "", invalid date). A text that does
    // not convert raises ConversionError.
    QString toString() const; // numbers in plain form ("1234.5"), dates as yyyy-mm-dd
    qint64 toInt() const;
    double toDouble() const;
    Decimal toDecimal(int scale = 2) const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;
    bool toBool() const;

    // Ordering used by indexes: null before every value; numbers by value, texts by
    // code point, dates by date. Values of different kinds compare by their text.
    static int compare(const Value &a, const Value &b);
    bool operator==(const Value &o) const { return compare(*this, o) == 0 && isNull() == o.isNull(); }

private:
    Storage m_v;
};

} // namespace vardel
