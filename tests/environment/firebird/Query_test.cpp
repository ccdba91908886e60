// Connections, queries and transactions against real databases (embedded engine; the
// server form when a loopback server is configured).
#include "ServidorTeste.h"
#include "environment/firebird/Query.h"
#include "environment/tabelas/ConnectionUpdateExecutor.h"
#include "environment/tabelas/MemTable.h"
#include "support/GuardaVariavel.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace vardel;

namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// A fresh database in a temporary folder, created through the embedded engine.
struct TempDb {
    QTemporaryDir dir;
    QString path;
    explicit TempDb(const QString &name = QStringLiteral("TESTE.FDB"))
    {
        path = dir.filePath(name);
        Connection::createDatabase(path);
    }
    ConnectionParams params(const QString &charset = QStringLiteral("WIN1252"), bool trim = false) const
    {
        ConnectionParams p;
        p.database = path;
        p.charset = charset;
        p.trimChar = trim;
        return p;
    }
};

const char *kTiposDdl = "create table tipos ("
                        " id integer not null primary key,"
                        " pequeno smallint,"
                        " grande bigint,"
                        " valor numeric(18,2),"
                        " valor15 numeric(15,2),"
                        " taxa numeric(9,4),"
                        " duplo double precision,"
                        " simples float,"
                        " data date,"
                        " hora time,"
                        " momento timestamp,"
                        " fixo char(10),"
                        " texto varchar(60),"
                        " memo blob sub_type text,"
                        " bin blob sub_type 0,"
                        " logico boolean)";

} // namespace

