#pragma once
// Court-file encoding and the regional formats of numbers and dates. Formats come from
// the process's regional settings (QLocale::system(); LANG=pt_BR.UTF-8 gives a decimal
// comma and dd/mm/yyyy) except where a court format fixes them.

#include "environment/texto/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace vardel
{

// Windows-1252; a character without a Windows-1252 form becomes "?".
QByteArray paraWindows1252(const QString &texto);
QString deWindows1252(const QByteArray &bytes);
// UTF-8 when the bytes are valid UTF-8 (a UTF-8 byte-order mark is dropped), else Windows-1252.
QString decodificaTexto(const QByteArray &bytes);

// The "0.00" pattern: regional decimal separator, no grouping ("1234,50").
QString formataDecimal(const Decimal &valor, int casas = 2);
// The "#,0.00" pattern: regional separators with grouping ("1.234,50").
QString formataDecimalAgrupado(const Decimal &valor, int casas = 2);
// The program's short date: day, month and four-digit year ("dd/mm/yyyy") in that order
// whatever the regional order, with the regional date separator ("07/03/2025").
QString formataData(const QDate &data);
// The short date as the regional settings order it, with a four-digit year ("03/07/2025"
// in the United States): only for what is written before the program sets its own format.
QString formataDataRegional(const QDate &data);
// A date typed day/month/four-digit year, the day and the month with or without their
// leading zeros ("1/2/2025", "01/02/2025"), separated by "/" or the regional date
// separator. An invalid date when the text is not such a date.
QDate leDataDigitada(const QString &texto);
// Date with an explicit pattern ("dd/mm", "dd/mm/yy", "yyyy-mm-dd"): Delphi-like tokens
// d, dd, m, mm, yy, yyyy, with "/" replaced by the regional date separator.
QString formataData(const QDate &data, const QString &padrao);
// Regional decimal separator (a one-character text).
QString separadorDecimal();

} // namespace vardel
