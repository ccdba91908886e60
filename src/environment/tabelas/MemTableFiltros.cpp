// MemTable: the filter.

#include "environment/tabelas/MemTable.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/MemTableInterno.h"

#include <algorithm>

namespace vardel
{

using namespace memtable;

// Keeps the filter text and its parsed, field-bound expression, delaying the binding until an open
// table is to be filtered and rebuilding the view when the filter in force changes.
void MemTable::setFilter(const QString &text)
{
    FilterExpression::parse(text); // syntax errors raise here
    if (isOpen() && m_filtered) {
        checkBrowseMode();
        // Parsed and bound in a local first, so a failure in bind() leaves the old filter in
        // force.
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
        // Bound before m_filtered is set, so if this raises the table stays unfiltered.
        if (on)
            bindFilter();
        m_filtered = on;
        rebuildView(nullptr, true);
        return;
    }
    m_filtered = on;
}

void MemTable::bindFilter()
{
    if (m_filterBound)
        return;
    FilterExpression f = FilterExpression::parse(m_filterText);
    f.bind(m_fields, m_name);
    m_filter = std::move(f);
    m_filterBound = true;
}

} // namespace vardel
