#pragma once
// A query as the row source of MemTable::load:
//
//   Query q(conexao, "select EMPRESA, NOME, TRAVA from TABEMPRESA");
//   loadFromQuery(tabela, q);    // or: QueryRowSource fonte(q); tabela.load(fonte);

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

// Opens the query and loads the table with its rows (the query is closed again).
void loadFromQuery(MemTable &table, Query &query);

} // namespace vardel
