#include "environment/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

TEST(Database, Smoke)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("T.FDB");
    Connection::createDatabase(path);
    ConnectionParams p;
    p.database = path;
    p.charset = "WIN1252";
    Connection c(p);
    c.open();
    c.execute("create table t (id integer not null primary key, nome varchar(20), v numeric(18,2))");
    EXPECT_EQ(c.execute("insert into t values (:id, :nome, :v)", {1, QString::fromUtf8("ção"), Decimal{123456789012345678, 2}}), 1);
    Query q(c, "select * from t where id = :id");
    q.param("id") = 1;
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("NOME").toString(), QString::fromUtf8("ção"));
    EXPECT_EQ(q.field("V").toDecimal(2).value, 123456789012345678);
    try {
        c.execute("select * from cadx");
        FAIL();
    } catch (const FirebirdError &e) {
        std::cerr << e.message().toStdString() << " gds=" << e.gdsCode() << " sql=" << e.sqlCode() << "\n";
    }
}