TEST(Database, EveryFieldTypeRoundTripsThroughParameters)
{
    TempDb db;
    Connection c(db.params());
    c.open();
    c.execute(QString::fromLatin1(kTiposDdl));

    QByteArray binario;
    for (int i = 0; i < 100000; ++i) // more than one blob segment
        binario.append(char(i % 251));
    const QString memo = u("Razão social: Prefeitura Municipal de São João\nLinha 2 ção");

    Query ins(c,
        "insert into tipos values (:ID, :PEQUENO, :GRANDE, :VALOR, :VALOR15, :TAXA, :DUPLO, :SIMPLES,"
        " :DATA, :HORA, :MOMENTO, :FIXO, :TEXTO, :MEMO, :BIN, :LOGICO)");
    ins.param("ID") = 1;
    ins.param("PEQUENO") = -32768;
    ins.param("GRANDE") = qint64(9223372036854775807LL);
    ins.param("VALOR") = Decimal { 999999999999999999LL, 2 }; // 9.999.999.999.999.999,99: beyond a double
    ins.param("VALOR15") = Decimal { -123456789012345LL, 2 };
    ins.param("TAXA") = Decimal { 12345, 4 };
    ins.param("DUPLO") = 0.1;
    ins.param("SIMPLES") = 2.5;
    ins.param("DATA") = QDate(2025, 3, 7);
    ins.param("HORA") = QTime(13, 45, 30, 120);
    ins.param("MOMENTO") = QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999));
    ins.param("FIXO") = u("ção");
    ins.param("TEXTO") = u("Fornecedor Ação Ltda");
    ins.param("MEMO") = memo;
    ins.param("BIN") = binario;
    ins.param("LOGICO") = true;
    EXPECT_EQ(ins.execute(), 1);

    ins.clearParams();
    ins.param("ID") = 2; // everything else null
    EXPECT_EQ(ins.execute(), 1);

    Query q(c, "select * from tipos order by id");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("PEQUENO").toInt(), -32768);
    EXPECT_EQ(q.field("GRANDE").toInt(), 9223372036854775807LL);
    const Value valor = q.field("VALOR");
    ASSERT_TRUE(std::holds_alternative<Decimal>(valor.storage()));
    EXPECT_EQ(std::get<Decimal>(valor.storage()).value, 999999999999999999LL);
    EXPECT_EQ(std::get<Decimal>(valor.storage()).scale, 2);
    EXPECT_EQ(q.field("VALOR15").toDecimal(2).value, -123456789012345LL);
    EXPECT_EQ(std::get<Decimal>(q.field("TAXA").storage()).scale, 4);
    EXPECT_EQ(q.field("TAXA").toDecimal(4).value, 12345);
    EXPECT_DOUBLE_EQ(q.field("DUPLO").toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(q.field("SIMPLES").toDouble(), 2.5);
    EXPECT_EQ(q.field("DATA").toDate(), QDate(2025, 3, 7));
    ASSERT_TRUE(std::holds_alternative<QTime>(q.field("HORA").storage()));
    EXPECT_EQ(std::get<QTime>(q.field("HORA").storage()), QTime(13, 45, 30, 120));
    EXPECT_EQ(q.field("MOMENTO").toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)));
    EXPECT_EQ(q.field("FIXO").toString(), u("ção       "));
    EXPECT_EQ(q.field("TEXTO").toString(), u("Fornecedor Ação Ltda"));
    EXPECT_EQ(q.field("MEMO").toString(), memo);
    EXPECT_EQ(q.field("BIN").toBytes(), binario);
    EXPECT_TRUE(q.field("LOGICO").toBool());
    EXPECT_EQ(q.field("ID").toInt(), 1);
    EXPECT_EQ(q.recNo(), 1);

    q.next();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("ID").toInt(), 2);
    for (const FieldDef &f : q.fields()) {
        if (f.name != QLatin1String("ID")) {
            EXPECT_TRUE(q.field(f.name).isNull()) << f.name.toStdString();
        }
    }
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST(Database, FieldDefinitionsDescribeTheColumns)
{
    TempDb db;
    Connection c(db.params());
    c.execute(QString::fromLatin1(kTiposDdl));
    Query q(c, "select * from tipos");
    q.open();
    EXPECT_TRUE(q.eof());

    struct Esperado {
        const char *nome;
        FieldType tipo;
        int tamanho;
        int escala;
        bool obrigatorio;
    };
    const Esperado esperados[] = {
        { "ID", FieldType::Integer, 4, 0, true },
        { "PEQUENO", FieldType::SmallInt, 2, 0, false },
        { "GRANDE", FieldType::BigInt, 8, 0, false },
        { "VALOR", FieldType::Numeric, 8, 2, false },
        { "VALOR15", FieldType::Numeric, 8, 2, false },
        { "TAXA", FieldType::Numeric, 4, 4, false },
        { "DUPLO", FieldType::Float, 8, 0, false },
        { "SIMPLES", FieldType::Float, 4, 0, false },
        { "DATA", FieldType::Date, 0, 0, false },
        { "HORA", FieldType::Time, 0, 0, false },
        { "MOMENTO", FieldType::Timestamp, 0, 0, false },
        { "FIXO", FieldType::String, 10, 0, false },
        { "TEXTO", FieldType::String, 60, 0, false },
        { "MEMO", FieldType::Memo, 0, 0, false },
        { "BIN", FieldType::Blob, 0, 0, false },
        { "LOGICO", FieldType::Boolean, 0, 0, false },
    };
    const QList<FieldDef> defs = q.fields();
    ASSERT_EQ(defs.size(), int(std::size(esperados)));
    for (int i = 0; i < defs.size(); ++i) {
        const Esperado &e = esperados[i];
        SCOPED_TRACE(e.nome);
        EXPECT_EQ(defs[i].name, QLatin1String(e.nome));
        EXPECT_EQ(defs[i].type, e.tipo);
        if (e.tipo == FieldType::String || e.tipo == FieldType::Numeric) {
            EXPECT_EQ(defs[i].scale, e.escala);
        }
        if (e.tipo == FieldType::String) {
            EXPECT_EQ(defs[i].size, e.tamanho);
        }
        EXPECT_EQ(defs[i].required, e.obrigatorio);
    }
    EXPECT_EQ(q.fieldIndex("valor"), 3);
    EXPECT_EQ(q.fieldIndex("NAO_HA"), -1);
    EXPECT_THROW(q.field("NAO_HA"), VardelError);
}

TEST(Database, TextIsStoredAsWindows1252AndConvertedAtTheBoundary)
{
    TempDb db;
    {
        Connection c(db.params("WIN1252"));
        c.execute("create table t (nome varchar(20), fixo char(6))");
        c.execute("insert into t values (?, ?)", { u("Ação"), u("ção") });
    }
    // The bytes in the database are Windows-1252.
    Connection c(db.params("WIN1252"));
    Query bytes(c, "select cast(nome as varchar(20) character set octets) as b from t");
    bytes.open();
    EXPECT_EQ(bytes.field("B").toBytes(), QByteArray("A\xE7\xE3o"));

    // Read through each connection character set.
    for (const char *cs : { "WIN1252", "UTF8", "NONE", "" }) {
        SCOPED_TRACE(cs);
        Connection outra(db.params(QString::fromLatin1(cs)));
        Query q(outra, "select nome, fixo from t");
        q.open();
        EXPECT_EQ(q.field("NOME").toString(), u("Ação"));
        EXPECT_EQ(q.field("FIXO").toString(), u("ção   "));
        // And written through it.
        outra.execute("insert into t (nome) values (:N)", { u("São ") + QString::fromLatin1(cs) });
        Query r(outra, "select nome from t where nome = :N");
        r.param("N") = u("São ") + QString::fromLatin1(cs);
        r.open();
        EXPECT_FALSE(r.eof());
        // A literal written into the statement text arrives as the same characters.
        outra.execute(u("insert into t (nome) values ('Saúde ") + QString::fromLatin1(cs) + u("')"));
        Query l(
            outra, u("select count(*) as n from t where nome = 'Saúde ") + QString::fromLatin1(cs) + u("'"));
        l.open();
        EXPECT_EQ(l.field("N").toInt(), 1);
        Query p(outra, "select nome from t where nome starting with :P");
        p.param("P") = u("Saúde ") + QString::fromLatin1(cs);
        p.open();
        EXPECT_FALSE(p.eof());
    }
}

