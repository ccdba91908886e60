#pragma once
// The encodings of a hit on its way out.

#include <QByteArray>
#include <QString>

namespace vardel
{

// The query text of a hit as it goes out: each name and value with "%", "&", "=", "#" and "+"
// percent-encoded, the pairs joined by "&", and the whole URL then encoded keeping the
// separators (characters a URL cannot carry become UTF-8 "%XX"; commas stay).
QString codificaValorGA(const QString &valor);
QByteArray codificaUrlGA(const QString &url);

// A header's value without control characters, in UTF-8.
QByteArray valorCabecalhoGA(const QString &valor);

} // namespace vardel
