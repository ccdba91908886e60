// MemTable: the edit and insert states, posting, cancelling and deleting rows.

#include "environment/tabelas/MemTable.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/MemTableInterno.h"

#include <algorithm>

namespace vardel
{

using namespace memtable;

// Moves a table between Browse, Edit and Insert, and records what each post or delete did. edit(),
// append() and insert() fill m_buffer, and nothing reaches a Record until post() has checked the
// buffer and moved it in; cancel() just drops it. post() and deleteRecord() keep the original
// values and number the change, which applying or undoing updates later relies on. Both then bring
// the view and cursor into line.
void MemTable::linkValuesInto(std::vector<Value> &buffer) const
{
    if (!m_master || !m_master->isOpen() || !m_master->current())
        return;
    // Fields are paired by position, and each master value is converted for the detail field that
    // receives it.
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

// Like append(), but remembers the current row's place in m_order. With that row at position 4,
// post() stores the new one at 4 and the old one moves to 5; with no current row it goes to the
// end.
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

// Compares against all of m_order, so a row hidden by the filter still blocks a duplicate. self is
// the row being edited, and null for an insert.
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

// Required fields and unique indexes are checked before anything changes, so an exception there
// leaves the state and m_buffer as they were for another try.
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
        // This comparison must come before r->values is moved away below. A changed sort or link
        // field can alter the row's place or its master, so the view is rebuilt.
        for (int i : m_sortFields)
            if (compareKey(r->values[size_t(i)], m_buffer[size_t(i)]) != 0)
                reordena = true;
        for (int i : m_detailFields)
            if (compareKey(r->values[size_t(i)], m_buffer[size_t(i)]) != 0)
                reordena = true;
        // Only the first change saves original and takes a number. A value of 10 posted as 12 and
        // then as 15 keeps original 10, and an Inserted row stays Inserted.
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
            // Of rows 0 to 4, erasing 2 leaves the cursor at 2 on the old row 3, while erasing 4
            // moves it back to 3 and sets eof.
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
    // A Modified row keeps its earlier original and number, and an Inserted row drops out of the
    // log, leaving nothing to send.
    if (r->status == RowStatus::Unmodified) {
        r->original = r->values;
        r->changeSeq = ++m_changeSeq;
    }
    if (r->status != RowStatus::Inserted)
        m_deleted.push_back(r);
    r->status = RowStatus::Deleted;
    // Taken before the erase changes the size: deleting the last row leaves eof set, with the
    // cursor on the new last row.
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

// A row being inserted has no Record yet, so the state answers for it.
RowStatus MemTable::updateStatus() const
{
    checkActive();
    if (m_state == DataSetState::Insert)
        return RowStatus::Inserted;
    const Record *r = current();
    return r ? r->status : RowStatus::Unmodified;
}

} // namespace vardel