// Every byte of the code page read back as its character (the five bytes the code page
// leaves undefined stand for the control characters of the same code, as Windows reads them).
TEST(Database, EveryWindows1252ByteIsReadAsItsCharacter)
{
    TempDb db;
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        bytes += char(b);
    {
        Connection c(db.params("WIN1252"));
        c.execute("create table t (nome varchar(255))");
        c.execute("insert into t values (cast(? as varchar(255) character set octets))", { Value(bytes) });
    }
    const char16_t alto[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
        0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D,
        0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
    QString esperado;
    for (int b = 1; b < 256; ++b)
        esperado += QChar(b >= 0x80 && b < 0xA0 ? alto[b - 0x80] : char16_t(b));
    for (const char *cs : { "WIN1252", "NONE" }) {
        SCOPED_TRACE(cs);
        Connection c(db.params(QString::fromLatin1(cs)));
        Query q(c, "select nome from t");
        q.open();
        EXPECT_EQ(q.field("NOME").toString(), esperado);
    }
}

TEST(Database, TrimCharRemovesTrailingBlanksOfCharFieldsOnly)
{
    TempDb db;
    {
        Connection c(db.params());
        c.execute("create table t (fixo char(8), livre varchar(8))");
        c.execute("insert into t values ('AB', 'CD  ')");
    }
    struct Caso {
        const char *charset;
        bool trim;
        const char *fixo;
    };
    for (const Caso &k : { Caso { "WIN1252", false, "AB      " }, Caso { "WIN1252", true, "AB" },
             Caso { "UTF8", false, "AB      " }, Caso { "UTF8", true, "AB" } }) {
        SCOPED_TRACE(std::string(k.charset) + (k.trim ? " trim" : ""));
        Connection c(db.params(QString::fromLatin1(k.charset), k.trim));
        Query q(c, "select fixo, livre from t");
        q.open();
        EXPECT_EQ(q.field("FIXO").toString(), QString::fromLatin1(k.fixo));
        EXPECT_EQ(q.field("LIVRE").toString(), QStringLiteral("CD  "));
    }
}

TEST(Database, NamedParametersBecomePositionalMarkers)
{
    struct Caso {
        const char *sql;
        const char *convertido;
        QStringList nomes;
    };
    const Caso casos[] = {
        { "select * from t where a = :A and b = :b_2", "select * from t where a = ? and b = ?",
            { "A", "B_2" } },
        { "where x = :X or y = :x", "where x = ? or y = ?", { "X", "X" } },
        { "select ':X', 'it''s :Y', \"A:B\" from t where z = :Z",
            "select ':X', 'it''s :Y', \"A:B\" from t where z = ?", { "Z" } },
        { "select 1 -- :C comment\nfrom t where w = :W", "select 1 -- :C comment\nfrom t where w = ?",
            { "W" } },
        { "select /* :D */ 1 from t where v = :V", "select /* :D */ 1 from t where v = ?", { "V" } },
        { "update t set a = ? where b = :B", "update t set a = ? where b = ?", { "", "B" } },
        { "select '12:30' from t", "select '12:30' from t", {} },
        { "select 'unterminated :X", "select 'unterminated :X", {} },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.sql);
        QStringList nomes;
        EXPECT_EQ(convertNamedParams(QString::fromLatin1(k.sql), &nomes), QString::fromLatin1(k.convertido));
        EXPECT_EQ(nomes, k.nomes);
    }
}

