#include "environment/tabelas/MemTable.h"

#include "environment/tabelas/DataPacket.h"
#include "environment/base/Errors.h"

#include <QRegularExpression>
#include <algorithm>

namespace vardel
{

namespace
{

const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");
const QString kKeyViolation = QStringLiteral("Key violation");
const QString kRecordDeleted = QStringLiteral("Record/Key deleted");

const Value &nullValue()
{
    static const Value v;
    return v;
}

// Order and equality of keys: texts ignore trailing blanks (CHAR columns come padded),
// everything else as Value orders it (null first).
int compareKey(const Value &a, const Value &b)
{
    const auto *sa = std::get_if<QString>(&a.storage());
    const auto *sb = std::get_if<QString>(&b.storage());
    if (sa && sb) {
        QStringView x(*sa), y(*sb);
        while (!x.isEmpty() && x.back() == u' ')
            x.chop(1);
        while (!y.isEmpty() && y.back() == u' ')
            y.chop(1);
        const int c = x.compare(y, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return Value::compare(a, b);
}

bool sameValue(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.storage().index() != b.storage().index())
        return Value::compare(a, b) == 0;
    return a == b;
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

QString sqlName(const QString &name)
{
    if (!isPlainIdentifier(name))
        throw DatabaseError(QStringLiteral("Nome inválido para a instrução de atualização: '%1'").arg(name));
    return QLatin1Char('"') + name.toUpper() + QLatin1Char('"');
}

QTime toTime(const Value &v)
{
    if (const auto *t = std::get_if<QTime>(&v.storage()))
        return *t;
    if (const auto *dt = std::get_if<QDateTime>(&v.storage()))
        return dt->time();
    const QString s = v.toString().trimmed();
    QTime t = QTime::fromString(s, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("H:mm:ss.zzz"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("H:mm"));
    if (!t.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid time").arg(s));
    return t;
}

} // namespace

QStringList splitFieldList(const QString &fields)
{
    QStringList out;
    for (const QString &p : fields.split(u';')) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// ---------------------------------------------------------------- MemField

const FieldDef &MemField::def() const
{
    return m_table->m_fields[m_index];
}

const Value &MemField::value() const
{
    return m_table->value(m_index);
}

Decimal MemField::asDecimal() const
{
    const FieldDef &d = def();
    return value().toDecimal(d.type == FieldType::Numeric ? d.scale : 2);
}

void MemField::setValue(const Value &v)
{
    m_table->setValue(m_index, v);
}

void MemField::clear()
{
    m_table->setValue(m_index, Value());
}

// ---------------------------------------------------------------- structure

MemTable::MemTable(const QString &name)
    : m_name(name)
{
}

MemTable::~MemTable()
{
    // Out of its master's details, without rebuilding a view that goes with it (the rebuild
    // binds fields and evaluates the filter, which may raise).
    if (m_master) {
        auto &irmas = m_master->m_details;
        irmas.erase(std::remove(irmas.begin(), irmas.end(), this), irmas.end());
    }
    for (MemTable *d : m_details)
        d->m_master = nullptr;
}

void MemTable::setFieldDefs(const QList<FieldDef> &defs)
{
    if (isOpen())
        close();
    m_fields = defs;
    rebuildFieldIndex();
}

void MemTable::addFieldDef(const FieldDef &def)
{
    if (isOpen())
        close();
    m_fields.append(def);
    rebuildFieldIndex();
}

void MemTable::clearFieldDefs()
{
    setFieldDefs({});
}

void MemTable::rebuildFieldIndex()
{
    m_fieldIndex.clear();
    m_fieldIndex.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i].name.toUpper(), i);
}

int MemTable::fieldIndex(const QString &name) const
{
    auto it = m_fieldIndex.constFind(name);
    if (it != m_fieldIndex.constEnd())
        return *it;
    it = m_fieldIndex.constFind(name.trimmed().toUpper());
    return it != m_fieldIndex.constEnd() ? *it : -1;
}

int MemTable::checkedFieldIndex(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        const QString prefixo = m_name.isEmpty() ? QString() : m_name + QStringLiteral(": ");
        throw FieldNotFoundError(name, prefixo);
    }
    return i;
}

void MemTable::setFieldRequired(const QString &name, bool required)
{
    m_fields[checkedFieldIndex(name)].required = required;
}

void MemTable::setFieldVisible(const QString &name, bool visible)
{
    m_fields[checkedFieldIndex(name)].visible = visible;
}

std::vector<int> MemTable::resolveFields(const QStringList &names) const
{
    std::vector<int> out;
    out.reserve(size_t(names.size()));
    for (const QString &n : names)
        out.push_back(checkedFieldIndex(n));
    return out;
}

// ---------------------------------------------------------------- opening

void MemTable::resetData()
{
    m_view.clear();
    m_order.clear();
    m_deleted.clear();
    m_store.clear();
    m_buffer.clear();
    m_editing = nullptr;
    m_cursor = -1;
    m_bof = m_eof = true;
}

MemTable::Record *MemTable::newRecord()
{
    m_store.emplace_back();
    return &m_store.back();
}

void MemTable::createDataSet()
{
    if (isOpen())
        close();
    resetData();
    m_sortFields = resolveFields(m_indexFieldList);
    m_state = DataSetState::Browse;
    try {
        rebuildView(nullptr, true);
    } catch (...) {
        m_state = DataSetState::Inactive;
        throw;
    }
}

void MemTable::load(RowSource &source)
{
    if (isOpen())
        close();
    resetData();
    const QList<FieldDef> defs = source.fields();
    // keep the required marks the caller gave to fields of the same name
    QList<FieldDef> merged = defs;
    for (FieldDef &d : merged) {
        const int old = fieldIndex(d.name);
        if (old >= 0 && m_fields[old].required)
            d.required = true;
    }
    m_fields = std::move(merged);
    rebuildFieldIndex();

    const qint64 hint = source.sizeHint();
    if (hint > 0)
        m_order.reserve(size_t(hint));
    const size_t n = size_t(m_fields.size());
    for (;;) {
        Record &r = m_store.emplace_back();
        r.values.reserve(n);
        if (!source.fetch(r.values)) {
            m_store.pop_back();
            break;
        }
        m_order.push_back(&r);
    }
    m_sortFields = resolveFields(m_indexFieldList);
    m_state = DataSetState::Browse;
    try {
        for (const IndexDef &ix : m_indexes) {
            if (!ix.unique)
                continue;
            const std::vector<int> f = resolveFields(ix.fields);
            std::vector<Record *> sorted = m_order;
            std::stable_sort(sorted.begin(), sorted.end(), [&](const Record *a, const Record *b) {
                for (int i : f) {
                    const int c = compareKey(a->values[size_t(i)], b->values[size_t(i)]);
                    if (c)
                        return c < 0;
                }
                return false;
            });
            for (size_t i = 1; i < sorted.size(); ++i) {
                bool igual = true;
                for (int k : f)
                    if (compareKey(sorted[i - 1]->values[size_t(k)], sorted[i]->values[size_t(k)]) != 0)
                        igual = false;
                if (igual)
                    throw DatabaseError(kKeyViolation);
            }
        }
        rebuildView(nullptr, true);
    } catch (...) {
        close();
        throw;
    }
}

void MemTable::close()
{
    if (!isOpen())
        return;
    m_state = DataSetState::Inactive;
    resetData();
    m_filterBound = false;
    notifyDetails();
}

void MemTable::emptyDataSet()
{
    checkActive();
    if (m_state != DataSetState::Browse)
        cancel();
    resetData();
    rebuildView(nullptr, true);
}

void MemTable::checkActive() const
{
    if (!isOpen())
        throw ClosedDatasetError();
}

void MemTable::checkBrowseMode()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
}

// ---------------------------------------------------------------- view and cursor

void MemTable::bindFilter()
{
    if (m_filterBound)
        return;
    FilterExpression f = FilterExpression::parse(m_filterText);
    f.bind(m_fields, m_name);
    m_filter = std::move(f);
    m_filterBound = true;
}

bool MemTable::passes(const Record &r) const
{
    if (m_filtered && !m_filter.matches(r.values))
        return false;
    if (m_master) {
        if (!m_master->isOpen() || !m_master->current())
            return false;
        for (size_t i = 0; i < m_detailFields.size(); ++i) {
            if (compareKey(r.values[size_t(m_detailFields[i])], m_master->value(m_masterFields[i])) != 0)
                return false;
        }
    }
    return true;
}

int MemTable::compareKeys(const std::vector<Value> &a, const std::vector<Value> &b) const
{
    for (int i : m_sortFields) {
        const int c = compareKey(a[size_t(i)], b[size_t(i)]);
        if (c)
            return c;
    }
    return 0;
}

void MemTable::rebuildView(const Record *keep, bool toFirst)
{
    if (m_filtered)
        bindFilter();
    if (m_master) {
        m_masterFields
            = m_master->isOpen() ? m_master->resolveFields(m_masterFieldNames) : std::vector<int>();
        m_detailFields = resolveFields(m_detailFieldNames);
        if (m_master->isOpen() && m_masterFields.size() != m_detailFields.size())
            throw DatabaseError(
                QStringLiteral("%1: os campos do vínculo mestre/detalhe não correspondem").arg(m_name));
    }
    const int oldCursor = m_cursor;
    m_view.clear();
    if (!m_filtered && !m_master) {
        m_view = m_order;
    } else {
        m_view.reserve(m_order.size());
        for (Record *r : m_order)
            if (passes(*r))
                m_view.push_back(r);
    }
    if (!m_sortFields.empty()) {
        std::stable_sort(m_view.begin(), m_view.end(),
            [this](const Record *a, const Record *b) { return compareKeys(a->values, b->values) < 0; });
    }
    const int n = int(m_view.size());
    if (n == 0) {
        m_cursor = -1;
        m_bof = m_eof = true;
    } else if (toFirst) {
        m_cursor = 0;
        m_bof = true;
        m_eof = false;
    } else {
        int pos = -1;
        if (keep) {
            const auto it = std::find(m_view.begin(), m_view.end(), keep);
            if (it != m_view.end())
                pos = int(it - m_view.begin());
        }
        if (pos < 0)
            pos = std::clamp(oldCursor, 0, n - 1);
        m_cursor = pos;
        m_bof = m_eof = false;
    }
    notifyDetails();
}

void MemTable::notifyDetails()
{
    for (MemTable *d : m_details)
        d->masterMoved();
}

void MemTable::masterMoved()
{
    if (!isOpen())
        return;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    rebuildView(nullptr, true);
}

const MemTable::Record *MemTable::current() const
{
    return m_cursor >= 0 && m_cursor < int(m_view.size()) ? m_view[size_t(m_cursor)] : nullptr;
}

MemTable::Record *MemTable::current()
{
    return m_cursor >= 0 && m_cursor < int(m_view.size()) ? m_view[size_t(m_cursor)] : nullptr;
}

int MemTable::recordCount() const
{
    checkActive();
    return int(m_view.size());
}

int MemTable::recNo() const
{
    checkActive();
    return m_cursor + 1;
}

void MemTable::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty())
        return;
    m_cursor = std::clamp(recNo, 1, int(m_view.size())) - 1;
    m_bof = m_eof = false;
    notifyDetails();
}

