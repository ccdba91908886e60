/*
 * Loads JSON records into an in-memory table and writes the table's current row back as a JSON
 * object. On loading, analisar() parses the bytes, registros() picks out the records, and the
 * table pulls them through FonteJson, which matches members to fields and has converte() turn each
 * value into the field's type. Definitions the table already has are kept; without them
 * camposInferidos() derives the fields from the records. linhaParaJson() goes the other way
 * through valorParaJson(), and the lower-case names it writes find their fields again on loading
 * because names are matched through chaveCampo().
 */
#include "environment/tabelas/JsonTabela.h"

#include "environment/base/Errors.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVariant>

namespace vardel
{

namespace
{

bool inteiro(const QJsonValue &v)
{
    // JSON has a single number type; the type of the variant shows whether Qt holds the number as
    // an integer.
    const QVariant q = v.toVariant();
    return q.typeId() == QMetaType::LongLong || q.typeId() == QMetaType::Int;
}

// The records of the text: the elements of "data", the objects of an array, or the object.
QList<QJsonObject> registros(const QJsonValue &json)
{
    QList<QJsonObject> out;
    if (json.isObject()) {
        const QJsonObject o = json.toObject();
        const QJsonValue data = o.value(QStringLiteral("data"));
        // An object is a wrapper only when "data" is an array. {"data":[{"ID":1},{"ID":2}]} gives
        // two records; {"ID":1} and {"data":{"ID":1}} give one, the object itself.
        if (!data.isArray()) {
            out.append(o);
            return out;
        }
        return registros(data);
    }
    if (json.isArray()) {
        const QJsonArray a = json.toArray();
        out.reserve(a.size());
        // Elements that are not objects are passed over, so they do not count in the number
        // carregar() returns.
        for (const QJsonValue &e : a)
            if (e.isObject())
                out.append(e.toObject());
    }
    return out;
}

QString textoJson(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
}

// Field types of a table without definitions, from every record's members.
// The key under which a member name finds its field, whatever its case. Member names are
// written in lower case; a name whose lower case does not map back by upper-casing alone
// ("İD" is written "i̇d", read back "I\u0307D") must still meet its field, so both sides go
// through the lower case first.
QString chaveCampo(const QString &nome)
{
    return nome.toLower().toUpper();
}

// Each flag starts true and can only be cleared, by the first value that does not fit. The values
// 1 and 2.5 clear inteiroSo but leave numero, giving Float; 1 and "a" clear them all, giving Memo.
// The result therefore does not depend on the order of the records.
QList<FieldDef> camposInferidos(const QList<QJsonObject> &linhas)
{
    struct Coluna {
        QString nome;
        bool algum = false;
        bool booleano = true, inteiroSo = true, numero = true, dataIso = true, texto = true;
    };
    QList<Coluna> colunas;
    QHash<QString, int> posicao; // chaveCampo(name) -> column
    for (const QJsonObject &o : linhas) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString chave = chaveCampo(it.key());
            int i = posicao.value(chave, -1);
            if (i < 0) {
                i = int(colunas.size());
                posicao.insert(chave, i);
                // The first spelling met names the field; "Id" in one record and "ID" in the next
                // share a column.
                colunas.append(Coluna { it.key() });
            }
            const QJsonValue v = it.value();
            // A null says nothing about the type, so it must not clear the flags.
            if (v.isNull() || v.isUndefined())
                continue;
            // Taken after the append above, which may move the elements.
            Coluna &c = colunas[i];
            c.algum = true;
            c.booleano = c.booleano && v.isBool();
            c.numero = c.numero && v.isDouble();
            c.inteiroSo = c.inteiroSo && v.isDouble() && inteiro(v);
            c.texto = c.texto && v.isString();
            c.dataIso = c.dataIso && v.isString() && JsonTabela::dataHoraIso(v.toString()).isValid();
        }
    }
    QList<FieldDef> defs;
    for (const Coluna &c : colunas) {
        FieldDef d;
        d.name = c.nome;
        // The order of the tests matters. A column with nothing but nulls still has its flags set
        // and would pass for Boolean, and integers satisfy numero too, so the narrower type is
        // tried first.
        if (!c.algum)
            d.type = FieldType::Memo;
        else if (c.booleano)
            d.type = FieldType::Boolean;
        else if (c.inteiroSo)
            d.type = FieldType::BigInt;
        else if (c.numero)
            d.type = FieldType::Float;
        else if (c.texto && c.dataIso)
            d.type = FieldType::Timestamp;
        else
            d.type = FieldType::Memo;
        defs.append(d);
    }
    return defs;
}

