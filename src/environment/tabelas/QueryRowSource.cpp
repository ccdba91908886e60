/*
 * Hands a query's rows to MemTable::load one at a time, opening the query on demand and, through
 * loadFromQuery, closing it whether the load succeeds or throws.
 */
#include "environment/tabelas/QueryRowSource.h"

namespace vardel
{

QList<FieldDef> QueryRowSource::fields()
{
    if (!m_query.isOpen())
        m_query.open();
    m_count = m_query.fieldCount();
    return m_query.fields();
}

bool QueryRowSource::fetch(std::vector<Value> &row)
{
    if (!m_started) {
        if (!m_query.isOpen())
            m_query.open();
        // Counted here as well as in fields(), so that the row gets its size even when fields()
        // was not called first.
        m_count = m_query.fieldCount();
        m_started = true;
    } else {
        m_query.next();
    }
    if (m_query.eof())
        return false;
    row.resize(size_t(m_count));
    for (int i = 0; i < m_count; ++i)
        row[size_t(i)] = m_query.field(i);
    return true;
}

void loadFromQuery(MemTable &table, Query &query)
{
    QueryRowSource source(query);
    try {
        table.load(source);
    } catch (...) {
        query.close();
        throw;
    }
    query.close();
}

} // namespace vardel