void MemTable::first()
{
    checkActive();
    checkBrowseMode();
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyDetails();
}

void MemTable::last()
{
    checkActive();
    checkBrowseMode();
    m_cursor = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    notifyDetails();
}

void MemTable::next()
{
    checkActive();
    checkBrowseMode();
    if (m_cursor + 1 < int(m_view.size())) {
        ++m_cursor;
        m_bof = m_eof = false;
        notifyDetails();
    } else {
        m_eof = true;
    }
}

void MemTable::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_cursor > 0) {
        --m_cursor;
        m_bof = m_eof = false;
        notifyDetails();
    } else {
        m_bof = true;
    }
}

// ---------------------------------------------------------------- field values

const Value &MemTable::value(int field) const
{
    checkActive();
    if (field < 0 || field >= m_fields.size())
        throw DatabaseError(QStringLiteral("%1: campo %2 fora do intervalo").arg(m_name).arg(field));
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer[size_t(field)];
    const Record *r = current();
    return r ? r->values[size_t(field)] : nullValue();
}

MemField MemTable::field(int index)
{
    if (index < 0 || index >= m_fields.size())
        throw DatabaseError(QStringLiteral("%1: campo %2 fora do intervalo").arg(m_name).arg(index));
    return MemField(this, index);
}

Value MemTable::coerce(int field, const Value &v) const
{
    if (v.isNull())
        return v;
    const FieldDef &d = m_fields[field];
    switch (d.type) {
    case FieldType::String: {
        QString s = v.toString();
        if (d.size > 0 && s.size() > d.size)
            s.truncate(d.size);
        return Value(s);
    }
    case FieldType::Memo:
        return std::holds_alternative<QString>(v.storage()) ? v : Value(v.toString());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        return std::holds_alternative<qint64>(v.storage()) ? v : Value(v.toInt());
    case FieldType::Float:
        return std::holds_alternative<double>(v.storage()) ? v : Value(v.toDouble());
    case FieldType::Numeric:
        return Value(v.toDecimal(d.scale));
    case FieldType::Date:
        return std::holds_alternative<QDate>(v.storage()) ? v : Value(v.toDate());
    case FieldType::Timestamp:
        return std::holds_alternative<QDateTime>(v.storage()) ? v : Value(v.toDateTime());
    case FieldType::Time:
        return Value(toTime(v));
    case FieldType::Blob:
        return std::holds_alternative<QByteArray>(v.storage()) ? v : Value(v.toBytes());
    case FieldType::Boolean:
        return std::holds_alternative<bool>(v.storage()) ? v : Value(v.toBool());
    case FieldType::Unknown:
        break;
    }
    return v;
}

