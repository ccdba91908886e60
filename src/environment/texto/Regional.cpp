#include "environment/texto/Regional.h"

#include "environment/base/Errors.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <array>
#include <limits>

namespace vardel
{

namespace
{

// Bytes 0x80 to 0x9F of Windows-1252. The five bytes that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same code, as
// Windows itself converts them, so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kAlto = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// The Windows-1252 byte of a UTF-16 unit, or -1 when the code page has none.
int byte1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(kAlto.size()); ++i) {
        if (kAlto[i] == c)
            return 0x80 + i;
    }
    return -1;
}

// The regional marks that numbers and dates are written with, looked up again only when the
// default locale changes (QLocale::setDefault): a court file formats two or three values a
// line, and asking QLocale for them costs more than the rest of the line.
struct Marcas {
    QLocale local = QLocale::c();
    bool prontas = false;
    QString sinalNegativo, separadorGrupo, pontoDecimal, separadorData;
};

const Marcas &marcas()
{
    thread_local Marcas m;
    const QLocale atual;
    if (m.prontas && atual == m.local)
        return m;
    m.local = atual;
    m.sinalNegativo = atual.negativeSign();
    m.separadorGrupo = atual.groupSeparator();
    m.pontoDecimal = atual.decimalPoint();
    m.separadorData = QStringLiteral("/");
    for (const QChar c : atual.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && c != QLatin1Char('\'')) {
            m.separadorData = QString(c);
            break;
        }
    }
    m.prontas = true;
    return m;
}

QString formata(const Decimal &valor, int casas, bool agrupado)
{
    const Decimal v = valor.rescaled(casas);
    const Marcas &m = marcas();
    // The digits of |value|, last first, at least one before the point.
    char digitos[24];
    quint64 absoluto = v.value < 0 ? 0 - quint64(v.value) : quint64(v.value);
    int n = 0;
    do {
        digitos[n++] = char('0' + absoluto % 10);
        absoluto /= 10;
    } while (absoluto > 0);
    while (n <= v.scale)
        digitos[n++] = '0';
    const int inteiros = n - v.scale;
    QString r;
    r.reserve(n + 8);
    if (v.value < 0)
        r += m.sinalNegativo;
    for (int i = 0; i < inteiros; ++i) {
        if (agrupado && i > 0 && (inteiros - i) % 3 == 0)
            r += m.separadorGrupo;
        r += QLatin1Char(digitos[n - 1 - i]);
    }
    if (casas > 0) {
        r += m.pontoDecimal;
        for (int i = v.scale - 1; i >= 0; --i)
            r += QLatin1Char(digitos[i]);
    }
    return r;
}

// The date separator of the regional short date ("/" under Brazilian settings).
QString separadorData()
{
    return marcas().separadorData;
}

// Two digits of a number from 0 to 99.
void doisDigitos(QString &r, int n)
{
    r += QLatin1Char(char('0' + n / 10));
    r += QLatin1Char(char('0' + n % 10));
}

} // namespace

QByteArray paraWindows1252(const QString &texto)
{
    QByteArray r(texto.size(), Qt::Uninitialized);
    char *saida = r.data();
    const char16_t *c = reinterpret_cast<const char16_t *>(texto.constData());
    const char16_t *const fim = c + texto.size();
    for (; c < fim; ++c) {
        // A character outside the 16-bit plane (a surrogate pair) is one character: one "?".
        if (QChar::isHighSurrogate(*c) && c + 1 < fim && QChar::isLowSurrogate(c[1])) {
            *saida++ = '?';
            ++c;
            continue;
        }
        const int b = byte1252(*c);
        *saida++ = b < 0 ? '?' : char(b);
    }
    r.truncate(saida - r.constData());
    return r;
}

QString deWindows1252(const QByteArray &bytes)
{
    QString r(bytes.size(), Qt::Uninitialized);
    char16_t *saida = reinterpret_cast<char16_t *>(r.data());
    for (const char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        *saida++ = b >= 0x80 && b < 0xA0 ? kAlto[b - 0x80] : char16_t(b);
    }
    return r;
}

QString decodificaTexto(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        return deWindows1252(bytes);
    // The decoder already drops an initial byte-order mark; make sure of it.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

// The formats read the default locale, which is the system's regional settings unless a
// caller (a test) sets another with QLocale::setDefault.
QString formataDecimal(const Decimal &valor, int casas)
{
    return formata(valor, casas, false);
}

QString formataDecimalAgrupado(const Decimal &valor, int casas)
{
    return formata(valor, casas, true);
}

QString formataData(const QDate &data)
{
    return formataData(data, QStringLiteral("dd/mm/yyyy"));
}

QString formataDataRegional(const QDate &data)
{
    if (!data.isValid())
        return {};
    QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    if (!formato.contains(QLatin1String("yyyy")))
        formato.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale().toString(data, formato);
}

QDate leDataDigitada(const QString &texto)
{
    const QString t = texto.trimmed();
    const QString separadores = QStringLiteral("/") + separadorData();
    const QStringList partes
        = t.split(QRegularExpression(QStringLiteral("[%1]").arg(QRegularExpression::escape(separadores))));
    if (partes.size() != 3)
        return {};
    const auto numero = [](const QString &p, int minimo, int maximo) {
        if (p.size() < minimo || p.size() > maximo)
            return -1;
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
        return p.toInt();
    };
    const int dia = numero(partes[0], 1, 2);
    const int mes = numero(partes[1], 1, 2);
    const int ano = numero(partes[2], 4, 4);
    if (dia < 0 || mes < 0 || ano < 0)
        return {};
    return QDate(ano, mes, dia);
}

QString formataData(const QDate &data, const QString &padrao)
{
    if (!data.isValid())
        return {};
    QString r;
    r.reserve(padrao.size() + 4);
    const qsizetype n = padrao.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = padrao.at(i);
        const QChar minuscula = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted literal text.
            const qsizetype fim = padrao.indexOf(c, i + 1);
            r += padrao.mid(i + 1, (fim < 0 ? n : fim) - i - 1);
            i = fim < 0 ? n : fim + 1;
            continue;
        }
        if (c == QLatin1Char('/')) {
            r += separadorData();
            ++i;
            continue;
        }
        if (minuscula != QLatin1Char('d') && minuscula != QLatin1Char('m') && minuscula != QLatin1Char('y')) {
            r += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && padrao.at(j).toLower() == minuscula)
            ++j;
        const qsizetype repete = j - i;
        i = j;
        if (minuscula == QLatin1Char('d')) {
            if (repete == 1)
                r += QString::number(data.day());
            else if (repete == 2)
                doisDigitos(r, data.day());
            else
                r += QLocale().dayName(
                    data.dayOfWeek(), repete == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (minuscula == QLatin1Char('m')) {
            if (repete == 1)
                r += QString::number(data.month());
            else if (repete == 2)
                doisDigitos(r, data.month());
            else
                r += QLocale().monthName(
                    data.month(), repete == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (data.year() < 0 || data.year() > 9999) {
            if (repete <= 2)
                r += QStringLiteral("%1").arg(data.year() % 100, 2, 10, QLatin1Char('0'));
            else
                r += QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
        } else {
            if (repete > 2)
                doisDigitos(r, data.year() / 100);
            doisDigitos(r, data.year() % 100);
        }
    }
    return r;
}

QString separadorDecimal()
{
    return QLocale().decimalPoint();
}

} // namespace vardel
