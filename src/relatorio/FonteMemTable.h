#pragma once
// The rows of an in-memory table, as its cursor sees them (current filter, master link and
// index), as the source of a banded report.

#include "relatorio/FonteRelatorio.h"

namespace vardel
{

class MemTable;

class FonteMemTable : public FonteRelatorio
{
public:
    // The table must be open while the report runs. Running the report moves its cursor;
    // after the run it stays on the last row printed.
    explicit FonteMemTable(MemTable &table)
        : m_table(table)
    {
    }

    int rowCount() const override;
    int fieldIndex(const QString &name) const override;
    Value value(int row, int field) const override;
    using FonteRelatorio::value;
    void moveTo(int row) const override;

private:
    MemTable &m_table;
};

} // namespace vardel