void MemTable::setValue(int field, const Value &v)
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DatabaseError(kNotEditing);
    if (field < 0 || field >= m_fields.size())
        throw DatabaseError(QStringLiteral("%1: campo %2 fora do intervalo").arg(m_name).arg(field));
    m_buffer[size_t(field)] = coerce(field, v);
}

// ---------------------------------------------------------------- editing

void MemTable::linkValuesInto(std::vector<Value> &buffer) const
{
    if (!m_master || !m_master->isOpen() || !m_master->current())
        return;
    for (size_t i = 0; i < m_detailFields.size() && i < m_masterFields.size(); ++i)
        buffer[size_t(m_detailFields[i])] = coerce(m_detailFields[i], m_master->value(m_masterFields[i]));
}

void MemTable::edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    Record *r = current();
    if (!r) {
        append();
        return;
    }
    m_editing = r;
    m_buffer = r->values;
    m_state = DataSetState::Edit;
}

void MemTable::append()
{
    checkActive();
    checkBrowseMode();
    m_buffer.assign(size_t(m_fields.size()), Value());
    linkValuesInto(m_buffer);
    m_insertAt = -1;
    m_editing = nullptr;
    m_state = DataSetState::Insert;
}

void MemTable::insert()
{
    checkActive();
    checkBrowseMode();
    m_buffer.assign(size_t(m_fields.size()), Value());
    linkValuesInto(m_buffer);
    m_insertAt = -1;
    if (const Record *r = current()) {
        const auto it = std::find(m_order.begin(), m_order.end(), r);
        if (it != m_order.end())
            m_insertAt = int(it - m_order.begin());
    }
    m_editing = nullptr;
    m_state = DataSetState::Insert;
}

