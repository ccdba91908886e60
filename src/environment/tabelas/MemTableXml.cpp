// MemTable: the rows as stored, and the XML data packet.

#include "environment/tabelas/MemTable.h"

#include "environment/tabelas/DataPacket.h"

#include <algorithm>

namespace vardel
{

// Writes the stored rows to an XML packet and fills the table from one, going by m_order rather
// than the view, so filtered-out rows are saved and deleted ones are not.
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
    // Read before the open table is closed, so a packet that raises here leaves the current data
    // in place.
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
    // A table whose view cannot be built is closed again rather than left half loaded in Browse
    // state.
    try {
        rebuildView(nullptr, true);
    } catch (...) {
        close();
        throw;
    }
}

} // namespace vardel
