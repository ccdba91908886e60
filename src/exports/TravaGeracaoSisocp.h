#pragma once
// One SISOCP generation at a time on a database, across workstations. While a generation
// switches the six balance triggers off and fills the due dates, a second one waits for it
// (a bounded time) or stops, and the start-up repair of triggers that a dead run left off
// leaves them alone: they are the running generation's, which switches them on itself.
//
// The lock is a row of the file store (XMLFORFILES) under a key no file name can have,
// inserted by a transaction of an attachment of its own that is never committed. A second
// insert of that key waits for that transaction; the engine ends it, and frees the key,
// when the lock is released and also when the attachment dies with its process or its
// network connection, so a killed generation never leaves the lock behind. Nothing stays in
// the table, and the suite's schema is not changed.
//
//     TravaGeracaoSisocp trava(conexao);       // the database conexao is attached to
//     if (!trava.adquire(10))                   // waits up to 10 s (0: not at all)
//         ... another workstation is generating
//     ... switch off, update, switch on
//     trava.libera();                           // or leave the scope

#include "environment/firebird/Connection.h"

namespace vardel
{

class TravaGeracaoSisocp
{
public:
    // The key of the lock in XMLFORFILES (":" is not allowed in a file name).
    static const QString &chave();

    explicit TravaGeracaoSisocp(const Connection &conexao);
    ~TravaGeracaoSisocp();
    TravaGeracaoSisocp(const TravaGeracaoSisocp &) = delete;
    TravaGeracaoSisocp &operator=(const TravaGeracaoSisocp &) = delete;

    // true when the lock was taken within esperaSegundos; false when another attachment
    // holds it all that time. Other failures (the database, the table) raise FirebirdError.
    bool adquire(int esperaSegundos);
    bool adquirida() const { return m_adquirida; }
    void libera();

private:
    Connection m_trava;
    bool m_adquirida = false;
};

} // namespace vardel
