// MemTable: the fields, opening and closing, the cursor and the values of the current row.
// Its other parts: editing (MemTableEdicao.cpp), the filter (MemTableFiltros.cpp), indexes
// and searches (MemTableIndices.cpp), the master link (MemTableMestre.cpp), the change log
// (MemTableAlteracoes.cpp) and the XML data packet (MemTableXml.cpp).

#include "environment/tabelas/MemTable.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/MemTableInterno.h"

#include <algorithm>

namespace vardel
{

namespace memtable
{

// One shared null whose address outlives every call, because value() returns a reference and has
// to return something when there is no current row.
const Value &nullValue()
{
    static const Value v;
    return v;
}

// Order used for sorting, unique indexes and the master link. When both values are texts, trailing
// blanks are left out of the comparison, so "AB  " equals "AB" while "ab" still differs from "AB".
// The result is normalised to -1, 0 or 1; any other pair goes to Value::compare.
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

// Null equals only null here. Values held in different storage types are compared by value rather
// than by type, so a type difference alone does not make them different.
bool sameValue(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.storage().index() != b.storage().index())
        return Value::compare(a, b) == 0;
    return a == b;
}

} // namespace memtable

using namespace memtable;

namespace
{

const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");

// Time and date-time values are taken directly; anything else is read as text, trying the formats
// in turn. "8:05" fails the two formats with seconds and is accepted by the last one as 08:05:00.
// Text that fits none raises ConversionError.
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

// A Numeric field converts with its own declared scale; a field of any other type is given 2
// decimals.
Decimal MemField::asDecimal() const
{
    const FieldDef &d = def();
    return value().toDecimal(d.type == FieldType::Numeric ? d.scale : 2);
}

void MemField::setValue(const Value &v)
{
    m_table->setValue(m_index, v);
}

// Goes through the table's setValue, so it needs edit or insert state just like any other
// assignment; coerce() lets the null through for every field type.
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
    // The details outlive this table, so their pointer to it must be cut; passes() would otherwise
    // follow it on their next rebuild.
    for (MemTable *d : m_details)
        d->m_master = nullptr;
}

// Rows hold their values by field position, so an open table is closed, and its rows dropped,
// before the positions can change.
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
    // Keys are upper case to make lookups independent of letter case. If two fields share a name,
    // the later one replaces the earlier in the index, which then stays reachable by position
    // only.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i].name.toUpper(), i);
}

int MemTable::fieldIndex(const QString &name) const
{
    // The name is tried as given first, which spares the trimming and upper-casing when the caller
    // already passes it in upper case.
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
    // The view, order and deleted lists point into m_store, so they are emptied together with it.
    // m_state is not touched: callers set it themselves. Field, index, filter and link definitions
    // also survive.
    m_view.clear();
    m_order.clear();
    m_deleted.clear();
    m_store.clear();
    m_buffer.clear();
    m_editing = nullptr;
    m_cursor = -1;
    m_bof = m_eof = true;
}

// A deque does not move its existing elements when one is added at the end, so the Record pointers
// kept in the other lists stay valid as the table grows.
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
    // Resolved while the table is still closed, so an order that names an unknown field raises and
    // leaves it closed.
    m_sortFields = resolveFields(m_indexFieldList);
    // rebuildView() ends by notifying the details, and passes() lets no detail row through while
    // the master is closed, so the table must count as open before the view is built.
    m_state = DataSetState::Browse;
    try {
        rebuildView(nullptr, true);
    } catch (...) {
        m_state = DataSetState::Inactive;
        throw;
    }
}

// Reads the fields, then all rows, then checks the unique indexes, and only then builds the view.
// A duplicate key therefore raises before any row becomes visible.
void MemTable::load(RowSource &source)
{
    if (isOpen())
        close();
    resetData();
    const QList<FieldDef> defs = source.fields();
    // keep the required marks the caller gave to fields of the same name
    QList<FieldDef> merged = defs;
    for (FieldDef &d : merged) {
        // m_fields and the name index still describe the previous structure at this point, so this
        // lookup has to come before they are replaced below.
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
        // The record is created first so that the source writes straight into its storage. With
        // three rows, the fourth fetch returns false and the spare record is removed again.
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
            // Sorting a copy brings equal keys next to each other while m_order keeps the storage
            // order. Keys 3, 1, 3 become 1, 3, 3, and comparing neighbours finds the repeated 3.
            // Since compareKey ignores trailing blanks, "A" and "A " also violate the index.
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
        // Discards the rows already read. This works because m_state was set to Browse before the
        // try block; close() returns at once on a table that is not open.
        close();
        throw;
    }
}