void MemTable::checkUnique(const std::vector<Value> &values, const Record *self) const
{
    for (const IndexDef &ix : m_indexes) {
        if (!ix.unique)
            continue;
        const std::vector<int> f = resolveFields(ix.fields);
        for (const Record *r : m_order) {
            if (r == self)
                continue;
            bool igual = true;
            for (int i : f) {
                if (compareKey(r->values[size_t(i)], values[size_t(i)]) != 0) {
                    igual = false;
                    break;
                }
            }
            if (igual)
                throw DatabaseError(kKeyViolation);
        }
    }
}

void MemTable::post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].required && m_buffer[size_t(i)].isNull())
            throw DatabaseError(QStringLiteral("Field '%1' must have a value").arg(m_fields[i].name));
    }
    checkUnique(m_buffer, m_editing);

    if (m_state == DataSetState::Edit) {
        Record *r = m_editing;
        bool reordena = false;
        for (int i : m_sortFields)
            if (compareKey(r->values[size_t(i)], m_buffer[size_t(i)]) != 0)
                reordena = true;
        for (int i : m_detailFields)
            if (compareKey(r->values[size_t(i)], m_buffer[size_t(i)]) != 0)
                reordena = true;
        if (r->status == RowStatus::Unmodified) {
            r->original = std::move(r->values);
            r->status = RowStatus::Modified;
            r->changeSeq = ++m_changeSeq;
        }
        r->values = std::move(m_buffer);
        m_buffer.clear();
        m_editing = nullptr;
        m_state = DataSetState::Browse;
        if (reordena) {
            rebuildView(r, false);
        } else if (!passes(*r)) {
            // left the filter: the next row takes its place
            m_view.erase(m_view.begin() + m_cursor);
            if (m_view.empty()) {
                m_cursor = -1;
                m_bof = m_eof = true;
            } else if (m_cursor >= int(m_view.size())) {
                m_cursor = int(m_view.size()) - 1;
                m_eof = true;
            }
            notifyDetails();
        } else {
            notifyDetails();
        }
        return;
    }

    Record *r = newRecord();
    r->values = std::move(m_buffer);
    r->status = RowStatus::Inserted;
    r->changeSeq = ++m_changeSeq;
    m_buffer.clear();
    if (m_insertAt >= 0 && m_insertAt <= int(m_order.size()))
        m_order.insert(m_order.begin() + m_insertAt, r);
    else
        m_order.push_back(r);
    m_insertAt = -1;
    m_state = DataSetState::Browse;
    rebuildView(r, false);
}

