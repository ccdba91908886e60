#include "exports/TravaGeracaoSisocp.h"

#include "environment/base/Errors.h"
#include "environment/firebird/Query.h"

namespace vardel
{

namespace
{

// What the engine says when the key is held by a transaction still running: a conflict
// (no wait), the end of the wait, a deadlock, or the key's own violation.
bool ocupada(const FirebirdError &e)
{
    switch (e.gdsCode()) {
    case 335544345: // isc_lock_conflict
    case 335544510: // isc_lock_timeout
    case 335544336: // isc_deadlock
    case 335544451: // isc_update_conflict
    case 335544665: // isc_unique_key_violation
    case 335544349: // isc_no_dup
        return true;
    default:
        return false;
    }
}

} // namespace

const QString &TravaGeracaoSisocp::chave()
{
    static const QString c = QStringLiteral("VARDEL: GERACAO DO SISOCP EM ANDAMENTO");
    return c;
}

TravaGeracaoSisocp::TravaGeracaoSisocp(const Connection &conexao)
    : m_trava(conexao.params())
{
}

TravaGeracaoSisocp::~TravaGeracaoSisocp()
{
    libera();
}

bool TravaGeracaoSisocp::adquire(int esperaSegundos)
{
    if (m_adquirida)
        return true;
    m_trava.attach();
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        m_trava.startTransaction(esperaSegundos);
        try {
            m_trava.execute(
                QStringLiteral("insert into XMLFORFILES (NOMEARQUIVO) values (?)"), { Value(chave()) });
            m_adquirida = true;
            return true;
        } catch (const FirebirdError &e) {
            m_trava.rollback();
            if (!ocupada(e))
                throw;
        }
        // A row of the key that was committed is no lock of a running generation (the lock
        // is never committed): it goes, and the lock is tried once more.
        Query q(m_trava, QStringLiteral("select count(*) from XMLFORFILES where NOMEARQUIVO = ?"));
        q.setParamValues({ Value(chave()) });
        q.open();
        const bool gravada = q.field(0).toInt() > 0;
        q.close();
        if (!gravada)
            return false;
        m_trava.execute(QStringLiteral("delete from XMLFORFILES where NOMEARQUIVO = ?"), { Value(chave()) });
    }
    return false;
}

void TravaGeracaoSisocp::libera()
{
    m_adquirida = false;
    m_trava.close(); // the transaction is rolled back: the key is free again
}

} // namespace vardel