TEST(Database, RepeatedParameterAndLiteralColonAgainstTheDatabase)
{
    TempDb db;
    Connection c(db.params());
    c.execute("create table t (id integer, outro integer)");
    c.execute("insert into t values (1, 5)");
    c.execute("insert into t values (2, 1)");
    c.execute("insert into t values (3, 3)");

    Query q(c, "select ':X' as lit, count(*) as n from t where id = :ID or outro = :id");
    EXPECT_EQ(q.paramNames(), QStringList { "ID" });
    q.param("id") = 1;
    q.open();
    EXPECT_EQ(q.field("LIT").toString(), QStringLiteral(":X"));
    EXPECT_EQ(q.field("N").toInt(), 2);
    EXPECT_THROW(q.param("NAO_HA"), VardelError);

    // Values kept across a new text for names that remain.
    q.setSql("select count(*) as n from t where id >= :ID");
    q.open();
    EXPECT_EQ(q.field("N").toInt(), 3);
}

// The wall clock the database keeps is read whole even where the local zone skips it: on
// 4 November 2018 Sao Paulo went from 23:59:59 straight to 01:00 (daylight saving time), so
// 00:00 and 00:30 of that day have no local time there.
TEST(Database, TimestampsTheLocalZoneSkipsKeepTheirValue)
{
    {
        teste::GuardaVariavel fuso("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
        TempDb db;
        Connection c(db.params());
        c.execute("create table t (id integer, momento timestamp)");
        c.execute("insert into t values (1, timestamp '2018-11-03 23:30:00')");
        c.execute("insert into t values (2, timestamp '2018-11-04 00:00:00')");
        c.execute("insert into t values (3, timestamp '2018-11-04 00:30:00')");
        c.execute("insert into t values (4, timestamp '2018-11-04 02:00:00')");
        Query q(c, "select * from t order by id");
        q.open();
        QList<Value> lidos;
        for (; !q.eof(); q.next())
            lidos << q.field("MOMENTO");
        ASSERT_EQ(lidos.size(), 4);
        const QStringList esperados { QStringLiteral("2018-11-03 23:30:00"),
            QStringLiteral("2018-11-04 00:00:00"), QStringLiteral("2018-11-04 00:30:00"),
            QStringLiteral("2018-11-04 02:00:00") };
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(lidos.at(i).toDateTime().isValid());
            EXPECT_EQ(lidos.at(i).toString(), esperados.at(i));
            EXPECT_EQ(lidos.at(i).toDate(), i == 0 ? QDate(2018, 11, 3) : QDate(2018, 11, 4));
            if (i > 0) {
                EXPECT_LT(Value::compare(lidos.at(i - 1), lidos.at(i)), 0);
            }
        }
        // written back as it was read
        q.close();
        c.execute("update t set momento = :M where id = 1", { lidos.at(1) });
        Query r(c, "select momento from t where id = 1");
        r.open();
        EXPECT_EQ(r.field("MOMENTO").toString(), esperados.at(1));
        // and typed as text
        const QDateTime digitado = Value(QStringLiteral("04/11/2018 00:30")).toDateTime();
        EXPECT_TRUE(digitado.isValid());
        EXPECT_EQ(digitado.time(), QTime(0, 30));
        EXPECT_EQ(Value(QStringLiteral("2018-11-04T00:30:00")).toDateTime().time(), QTime(0, 30));
    }
    tzset(); // TZ as it was before
}

TEST(Database, ParametersAreConvertedToTheStatementsTypes)
{
    TempDb db;
    Connection c(db.params());
    c.execute(
        "create table t (id integer, valor numeric(15,2), data date, momento timestamp, nome varchar(10))");
    // Text into an integer and a numeric column; the regional decimal comma is understood.
    c.execute("insert into t values (:I, :V, :D, :M, :N)",
        { QStringLiteral("12"), QStringLiteral("1.234,56"), QStringLiteral("07/03/2025"), QDate(2025, 3, 8),
            42 });
    // A Decimal with more places is rounded by the column; an empty date text is null.
    c.execute(
        "insert into t values (?, ?, ?, ?, ?)", { 13, Decimal { 123455, 3 }, QString(), Value(), Value() });

    Query q(c, "select * from t order by id");
    q.open();
    EXPECT_EQ(q.field("ID").toInt(), 12);
    EXPECT_EQ(q.field("VALOR").toDecimal(2).value, 123456);
    EXPECT_EQ(q.field("DATA").toDate(), QDate(2025, 3, 7));
    EXPECT_EQ(q.field("MOMENTO").toDateTime(), QDateTime(QDate(2025, 3, 8), QTime(0, 0)));
    EXPECT_EQ(q.field("NOME").toString(), QStringLiteral("42"));
    q.next();
    EXPECT_EQ(q.field("VALOR").toDecimal(2).value, 12346);
    EXPECT_TRUE(q.field("DATA").isNull());

    // Untyped markers take the value's own type.
    Query u1(c, "select cast(:A as numeric(18,2)) + 0 as s, :B is null as n from rdb$database");
    u1.param("A") = Decimal { 100000000000000001LL, 2 };
    u1.open();
    EXPECT_EQ(u1.field("S").toDecimal(2).value, 100000000000000001LL);
    EXPECT_TRUE(u1.field("N").toBool());
    const QList<Value> deCadaTipo = { qint64(7), true, 2.5, Decimal { -1234, 2 }, QDate(2025, 3, 7),
        QTime(8, 5, 1), QDateTime(QDate(2025, 3, 7), QTime(14, 30)), u("ação"), QByteArray("\x01\x02") };
    for (const Value &v : deCadaTipo) {
        Query u2(c, "select :V is null as n from rdb$database");
        u2.param("V") = v;
        u2.open();
        EXPECT_FALSE(u2.field("N").toBool()) << v.toString().toStdString();
    }

    // A text that is not a number does not reach the database.
    EXPECT_THROW(c.execute("insert into t (id) values (?)", { QStringLiteral("doze") }), ConversionError);
}

