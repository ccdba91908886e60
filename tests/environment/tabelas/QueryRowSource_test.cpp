// In-memory tables over a real database (embedded engine): load through a query, edit,
// apply the changes, load again.
#include "environment/base/Errors.h"
#include "environment/firebird/Query.h"
#include "environment/tabelas/ConnectionUpdateExecutor.h"
#include "environment/tabelas/MemTable.h"
#include "environment/tabelas/QueryRowSource.h"

#include "LinhasTeste.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Decodes the literal as UTF-8, so accented letters such as the Ã in SÃO arrive as single
// characters whatever the locale.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The directory is removed with this object, so declare it before the Connection: locals are
// destroyed in reverse order, and the connection then goes before its file does.
struct BaseTemporaria {
    QTemporaryDir dir;
    ConnectionParams params;
    BaseTemporaria()
    {
        params.database = dir.filePath(QStringLiteral("MEMTABLE.FDB"));
        params.charset = QStringLiteral("WIN1252");
        Connection::createDatabase(params.database);
    }
};

// The order by matters to tables without an index, like R below: first() and next() then walk the
// rows by EMPRESA.
void recarrega(MemTable &t, Connection &c)
{
    Query q(c, QStringLiteral("select EMPRESA, NOME, TRAVA, VALOR from TABEMPRESA order by EMPRESA"));
    loadFromQuery(t, q);
}

