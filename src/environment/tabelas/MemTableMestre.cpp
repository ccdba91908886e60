// MemTable: the master link, and the details that follow this table's cursor.

#include "environment/tabelas/MemTable.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/MemTableInterno.h"

#include <algorithm>

namespace vardel
{

using namespace memtable;

// Links a detail table to its master and keeps the two in step: the master lists its details in
// m_details and reaches them through notifyDetails() and masterMoved(), which rebuilds the
// detail's view.
void MemTable::setMasterLink(MemTable *master, const QString &masterFields, const QString &detailFields)
{
    clearMasterLink();
    if (!master)
        return;
    // Walks up from the new master; meeting this table means a loop, in which notifications could
    // come back to their sender. Linking a table to itself is caught at the first step.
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

void MemTable::notifyDetails()
{
    for (MemTable *d : m_details)
        d->masterMoved();
}

// A pending edit is posted before the rebuild, because its buffer belongs to the rows shown until
// now. post() can raise, and then the rebuild does not happen.
void MemTable::masterMoved()
{
    if (!isOpen())
        return;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    rebuildView(nullptr, true);
}

} // namespace vardel
