#pragma once
// SIOPS registration data, the logic of the dialog TFParam (exports/ui/TFParam): who fills
// in each municipality's revenue, health-expenditure and sanitation-expenditure information
// (table PARSIOPS, one row per municipality) and the bodies of its direct administration
// (PARSIOPSREL). Both are kept in in-memory tables and stored on the connection the caller
// hands over (the main window's Conexao).
//
//   CadastroSiops cadastro(conexao);
//   cadastro.abre();                        // both tables; cdsPar2 follows cdsPar1
//   cadastro.cdsPar1.append(); ...; cadastro.cdsPar1.post();
//   cadastro.grava(cadastro.cdsPar1);       // "&OK"
//   cadastro.cancela(cadastro.cdsPar1);     // "&Cancela"
//   cadastro.exclui(cadastro.cdsPar2);      // "&Excluir" after the user said Yes
//
// Storing is all or nothing: when the database refuses any change of the table, nothing of
// the batch stays in the database, every change stays pending (so that storing again, once
// the cause is gone, or cancelling is still possible) and the first database error is
// raised again, with its status, for the application's handler to show.

#include "environment/firebird/Connection.h"
#include "environment/tabelas/MemTable.h"

#include <QString>

namespace vardel
{

// The statements of the two tables (lines of the statement).
inline constexpr const char *kSqlParSiops = "select * \nfrom PARSIOPS\norder by UF, MUNICIPIO";
inline constexpr const char *kSqlParSiopsRel = "select * \nfrom PARSIOPSREL\norder by UF, MUNICIPIO";

class CadastroSiops
{
public:
    // conexao is not owned and must outlive the object.
    explicit CadastroSiops(Connection &conexao);
    CadastroSiops(const CadastroSiops &) = delete;
    CadastroSiops &operator=(const CadastroSiops &) = delete;

    // PARSIOPS, in the order of UF and MUNICIPIO (both required).
    MemTable cdsPar1;
    // PARSIOPSREL; shows only the bodies of cdsPar1's current row, and a new body takes that
    // row's UF and MUNICIPIO. The table has no key: its rows are updated and deleted by all
    // their columns.
    MemTable cdsPar2;

    Connection &conexao() const { return m_conexao; }

    // Reads both tables again (pending changes and an edit in progress are dropped).
    void abre();
    // Opens cdsPar1 when it is closed.
    void abrePar1();
    // Opens tabela (cdsPar1 or cdsPar2) when it is closed.
    void abreSeFechada(MemTable &tabela);
    // Whether the user may leave "Dados Gerais" for the bodies: cdsPar1 (opened when closed)
    // shows at least one row.
    bool podeMudarDeAba();

    // Stores tabela (cdsPar1 or cdsPar2): posts an edit in progress, then applies every
    // pending change. When the connection has no transaction, one is started and committed
    // or, after a failure, rolled back; inside the caller's transaction the work is bounded
    // by a savepoint and that transaction is left open. Raises the first failure again.
    void grava(MemTable &tabela);
    // Abandons the edit in progress and every change of tabela not yet stored.
    void cancela(MemTable &tabela);
    // Deletes tabela's current row and stores. Deleting a municipality keeps its bodies.
    void exclui(MemTable &tabela);

private:
    Connection &m_conexao;
};

} // namespace vardel
