/*
 * Runs each generated statement as its own query, and commits or rolls back only a transaction
 * that startApply() itself opened, which m_ownTransaction remembers between the calls.
 */
#include "environment/tabelas/ConnectionUpdateExecutor.h"
#include "environment/firebird/Query.h"

namespace vardel
{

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
    if (!m_ownTransaction)
        return false;
    // Cleared first, so that a second call returns false instead of rolling back again.
    m_ownTransaction = false;
    m_connection.rollback();
    return true;
}

} // namespace vardel