void MemTable::cancel()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    m_buffer.clear();
    m_editing = nullptr;
    m_insertAt = -1;
    m_state = DataSetState::Browse;
    notifyDetails();
}

void MemTable::deleteRecord()
{
    checkActive();
    if (m_state == DataSetState::Insert || m_state == DataSetState::Edit)
        cancel();
    Record *r = current();
    if (!r)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_order.erase(std::find(m_order.begin(), m_order.end(), r));
    if (r->status == RowStatus::Unmodified) {
        r->original = r->values;
        r->changeSeq = ++m_changeSeq;
    }
    if (r->status != RowStatus::Inserted)
        m_deleted.push_back(r);
    r->status = RowStatus::Deleted;
    const bool eraUltimo = m_cursor == int(m_view.size()) - 1;
    m_view.erase(m_view.begin() + m_cursor);
    if (m_view.empty()) {
        m_cursor = -1;
        m_bof = m_eof = true;
    } else {
        if (m_cursor >= int(m_view.size()))
            m_cursor = int(m_view.size()) - 1;
        m_bof = false;
        m_eof = eraUltimo;
    }
    notifyDetails();
}

RowStatus MemTable::updateStatus() const
{
    checkActive();
    if (m_state == DataSetState::Insert)
        return RowStatus::Inserted;
    const Record *r = current();
    return r ? r->status : RowStatus::Unmodified;
}

// ---------------------------------------------------------------- filter

void MemTable::setFilter(const QString &text)
{
    FilterExpression::parse(text); // syntax errors raise here
    if (isOpen() && m_filtered) {
        checkBrowseMode();
        FilterExpression f = FilterExpression::parse(text);
        f.bind(m_fields, m_name);
        m_filterText = text;
        m_filter = std::move(f);
        m_filterBound = true;
        rebuildView(nullptr, true);
        return;
    }
    m_filterText = text;
    m_filterBound = false;
}

void MemTable::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (isOpen()) {
        checkBrowseMode();
        if (on)
            bindFilter();
        m_filtered = on;
        rebuildView(nullptr, true);
        return;
    }
    m_filtered = on;
}

// ---------------------------------------------------------------- indexes

void MemTable::addIndex(const QString &name, const QString &fields, bool unique)
{
    const QStringList list = splitFieldList(fields);
    if (list.isEmpty())
        throw DatabaseError(QStringLiteral("%1: índice '%2' sem campos").arg(m_name, name));
    for (const IndexDef &ix : m_indexes)
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0)
            throw DatabaseError(QStringLiteral("%1: o índice '%2' já existe").arg(m_name, name));
    IndexDef def { name, list, unique };
    if (isOpen()) {
        resolveFields(list);
        if (unique) {
            const std::vector<int> f = resolveFields(list);
            for (size_t a = 0; a < m_order.size(); ++a)
                for (size_t b = a + 1; b < m_order.size(); ++b) {
                    bool igual = true;
                    for (int i : f)
                        if (compareKey(m_order[a]->values[size_t(i)], m_order[b]->values[size_t(i)]) != 0) {
                            igual = false;
                            break;
                        }
                    if (igual)
                        throw DatabaseError(kKeyViolation);
                }
        }
    }
    m_indexes.push_back(def);
}

