// Rows: the columns of a result and the decoding of its output message into values.

#include "environment/firebird/FirebirdInterno.h"

#include <cstring>

using namespace Firebird;

namespace vardel::fb
{

namespace
{

// Builds the power by repeated multiplication: 3 gives 1000, and zero or a negative n gives 1. The
// largest exponent whose result fits a qint64 is 18.
qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

} // namespace

// Builds one Column per output field, in message order, so that decodeRow can append its values at
// the same positions. The offsets are valid only for buffers laid out by this same metadata.
QList<Column> describeColumns(Client &c, IMessageMetadata *meta)
{
    QList<Column> columns;
    Status st(c);
    guarded(c, [&] {
        const unsigned count = meta->getCount(&st);
        for (unsigned i = 0; i < count; ++i) {
            Column col;
            // The low bit of a Firebird type code only says whether the field is nullable.
            // Clearing it lets the switches here and in decodeRow match the plain constants: a
            // nullable VARCHAR arrives as 449 and becomes 448, SQL_VARYING.
            col.type = meta->getType(&st, i) & ~1u;
            col.subType = meta->getSubType(&st, i);
            col.offset = meta->getOffset(&st, i);
            col.nullOffset = meta->getNullOffset(&st, i);
            col.length = meta->getLength(&st, i);
            col.scale = meta->getScale(&st, i);
            col.charset = meta->getCharSet(&st, i);
            FieldDef &f = col.def;
            f.name = QString::fromUtf8(meta->getAlias(&st, i));
            // A result column without an alias falls back to the name of its underlying field.
            if (f.name.isEmpty())
                f.name = QString::fromUtf8(meta->getField(&st, i));
            f.required = !meta->isNullable(&st, i);
            switch (col.type) {
            case SQL_TEXT:
            case SQL_VARYING:
                f.type = FieldType::String;
                // Firebird gives the length in bytes, while the size is kept in characters: 40
                // bytes at 4 bytes per character give 10. decodeRow relies on this size to cut the
                // padding of CHAR columns.
                f.size = int(col.length) / bytesPerChar(col.charset);
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                // Firebird stores NUMERIC and DECIMAL values as integers with a negative scale. A
                // scale of -2 becomes Numeric with two decimals; without a negative scale the
                // storage width picks the integer type.
                if (col.scale < 0) {
                    f.type = FieldType::Numeric;
                    f.scale = -col.scale;
                    f.size = int(col.length);
                } else {
                    f.type = col.type == SQL_SHORT ? FieldType::SmallInt
                        : col.type == SQL_LONG     ? FieldType::Integer
                                                   : FieldType::BigInt;
                    f.size = int(col.length);
                }
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                f.type = FieldType::Float;
                f.size = int(col.length);
                break;
            case SQL_TYPE_DATE:
                f.type = FieldType::Date;
                break;
            case SQL_TYPE_TIME:
                f.type = FieldType::Time;
                break;
            case SQL_TIMESTAMP:
                f.type = FieldType::Timestamp;
                break;
            case SQL_BLOB:
            case SQL_QUAD:
                // Subtype 1 is Firebird's text blob; decodeRow makes the same distinction when it
                // chooses between text and bytes.
                f.type = col.subType == 1 ? FieldType::Memo : FieldType::Blob;
                break;
            case SQL_BOOLEAN:
                f.type = FieldType::Boolean;
                break;
            default:
                f.type = FieldType::Unknown;
                break;
            }
            columns << col;
        }
    });
    return columns;
}

// Reads one fetched message and gives one value per column, in column order. Blob columns hold
// only an id in the message, so their contents are read here through the attachment and
// transaction, which must still be active. The trimChar flag affects CHAR columns only.
QList<Value> decodeRow(Client &c, IAttachment *att, ITransaction *t, const QList<Column> &columns,
    const unsigned char *buffer, bool trimChar)
{
    QList<Value> row;
    row.reserve(columns.size());
    const bool trim = trimChar;
    Status st(c);
    for (const Column &col : columns) {
        const unsigned char *base = buffer;
        // The null indicator is a short kept apart from the data, and nonzero means null. The data
        // area is then not read.
        if (*reinterpret_cast<const short *>(base + col.nullOffset)) {
            row << Value();
            continue;
        }
        const unsigned char *at = base + col.offset;
        switch (col.type) {
        case SQL_TEXT:
        case SQL_VARYING: {
            QByteArray bytes;
            if (col.type == SQL_VARYING) {
                // A VARYING field starts with a two-byte length, followed by that many meaningful
                // bytes. Copying the length out with memcpy puts no alignment demand on the
                // address.
                unsigned short len;
                std::memcpy(&len, at, sizeof len);
                bytes = QByteArray(reinterpret_cast<const char *>(at + sizeof len), len);
            } else {
                // A CHAR field has no length prefix, so its whole declared length is taken,
                // padding included.
                bytes = QByteArray(reinterpret_cast<const char *>(at), int(col.length));
            }
            const TextCodec codec = codecOf(col.charset);
            // OCTETS columns hold binary data: they stay as bytes, neither decoded nor trimmed.
            if (codec == TextCodec::Octets) {
                row << Value(bytes);
                break;
            }
            QString text = decodeText(bytes, codec);
            if (col.type == SQL_TEXT) {
                // A multi-byte CHAR comes padded to its byte length: cut to its characters.
                if (text.size() > col.def.size) {
                    int end = int(text.size());
                    // With CHAR(3) sent as 12 bytes, "ab" arrives with ten spaces and is cut to
                    // "ab" and one space. Only spaces are removed, because the size counts UTF-16
                    // units and characters outside the basic plane take two, so a full value can
                    // be longer than the declared size.
                    while (end > col.def.size && text[end - 1] == QLatin1Char(' '))
                        --end;
                    text.truncate(end);
                }
                // This second cut removes the padding that belongs to the declared width too; a
                // value made only of spaces becomes empty text.
                if (trim) {
                    int end = int(text.size());
                    while (end > 0 && text[end - 1] == QLatin1Char(' '))
                        --end;
                    text.truncate(end);
                }
            }
            row << Value(text);
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 raw = 0;
            if (col.type == SQL_SHORT) {
                qint16 v;
                std::memcpy(&v, at, sizeof v);
                raw = v;
            } else if (col.type == SQL_LONG) {
                qint32 v;
                std::memcpy(&v, at, sizeof v);
                raw = v;
            } else {
                std::memcpy(&raw, at, sizeof raw);
            }
            // The scale is a power of ten. Raw 12345 with scale -2 becomes a Decimal of 12345 with
            // 2 decimals, that is 123.45; raw 5 with scale 3 becomes 5000.
            if (col.scale < 0)
                row << Value(Decimal { raw, -col.scale });
            else if (col.scale > 0)
                row << Value(raw * pow10(col.scale));
            else
                row << Value(raw);
            break;
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, at, sizeof v);
            row << Value(double(v));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, at, sizeof v);
            row << Value(v);
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE raw;
            std::memcpy(&raw, at, sizeof raw);
            unsigned y, m, d;
            c.util->decodeDate(raw, &y, &m, &d);
            row << Value(QDate(int(y), int(m), int(d)));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME raw;
            std::memcpy(&raw, at, sizeof raw);
            unsigned h, mi, s, frac;
            c.util->decodeTime(raw, &h, &mi, &s, &frac);
            // Firebird counts fractions in ten-thousandths of a second and QTime in milliseconds,
            // so 1234 becomes 123 and the last digit is dropped.
            row << Value(QTime(int(h), int(mi), int(s), int(frac / 10)));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP raw;
            std::memcpy(&raw, at, sizeof raw);
            unsigned y, m, d, h, mi, s, frac;
            c.util->decodeDate(raw.timestamp_date, &y, &m, &d);
            c.util->decodeTime(raw.timestamp_time, &h, &mi, &s, &frac);
            // Goes through dataHoraLocal because a stored time may fall in an hour that the local
            // zone skips, which a plain QDateTime can report as invalid.
            row << Value(
                dataHoraLocal(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(frac / 10))));
            break;
        }
        case SQL_BOOLEAN: {
            FB_BOOLEAN v;
            std::memcpy(&v, at, sizeof v);
            row << Value(v != FB_FALSE);
            break;
        }
        case SQL_BLOB:
        case SQL_QUAD: {
            ISC_QUAD id;
            std::memcpy(&id, at, sizeof id);
            QByteArray content;
            guarded(c, [&] {
                Handle<IBlob> blob(c, att->openBlob(&st, t, &id, 0, nullptr));
                std::vector<char> seg(size_t(32) * 1024);
                for (;;) {
                    unsigned got = 0;
                    // RESULT_SEGMENT means the segment was larger than the buffer and its
                    // remainder comes with the next call, so those bytes are appended as well.
                    // Other results, such as the end of the data, leave the loop.
                    const int r = blob->getSegment(&st, unsigned(seg.size()), seg.data(), &got);
                    if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                        content.append(seg.data(), int(got));
                    else
                        break;
                }
                blob.end([](IBlob *p, ThrowStatusWrapper *s2) { p->close(s2); });
            });
            if (col.subType == 1)
                row << Value(decodeText(content, codecOf(col.charset)));
            else
                row << Value(content);
            break;
        }
        default:
            // An unknown type still adds an empty value, which keeps the later values aligned with
            // their columns.
            row << Value();
            break;
        }
    }
    return row;
}

} // namespace vardel::fb
