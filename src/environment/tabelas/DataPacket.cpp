/*
 * Turns rows of typed fields into an XML data packet and reads such packets back. The writer puts
 * the field definitions first and then one ROW per row, whose attributes hold the values that are
 * not null. The reader makes a single pass, so it needs the definitions before the rows: they tell
 * it which column an attribute belongs to and how to parse its text. On the way it folds rows
 * marked with an edit state into the rows as they finally stand. The two directions mirror each
 * other (typeName() with fieldKind(), valueText() with parseValue()), so a change to one side
 * needs its counterpart on the other. A malformed packet raises a DatabaseError.
 */
#include "environment/tabelas/DataPacket.h"

#include "environment/base/Errors.h"
#include "environment/firebird/Value.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace vardel
{

namespace
{

// Returns the error instead of throwing it, so that each caller writes its own throw and the flow
// visibly ends there.
DatabaseError invalido(const QString &detalhe)
{
    return DatabaseError(QStringLiteral("Pacote de dados inválido: ") + detalhe);
}

// What a FIELD element says about its encoding, including what FieldDef has no place for. The
// reader keeps one per field, at the same index as the field.
struct Kind {
    FieldType type = FieldType::String;
    bool wideText = false; // bin.hex SUBTYPE="WideText"
    bool uni = false; // string.uni
};

// Each name given here must be one that fieldKind() accepts. Blob and Memo share "bin.hex", so
// only the SUBTYPE attribute tells them apart; Unknown goes out as "string" and therefore comes
// back as String.
QString typeName(FieldType t)
{
    switch (t) {
    case FieldType::SmallInt:
        return QStringLiteral("i2");
    case FieldType::Integer:
        return QStringLiteral("i4");
    case FieldType::BigInt:
        return QStringLiteral("i8");
    case FieldType::Float:
        return QStringLiteral("r8");
    case FieldType::Numeric:
        return QStringLiteral("fixed");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Time:
        return QStringLiteral("time");
    case FieldType::Timestamp:
        return QStringLiteral("dateTime");
    case FieldType::Blob:
    case FieldType::Memo:
        return QStringLiteral("bin.hex");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::String:
    case FieldType::Unknown:
        break;
    }
    return QStringLiteral("string");
}

// The three digits of milliseconds follow the seconds with no point between them: 14:05:09 and 7
// ms gives "14:05:09007". parseTime() relies on the first eight characters being the time to the
// second.
QString timeText(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"))
        + QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
}

// A text that its Windows-1252 bytes give back as the reader decodes them: not when it holds
// characters Windows-1252 lacks, nor when those bytes happen to be UTF-8 ("Ã©" would read as "é").
bool cabeEmTexto1252(const QString &texto)
{
    return decodificaTexto(paraWindows1252(texto)) == texto;
}

// Two bytes per UTF-16 unit, low byte first whatever the machine: U+00E9 gives E9 00. A character
// outside the basic plane takes two units, so four bytes.
QByteArray utf16(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size() * 2);
    for (QChar c : texto) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The text must be one that parseValue() reads back for the same field type. The caller skips null
// values, so v holds something here; wideText matters for Memo only and must agree with the
// SUBTYPE written for the column.
QString valueText(const FieldDef &f, const Value &v, bool wideText)
{
    const auto &s = v.storage();
    switch (f.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        return QString::number(v.toInt());
    case FieldType::Float:
        // The shortest digits that read back as the same double, so 0.1 goes out as "0.1" and
        // loses nothing.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Numeric:
        // Converted at the field's scale, the same one that the DECIMALS attribute announces to
        // the reader.
        return v.toDecimal(f.scale).toPlainString();
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::Time: {
        // The value of a Time field may be held as a plain time or as a date with a time, so the
        // storage is looked at before converting; of a date-time only the time part is written.
        QTime t;
        if (const auto *p = std::get_if<QTime>(&s))
            t = *p;
        else
            t = v.toDateTime().time();
        return timeText(t);
    }
    case FieldType::Timestamp: {
        const QDateTime dt = v.toDateTime();
        return dt.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('T') + timeText(dt.time());
    }
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Blob:
        // Base64, although the field type is called "bin.hex"; parseValue() decodes it the same
        // way.
        return QString::fromLatin1(v.toBytes().toBase64());
    case FieldType::Memo:
        if (wideText)
            return QString::fromLatin1(utf16(v.toString()).toBase64());
        return QString::fromLatin1(paraWindows1252(v.toString()).toBase64());
    case FieldType::String:
    case FieldType::Unknown:
        break;
    }
    return v.toString();
}

// The writer's text with every character beyond ASCII as a character reference.
QByteArray asciiOnly(const QString &xml)
{
    // Only attribute values can hold characters beyond ASCII, because the element names are fixed
    // and atributosDosCampos() gives ASCII attribute names. That matters: a character reference is
    // valid in a value but not in a name. The result reads the same as UTF-8 or as Windows-1252.
    QByteArray out;
    out.reserve(xml.size() + 64);
    const int n = int(xml.size());
    for (int i = 0; i < n; ++i) {
        const char16_t c = xml[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        // A surrogate pair has to become one reference to the whole character, and the extra step
        // of i skips its second half. U+1F600 is held as D83D DE00 and goes out as "&#128512;".
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(xml[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(c, xml[i + 1].unicode());
            ++i;
        }
        out.append("&#").append(QByteArray::number(quint32(cp))).append(';');
    }
    return out;
}

// Whether a field name can be its rows' attribute as it is: a plain ASCII XML name, and not
// the attribute that carries a row's state.
bool nomeDeAtributo(const QString &nome)
{
    if (nome.isEmpty() || nome.compare(QLatin1String("RowState"), Qt::CaseInsensitive) == 0)
        return false;
    for (qsizetype i = 0; i < nome.size(); ++i) {
        const char16_t c = nome[i].unicode();
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool resto = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        // Digits, hyphen and point are allowed after the first character only: "VIA2" passes,
        // "2VIA" does not.
        if (!letra && (i == 0 || !resto))
            return false;
    }
    return true;
}

// The attribute of each field in the rows: its name when that is a plain XML name not taken
// by another field (letter case aside, as the reader matches them), else a name made of it
// (other characters as "_") and a number. The packet then gives the field's name in
// "fieldname".
QStringList atributosDosCampos(const QList<FieldDef> &fields)
{
    // Two passes, so that the names usable as they are get claimed first and a made-up name can
    // never take one that belongs to a later field. usados holds upper-case names, since two
    // attributes differing only in letter case would be the same column to the reader.
    QStringList atributos(fields.size());
    QSet<QString> usados;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString &nome = fields[i].name;
        if (nomeDeAtributo(nome) && !usados.contains(nome.toUpper())) {
            atributos[i] = nome;
            usados.insert(nome.toUpper());
        }
    }
    // Fields "NOME", "nome" and "VALOR R$" end as "NOME", "nome_1" and "VALOR_R__1": the second
    // clashes with the first, and the third has its space and "$" replaced before the number is
    // added.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!atributos[i].isEmpty())
            continue;
        QString base;
        for (QChar c : fields[i].name)
            base += c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.')
                ? c
                : u'_';
        // A name cannot start with a digit, hyphen or point, nor be empty: "13º" becomes "13_",
        // then "_13_", and is written as "_13__1".
        if (base.isEmpty() || !nomeDeAtributo(base.left(1)))
            base.prepend(u'_');
        // Ends at the first free number, because usados holds finitely many names.
        for (int n = 1;; ++n) {
            const QString candidato = base + u'_' + QString::number(n);
            if (!usados.contains(candidato.toUpper())) {
                atributos[i] = candidato;
                usados.insert(candidato.toUpper());
                break;
            }
        }
    }
    return atributos;
}

// Spaces around the number are accepted; empty text or any other character leaves ok false.
qint64 parseInt(const QString &s, bool &ok)
{
    return s.trimmed().toLongLong(&ok);
}

// Keeps the two failures apart, so that parseValue() can report the decimal limit instead of a
// plain bad value.
enum class LeituraDecimal { Lido, NaoNumero, ForaDoLimite };

// "1234.50", "-0.5", "12": the packet's decimal form (point, no grouping), rounded half away
// from zero to the field's scale. An amount the field's type cannot hold at that scale is an
// error of the packet, never a number wrapped around.
LeituraDecimal parseDecimal(const QString &text, int scale, Decimal &out)
{
    // The sign is taken off first so that what remains can be checked as digits only; a second
    // sign is then refused like any other stray character.
    QString t = text.trimmed();
    QString sinal;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sinal = t.left(1);
        t.remove(0, 1);
    }
    const qsizetype ponto = t.indexOf(u'.');
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    const QString frac = ponto < 0 ? QString() : t.mid(ponto + 1);
    // Refuses "", "-" and ".", while one side alone is enough: ".5" is read as "0.5" and "5." as
    // "5".
    if (inteira.isEmpty() && frac.isEmpty())
        return LeituraDecimal::NaoNumero;
    // A second point ends up in frac and fails here, as do grouping and exponents: "1.2.3",
    // "1,234.50" and "1e5" are all NaoNumero.
    for (QChar c : inteira + frac)
        if (c < u'0' || c > u'9')
            return LeituraDecimal::NaoNumero;
    // The text is known to be plain digits by now, so a ConversionError is taken to mean that the
    // amount does not fit at this scale.
    try {
        out = Decimal::parse(sinal + (inteira.isEmpty() ? QStringLiteral("0") : inteira)
                + (frac.isEmpty() ? QString() : u'.' + frac),
            scale);
    } catch (const ConversionError &) {
        return LeituraDecimal::ForaDoLimite;
    }
    return LeituraDecimal::Lido;
}

// Reads what timeText() writes, and also a point before the milliseconds: "14:05:09007" and
// "14:05:09.007" both give 7 ms. On failure out is left as it was.
bool parseTime(const QString &s, QTime &out)
{
    const QString t = s.trimmed();
    QTime r = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
    if (!r.isValid())
        return false;
    // Digits after the third are dropped, and a remainder that is not a number is ignored, leaving
    // the time at the whole second.
    if (t.size() > 8) {
        bool ok = false;
        const int ms = t.mid(8).remove(u'.').left(3).toInt(&ok);
        if (ok)
            r = r.addMSecs(ms);
    }
    out = r;
    return true;
}

// The inverse of valueText(). Numbers, dates, times and booleans that cannot be read raise an
// error naming the value and the field; binary contents and strings are taken without a check.
Value parseValue(const FieldDef &f, const Kind &k, const QString &text)
{
    bool ok = true;
    const auto erro = [&] { return invalido(QStringLiteral("valor '%1' do campo '%2'").arg(text, f.name)); };
    switch (f.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: {
        const qint64 v = parseInt(text, ok);
        if (!ok)
            throw erro();
        return Value(v);
    }
    case FieldType::Float: {
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw erro();
        return Value(d);
    }
    case FieldType::Numeric: {
        Decimal d;
        switch (parseDecimal(text, f.scale, d)) {
        case LeituraDecimal::Lido:
            return Value(d);
        case LeituraDecimal::ForaDoLimite:
            throw invalido(QStringLiteral("valor '%1' do campo '%2' fora do limite de %3 casas decimais")
                               .arg(text.trimmed(), f.name)
                               .arg(f.scale));
        // Leaves the inner switch only, so control reaches the general error below it.
        case LeituraDecimal::NaoNumero:
            break;
        }
        throw erro();
    }
    case FieldType::Date: {
        // Only the first eight characters count, so a text that goes on with a time still gives
        // its date.
        const QDate d = QDate::fromString(text.trimmed().left(8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            throw erro();
        return Value(d);
    }
    case FieldType::Time: {
        QTime t;
        if (!parseTime(text, t))
            throw erro();
        return Value(t);
    }
    case FieldType::Timestamp: {
        const QString t = text.trimmed();
        const QDate d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            throw erro();
        // A text with no more than the date and its separator means midnight. Otherwise the time
        // starts at position 9, past the eight digits and the "T": "20250131T14:05:09007".
        QTime tm(0, 0);
        if (t.size() > 9 && !parseTime(t.mid(9), tm))
            throw erro();
        return Value(dataHoraLocal(d, tm));
    }
    case FieldType::Boolean: {
        const QString u = text.trimmed().toUpper();
        if (u == u"TRUE" || u == u"1" || u == u"T")
            return Value(true);
        if (u == u"FALSE" || u == u"0" || u == u"F")
            return Value(false);
        throw erro();
    }
    case FieldType::Blob:
        // Characters outside the Base64 alphabet are skipped by the decoder and raise nothing.
        return Value(QByteArray::fromBase64(text.toLatin1()));
    case FieldType::Memo: {
        const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
        // The length is in 16-bit units, half the bytes, so an odd last byte is dropped.
        if (k.wideText)
            return Value(
                QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2));
        // The same decoding that cabeEmTexto1252() tries out before the writer settles for "Text";
        // the two must stay the same for texts to survive the round trip.
        return Value(decodificaTexto(bytes));
    }
    case FieldType::String:
    case FieldType::Unknown:
        break;
    }
    // Strings are not trimmed, unlike the numbers and dates above, because their spaces are part
    // of the value.
    return Value(text);
}

// Accepts more type names than typeName() writes, bringing several widths down to one field type.
// Names are matched in exact letter case. Returns false for an unknown one, with k back at its
// defaults; the reader turns that into an error.
bool fieldKind(const QString &fieldtype, const QString &subtype, Kind &k)
{
    const QString t = fieldtype.trimmed();
    k = Kind();
    if (t == u"string")
        k.type = FieldType::String;
    else if (t == u"string.uni") {
        k.type = FieldType::String;
        k.uni = true;
    } else if (t == u"i1" || t == u"ui1" || t == u"i2" || t == u"ui2")
        k.type = FieldType::SmallInt;
    else if (t == u"i4" || t == u"ui4")
        k.type = FieldType::Integer;
    else if (t == u"i8" || t == u"ui8")
        k.type = FieldType::BigInt;
    else if (t == u"r4" || t == u"r8" || t == u"r10")
        k.type = FieldType::Float;
    else if (t == u"fixed" || t == u"fixedFMT")
        k.type = FieldType::Numeric;
    else if (t == u"boolean")
        k.type = FieldType::Boolean;
    else if (t == u"date")
        k.type = FieldType::Date;
    else if (t == u"time")
        k.type = FieldType::Time;
    else if (t == u"dateTime" || t == u"SQLdateTime")
        k.type = FieldType::Timestamp;
    else if (t == u"bin.hex") {
        // SUBTYPE counts for "bin.hex" alone. One that is missing or not listed gives a Blob,
        // whose bytes are kept without decoding them as text.
        if (subtype == u"Text" || subtype == u"FmtMemo" || subtype == u"HMemo")
            k.type = FieldType::Memo;
        else if (subtype == u"WideText" || subtype == u"WideMemo") {
            k.type = FieldType::Memo;
            k.wideText = true;
        } else
            k.type = FieldType::Blob;
    } else {
        return false;
    }
    return true;
}

} // namespace

// Each row must hold at least one value per field, in the order of fields, since the values are
// picked by index with no check on the size.
QByteArray writeDataPacket(const QList<FieldDef> &fields, const std::vector<const std::vector<Value> *> &rows)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(false);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    // Text contents go in Windows-1252 ("Text") unless one of the column's values would not
    // come back from it: then the column's contents go in UTF-16 ("WideText").
    std::vector<bool> largos(size_t(fields.size()), false);
    // The encoding is declared once per column, in a FIELD element that precedes the rows, so the
    // values have to be scanned beforehand. Nulls do not count, and the first value that does not
    // fit settles the column.
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].type != FieldType::Memo)
            continue;
        for (const auto *row : rows) {
            const Value &v = (*row)[size_t(i)];
            if (!v.isNull() && !cabeEmTexto1252(v.toString())) {
                largos[size_t(i)] = true;
                break;
            }
        }
    }
    // The same list serves the FIELD elements and the rows, which is what ties each value to its
    // definition.
    const QStringList atributos = atributosDosCampos(fields);
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef &f = fields[i];
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), atributos[i]);
        if (atributos[i] != f.name)
            w.writeAttribute(QStringLiteral("fieldname"), f.name);
        w.writeAttribute(QStringLiteral("fieldtype"), typeName(f.type));
        if (f.required)
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (f.type == FieldType::Blob)
            w.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Binary"));
        if (f.type == FieldType::Memo)
            w.writeAttribute(QStringLiteral("SUBTYPE"),
                largos[size_t(i)] ? QStringLiteral("WideText") : QStringLiteral("Text"));
        if (f.type == FieldType::Numeric) {
            // The reader takes the scale from here; without it the scale would be 0 and 12.34
            // would be rounded to 12.
            w.writeAttribute(QStringLiteral("DECIMALS"), QString::number(f.scale));
            w.writeAttribute(QStringLiteral("WIDTH"), QStringLiteral("18"));
        }
        if (f.type == FieldType::String || f.type == FieldType::Unknown) {
            // A field with no size of its own gets the length of its longest text, and at least 1,
            // also when there are no rows.
            int largura = f.size;
            if (largura <= 0) {
                largura = 1;
                for (const auto *row : rows)
                    largura = std::max(largura, int((*row)[size_t(i)].toString().size()));
            }
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(largura));
        }
    }
    w.writeEndElement(); // FIELDS
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (const auto *row : rows) {
        w.writeEmptyElement(QStringLiteral("ROW"));
        for (int i = 0; i < fields.size(); ++i) {
            const Value &v = (*row)[size_t(i)];
            // A null is told by the attribute being absent. An empty text is still written, as an
            // empty attribute, so the two stay distinct.
            if (v.isNull())
                continue;
            w.writeAttribute(atributos[i], valueText(fields[i], v, largos[size_t(i)]));
        }
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    // The declaration names no encoding, which the ASCII-only body makes harmless.
    return QByteArrayLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>") + asciiOnly(xml);
}