void MemTable::deleteIndex(const QString &name)
{
    for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            if (m_indexName.compare(name, Qt::CaseInsensitive) == 0)
                setIndexFieldNames(QString());
            m_indexes.erase(it);
            return;
        }
    }
    throw DatabaseError(QStringLiteral("Index '%1' not found").arg(name));
}

QStringList MemTable::indexNames() const
{
    QStringList out;
    for (const IndexDef &ix : m_indexes)
        out << ix.name;
    return out;
}

void MemTable::setIndexName(const QString &name)
{
    if (name.trimmed().isEmpty()) {
        setIndexFieldNames(QString());
        return;
    }
    for (const IndexDef &ix : m_indexes) {
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (isOpen()) {
                checkBrowseMode();
                m_sortFields = resolveFields(ix.fields);
                m_indexFieldList = ix.fields;
                m_indexName = ix.name;
                rebuildView(current(), false);
            } else {
                m_indexFieldList = ix.fields;
                m_indexName = ix.name;
            }
            return;
        }
    }
    throw DatabaseError(QStringLiteral("Index '%1' not found").arg(name));
}

void MemTable::setIndexFieldNames(const QString &fields)
{
    const QStringList list = splitFieldList(fields);
    if (isOpen()) {
        checkBrowseMode();
        m_sortFields = resolveFields(list);
        m_indexFieldList = list;
        m_indexName.clear();
        rebuildView(current(), false);
    } else {
        m_indexFieldList = list;
        m_indexName.clear();
    }
}

QString MemTable::indexFieldNames() const
{
    return m_indexFieldList.join(u';');
}

bool MemTable::findKey(const QList<Value> &keys)
{
    checkActive();
    checkBrowseMode();
    if (m_sortFields.empty())
        throw DatabaseError(QStringLiteral("%1: nenhum índice ativo").arg(m_name));
    const size_t k = std::min(size_t(keys.size()), m_sortFields.size());
    if (k == 0)
        return false;
    std::vector<Value> chave;
    chave.reserve(k);
    for (size_t i = 0; i < k; ++i)
        chave.push_back(coerce(m_sortFields[i], keys[qsizetype(i)]));
    const auto cmp = [&](const Record *r) {
        for (size_t i = 0; i < k; ++i) {
            const int c = compareKey(r->values[size_t(m_sortFields[i])], chave[i]);
            if (c)
                return c;
        }
        return 0;
    };
    const auto it
        = std::partition_point(m_view.begin(), m_view.end(), [&](const Record *r) { return cmp(r) < 0; });
    if (it == m_view.end() || cmp(*it) != 0)
        return false;
    m_cursor = int(it - m_view.begin());
    m_bof = m_eof = false;
    notifyDetails();
    return true;
}

bool MemTable::locate(const QString &fields, const QList<Value> &values)
{
    checkActive();
    checkBrowseMode();
    const std::vector<int> f = resolveFields(splitFieldList(fields));
    if (f.size() != size_t(values.size()))
        throw DatabaseError(
            QStringLiteral("%1: número de valores diferente do número de campos").arg(m_name));
    std::vector<Value> chave;
    for (size_t i = 0; i < f.size(); ++i)
        chave.push_back(coerce(f[i], values[qsizetype(i)]));
    for (size_t p = 0; p < m_view.size(); ++p) {
        bool igual = true;
        for (size_t i = 0; i < f.size(); ++i) {
            if (compareKey(m_view[p]->values[size_t(f[i])], chave[i]) != 0) {
                igual = false;
                break;
            }
        }
        if (igual) {
            m_cursor = int(p);
            m_bof = m_eof = false;
            notifyDetails();
            return true;
        }
    }
    return false;
}

const Value &MemTable::valueAt(int recNo, int field) const
{
    checkActive();
    if (recNo < 1 || recNo > int(m_view.size()) || field < 0 || field >= m_fields.size())
        return nullValue();
    return m_view[size_t(recNo - 1)]->values[size_t(field)];
}

// ---------------------------------------------------------------- master link

