#pragma once
// A connection as the executor of MemTable::applyUpdates:
//
//   ConnectionUpdateExecutor executor(conexao);
//   const int falhas = tabela.applyUpdates(executor, -1);

#include "environment/firebird/Connection.h"
#include "environment/tabelas/MemTable.h"

namespace vardel
{

// Runs the generated statements on a connection. When no explicit transaction is open, an
// applyUpdates run gets its own: committed when the failures stayed within the limit,
// rolled back otherwise. Inside the caller's transaction it neither commits nor rolls back:
// the caller decides (and the applied rows have left the table's change log, unless the run
// asked for ApplyRollback::OnAnyFailure and a change failed).
class ConnectionUpdateExecutor : public UpdateExecutor
{
public:
    explicit ConnectionUpdateExecutor(Connection &connection)
        : m_connection(connection)
    {
    }
    qint64 execute(const QString &sql, const NamedParams &params) override;
    void startApply() override;
    void commitApply() override;
    bool rollbackApply() override;

private:
    Connection &m_connection;
    bool m_ownTransaction = false;
};

} // namespace vardel
