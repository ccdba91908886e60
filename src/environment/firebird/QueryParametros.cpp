// Parameters: named markers, and the input message built from values.

#include "environment/firebird/FirebirdInterno.h"

#include <cstring>

using namespace Firebird;

namespace vardel {

QString convertNamedParams(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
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
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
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

namespace fb {

Handle<IMessageMetadata> bindValues(Client &c, IAttachment *att, ITransaction *t, IStatement *stmt,
                                    const QList<Value> &vals, const ConnectionParams &params,
                                    std::vector<unsigned char> &buf)
{
    Status st(c);
    return guarded(c, [&]() -> Handle<IMessageMetadata> {
        Handle<IMessageMetadata> in(c, stmt->getInputMetadata(&st));
        const unsigned count = in->getCount(&st);
        if (count == 0)
            return in;
        if (int(count) != vals.size())
            throw VardelError(QStringLiteral("Parameter count mismatch"));

        Handle<IMetadataBuilder> b(c, in->getBuilder(&st));
        QList<QByteArray> texts;   // encoded texts / blob ids per parameter
        texts.reserve(int(count));
        std::vector<bool> nulls(count, false);
        for (unsigned i = 0; i < count; ++i) {
            const Value &v = vals[int(i)];
            const unsigned declared = in->getType(&st, i) & ~1u;
            const int declScale = in->getScale(&st, i);
            unsigned declCs = in->getCharSet(&st, i);
            const QString cs = params.charset.trimmed().toUpper();
            if (declared != SQL_TEXT && declared != SQL_VARYING && declared != SQL_BLOB)
                declCs = cs == QLatin1String("UTF8") ? kCsUtf8 : cs == QLatin1String("WIN1252") ? kCsWin1252 : kCsNone;
            QByteArray bytes;
            unsigned type = declared;
            int scale = declScale;
            unsigned length = in->getLength(&st, i);
            unsigned charset = in->getCharSet(&st, i);
            int subType = in->getSubType(&st, i);
            const auto &s = v.storage();
            // An empty date is a null date.
            bool nul = v.isNull();
            if (!nul && (declared == SQL_TYPE_DATE || declared == SQL_TIMESTAMP)) {
                const bool valid = declared == SQL_TYPE_DATE ? v.toDate().isValid() : v.toDateTime().isValid();
                nul = !valid;
            }
            nulls[i] = nul;
            if (nul) {
                if (declared == SQL_NULL) {
                    type = SQL_VARYING;
                    length = 1;
                    charset = kCsNone;
                }
            } else {
                unsigned target = declared;
                if (target == SQL_NULL) {
                    // Untyped marker: the value's own type.
                    if (std::holds_alternative<qint64>(s) || std::holds_alternative<bool>(s))
                        target = SQL_INT64;
                    else if (std::holds_alternative<Decimal>(s))
                        target = SQL_INT64;
                    else if (std::holds_alternative<double>(s))
                        target = SQL_DOUBLE;
                    else if (std::holds_alternative<QDate>(s))
                        target = SQL_TYPE_DATE;
                    else if (std::holds_alternative<QTime>(s))
                        target = SQL_TYPE_TIME;
                    else if (std::holds_alternative<QDateTime>(s))
                        target = SQL_TIMESTAMP;
                    else
                        target = SQL_VARYING;
                    scale = 0;
                    charset = declCs;
                }
                switch (target) {
                case SQL_TEXT:
                case SQL_VARYING: {
                    const TextCodec codec = codecOf(charset);
                    if (const auto *ba = std::get_if<QByteArray>(&s))
                        bytes = *ba;
                    else if (codec == TextCodec::Octets)
                        bytes = v.toString().toUtf8();
                    else
                        bytes = encodeText(v.toString(), codec);
                    type = SQL_VARYING;
                    length = unsigned(qMax<qsizetype>(bytes.size(), 1));
                    scale = 0;
                    break;
                }
                case SQL_SHORT:
                case SQL_LONG:
                case SQL_INT64: {
                    type = SQL_INT64;
                    length = sizeof(qint64);
                    qint64 raw = 0;
                    if (const auto *dec = std::get_if<Decimal>(&s)) {
                        raw = dec->value;
                        scale = -dec->scale;
                    } else if (const auto *iv = std::get_if<qint64>(&s)) {
                        raw = *iv;
                        scale = 0;
                    } else if (const auto *bv = std::get_if<bool>(&s)) {
                        raw = *bv ? 1 : 0;
                        scale = 0;
                    } else {
                        const Decimal dec = v.toDecimal(-declScale);
                        raw = dec.value;
                        scale = -dec.scale;
                    }
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_FLOAT:
                case SQL_DOUBLE:
                case SQL_D_FLOAT: {
                    type = SQL_DOUBLE;
                    length = sizeof(double);
                    scale = 0;
                    const double dv = v.toDouble();
                    bytes = QByteArray(reinterpret_cast<const char *>(&dv), sizeof dv);
                    break;
                }
                case SQL_TYPE_DATE: {
                    const QDate dt = v.toDate();
                    const ISC_DATE raw = c.util->encodeDate(unsigned(dt.year()), unsigned(dt.month()), unsigned(dt.day()));
                    type = SQL_TYPE_DATE;
                    length = sizeof raw;
                    scale = 0;
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_TYPE_TIME: {
                    QTime tm;
                    if (const auto *tv = std::get_if<QTime>(&s))
                        tm = *tv;
                    else
                        tm = v.toDateTime().time();
                    const ISC_TIME raw = c.util->encodeTime(unsigned(tm.hour()), unsigned(tm.minute()),
                                                            unsigned(tm.second()), unsigned(tm.msec()) * 10);
                    type = SQL_TYPE_TIME;
                    length = sizeof raw;
                    scale = 0;
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_TIMESTAMP: {
                    const QDateTime dt = v.toDateTime();
                    ISC_TIMESTAMP raw;
                    raw.timestamp_date = c.util->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                            unsigned(dt.date().day()));
                    raw.timestamp_time = c.util->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()),
                                                            unsigned(dt.time().second()),
                                                            unsigned(dt.time().msec()) * 10);
                    type = SQL_TIMESTAMP;
                    length = sizeof raw;
                    scale = 0;
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_BOOLEAN: {
                    const FB_BOOLEAN raw = v.toBool() ? FB_TRUE : FB_FALSE;
                    type = SQL_BOOLEAN;
                    length = sizeof raw;
                    bytes = QByteArray(reinterpret_cast<const char *>(&raw), sizeof raw);
                    break;
                }
                case SQL_BLOB:
                case SQL_QUAD: {
                    QByteArray content;
                    if (const auto *ba = std::get_if<QByteArray>(&s))
                        content = *ba;
                    else if (subType == 1)
                        content = encodeText(v.toString(), codecOf(charset));
                    else
                        content = v.toBytes();
                    ISC_QUAD id;
                    Handle<IBlob> blob(c, att->createBlob(&st, t, &id, 0, nullptr));
                    const int chunk = 32 * 1024;
                    for (int off = 0; off < content.size(); off += chunk) {
                        const int len = qMin(chunk, int(content.size()) - off);
                        blob->putSegment(&st, unsigned(len), content.constData() + off);
                    }
                    blob.end([](IBlob *p, ThrowStatusWrapper *s2) { p->close(s2); });
                    type = SQL_BLOB;
                    length = sizeof id;
                    bytes = QByteArray(reinterpret_cast<const char *>(&id), sizeof id);
                    break;
                }
                default:
                    throw VardelError(QStringLiteral("Unsupported parameter type %1").arg(declared));
                }
            }
            b->setType(&st, i, type | 1u);
            if (type == SQL_TEXT || type == SQL_VARYING)
                b->setCharSet(&st, i, charset);
            if (type == SQL_BLOB)
                b->setSubType(&st, i, subType);
            b->setLength(&st, i, length);
            b->setScale(&st, i, scale);
            texts << bytes;
        }
        in.reset();
        Handle<IMessageMetadata> meta(c, b->getMetadata(&st));
        b.reset();
        buf.assign(meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < count; ++i) {
            const QByteArray &bytes = texts[int(i)];
            unsigned char *base = buf.data();
            auto *nullFlag = reinterpret_cast<short *>(base + meta->getNullOffset(&st, i));
            if (nulls[i]) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            unsigned char *at = base + meta->getOffset(&st, i);
            if ((meta->getType(&st, i) & ~1u) == SQL_VARYING) {
                const auto len = static_cast<unsigned short>(bytes.size());
                std::memcpy(at, &len, sizeof len);
                std::memcpy(at + sizeof len, bytes.constData(), size_t(bytes.size()));
            } else {
                std::memcpy(at, bytes.constData(), size_t(bytes.size()));
            }
        }
        return meta;
    });
}

}  // namespace fb

}  // namespace vardel