Value valorJson(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return Value(v.toBool());
    case QJsonValue::Double:
        if (inteiro(v))
            return Value(v.toInteger());
        return Value(v.toDouble());
    case QJsonValue::String:
        return Value(v.toString());
    case QJsonValue::Array:
    case QJsonValue::Object:
        // Nested arrays and objects are kept as compact JSON text, so their content is not lost in
        // a flat table.
        return Value(textoJson(v));
    default:
        return Value();
    }
}

// The JSON value in the field's type.
Value converte(const FieldDef &d, const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return Value();
    const bool texto = v.isString();
    const QString s = texto ? v.toString() : QString();
    switch (d.type) {
    case FieldType::String: {
        QString t = valorJson(v).toString();
        // A size of 0 means no limit. The cut counts UTF-16 units, as QString does.
        if (d.size > 0 && t.size() > d.size)
            t.truncate(d.size);
        return Value(t);
    }
    case FieldType::Memo:
    case FieldType::Unknown:
        return valorJson(v).isNull() ? Value() : Value(valorJson(v).toString());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        // A blank text in a numeric field means no value; this test keeps it from reaching the
        // number conversion.
        if (texto && s.trimmed().isEmpty())
            return Value();
        return Value(valorJson(v).toInt());
    case FieldType::Float:
        if (texto && s.trimmed().isEmpty())
            return Value();
        return Value(valorJson(v).toDouble());
    case FieldType::Numeric:
        if (texto && s.trimmed().isEmpty())
            return Value();
        return Value(valorJson(v).toDecimal(d.scale));
    case FieldType::Date:
    case FieldType::Timestamp: {
        if (texto && s.trimmed().isEmpty())
            return Value();
        // ISO texts are parsed here; other texts go on unchanged to the conversions of Value.
        Value bruto = valorJson(v);
        if (texto) {
            const QDateTime iso = JsonTabela::dataHoraIso(s);
            if (iso.isValid())
                bruto = Value(iso);
        }
        if (d.type == FieldType::Date)
            return Value(bruto.toDate());
        return Value(bruto.toDateTime());
    }
    case FieldType::Time: {
        if (texto && s.trimmed().isEmpty())
            return Value();
        if (texto) {
            const QTime t = QTime::fromString(s.trimmed(), Qt::ISODateWithMs);
            if (t.isValid())
                return Value(t);
            // A full date and time is accepted for a Time field, and its local time is kept:
            // 2025-03-01T12:00:00Z gives 09:00 where the clock is three hours behind UTC.
            const QDateTime iso = JsonTabela::dataHoraIso(s);
            if (iso.isValid())
                return Value(iso.time());
        }
        throw ConversionError(QStringLiteral("'%1' não é uma hora válida").arg(valorJson(v).toString()));
    }
    case FieldType::Blob:
        // Binary content travels as base64 text, the form valorParaJson() writes.
        if (texto)
            return Value(QByteArray::fromBase64(s.toLatin1()));
        return Value(valorJson(v).toBytes());
    case FieldType::Boolean:
        if (v.isBool())
            return Value(v.toBool());
        if (texto && s.trimmed().isEmpty())
            return Value();
        return Value(valorJson(v).toBool());
    }
    return valorJson(v);
}

// Hands the records to MemTable::load() one by one. It holds a reference to the list, which must
// outlive it, and m_proxima only advances, so a source can be read once.
class FonteJson : public RowSource
{
public:
    FonteJson(QList<FieldDef> campos, const QList<QJsonObject> &linhas)
        : m_campos(std::move(campos))
        , m_linhas(linhas)
    {
        // Reads m_campos because the parameter has already been moved from.
        for (int i = 0; i < m_campos.size(); ++i)
            m_posicao.insert(chaveCampo(m_campos[i].name), i);
    }
    QList<FieldDef> fields() override { return m_campos; }
    qint64 sizeHint() override { return m_linhas.size() - m_proxima; }
    bool fetch(std::vector<Value> &row) override
    {
        if (m_proxima >= m_linhas.size())
            return false;
        const QJsonObject &o = m_linhas[m_proxima++];
        // Clears what the caller's row held before, so a field whose member is absent from this
        // record ends up null.
        row.assign(size_t(m_campos.size()), Value());
        for (auto it = o.begin(); it != o.end(); ++it) {
            const int i = m_posicao.value(chaveCampo(it.key()), -1);
            // Members without a field are ignored; if two members differ only in case, the later
            // one wins.
            if (i >= 0)
                row[size_t(i)] = converte(m_campos[i], it.value());
        }
        return true;
    }

private:
    QList<FieldDef> m_campos;
    const QList<QJsonObject> &m_linhas;
    QHash<QString, int> m_posicao;
    qsizetype m_proxima = 0;
};

