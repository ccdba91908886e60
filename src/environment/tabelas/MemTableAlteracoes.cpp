// MemTable: the change log, and applying it to a database table.

#include "environment/tabelas/MemTable.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/MemTableInterno.h"
#include "environment/tabelas/UpdateStatements.h"

#include <algorithm>

namespace vardel
{

using namespace memtable;

// Counts, accepts, undoes or sends to the database the changes that posting and deleting have
// recorded on the rows. Each Record carries a status, its original values and a changeSeq; inserts
// and edits sit in m_order, while deleted rows wait in m_deleted. applyUpdates() replays them
// through an UpdateExecutor between startApply() and a commit or rollback, then clears the marks
// of the rows that went through. mergeChangeLog() clears all marks without any SQL, and
// cancelUpdates() goes back to the original values.
bool MemTable::hasChanges() const
{
    return changeCount() > 0;
}

// Counts rows, not edits: a row posted three times counts once, and an inserted row that is
// deleted again counts zero, as deleteRecord() does not put it in m_deleted.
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
        // original holds the values from before the first edit, however many posts followed, so
        // one move undoes them all.
        if (r->status == RowStatus::Modified)
            r->values = std::move(r->original);
        r->original.clear();
        r->status = RowStatus::Unmodified;
        order.push_back(r);
    }
    // deleted rows come back at the end of the storage order
    for (Record *r : m_deleted) {
        // A row edited and then deleted also returns to its values before the edit, because
        // deleteRecord() leaves a Modified row's original alone.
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
    // Statements go out in the order of each row's first change. A row edited as change 3 and
    // deleted after change 5 keeps number 3, so its DELETE precedes the statement for 5.
    std::sort(pend.begin(), pend.end(),
        [](const Record *a, const Record *b) { return a->changeSeq < b->changeSeq; });

    UpdateStatements statements(m_updateTable.trimmed(), m_fields);
    if (m_updateMode == UpdateMode::WhereKeyOnly) {
        statements.setWhereFields(resolveFields(m_keyFields));
    } else {
        std::vector<int> whereFields;
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].type != FieldType::Blob && m_fields[i].type != FieldType::Memo)
                whereFields.push_back(i);
        statements.setWhereFields(std::move(whereFields));
    }
    const bool temAlteracao = std::any_of(
        pend.begin(), pend.end(), [](const Record *r) { return r->status != RowStatus::Inserted; });
    // Inserts need no WHERE, so a batch of inserts alone passes without key fields.
    if (temAlteracao && statements.whereFields().empty())
        throw DatabaseError(QStringLiteral("Unable to find record. No key specified"));

    executor.startApply();
    int falhas = 0;
    bool excedeu = false;
    std::vector<Record *> aplicados;
    for (Record *r : pend) {
        try {
            NamedParams params;
            if (r->status == RowStatus::Inserted) {
                executor.execute(statements.insert(r->values, params), params);
            } else if (r->status == RowStatus::Modified) {
                const QString sql = statements.update(r->values, r->original, params);
                // There is nothing to write, but the row still counts as applied so that its
                // Modified mark is cleared.
                if (sql.isEmpty()) {
                    aplicados.push_back(r);
                    continue;
                }
                // A result of 0 is taken to mean that no row matched, and counts as a failure like
                // any other exception here.
                if (executor.execute(sql, params) == 0)
                    throw DatabaseError(kRecordDeleted);
            } else {
                if (executor.execute(statements.remove(r->original, params), params) == 0)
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
        // With maxErrors 0 the first failure stops the loop, with 2 the third does; a negative
        // value tries every row.
        if (maxErrors >= 0 && falhas > maxErrors) {
            excedeu = true;
            break;
        }
    }
    if (excedeu || (rollback == ApplyRollback::OnAnyFailure && falhas > 0)) {
        // Undone rows must stay pending, so the list is emptied. If rollbackApply() returns false
        // and the mode is not OnAnyFailure, the rows already executed still count as applied.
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

} // namespace vardel