void MemTable::close()
{
    if (!isOpen())
        return;
    // Set before the details are notified, so that they see a closed master and show no rows.
    m_state = DataSetState::Inactive;
    resetData();
    // The next opening may bring other fields or other positions, so the filter cannot stay marked
    // as bound.
    m_filterBound = false;
    notifyDetails();
}

void MemTable::emptyDataSet()
{
    checkActive();
    // resetData() empties the edit buffer but not the state. Without cancel() the table would
    // remain in edit or insert state and value() would index into an empty buffer.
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

// Called before each cursor move. If post() raises, for example for a required field left null,
// the exception leaves the caller before the cursor has changed.
void MemTable::checkBrowseMode()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
}

// ---------------------------------------------------------------- view and cursor

bool MemTable::passes(const Record &r) const
{
    if (m_filtered && !m_filter.matches(r.values))
        return false;
    if (m_master) {
        // A closed master, or one without a current row, has nothing to match, so the detail shows
        // no rows at all.
        if (!m_master->isOpen() || !m_master->current())
            return false;
        for (size_t i = 0; i < m_detailFields.size(); ++i) {
            // The two lists are paired by position. The master's value() reads its edit buffer
            // while it is being edited, so the comparison uses the values being typed, not the
            // stored ones.
            if (compareKey(r.values[size_t(m_detailFields[i])], m_master->value(m_masterFields[i])) != 0)
                return false;
        }
    }
    return true;
}

// The first field that differs decides: (1, 9) sorts before (2, 0). A result of 0 leaves the two
// rows in storage order, because the view is sorted with a stable sort.
int MemTable::compareKeys(const std::vector<Value> &a, const std::vector<Value> &b) const
{
    for (int i : m_sortFields) {
        const int c = compareKey(a[size_t(i)], b[size_t(i)]);
        if (c)
            return c;
    }
    return 0;
}

// Recomputes the visible rows and places the cursor: on the first row with toFirst, otherwise on
// keep if it is still visible, otherwise near the old position. The filter and link fields are
// resolved before the view is cleared, so an unknown name raises with the old view intact.
void MemTable::rebuildView(const Record *keep, bool toFirst)
{
    if (m_filtered)
        bindFilter();
    if (m_master) {
        // With a closed master the list stays empty and the size check is skipped; passes()
        // rejects each row before it would use the list.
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
        // The row to keep is gone or was not given, so the cursor stays at its old index within
        // the new bounds. With the cursor at 4 and four rows left, it goes to 3; from -1 it goes
        // to 0.
        if (pos < 0)
            pos = std::clamp(oldCursor, 0, n - 1);
        m_cursor = pos;
        m_bof = m_eof = false;
    }
    notifyDetails();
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
    // Out-of-range numbers go to the nearest end: in a table of five rows, 9 selects index 4 and 0
    // selects index 0. The size is read after the pending edit was posted, since that can change
    // the view.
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

// eof is set although the cursor stands on the last row, so a loop that runs until eof() does
// nothing after last(). On an empty view the cursor becomes -1 and both marks are set.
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
        // The cursor stays on the last row and only eof changes, so details are not notified. With
        // three rows, two calls move the cursor and the third ends the loop.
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
    // While editing or inserting, reads come from the buffer, which also serves an insert into an
    // empty view, where there is no current row.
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

// Brings a value to the storage type of its field. Null passes unchanged, and a value already of
// the right type is mostly returned as it is; conversions that fail raise from the Value methods
// or toTime().
Value MemTable::coerce(int field, const Value &v) const
{
    if (v.isNull())
        return v;
    const FieldDef &d = m_fields[field];
    switch (d.type) {
    case FieldType::String: {
        QString s = v.toString();
        // A size of 0 means no limit. With size 3, "ABCD" is stored as "ABC" without an error.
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
        // Converted even when it is already a decimal, so that the stored value follows the
        // field's scale.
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
    // Only the buffer changes; the stored row keeps its values until the edit is posted. If the
    // conversion raises, the buffer still holds the previous value.
    m_buffer[size_t(field)] = coerce(field, v);
}

} // namespace vardel