void MemTable::setMasterLink(MemTable *master, const QString &masterFields, const QString &detailFields)
{
    clearMasterLink();
    if (!master)
        return;
    for (const MemTable *m = master; m; m = m->m_master)
        if (m == this)
            throw DatabaseError(QStringLiteral("%1: vínculo mestre/detalhe circular").arg(m_name));
    const QStringList mf = splitFieldList(masterFields);
    const QStringList df = splitFieldList(detailFields);
    if (mf.isEmpty() || mf.size() != df.size())
        throw DatabaseError(
            QStringLiteral("%1: os campos do vínculo mestre/detalhe não correspondem").arg(m_name));
    m_master = master;
    m_masterFieldNames = mf;
    m_detailFieldNames = df;
    master->m_details.push_back(this);
    if (isOpen()) {
        checkBrowseMode();
        rebuildView(nullptr, true);
    }
}

void MemTable::clearMasterLink()
{
    if (!m_master)
        return;
    auto &d = m_master->m_details;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    m_master = nullptr;
    m_masterFields.clear();
    m_detailFields.clear();
    if (isOpen())
        rebuildView(current(), false);
}

// ---------------------------------------------------------------- change log

bool MemTable::hasChanges() const
{
    return changeCount() > 0;
}

int MemTable::changeCount() const
{
    int n = int(m_deleted.size());
    for (const Record *r : m_order)
        if (r->status != RowStatus::Unmodified)
            ++n;
    return n;
}

void MemTable::mergeChangeLog()
{
    checkActive();
    checkBrowseMode();
    for (Record *r : m_order) {
        r->status = RowStatus::Unmodified;
        r->original.clear();
        r->changeSeq = 0;
    }
    m_deleted.clear();
}

void MemTable::cancelUpdates()
{
    checkActive();
    if (m_state != DataSetState::Browse)
        cancel();
    std::vector<Record *> order;
    order.reserve(m_order.size() + m_deleted.size());
    for (Record *r : m_order) {
        if (r->status == RowStatus::Inserted)
            continue;
        if (r->status == RowStatus::Modified)
            r->values = std::move(r->original);
        r->original.clear();
        r->status = RowStatus::Unmodified;
        order.push_back(r);
    }
    // deleted rows come back at the end of the storage order
    for (Record *r : m_deleted) {
        r->values = std::move(r->original);
        r->original.clear();
        r->status = RowStatus::Unmodified;
        order.push_back(r);
    }
    m_deleted.clear();
    m_order = std::move(order);
    rebuildView(current(), false);
}

void MemTable::setKeyFields(const QString &fields)
{
    m_keyFields = splitFieldList(fields);
}

QStringList MemTable::keyFields() const
{
    return m_keyFields;
}

