#include "exports/CadastroSiops.h"

#include "environment/tabelas/ConnectionUpdateExecutor.h"
#include "environment/tabelas/QueryRowSource.h"

namespace vardel
{

namespace
{

const QString kSavepoint = QStringLiteral("VARDEL_SIOPS");

void carrega(Connection &conexao, MemTable &tabela, const char *sql)
{
    Query q(conexao, QString::fromUtf8(sql));
    loadFromQuery(tabela, q);
}

// A municipality is known by both (NOT NULL in the database already; kept here too).
void carregaPar1(Connection &conexao, MemTable &tabela)
{
    carrega(conexao, tabela, kSqlParSiops);
    tabela.setFieldRequired(QStringLiteral("UF"), true);
    tabela.setFieldRequired(QStringLiteral("MUNICIPIO"), true);
}

} // namespace

CadastroSiops::CadastroSiops(Connection &conexao)
    : cdsPar1(QStringLiteral("cdsPar1"))
    , cdsPar2(QStringLiteral("cdsPar2"))
    , m_conexao(conexao)
{
    cdsPar1.setUpdateTableName(QStringLiteral("PARSIOPS"));
    cdsPar1.setKeyFields(QStringLiteral("UF;MUNICIPIO"));
    cdsPar1.setIndexFieldNames(QStringLiteral("UF;MUNICIPIO"));

    cdsPar2.setUpdateTableName(QStringLiteral("PARSIOPSREL"));
    cdsPar2.setUpdateMode(UpdateMode::WhereAll);
    cdsPar2.setMasterLink(&cdsPar1, QStringLiteral("UF;MUNICIPIO"), QStringLiteral("UF;MUNICIPIO"));
}

void CadastroSiops::abre()
{
    cdsPar2.close();
    cdsPar1.close();
    carregaPar1(m_conexao, cdsPar1);
    carrega(m_conexao, cdsPar2, kSqlParSiopsRel);
}

void CadastroSiops::abrePar1()
{
    if (!cdsPar1.isOpen())
        carregaPar1(m_conexao, cdsPar1);
}

void CadastroSiops::abreSeFechada(MemTable &tabela)
{
    if (&tabela == &cdsPar1)
        abrePar1();
    else if (&tabela == &cdsPar2 && !cdsPar2.isOpen())
        carrega(m_conexao, cdsPar2, kSqlParSiopsRel);
}

bool CadastroSiops::podeMudarDeAba()
{
    abrePar1();
    return !cdsPar1.isEmpty();
}

void CadastroSiops::grava(MemTable &tabela)
{
    tabela.post();
    if (!m_conexao.isOpen())
        m_conexao.open();

    // A transaction of our own, or a savepoint inside the caller's, which stays theirs.
    const bool propria = !m_conexao.inTransaction();
    if (propria)
        m_conexao.startTransaction();
    else
        m_conexao.execute(QStringLiteral("SAVEPOINT ") + kSavepoint);
    const auto desfaz = [&] {
        if (propria)
            m_conexao.rollback();
        else
            m_conexao.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
    };

    int falhas = 0;
    try {
        ConnectionUpdateExecutor executor(m_conexao);
        falhas = tabela.applyUpdates(executor, -1, ApplyRollback::OnAnyFailure);
    } catch (...) {
        try {
            desfaz();
        } catch (...) {
            // the first error is the one to report
        }
        throw;
    }
    if (falhas > 0) {
        desfaz();
        if (tabela.firstApplyError())
            std::rethrow_exception(tabela.firstApplyError());
        return;
    }
    if (propria)
        m_conexao.commit();
    else
        m_conexao.execute(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
}

void CadastroSiops::cancela(MemTable &tabela)
{
    if (!tabela.isOpen())
        return;
    tabela.cancel();
    tabela.cancelUpdates();
}

void CadastroSiops::exclui(MemTable &tabela)
{
    tabela.deleteRecord();
    grava(tabela);
}

} // namespace vardel