TEST(Database, CursorMovesAndGoesBackToTheFirstRow)
{
    TempDb db;
    Connection c(db.params());
    c.execute("create table t (id integer)");
    for (int i = 1; i <= 5; ++i)
        c.execute("insert into t values (?)", { i });
    Query q(c, "select id from t order by id");
    q.open();
    QList<qint64> lidos;
    for (; !q.eof(); q.next())
        lidos << q.field("ID").toInt();
    EXPECT_EQ(lidos, (QList<qint64> { 1, 2, 3, 4, 5 }));
    EXPECT_TRUE(q.field("ID").isNull());
    q.first();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.field("ID").toInt(), 1);
    q.close();
    EXPECT_FALSE(q.isOpen());
    EXPECT_THROW(q.field("ID"), VardelError);
    EXPECT_THROW(q.next(), VardelError);
}

// Read forward only, a query keeps only its current row: the same rows in the same order,
// and no going back to rows already read.
TEST(Database, ForwardOnlyCursorKeepsOneRow)
{
    TempDb db;
    Connection c(db.params());
    c.execute("create table t (id integer, nome varchar(10))");
    for (int i = 1; i <= 5; ++i)
        c.execute("insert into t values (?, ?)", { i, QStringLiteral("n%1").arg(i) });
    Query q(c, "select id, nome from t order by id");
    q.setForwardOnly(true);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("ID").toInt(), 1);
    q.next();
    q.next();
    q.first(); // stays where it is
    EXPECT_EQ(q.field("ID").toInt(), 3);
    EXPECT_EQ(q.field("NOME").toString(), QStringLiteral("n3"));
    QList<qint64> lidos;
    for (; !q.eof(); q.next())
        lidos << q.field("ID").toInt();
    EXPECT_EQ(lidos, (QList<qint64> { 3, 4, 5 }));
    q.first();
    EXPECT_TRUE(q.eof());
    q.close();

    Query vazia(c, "select id from t where id > 10");
    vazia.setForwardOnly(true);
    vazia.open();
    EXPECT_TRUE(vazia.eof());
}

TEST(Database, StatementsWithOneOutputRowOpenAsQueries)
{
    TempDb db;
    Connection c(db.params());
    c.execute("create table t (id integer, nome varchar(10))");
    Query q(c, "insert into t values (:ID, :N) returning id * 10 as dez, nome");
    q.param("ID") = 7;
    q.param("N") = u("ção");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("DEZ").toInt(), 70);
    EXPECT_EQ(q.field("NOME").toString(), u("ção"));
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST(Database, RawStatementsKeepProcedureVariables)
{
    TempDb db;
    Connection c(db.params());
    c.execute("create table t (id integer, dobro integer)");
    c.execute("create trigger t_bi for t before insert as begin new.dobro = new.id * 2; end");
    c.execute("create procedure soma (a integer, b integer) returns (s integer) as "
              "declare variable x integer; begin x = :a + :b; s = :x; suspend; end");
    c.execute("insert into t (id) values (21)");
    Query q(c, "select dobro from t");
    q.open();
    EXPECT_EQ(q.field("DOBRO").toInt(), 42);
    Query p(c, "select s from soma(:A, :B)");
    p.param("A") = 2;
    p.param("B") = 3;
    p.open();
    EXPECT_EQ(p.field("S").toInt(), 5);
    EXPECT_EQ(c.execute("update t set id = id + 1"), 1);
    EXPECT_EQ(c.execute("delete from t where id > ?", { 100 }), 0);
}