// Returns the fields and the rows as they stand after the recorded edits. Nothing partial comes
// back: any error throws and the packet built so far is dropped.
DataPacket readDataPacket(const QByteArray &bytes)
{
    // the declaration decides UTF-8; otherwise valid UTF-8 is UTF-8 and anything else Windows-1252
    QString text;
    // Stays -1 when there is no declaration or it is never closed; the text is then decoded by its
    // bytes alone and nothing is cut off. Lower-casing the declaration lets "UTF-8" match as well.
    const int fimDecl = bytes.startsWith("<?xml") ? int(bytes.indexOf("?>")) : -1;
    const QByteArray decl = fimDecl > 0 ? bytes.left(fimDecl).toLower() : QByteArray();
    if (decl.contains("encoding=\"utf-8\"") || decl.contains("encoding='utf-8'"))
        text = QString::fromUtf8(bytes);
    else
        text = decodificaTexto(bytes);
    if (fimDecl > 0) {
        // the text is decoded already: drop the declaration so that its encoding is not applied again
        const int fim = int(text.indexOf(QStringLiteral("?>")));
        if (fim > 0)
            text.remove(0, fim + 2);
    }

    DataPacket p;
    // kinds runs parallel to p.fields, and porNome gives the position in both from the upper-cased
    // attribute name.
    std::vector<Kind> kinds;
    QHash<QString, int> porNome;
    bool achouPacote = false, achouCampos = false;
    // every row holds one value per field: a field after the first row would leave the rows
    // before it short
    bool achouLinha = false;

    // the row being built from an original image (RowState 1), waiting for its modified image
    std::vector<Value> original;
    bool temOriginal = false;

    QXmlStreamReader r(text);
    while (!r.atEnd()) {
        r.readNext();
        // Elements are recognised by name wherever they stand; end tags, text and other elements
        // such as PARAMS are passed over.
        if (!r.isStartElement())
            continue;
        const QStringView nome = r.name();
        if (nome == u"DATAPACKET") {
            achouPacote = true;
        } else if (nome == u"FIELD") {
            const auto a = r.attributes();
            const QString attrname = a.value(QStringLiteral("attrname")).toString();
            if (attrname.isEmpty())
                throw invalido(QStringLiteral("campo sem nome"));
            if (achouLinha)
                throw invalido(QStringLiteral("campo '%1' depois das linhas").arg(attrname));
            const QString fieldtype = a.value(QStringLiteral("fieldtype")).toString();
            Kind k;
            if (!fieldKind(fieldtype, a.value(QStringLiteral("SUBTYPE")).toString(), k))
                throw invalido(
                    QStringLiteral("tipo '%1' do campo '%2' não suportado").arg(fieldtype, attrname));
            FieldDef f;
            const QString fieldname = a.value(QStringLiteral("fieldname")).toString();
            // The field takes its real name, but the rows still refer to it by attrname, so the
            // lookup below is keyed on that.
            f.name = fieldname.isEmpty() ? attrname : fieldname;
            f.type = k.type;
            // a width that is not a count of characters (negative, not a number) is no width
            const int largura = std::max(0, a.value(QStringLiteral("WIDTH")).toInt());
            // For "string.uni" the width counts two per character, so WIDTH="60" gives a size of
            // 30.
            if (k.type == FieldType::String)
                f.size = k.uni ? largura / 2 : largura;
            if (k.type == FieldType::Numeric) {
                f.scale = a.value(QStringLiteral("DECIMALS")).toInt();
                // what an exact amount holds (Decimal)
                if (f.scale < 0 || f.scale > 18)
                    throw invalido(QStringLiteral("o campo '%1' tem %2 casas decimais (no máximo 18)")
                                       .arg(attrname)
                                       .arg(f.scale));
                f.size = 8;
            }
            f.required
                = a.value(QStringLiteral("required")).compare(QLatin1String("true"), Qt::CaseInsensitive)
                == 0;
            // The size before the append is the position the field is about to take.
            porNome.insert(attrname.toUpper(), int(p.fields.size()));
            p.fields.append(f);
            kinds.push_back(k);
            achouCampos = true;
        } else if (nome == u"ROW") {
            achouLinha = true;
            const auto attrs = r.attributes();
            int estado = 0;
            std::vector<Value> row(size_t(p.fields.size()));
            // Records which attributes the row really had, so that a modified image can tell a
            // field it left out from one it sets.
            std::vector<bool> presente(size_t(p.fields.size()), false);
            for (const QXmlStreamAttribute &a : attrs) {
                const QString an = a.name().toString();
                if (an == u"RowState") {
                    estado = a.value().toInt();
                    continue;
                }
                // The keys are upper case, so a name already in upper case is found at once and
                // only others need converting. An attribute with no matching field is ignored.
                auto it = porNome.constFind(an);
                if (it == porNome.constEnd())
                    it = porNome.constFind(an.toUpper());
                if (it == porNome.constEnd())
                    continue;
                const size_t i = size_t(*it);
                row[i] = parseValue(p.fields[*it], kinds[i], a.value().toString());
                presente[i] = true;
            }
            // RowState is tested as bits and this one goes first, so a row with 3 is dropped
            // rather than held as an original.
            if (estado & 2) { // deleted: neither it nor a pending original image stays
                temOriginal = false;
                original.clear();
                continue;
            }
            // The modified image need only carry what changed. An original with A="1" B="2"
            // followed by a modified image with B="3" gives one row, 1 and 3.
            if ((estado & 8) && temOriginal) { // modified image over its original
                for (size_t i = 0; i < row.size(); ++i)
                    if (presente[i])
                        original[i] = std::move(row[i]);
                p.rows.push_back(std::move(original));
                original.clear();
                temOriginal = false;
                continue;
            }
            // Any other row shows that no modified image is coming, so the pending original is
            // stored first, which keeps the rows in packet order.
            if (temOriginal) {
                p.rows.push_back(std::move(original));
                original.clear();
                temOriginal = false;
            }
            // Held back instead of stored, because the next row decides whether it gets changed,
            // dropped or kept.
            if (estado & 1) {
                original = std::move(row);
                temOriginal = true;
                continue;
            }
            // Takes the rows with no state, and also a modified image with no original before it,
            // which then holds just its own attributes.
            p.rows.push_back(std::move(row));
        }
    }
    // The loop ends on a parsing error as well as at the end, so the two are told apart here.
    // Empty or cut-off input is such an error.
    if (r.hasError())
        throw invalido(r.errorString());
    if (!achouPacote)
        throw invalido(QStringLiteral("elemento DATAPACKET ausente"));
    // an original image that no modified image followed is the row as it stands
    if (temOriginal)
        p.rows.push_back(std::move(original));
    // Without fields each row would be empty and its attributes lost unnoticed. A packet with
    // neither fields nor rows is accepted.
    if (!achouCampos && !p.rows.empty())
        throw invalido(QStringLiteral("campos ausentes"));
    return p;
}

} // namespace vardel
