/*
 * Prepares the text that goes into a hit's URL and headers. Escaping works in two passes:
 * codificaValorGA handles each name and value, then codificaUrlGA handles the joined URL and
 * leaves "%" alone, so escapes from the first pass are not encoded twice.
 */
#include "analytics/CodificacaoGA.h"

namespace vardel
{

QString codificaValorGA(const QString &valor)
{
    QString r;
    r.reserve(valor.size());
    for (QChar c : valor) {
        switch (c.unicode()) {
        // "a&b c" becomes "a%26b c" here; the blank waits for codificaUrlGA, which gives
        // "a%26b%20c".
        case u'%':
            r += QLatin1String("%25");
            break;
        case u'&':
            r += QLatin1String("%26");
            break;
        case u'=':
            r += QLatin1String("%3D");
            break;
        case u'#':
            r += QLatin1String("%23");
            break;
        case u'+':
            r += QLatin1String("%2B");
            break;
        default:
            r += c;
        }
    }
    return r;
}

QByteArray codificaUrlGA(const QString &url)
{
    static const QByteArray mantidos = QByteArrayLiteral("-._~:/?#[]@!$&'()*+,;=%");
    const QByteArray utf8 = url.toUtf8();
    QByteArray r;
    r.reserve(utf8.size());
    for (char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        const bool alfanumerico = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (alfanumerico || (b < 128 && b > 32 && mantidos.contains(ch))) {
            r += ch;
        } else {
            // Works per UTF-8 byte, so "ã" becomes "%C3%A3"; the padding keeps two digits for
            // bytes below 16.
            r += '%';
            r += QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        }
    }
    return r;
}

QByteArray valorCabecalhoGA(const QString &valor)
{
    QString limpo;
    // Dropping CR and LF keeps the value on one header line.
    for (QChar c : valor)
        if (c.unicode() >= 32 && c.unicode() != 127)
            limpo.append(c);
    return limpo.toUtf8();
}

} // namespace vardel