TEST(Database, ExplicitTransactionsCommitAndRollBack)
{
    TempDb db;
    Connection c(db.params());
    c.execute("create table t (id integer)");
    Connection outra(db.params());
    auto conta = [&outra] {
        Query q(outra, "select count(*) as n from t");
        q.open();
        return q.field("N").toInt();
    };

    EXPECT_FALSE(c.inTransaction());
    c.startTransaction();
    EXPECT_TRUE(c.inTransaction());
    EXPECT_THROW(c.startTransaction(), VardelError);
    c.execute("insert into t values (1)");
    EXPECT_EQ(conta(), 0); // read committed: not seen before the commit
    c.rollback();
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(conta(), 0);

    c.startTransaction();
    c.execute("insert into t values (2)");
    c.execute("insert into t values (3)");
    // A cursor open in the transaction stays readable after the commit.
    Query q(c, "select id from t order by id");
    q.open();
    c.commit();
    EXPECT_EQ(conta(), 2);
    EXPECT_EQ(q.field("ID").toInt(), 2);
    q.next();
    EXPECT_EQ(q.field("ID").toInt(), 3);

    // Outside a transaction every statement is committed at once.
    c.execute("insert into t values (4)");
    EXPECT_EQ(conta(), 3);
    c.commit(); // nothing to do
    c.rollback();
}

TEST(Database, AFailedCommitRollsTheTransactionBackAndReleasesIt)
{
    // A commit trigger refuses the commit of any transaction that marked itself.
    TempDb db;
    Connection c(db.params());
    c.execute("create table t (id integer)");
    c.execute("create exception e_commit 'commit recusado'");
    c.execute("create trigger tr_commit on transaction commit as begin "
              "if (rdb$get_context('USER_TRANSACTION', 'RECUSA') = '1') then exception e_commit; end");
    Connection outra(db.params());
    auto conta = [&outra] {
        Query q(outra, "select count(*) from t");
        q.open();
        return q.field(0).toInt();
    };
    const char *marca = "select rdb$set_context('USER_TRANSACTION', 'RECUSA', '1') from rdb$database";

    // The connection's explicit transaction, a transaction of a piece of work, and the
    // transaction an update batch starts for itself.
    const std::vector<std::function<void()>> formas = {
        [&] {
            c.startTransaction();
            c.execute("insert into t values (1)");
            Query(c, marca).open();
            c.commit();
        },
        [&] {
            ScopedTransaction trabalho(c);
            c.execute("insert into t values (2)");
            Query(c, marca).open();
            trabalho.commit();
        },
        [&] {
            MemTable m("M");
            m.addFieldDef({ "ID", FieldType::Integer });
            m.createDataSet();
            m.setUpdateTableName("T");
            m.append();
            m.setValue("ID", 3);
            m.post();
            struct Marcador : ConnectionUpdateExecutor {
                Marcador(Connection &conexao, const char *m)
                    : ConnectionUpdateExecutor(conexao)
                    , c(conexao)
                    , marca(m)
                {
                }
                Connection &c;
                const char *marca;
                void startApply() override
                {
                    ConnectionUpdateExecutor::startApply();
                    Query(c, marca).open();
                }
            } executor(c, marca);
            m.applyUpdates(executor, 0);
            EXPECT_TRUE(m.hasChanges()); // nothing was applied: the row stays pending
        },
    };
    for (size_t i = 0; i < formas.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            formas[i]();
            ADD_FAILURE() << "the commit went through";
        } catch (const FirebirdError &e) {
            EXPECT_TRUE(e.message().contains("commit recusado")) << e.what();
        }
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(conta(), 0);
        // The connection goes on: the next work is committed and stays.
        c.execute("insert into t values (9)");
        EXPECT_EQ(conta(), 1);
        c.execute("delete from t");
    }
}

TEST(Database, ClosingTheConnectionRollsBackItsTransaction)
{
    TempDb db;
    Connection c(db.params());
    c.execute("create table t (id integer)");
    c.startTransaction();
    c.execute("insert into t values (1)");
    Query q(c, "select id from t");
    q.open();
    c.close();
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(c.inTransaction());
    EXPECT_FALSE(q.isOpen());
    // Reopens on demand.
    q.open();
    EXPECT_TRUE(c.isOpen());
    EXPECT_TRUE(q.eof());
}

