#pragma once
// Exact decimal amounts: NUMERIC columns are read this way, never as double.

#include <QString>
#include <QtGlobal>

namespace vardel
{

// An exact decimal amount: value / 10^scale (NUMERIC columns are read this way, never as double).
struct Decimal {
    qint64 value = 0;
    int scale = 0;
    Decimal rescaled(int newScale) const; // rounds half away from zero when the scale shrinks
    bool operator==(const Decimal &o) const;
    // Parses "1234,5", "1.234,50", "1234.5" (regional or point decimal); throws ConversionError.
    static Decimal parse(const QString &texto, int scale = 2);
    // "1234.50": point, no grouping (for statements and logs).
    QString toPlainString() const;
};

// A number typed or stored as text ("1.234,50", "-3", "1234.5") in plain form with a point
// and no grouping ("1234.50", "-3"); the rules of Decimal::parse. Throws ConversionError.
QString numeroSimples(const QString &texto);

} // namespace vardel