// The start of a text for a message: at most 60 characters, control characters as "?".
QString excerto(const QByteArray &texto)
{
    // 240 bytes hold at least 60 characters of UTF-8, at up to four bytes each, so a long text
    // need not be decoded whole. A character split at byte 240 falls beyond the 60 kept.
    QString t = QString::fromUtf8(texto.left(240));
    if (t.size() > 60)
        t = t.left(60) + QStringLiteral("…");
    for (QChar &c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return t;
}

QJsonValue valorParaJson(const FieldDef &d, const Value &v)
{
    if (v.isNull())
        return QJsonValue::Null;
    switch (d.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        return QJsonValue(v.toInt());
    case FieldType::Float:
        return QJsonValue(v.toDouble());
    case FieldType::Numeric:
        // Goes through the decimal text, so 12.30 is written as the double nearest to 12.3; a JSON
        // number does not keep the trailing zero.
        return QJsonValue(v.toDecimal(d.scale).toPlainString().toDouble());
    case FieldType::Boolean:
        return QJsonValue(v.toBool());
    case FieldType::Date: {
        const QDate dt = v.toDate();
        return dt.isValid() ? QJsonValue(dt.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
    }
    case FieldType::Timestamp: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return QJsonValue::Null;
        // Milliseconds are written only when there are some. The text has no zone, and
        // dataHoraIso() reads such a text as local time, so the value survives the round trip.
        return QJsonValue(dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                                       : QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    }
    case FieldType::Time: {
        const QString t = v.toString();
        return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
    }
    case FieldType::Blob: {
        const QByteArray b = v.toBytes();
        return b.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromLatin1(b.toBase64()));
    }
    default: {
        const QString t = v.toString();
        // An empty text is written as null, so after a round trip the two can no longer be told
        // apart.
        return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
    }
    }
}

} // namespace

QDateTime JsonTabela::dataHoraIso(const QString &texto)
{
    // The whole text must have the form of a date, with or without time and zone, so codes such as
    // "20250301" remain texts when camposInferidos() looks for timestamps.
    static const QRegularExpression iso(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2}([.,]\d+)?)?(Z|[+-]\d{2}(:?\d{2})?)?)?$)"));
    const QString t = texto.trimmed();
    if (!iso.match(t).hasMatch())
        return {};
    QString normal = t;
    if (normal.size() > 10 && normal[10] == QLatin1Char(' '))
        normal[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(normal, Qt::ISODateWithMs);
    // The pattern checks the shape alone; 2025-13-01 gets past it and is refused here.
    if (!dt.isValid())
        return {};
    // A text with Z or an offset is moved to local time, which may change the day; one without a
    // zone is taken as local already.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    return dt;
}

QJsonValue JsonTabela::analisar(const QByteArray &json)
{
    const QByteArray t = json.trimmed();
    // An empty answer is no error: it gives a null value, from which registros() draws no records.
    if (t.isEmpty())
        return {};
    QJsonParseError erro {};
    const QJsonDocument doc = QJsonDocument::fromJson(t, &erro);
    // The position counts from 1 in the trimmed text, and 0 means it parsed but is neither object
    // nor array. The excerpt is filled in last, so a "%1" inside it is not replaced.
    if (erro.error != QJsonParseError::NoError || !(doc.isObject() || doc.isArray()))
        throw VardelError(
            QStringLiteral("O serviço respondeu com dados inválidos: o texto recebido não é JSON (erro na "
                           "posição %1), começa com \"%2\".")
                .arg(erro.error == QJsonParseError::NoError ? 0 : erro.offset + 1)
                .arg(excerto(t)));
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

int JsonTabela::carregar(MemTable &tabela, const QByteArray &json)
{
    // Parsing comes first, so invalid JSON raises its error before the table is touched.
    return carregar(tabela, analisar(json));
}

int JsonTabela::carregar(MemTable &tabela, const QJsonValue &json)
{
    const QList<QJsonObject> linhas = registros(json);
    QList<FieldDef> campos = tabela.fieldDefs();
    if (campos.isEmpty())
        campos = camposInferidos(linhas);
    // fonte refers to linhas, so both must stay alive until load() returns.
    FonteJson fonte(campos, linhas);
    tabela.load(fonte);
    return int(linhas.size());
}

QJsonObject JsonTabela::linhaParaJson(const MemTable &tabela)
{
    QJsonObject o;
    // A row being inserted into an empty table counts, although recordCount() may still be 0.
    // Without a row the visible fields are still written, as nulls, so the object keeps its
    // members.
    const bool temLinha
        = tabela.isOpen() && (tabela.state() != DataSetState::Browse || tabela.recordCount() > 0);
    for (int i = 0; i < tabela.fieldCount(); ++i) {
        const FieldDef &d = tabela.fieldDefs()[i];
        if (!d.visible)
            continue;
        o.insert(
            d.name.toLower(), temLinha ? valorParaJson(d, tabela.value(i)) : QJsonValue(QJsonValue::Null));
    }
    return o;
}

} // namespace vardel