TEST(Database, BeforeConnectRunsAtEveryOpeningAndKeepOpenDecidesTheClosing)
{
    TempDb db;
    Connection c;
    int chamadas = 0;
    c.setTag(33);
    c.setBeforeConnect([&](Connection &con) {
        ++chamadas;
        EXPECT_EQ(con.tag(), 33);
        con.close();
        con.params().database = db.path;
        con.params().charset = QStringLiteral("WIN1252");
    });
    c.open();
    c.open(); // already open: nothing runs
    EXPECT_EQ(chamadas, 1);
    c.close();
    c.setKeepOpen(false);
    {
        Query q(c, "select 1 as um from rdb$database");
        q.open(); // opens the connection
        EXPECT_EQ(chamadas, 2);
        EXPECT_TRUE(c.isOpen());
        Query r(c, "select 2 as dois from rdb$database");
        r.open();
        q.close();
        EXPECT_TRUE(c.isOpen()); // r is still open
        r.close();
        EXPECT_FALSE(c.isOpen());
        q.open();
        EXPECT_EQ(chamadas, 3);
    }
    EXPECT_FALSE(c.isOpen()); // the query's destruction closed it

    // A hook that leaves no database stops the opening.
    Connection vazia;
    vazia.setBeforeConnect([](Connection &) {});
    EXPECT_THROW(vazia.open(), VardelError);
    EXPECT_FALSE(vazia.isOpen());
}

TEST(Database, FirebirdErrorsCarryTheStatusTextAndCodes)
{
    TempDb db;
    Connection c(db.params());
    c.execute("create table k (id integer not null, constraint pk_k primary key (id))");
    c.execute("create table filho (id integer, k_id integer references k (id))");
    c.execute("insert into k values (1)");
    c.execute("insert into filho values (1, 1)");

    struct Caso {
        const char *sql;
        long gds;
        int sqlCode;
        const char *texto;
    };
    const Caso casos[] = {
        { "select * from cadx", 335544569, -204,
            "Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-CADX\n-At line 1, column 15" },
        { "select nope from k", 335544569, -206,
            "Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-NOPE\n-At line 1, column 8" },
        { "insert into k values (1)", 335544665, -803,
            "violation of PRIMARY or UNIQUE KEY constraint \"PK_K\" on table \"K\"\n"
            "-Problematic key value is (\"ID\" = 1)" },
        { "delete from k", 335544466, -530, nullptr },
        { "insert into k values (null)", 335544347, -625,
            "validation error for column \"K\".\"ID\", value \"*** null ***\"" },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.sql);
        try {
            c.execute(QString::fromLatin1(k.sql));
            ADD_FAILURE() << "no error";
        } catch (const FirebirdError &e) {
            EXPECT_EQ(e.gdsCode(), k.gds);
            EXPECT_EQ(e.sqlCode(), k.sqlCode);
            if (k.texto)
                EXPECT_EQ(e.message(), QString::fromLatin1(k.texto));
            else
                EXPECT_TRUE(e.message().startsWith(QLatin1String("violation of FOREIGN KEY constraint")))
                    << e.message().toStdString();
        }
    }
    // The same through a query with parameters, and the connection goes on working.
    Query q(c, "insert into k values (:ID)");
    q.param("ID") = 1;
    EXPECT_THROW(q.execute(), FirebirdError);
    q.param("ID") = 2;
    EXPECT_EQ(q.execute(), 1);
}

TEST(Database, OpeningAMissingDatabaseRaisesTheIoError)
{
    ConnectionParams p;
    p.database = QStringLiteral("/tmp/nao/existe.fdb");
    Connection c(p);
    try {
        c.open();
        FAIL();
    } catch (const FirebirdError &e) {
        // the last line is the system's text for the error, in the language of its locale
        EXPECT_EQ(e.message(),
            QStringLiteral("I/O error during \"open\" operation for file \"/tmp/nao/existe.fdb\"\n"
                           "-Error while trying to open file\n-")
                + QString::fromLocal8Bit(std::strerror(ENOENT)))
            << e.message().toStdString();
        EXPECT_EQ(e.gdsCode(), 335544344);
    }
    EXPECT_FALSE(c.isOpen());
}