int MemTable::applyUpdates(UpdateExecutor &executor, int maxErrors, ApplyRollback rollback)
{
    checkActive();
    checkBrowseMode();
    m_applyErrors.clear();
    m_firstApplyError = nullptr;

    std::vector<Record *> pend;
    for (Record *r : m_order)
        if (r->status == RowStatus::Inserted || r->status == RowStatus::Modified)
            pend.push_back(r);
    for (Record *r : m_deleted)
        pend.push_back(r);
    if (pend.empty())
        return 0;
    std::sort(pend.begin(), pend.end(),
        [](const Record *a, const Record *b) { return a->changeSeq < b->changeSeq; });

    const QString tabela = sqlName(m_updateTable.trimmed());
    std::vector<QString> colunas;
    colunas.reserve(size_t(m_fields.size()));
    for (const FieldDef &f : m_fields)
        colunas.push_back(sqlName(f.name));
    const auto param = [](const char *prefixo, const FieldDef &f) {
        return QString::fromLatin1(prefixo) + f.name.toUpper();
    };

    std::vector<int> whereFields;
    if (m_updateMode == UpdateMode::WhereKeyOnly) {
        whereFields = resolveFields(m_keyFields);
    } else {
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].type != FieldType::Blob && m_fields[i].type != FieldType::Memo)
                whereFields.push_back(i);
    }
    const bool temAlteracao = std::any_of(
        pend.begin(), pend.end(), [](const Record *r) { return r->status != RowStatus::Inserted; });
    if (temAlteracao && whereFields.empty())
        throw DatabaseError(QStringLiteral("Unable to find record. No key specified"));

    const auto where = [&](const Record &r, QString &sql, NamedParams &params) {
        QStringList partes;
        for (int i : whereFields) {
            const Value &v = r.original[size_t(i)];
            if (v.isNull()) {
                partes << colunas[size_t(i)] + QStringLiteral(" IS NULL");
            } else {
                const QString p = param("OLD_", m_fields[i]);
                partes << colunas[size_t(i)] + QStringLiteral(" = :") + p;
                params.emplace_back(p, v);
            }
        }
        sql += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    };

    executor.startApply();
    int falhas = 0;
    bool excedeu = false;
    std::vector<Record *> aplicados;
    for (Record *r : pend) {
        try {
            QString sql;
            NamedParams params;
            if (r->status == RowStatus::Inserted) {
                QStringList cols, vals;
                for (int i = 0; i < m_fields.size(); ++i) {
                    const Value &v = r->values[size_t(i)];
                    if (v.isNull())
                        continue;
                    const QString p = param("NEW_", m_fields[i]);
                    cols << colunas[size_t(i)];
                    vals << QLatin1Char(':') + p;
                    params.emplace_back(p, v);
                }
                sql = cols.isEmpty()
                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabela)
                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(tabela, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
                executor.execute(sql, params);
            } else if (r->status == RowStatus::Modified) {
                QStringList sets;
                for (int i = 0; i < m_fields.size(); ++i) {
                    const Value &v = r->values[size_t(i)];
                    if (sameValue(v, r->original[size_t(i)]))
                        continue;
                    const QString p = param("NEW_", m_fields[i]);
                    sets << colunas[size_t(i)] + QStringLiteral(" = :") + p;
                    params.emplace_back(p, v);
                }
                if (sets.isEmpty()) {
                    aplicados.push_back(r);
                    continue;
                }
                sql = QStringLiteral("UPDATE %1 SET %2").arg(tabela, sets.join(QStringLiteral(", ")));
                where(*r, sql, params);
                if (executor.execute(sql, params) == 0)
                    throw DatabaseError(kRecordDeleted);
            } else {
                sql = QStringLiteral("DELETE FROM %1").arg(tabela);
                where(*r, sql, params);
                if (executor.execute(sql, params) == 0)
                    throw DatabaseError(kRecordDeleted);
            }
            aplicados.push_back(r);
        } catch (const VardelError &e) {
            ++falhas;
            m_applyErrors << e.message();
            if (!m_firstApplyError)
                m_firstApplyError = std::current_exception();
        } catch (const std::exception &e) {
            ++falhas;
            m_applyErrors << QString::fromLocal8Bit(e.what());
            if (!m_firstApplyError)
                m_firstApplyError = std::current_exception();
        }
        if (maxErrors >= 0 && falhas > maxErrors) {
            excedeu = true;
            break;
        }
    }
    if (excedeu || (rollback == ApplyRollback::OnAnyFailure && falhas > 0)) {
        if (executor.rollbackApply() || rollback == ApplyRollback::OnAnyFailure)
            aplicados.clear();
    } else {
        executor.commitApply();
    }
    for (Record *r : aplicados) {
        if (r->status == RowStatus::Deleted) {
            m_deleted.erase(std::remove(m_deleted.begin(), m_deleted.end(), r), m_deleted.end());
            r->original.clear();
            r->values.clear();
        } else {
            r->status = RowStatus::Unmodified;
            r->original.clear();
            r->changeSeq = 0;
        }
    }
    return falhas;
}

// ---------------------------------------------------------------- packets

std::vector<const std::vector<Value> *> MemTable::storedRows() const
{
    checkActive();
    std::vector<const std::vector<Value> *> out;
    out.reserve(m_order.size());
    for (const Record *r : m_order)
        out.push_back(&r->values);
    return out;
}

QByteArray MemTable::saveToXml()
{
    checkActive();
    checkBrowseMode();
    return writeDataPacket(m_fields, storedRows());
}

void MemTable::loadFromXml(const QByteArray &packet)
{
    DataPacket p = readDataPacket(packet);
    if (isOpen())
        close();
    resetData();
    m_fields = std::move(p.fields);
    rebuildFieldIndex();
    m_order.reserve(p.rows.size());
    for (std::vector<Value> &row : p.rows) {
        Record *r = newRecord();
        r->values = std::move(row);
        m_order.push_back(r);
    }
    m_sortFields = resolveFields(m_indexFieldList);
    m_state = DataSetState::Browse;
    try {
        rebuildView(nullptr, true);
    } catch (...) {
        close();
        throw;
    }
}

} // namespace vardel