// One database and one table T carry state from step to step: each block depends on what the
// previous one left in the rows and in the pending changes, so the blocks cannot be reordered.
TEST(MemTableProvedor, CarregaEditaAplicaERecarrega)
{
    BaseTemporaria base;
    Connection c(base.params);
    c.open();
    c.execute(QStringLiteral("create table TABEMPRESA (EMPRESA integer not null primary key, "
                             "NOME varchar(80) not null, TRAVA date, VALOR numeric(15,2))"));
    c.execute(QStringLiteral("insert into TABEMPRESA values (1, 'PREFEITURA', null, 10.50)"));
    c.execute(QStringLiteral("insert into TABEMPRESA values (2, 'CAMARA', '2025-01-31', null)"));
    c.execute(QStringLiteral("insert into TABEMPRESA values (3, 'FUNDO', null, 0)"));

    MemTable t(QStringLiteral("CdsTravaEntidade"));
    t.addIndex(QStringLiteral("PK"), QStringLiteral("EMPRESA"), true);
    // findKey() takes bare key values, so an index has to be current; with PK, { 1 } means EMPRESA
    // = 1.
    t.setIndexName(QStringLiteral("PK"));
    recarrega(t, c);
    ASSERT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.fieldDefs()[0].type, FieldType::Integer);
    EXPECT_EQ(t.fieldDefs()[3].type, FieldType::Numeric);
    EXPECT_EQ(t.fieldByName(QStringLiteral("VALOR")).asDecimal().toPlainString(), QStringLiteral("10.50"));

    t.setUpdateTableName(QStringLiteral("TABEMPRESA"));
    t.setKeyFields(QStringLiteral("EMPRESA"));
    ASSERT_TRUE(t.findKey({ 1 }));
    t.edit();
    t.setValue(QStringLiteral("TRAVA"), QDate(2025, 3, 31));
    // The quote and the dashes would end a literal and start a comment if the value were pasted
    // into the SQL text; the accents must also survive the WIN1252 connection.
    t.setValue(QStringLiteral("NOME"), u("PREFEITURA MUNICIPAL DE SÃO JOÃO; '--"));
    t.post();
    ASSERT_TRUE(t.findKey({ 2 }));
    t.deleteRecord();
    t.append();
    t.setValue(QStringLiteral("EMPRESA"), 4);
    t.setValue(QStringLiteral("NOME"), "NOVA");
    // 15 digits with scale 2, 9999999999999.99, fill the declared precision of numeric(15,2).
    t.setValue(QStringLiteral("VALOR"), Decimal { 999999999999999LL, 2 });
    t.post();

    ConnectionUpdateExecutor executor(c);
    // The second argument is how many failures are tolerated, -1 meaning no limit; the result is
    // the number of rows that failed.
    EXPECT_EQ(t.applyUpdates(executor, -1), 0) << t.applyErrors().join(u'\n');
    EXPECT_FALSE(t.hasChanges());
    EXPECT_FALSE(c.inTransaction());

    // A second table, so the checks read what the database holds and not what T remembers.
    MemTable r(QStringLiteral("R"));
    recarrega(r, c);
    EXPECT_EQ(coluna(r, QStringLiteral("EMPRESA")), QStringList({ "1", "3", "4" }));
    r.first();
    EXPECT_EQ(r.value(QStringLiteral("NOME")).toString(), u("PREFEITURA MUNICIPAL DE SÃO JOÃO; '--"));
    EXPECT_EQ(r.value(QStringLiteral("TRAVA")).toDate(), QDate(2025, 3, 31));
    r.last();
    EXPECT_EQ(r.fieldByName(QStringLiteral("VALOR")).asDecimal().toPlainString(),
        QStringLiteral("9999999999999.99"));

    // a row the database refuses stays pending; the others are applied
    t.findKey({ 3 });
    t.edit();
    t.setValue(QStringLiteral("NOME"), "FUNDO MUNICIPAL");
    t.post();
    c.execute(QStringLiteral("delete from TABEMPRESA where EMPRESA = 4")); // gone behind the table's back
    t.findKey({ 4 });
    t.edit();
    t.setValue(QStringLiteral("NOME"), "SUMIU");
    t.post();
    EXPECT_EQ(t.applyUpdates(executor, -1), 1);
    EXPECT_EQ(t.applyErrors(), QStringList({ "Record/Key deleted" }));
    // Only row 4 is still pending; the edit of row 3 went through in the same run.
    EXPECT_EQ(t.changeCount(), 1);
    recarrega(r, c);
    r.first();
    r.next();
    EXPECT_EQ(r.value(QStringLiteral("NOME")).toString(), QStringLiteral("FUNDO MUNICIPAL"));

    // over the limit: the run's own transaction is rolled back, undoing the row that had
    // succeeded, and everything stays pending
    t.cancelUpdates();
    t.findKey({ 1 });
    t.edit();
    t.setValue(QStringLiteral("NOME"), "DESFEITA");
    t.post();
    t.findKey({ 4 });
    t.edit();
    t.setValue(QStringLiteral("NOME"), "SUMIU");
    t.post();
    EXPECT_EQ(t.changeCount(), 2);
    // With a limit of 0 the single failure, row 4, is already too many, so the good edit of row 1
    // is undone as well.
    EXPECT_EQ(t.applyUpdates(executor, 0), 1);
    EXPECT_EQ(t.changeCount(), 2);
    EXPECT_FALSE(c.inTransaction());
    recarrega(r, c);
    EXPECT_EQ(r.value(QStringLiteral("NOME")).toString(), u("PREFEITURA MUNICIPAL DE SÃO JOÃO; '--"));

    // a database error (primary key) is a failure of its row
    t.cancelUpdates();
    // The repeated key 3 has to enter the in-memory table for the database to be the one that
    // refuses it.
    t.deleteIndex(QStringLiteral("PK"));
    t.append();
    t.setValue(QStringLiteral("EMPRESA"), 3);
    t.setValue(QStringLiteral("NOME"), "DUPLICADA");
    t.post();
    EXPECT_EQ(t.applyUpdates(executor, -1), 1);
    ASSERT_EQ(t.applyErrors().size(), 1);
    EXPECT_TRUE(t.applyErrors()[0].contains(QStringLiteral("PRIMARY"))) << t.applyErrors()[0];
    EXPECT_EQ(t.changeCount(), 1);
}

} // namespace