TEST(Database, ClientLibraryNamesAndLoadingFailures)
{
    struct Caso {
        const char *dll;
        const char *biblioteca;
    };
    for (const Caso &k : { Caso { "", "libfbclient.so.2" }, Caso { "  ", "libfbclient.so.2" },
             Caso { "FBCLIENT.DLL", "libfbclient.so.2" }, Caso { "fbclient.dll", "libfbclient.so.2" },
             Caso { "C:\\Lumet\\GDS32.Dll", "libfbclient.so.2" },
             Caso { "/opt/firebird/lib/libfbclient.so", "/opt/firebird/lib/libfbclient.so" } }) {
        EXPECT_EQ(bibliotecaCliente(QString::fromLatin1(k.dll)), QString::fromLatin1(k.biblioteca)) << k.dll;
    }

    EXPECT_NO_THROW(carregaBibliotecaCliente(QStringLiteral("FBCLIENT.DLL")));
    // Missing file, and a library that is not a Firebird client.
    for (const char *dll : { "/nao/existe/libfbclient.so", "libQt6Core.so.6" }) {
        SCOPED_TRACE(dll);
        try {
            carregaBibliotecaCliente(QString::fromLatin1(dll));
            ADD_FAILURE() << "loaded";
        } catch (const ClientLibraryError &e) {
            EXPECT_EQ(e.library(), QString::fromLatin1(dll));
        }
        ConnectionParams p;
        p.database = QStringLiteral("/tmp/x.fdb");
        p.clientLibrary = QString::fromLatin1(dll);
        Connection c(p);
        EXPECT_THROW(c.open(), ClientLibraryError);
        EXPECT_THROW(Connection::createDatabase(QStringLiteral("/tmp/x.fdb"), p), ClientLibraryError);
    }
}

TEST(Database, CreatingOverAnExistingFileFails)
{
    TempDb db;
    EXPECT_THROW(Connection::createDatabase(db.path), FirebirdError);
    // The default character set of a new database is WIN1252.
    Connection c(db.params());
    Query q(c, "select trim(rdb$character_set_name) as cs from rdb$database");
    q.open();
    EXPECT_EQ(q.field("CS").toString(), QStringLiteral("WIN1252"));
}

// ---- server on loopback ----------------------------------------------------------------

TEST(DatabaseServidor, ConnectsThroughHostPortAndRunsStatements)
{
    REQUER_SERVIDOR();
    QTemporaryDir dir;
    // The server runs as the user firebird: the folder must be open to it.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    const QString local = servidorDeTeste() + QLatin1Char(':') + dir.filePath("SERVIDOR.FDB");
    ConnectionParams p;
    p.password = qEnvironmentVariable("VARDEL_SENHA_BD");
    p.charset = QStringLiteral("WIN1252");
    Connection::createDatabase(local, p);

    p.database = local;
    Connection c(p);
    c.open();
    c.execute("create table t (id integer not null primary key, nome varchar(20), valor numeric(18,2))");
    c.execute("insert into t values (?, ?, ?)", { 1, u("Ação"), Decimal { 999999999999999999LL, 2 } });
    Query q(c, "select current_user as usuario, nome, valor from t where id = :ID");
    q.param("ID") = 1;
    q.open();
    EXPECT_EQ(q.field("USUARIO").toString().trimmed(), QStringLiteral("DOAOYGXHP4"));
    EXPECT_EQ(q.field("NOME").toString(), u("Ação"));
    EXPECT_EQ(q.field("VALOR").toDecimal(2).value, 999999999999999999LL);
    q.close();
    c.close();

    // A wrong password is refused by the server.
    ConnectionParams errada = p;
    errada.password = QStringLiteral("errada");
    Connection c2(errada);
    EXPECT_THROW(c2.open(), FirebirdError);
}

TEST(DatabaseServidor, NoServerListeningIsAnError)
{
    ConnectionParams p;
    p.database = QStringLiteral("localhost/3059:/tmp/x.fdb");
    Connection c(p);
    try {
        c.open();
        FAIL();
    } catch (const FirebirdError &e) {
        EXPECT_TRUE(
            e.message().startsWith(QLatin1String("Unable to complete network request to host \"localhost\"")))
            << e.message().toStdString();
    }
}

TEST(Database, ErrorTextsKeepAccentedKeyValues)
{
    TempDb db;
    {
        Connection c(db.params("WIN1252"));
        c.execute("create table k (nome varchar(10) not null, constraint pk_k primary key (nome))");
        c.execute("insert into k values (?)", { u("ção") });
    }
    for (const char *cs : { "WIN1252", "UTF8", "NONE" }) {
        SCOPED_TRACE(cs);
        Connection c(db.params(QString::fromLatin1(cs)));
        try {
            c.execute("insert into k values (?)", { u("ção") });
            ADD_FAILURE() << "no error";
        } catch (const FirebirdError &e) {
            EXPECT_EQ(e.message(),
                u("violation of PRIMARY or UNIQUE KEY constraint \"PK_K\" on table \"K\"\n"
                  "-Problematic key value is (\"NOME\" = 'ção')"));
        }
    }
}
