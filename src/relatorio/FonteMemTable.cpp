/*
 * Presents the table's cursor as numbered rows: reading a cell first moves the cursor to its row.
 */
#include "relatorio/FonteMemTable.h"

#include "environment/tabelas/MemTable.h"

namespace vardel
{

int FonteMemTable::rowCount() const
{
    return m_table.isOpen() ? m_table.recordCount() : 0;
}

int FonteMemTable::fieldIndex(const QString &name) const
{
    return m_table.fieldIndex(name);
}

Value FonteMemTable::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= m_table.fieldCount())
        return {};
    moveTo(row);
    return m_table.value(field);
}

void FonteMemTable::moveTo(int row) const
{
    // Record numbers start at 1, so row 0 is record 1; a cursor already there stays put.
    if (row >= 0 && m_table.isOpen() && m_table.recNo() != row + 1)
        m_table.setRecNo(row + 1);
}

} // namespace vardel
