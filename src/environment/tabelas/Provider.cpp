/*
 * Feeds query rows to a MemTable load and runs the table's generated statements on a connection.
 * Either fields() or fetch() opens a closed query, and fetch() then yields one row per call until
 * it returns false. startApply() records in m_ownTransaction whether it began a transaction, and
 * commitApply() and rollbackApply() act only when it did.
 */
#include "environment/tabelas/Provider.h"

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
    // An open query already stands on a row, so the first call reads that row without next(),
    // which would skip it.
    if (!m_started) {
        if (!m_query.isOpen())
            m_query.open();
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

qint64 ConnectionUpdateExecutor::execute(const QString &sql, const NamedParams &params)
{
    Query q(m_connection, sql);
    for (const auto &[name, value] : params)
        q.param(name) = value;
    return q.execute();
}

void ConnectionUpdateExecutor::startApply()
{
    if (!m_connection.isOpen())
        m_connection.open();
    m_ownTransaction = !m_connection.inTransaction();
    if (m_ownTransaction)
        m_connection.startTransaction();
}

void ConnectionUpdateExecutor::commitApply()
{
    if (m_ownTransaction) {
        m_ownTransaction = false;
        m_connection.commit();
    }
}

bool ConnectionUpdateExecutor::rollbackApply()
{
    // False tells the caller that nothing was undone, because no transaction of this executor was
    // open.
    if (!m_ownTransaction)
        return false;
    m_ownTransaction = false;
    m_connection.rollback();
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
