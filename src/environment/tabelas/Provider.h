#pragma once
// The glue between the in-memory tables and the Firebird layer: a query as the row source
// of MemTable::load, and a connection as the executor of MemTable::applyUpdates.
//
//   Query q(conexao, "select EMPRESA, NOME, TRAVA from TABEMPRESA");
//   QueryRowSource fonte(q);
//   tabela.load(fonte);
//   ...edits...
//   ConnectionUpdateExecutor executor(conexao);
//   const int falhas = tabela.applyUpdates(executor, -1);

#include "environment/firebird/Query.h"
#include "environment/tabelas/MemTable.h"

namespace vardel
{

// Reads a query from its first row to the end; opens it when it is closed.
class QueryRowSource : public RowSource
{
public:
    explicit QueryRowSource(Query &query)
        : m_query(query)
    {
    }
    QList<FieldDef> fields() override;
    bool fetch(std::vector<Value> &row) override;

private:
    Query &m_query;
    bool m_started = false;
    int m_count = 0;
};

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

// Opens the query and loads the table with its rows (the query is closed again).
void loadFromQuery(MemTable &table, Query &query);

} // namespace vardel
