// Parameters: named markers, and the input message built from values.

#include "environment/firebird/FirebirdInterno.h"

#include <cstring>

using namespace Firebird;

namespace vardel
{

// Scans the SQL once, copying quoted text and comments untouched and turning each :name into a
// positional marker. Names are appended in upper case, once per occurrence, so a list that starts
// empty lines up with the markers: "a = :id OR b = :id" becomes "a = ? OR b = ?" with ID twice.
// The names pointer may be null when only the SQL is wanted.
QString convertNamedParams(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    // A digit right after the colon does not start a name, so ":1" is copied as it stands.
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar
        = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted literal or identifier; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For an unterminated quote j stops at n: mid copies what remains and i passes the
            // end, which finishes the loop.
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The comment runs up to the line break, which is left for the next pass to copy. A
            // colon or question mark inside it is not taken as a marker.
            int j = int(sql.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            // A marker that was already positional gets an empty name, which keeps the list in
            // step with the marker positions.
            if (names)
                names->append(QString());
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

namespace fb
{

namespace
{

// One parameter of the input message: its declared shape, then the shape and bytes of the value sent.
struct ParamSlot {
    // SQL type code without its nullable bit; describeSlot adds the bit back.
    unsigned type = 0;
    // Follows Firebird's sign: -2 stands for two decimals, whereas Decimal keeps 2.
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int subType = 0;
    QByteArray bytes; // the value's bytes (a blob's id for blobs)
    // When set, the bytes stay empty and writeSlot fills in only the null flag.
    bool isNull = false;
};

// Copies the value's memory in the machine's own byte order, so T must be a plain type without
// pointers or owned data.
template <typename T> QByteArray rawBytes(const T &raw)
{
    return QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
}

// The character set of a marker that is not text: the connection's.
unsigned connectionCharset(const ConnectionParams &params)
{
    const QString cs = params.charset.trimmed().toUpper();
    return cs == QLatin1String("UTF8") ? kCsUtf8 : cs == QLatin1String("WIN1252") ? kCsWin1252 : kCsNone;
}

// An untyped marker ("? IS NULL", "SELECT ? FROM ...") takes the value's own type.
unsigned ownType(const Value::Storage &s)
{
    // These three share the 64-bit integer form that setInteger produces, so a bool bound to an
    // untyped marker travels as 1 or 0.
    if (std::holds_alternative<qint64>(s) || std::holds_alternative<bool>(s)
        || std::holds_alternative<Decimal>(s))
        return SQL_INT64;
    if (std::holds_alternative<double>(s))
        return SQL_DOUBLE;
    if (std::holds_alternative<QDate>(s))
        return SQL_TYPE_DATE;
    if (std::holds_alternative<QTime>(s))
        return SQL_TYPE_TIME;
    if (std::holds_alternative<QDateTime>(s))
        return SQL_TIMESTAMP;
    // What remains, text and byte arrays, goes as variable-length text.
    return SQL_VARYING;
}

// Sends the value as VARYING even when the marker is CHAR, with the value's own byte length in
// place of the declared one. Nothing is padded or cut here. A byte array is passed as it is,
// without conversion to the marker's character set.
void setText(ParamSlot &p, const Value &v)
{
    const TextCodec codec = codecOf(p.charset);
    if (const auto *ba = std::get_if<QByteArray>(&v.storage()))
        p.bytes = *ba;
    else if (codec == TextCodec::Octets)
        p.bytes = v.toString().toUtf8();
    else
        p.bytes = encodeText(v.toString(), codec);
    p.type = SQL_VARYING;
    // An empty text still declares one byte of room, so the described length is never zero; the
    // length prefix written later remains 0.
    p.length = unsigned(qMax<qsizetype>(p.bytes.size(), 1));
    p.scale = 0;
}

// Integers and exact numbers travel as a 64-bit integer with the value's own scale.
void setInteger(ParamSlot &p, const Value &v, int declaredScale)
{
    const auto &s = v.storage();
    qint64 raw = 0;
    // A Decimal keeps its own scale whatever the marker declares: 123.45 goes as 12345 with scale
    // -2, and the server converts it to the column.
    if (const auto *dec = std::get_if<Decimal>(&s)) {
        raw = dec->value;
        p.scale = -dec->scale;
    } else if (const auto *iv = std::get_if<qint64>(&s)) {
        raw = *iv;
        p.scale = 0;
    } else if (const auto *bv = std::get_if<bool>(&s)) {
        raw = *bv ? 1 : 0;
        p.scale = 0;
    } else {
        // Text, doubles and the remaining types are converted to the decimals the marker declares.
        // For a declared scale of -2, the text "12.5" is sent as 1250 with scale -2.
        const Decimal dec = v.toDecimal(-declaredScale);
        raw = dec.value;
        p.scale = -dec.scale;
    }
    p.type = SQL_INT64;
    p.length = sizeof(qint64);
    p.bytes = rawBytes(raw);
}

// FLOAT markers are described as DOUBLE as well, leaving the narrowing to the server.
void setDouble(ParamSlot &p, const Value &v)
{
    p.type = SQL_DOUBLE;
    p.length = sizeof(double);
    p.scale = 0;
    p.bytes = rawBytes(v.toDouble());
}

ISC_DATE encodeDate(Client &c, const QDate &d)
{
    return c.util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// The last argument is in ten-thousandths of a second, so 250 milliseconds are passed as 2500.
ISC_TIME encodeTime(Client &c, const QTime &t)
{
    return c.util->encodeTime(
        unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec()) * 10);
}

void setDate(ParamSlot &p, Client &c, const Value &v)
{
    const ISC_DATE raw = encodeDate(c, v.toDate());
    p.type = SQL_TYPE_DATE;
    p.length = sizeof raw;
    p.scale = 0;
    p.bytes = rawBytes(raw);
}

void setTime(ParamSlot &p, Client &c, const Value &v)
{
    // A QTime is taken directly because toDateTime refuses it with a ConversionError. Other values
    // must convert to a date and time, of which only the time is used.
    const auto *tv = std::get_if<QTime>(&v.storage());
    const ISC_TIME raw = encodeTime(c, tv ? *tv : v.toDateTime().time());
    p.type = SQL_TYPE_TIME;
    p.length = sizeof raw;
    p.scale = 0;
    p.bytes = rawBytes(raw);
}

void setTimestamp(ParamSlot &p, Client &c, const Value &v)
{
    // A plain date becomes the start of that day.
    const QDateTime dt = v.toDateTime();
    ISC_TIMESTAMP raw;
    raw.timestamp_date = encodeDate(c, dt.date());
    raw.timestamp_time = encodeTime(c, dt.time());
    p.type = SQL_TIMESTAMP;
    p.length = sizeof raw;
    p.scale = 0;
    p.bytes = rawBytes(raw);
}

// Used for markers declared BOOLEAN; a bool on an untyped marker goes through setInteger instead.
void setBoolean(ParamSlot &p, const Value &v)
{
    const FB_BOOLEAN raw = v.toBool() ? FB_TRUE : FB_FALSE;
    p.type = SQL_BOOLEAN;
    p.length = sizeof raw;
    p.bytes = rawBytes(raw);
}

// A blob is written before the statement runs; the message carries its id.
void setBlob(ParamSlot &p, Status &st, Client &c, IAttachment *att, ITransaction *t, const Value &v)
{
    QByteArray content;
    // A byte array is stored unchanged, text for a text blob is encoded in the marker's character
    // set, and other values use toBytes.
    if (const auto *ba = std::get_if<QByteArray>(&v.storage()))
        content = *ba;
    else if (p.subType == 1)
        content = encodeText(v.toString(), codecOf(p.charset));
    else
        content = v.toBytes();
    ISC_QUAD id;
    // The new blob belongs to transaction t, so the statement that receives the id must run in
    // that same transaction.
    Handle<IBlob> blob(c, att->createBlob(&st, t, &id, 0, nullptr));
    const int chunk = 32 * 1024;
    // The content goes in pieces because a Firebird segment must stay below 64 KB: 70000 bytes
    // become 32768, 32768 and 4464. Empty content writes no segment, and the id then names an
    // empty blob rather than a null.
    for (int off = 0; off < content.size(); off += chunk) {
        const int len = qMin(chunk, int(content.size()) - off);
        blob->putSegment(&st, unsigned(len), content.constData() + off);
    }
    blob.end([](IBlob *b, ThrowStatusWrapper *s2) { b->close(s2); });
    p.type = SQL_BLOB;
    p.length = sizeof id;
    p.bytes = rawBytes(id);
}

// An empty date is a null date.
bool isNullValue(const Value &v, unsigned declared)
{
    if (v.isNull())
        return true;
    // Blank text converts to an invalid date and so is sent as null. Text that is not a date makes
    // the conversion throw from here, before the slot is filled.
    if (declared == SQL_TYPE_DATE)
        return !v.toDate().isValid();
    if (declared == SQL_TIMESTAMP)
        return !v.toDateTime().isValid();
    // Blank text is not null for the other types: on an integer marker it is sent as 0.
    return false;
}

// The slot of parameter i: the declared shape of the marker, turned into what the value needs.
ParamSlot makeSlot(Status &st, Client &c, IAttachment *att, ITransaction *t, IMessageMetadata *in, unsigned i,
    const Value &v, const ConnectionParams &params)
{
    const unsigned declared = in->getType(&st, i) & ~1u;
    const int declaredScale = in->getScale(&st, i);
    ParamSlot p;
    p.type = declared;
    p.scale = declaredScale;
    p.length = in->getLength(&st, i);
    p.charset = in->getCharSet(&st, i);
    p.subType = in->getSubType(&st, i);
    p.isNull = isNullValue(v, declared);
    // Leaving before the switch means a null needs no conversion and creates no blob.
    if (p.isNull) {
        // SQL_NULL is the type of a marker without a declared one and has no data form, so its
        // null is described as a one-byte text.
        if (declared == SQL_NULL) {
            p.type = SQL_VARYING;
            p.length = 1;
            p.charset = kCsNone;
        }
        return p;
    }
    unsigned target = declared;
    // An untyped marker takes type, scale and character set from the value and the connection. An
    // integer 7 bound to "? IS NULL" goes as SQL_INT64 with scale 0.
    if (target == SQL_NULL) {
        target = ownType(v.storage());
        p.scale = 0;
        p.charset = connectionCharset(params);
    }
    switch (target) {
    case SQL_TEXT:
    case SQL_VARYING:
        setText(p, v);
        break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        setInteger(p, v, declaredScale);
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        setDouble(p, v);
        break;
    case SQL_TYPE_DATE:
        setDate(p, c, v);
        break;
    case SQL_TYPE_TIME:
        setTime(p, c, v);
        break;
    case SQL_TIMESTAMP:
        setTimestamp(p, c, v);
        break;
    case SQL_BOOLEAN:
        setBoolean(p, v);
        break;
    case SQL_BLOB:
    case SQL_QUAD:
        setBlob(p, st, c, att, t, v);
        break;
    default:
        throw VardelError(QStringLiteral("Unsupported parameter type %1").arg(declared));
    }
    return p;
}

// Rewrites field i of the message layout to match the slot. The length set here reserves the room
// that writeSlot later fills, so both must receive the same slot.
void describeSlot(Status &st, IMetadataBuilder *b, unsigned i, const ParamSlot &p)
{
    // The low bit marks the field as nullable, even when the column itself does not accept nulls.
    b->setType(&st, i, p.type | 1u);
    if (p.type == SQL_TEXT || p.type == SQL_VARYING)
        b->setCharSet(&st, i, p.charset);
    if (p.type == SQL_BLOB)
        b->setSubType(&st, i, p.subType);
    b->setLength(&st, i, p.length);
    b->setScale(&st, i, p.scale);
}

// Takes its offsets from the rebuilt metadata, because changed types and lengths move the fields.
// The setters keep the declared length at least as large as the bytes copied here.
void writeSlot(Status &st, IMessageMetadata *meta, unsigned i, const ParamSlot &p, unsigned char *base)
{
    auto *nullFlag = reinterpret_cast<short *>(base + meta->getNullOffset(&st, i));
    if (p.isNull) {
        *nullFlag = -1;
        // The data area keeps the zeros that bindValues put in the buffer.
        return;
    }
    *nullFlag = 0;
    unsigned char *at = base + meta->getOffset(&st, i);
    // Text needs its two-byte length first; the other types are copied as they are.
    if ((meta->getType(&st, i) & ~1u) == SQL_VARYING) {
        const auto len = static_cast<unsigned short>(p.bytes.size());
        std::memcpy(at, &len, sizeof len);
        std::memcpy(at + sizeof len, p.bytes.constData(), size_t(p.bytes.size()));
    } else {
        std::memcpy(at, p.bytes.constData(), size_t(p.bytes.size()));
    }
}

} // namespace

// Fills buf with one message holding all the values and returns the metadata that describes it;
// the two must be used together. Values are matched by position, so a name used twice in the SQL
// needs its value twice. Without parameters, the statement's own metadata is returned and buf is
// left untouched.
Handle<IMessageMetadata> bindValues(Client &c, IAttachment *att, ITransaction *t, IStatement *stmt,
    const QList<Value> &vals, const ConnectionParams &params, std::vector<unsigned char> &buf)
{
    Status st(c);
    return guarded(c, [&]() -> Handle<IMessageMetadata> {
        Handle<IMessageMetadata> in(c, stmt->getInputMetadata(&st));
        const unsigned count = in->getCount(&st);
        if (count == 0)
            return in;
        // Checked before the slots are made, since making them can already write blobs to the
        // database.
        if (int(count) != vals.size())
            throw VardelError(QStringLiteral("Parameter count mismatch"));

        Handle<IMetadataBuilder> b(c, in->getBuilder(&st));
        // The slots are kept because writing has to wait: offsets are known only after every
        // parameter has been described and the final metadata built.
        std::vector<ParamSlot> filled;
        filled.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            filled.push_back(makeSlot(st, c, att, t, in.get(), i, vals[int(i)], params));
            describeSlot(st, b.get(), i, filled.back());
        }
        in.reset();
        Handle<IMessageMetadata> meta(c, b->getMetadata(&st));
        b.reset();
        // Sizes the buffer for the new layout and clears whatever an earlier use left in it.
        buf.assign(meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < count; ++i)
            writeSlot(st, meta.get(), i, filled[i], buf.data());
        return meta;
    });
}

} // namespace fb

} // namespace vardel
