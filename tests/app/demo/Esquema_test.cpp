// The structure scripts: how a script is divided into statements, that the yearly and
// table-definition structures load into fresh databases, and that every statement the
// exports, the data module, the entity record and the workflow bridge send runs against
// that structure (a missing table or column fails here, not in front of a user).

#include "app/demo/Esquema.h"
#include "environment/firebird/Query.h"
#include "support/NomeDoCaso.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace vardel;

namespace
{

// The connection charset matches the database's own, which CaractereDaBaseEWin1252 checks, so
// accented text converts the same way when written and when read back. Fields other than the path
// and the charset keep the defaults of ConnectionParams.
ConnectionParams paramsPara(const QString &path)
{
    ConnectionParams p;
    p.database = path;
    p.charset = QStringLiteral("WIN1252");
    return p;
}

// Reads the first column of every row as text. The trim matters for the system tables, whose names
// are CHAR columns padded with blanks: without it "A" would not equal the stored name. Rows keep
// the order of the query, so a caller that compares several rows with a fixed list needs an ORDER
// BY.
QStringList colunaTexto(Connection &c, const QString &sql)
{
    QStringList r;
    Query q(c, sql);
    q.open();
    while (!q.eof()) {
        r << q.field(0).toString().trimmed();
        q.next();
    }
    return r;
}

} // namespace

// ------------------------------------------------------------------ script division

struct CasoDivisao {
    // Becomes the test name, so it must be unique in the list and hold just letters, digits and
    // underscores, as GoogleTest requires.
    const char *nome;
    const char *script;
    // May be empty: a script made up of comments alone gives no statement at all.
    std::vector<const char *> esperado;
};

class DivideScript : public ::testing::TestWithParam<CasoDivisao>
{
};

// The whole list is compared, so a missing or extra statement, a changed order and a leftover
// blank at either end all fail.
TEST_P(DivideScript, DivideComoOIsql)
{
    const CasoDivisao &caso = GetParam();
    QStringList esperado;
    for (const char *s : caso.esperado)
        esperado << QString::fromUtf8(s);
    EXPECT_EQ(divideScript(QString::fromUtf8(caso.script)), esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, DivideScript,
    ::testing::Values(CasoDivisao { "simples", "create table a (x integer);\ncreate table b (y integer);",
                          { "create table a (x integer)", "create table b (y integer)" } },
        CasoDivisao { "ultimo_sem_terminador", "select 1 from rdb$database; select 2 from rdb$database",
            { "select 1 from rdb$database", "select 2 from rdb$database" } },
        CasoDivisao { "ponto_e_virgula_em_literal", "insert into t values ('a;b');",
            { "insert into t values ('a;b')" } },
        CasoDivisao { "apostrofo_dobrado", "insert into t values ('d''Oeste; x');",
            { "insert into t values ('d''Oeste; x')" } },
        CasoDivisao {
            "nome_entre_aspas", "create table \"A;B\" (x integer);", { "create table \"A;B\" (x integer)" } },
        CasoDivisao { "comentario_de_linha", "-- nada; aqui\ncreate table a (x integer); -- fim;\n",
            { "create table a (x integer)" } },
        CasoDivisao { "comentario_de_bloco", "/* a; b */ create /* ; */ table a (x integer);",
            { "create   table a (x integer)" } },
        CasoDivisao { "comandos_do_isql",
            "SET SQL DIALECT 3;\nset names win1252;\nSET AUTODDL ON;\ncreate table a (x "
            "integer);\nCOMMIT;\ncommit work;",
            { "create table a (x integer)" } },
        CasoDivisao { "set_generator_fica", "SET GENERATOR G TO 5;", { "SET GENERATOR G TO 5" } },
        CasoDivisao { "set_term",
            "SET TERM ^ ;\nCREATE PROCEDURE P AS\nDECLARE VARIABLE X INTEGER;\nBEGIN\n  X = 1;\nEND^\nSET "
            "TERM ; ^\nselect 1 from rdb$database;",
            { "CREATE PROCEDURE P AS\nDECLARE VARIABLE X INTEGER;\nBEGIN\n  X = 1;\nEND",
                "select 1 from rdb$database" } },
        CasoDivisao { "so_comentarios", "/* nada */\n-- nada\n", {} }),
    [](const ::testing::TestParamInfo<CasoDivisao> &info) { return std::string(info.param.nome); });

// In each script the final semicolon falls inside the open literal, comment or quoted name, so it
// cannot end the statement. The division has to throw instead of returning the rest of the script
// as one statement.
TEST(DivideScriptErros, LiteralOuComentarioSemFimFalham)
{
    EXPECT_THROW(divideScript(QStringLiteral("select 'abc from x;")), VardelError);
    EXPECT_THROW(divideScript(QStringLiteral("select 1 /* from x;")), VardelError);
    EXPECT_THROW(divideScript(QStringLiteral("select \"abc from x;")), VardelError);
}

// Runs three statements of which the second names an unknown type. The message must give its
// position, counted from 1, and its text; table A must remain and table C must not exist, which
// shows that the run stops at the first error.
TEST(ExecutaScript, ErroNomeiaOComandoEMantemOsAnteriores)
{
    // Declared before the connection, so it is destroyed after it: the directory is removed once
    // the Connection object is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("E.FDB"));
    Connection::createDatabase(path);
    Connection c(paramsPara(path));
    c.open();
    try {
        executaScript(c,
            QStringLiteral(
                "create table a (x integer);\ncreate table b (y inteiro);\ncreate table c (z integer);"));
        // Reached when executaScript returns without throwing; without this line a script that
        // wrongly succeeds would skip the checks in the catch.
        FAIL() << "o segundo comando deveria falhar";
    } catch (const FirebirdError &e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Erro no comando 2 do script (create table b (y inteiro)):\n")))
            << e.message().toStdString();
    }
    // The order of this check matters: it runs on the same connection after the failure, so it
    // also shows that the connection can still be used.
    EXPECT_EQ(colunaTexto(c,
                  QStringLiteral(
                      "select rdb$relation_name from rdb$relations where rdb$system_flag = 0 order by 1")),
        QStringList { QStringLiteral("A") });
}

// ------------------------------------------------------------------ the structures

class EstruturaAnual : public ::testing::Test
{
protected:
    // Builds the database once for the whole suite, since loading the full structure for each test
    // would be slow. The steps depend on each other: the script creates the file, the connection
    // opens it, and the rows need the tables. ComandosDoSistema and PegaNumero inherit this, and
    // GoogleTest calls it once for each suite, so each works on a fresh database and does not see
    // what another changed.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->filePath(QStringLiteral("LUMET2026.FDB"));
        criaBaseComScript(s_path, scriptBaseAnual());
        s_con = new Connection(paramsPara(s_path));
        s_con->open();
        semeia(*s_con);
    }
    // The connection goes before the directory that holds its database file. The pointers are
    // cleared because the next suite derived from this class uses the same static members.
    static void TearDownTestSuite()
    {
        delete s_con;
        s_con = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    // A few rows of every table the statements read, so that the selections return
    // something to check.
    static void semeia(Connection &c)
    {
        // The expected results further down are worked out from these rows, so changing an amount,
        // a date or a bidding text here changes them too. The inserts into VINGRUPO and VINCODIGO
        // name no columns and so depend on the column order of the structure. VINCODIGO.TIPO is
        // 'R' for 001.110 and 'V' for the other two, which gives the condition TIPO <> 'R'
        // something to keep and something to drop.
        const QStringList comandos = {
            "insert into VERSAO (NROSCRIPT, VERSAO) values (15210, '8.0.0')",
            "insert into TABEMPRESA (EMPRESA, NOME, TIPO, GERA_AUDESP, CODAUDESP) values (1, 'PREFEITURA', "
            "1, 'S', '1234')",
            "insert into CADCLI (CLNT1, CGC, MEXER, EST, CID, EMPRESA, PREN, ORDCRE) values ('PREFEITURA "
            "MUNICIPAL DE SANTA RITA D''OESTE', '12.345.678/0001-95', '2026', 'SP', 'SANTA RITA D''OESTE', "
            "1, 'JOSE', 'N')",
            "insert into AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI) values (1, '1.234/2025', 'PPA')",
            "insert into AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI) values (2, '1.300/2025', 'LDO')",
            "insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR) values ('CONTAS', 'TESTE', ' S ')",
            "insert into VINGRUPO values ('001', 'TESOURO')",
            "insert into VINGRUPO values ('005', 'TRANSFERENCIAS FEDERAIS')",
            "insert into VINGRUPO values ('007', 'OPERACOES DE CREDITO')",
            "insert into VINCODIGO values ('001', '110', 'GERAL', 'R')",
            "insert into VINCODIGO values ('005', '300', 'SUS', 'V')",
            "insert into VINCODIGO values ('007', '100', 'FINANCIAMENTO', 'V')",
            "insert into DESDIS (FICHA, EMPRESA, CATEC, VINGRUPO, VINCODIGO, DOTACAO) values (1, 1, "
            "'3.3.90.39', '001', '110', 1000000)",
            "insert into DESDIS (FICHA, EMPRESA, CATEC, VINGRUPO, VINCODIGO, DOTACAO) values (2, 1, "
            "'4.4.90.52', '005', '300', 500000)",
            "insert into RECDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO) values (1, 1, '007', '100')",
            "insert into DESFOR (CODIF, PK_DESFOR, NOME, INSMF, EMAIL) values (1, 1, 'CONSTRUTORA D''AVILA "
            "LTDA', '12.345.678/0001-95', 'obras@davila.com.br')",
            "insert into DESFOR (CODIF, PK_DESFOR, NOME, INSMF, INEST) values (2, 2, 'JOSE DA SILVA', "
            "'123.456.789-09', '12.345.678-9')",
            // 10: paid in the first semester, above the threshold, no sub-commitments, due date missing
            "insert into DESPES (PKEMP, NEMPG, TPEM, DATAE, FICHA, CODIF, CATEC, VINGRUPO, VINCODIGO, LICIT, "
            "PROC, DOCUM, VADEM, VAPAG, DTPAG, DTLIQ, SUBEM)"
            " values (10, 1, 'OR', '2026-01-05', 1, 1, '3.3.90.39', '001', '110', 'PREGAO ELETRONICO', "
            "'12/2026', 'NF', 90000, 90000, '2026-02-10 14:30:00', '2026-02-01', 0)",
            // 11: with three sub-commitments, the second paid in March
            "insert into DESPES (PKEMP, NEMPG, TPEM, DATAE, FICHA, CODIF, CATEC, VINGRUPO, VINCODIGO, LICIT, "
            "VADEM, VAPAG, DTPAG, SUBEM)"
            " values (11, 2, 'GL', '2026-01-10', 2, 1, '4.4.90.52', '005', '300', 'CONCORRENCIA', 300000, "
            "100000, '2026-03-15', 3)",
            "insert into DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, VAPAG, DTPAG, VENCI) values (11, 1, 1, "
            "'2026-01-10', 100000, 0, null, '2026-02-01')",
            "insert into DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, VAPAG, DTPAG, VENCI) values (11, 2, 2, "
            "'2026-02-10', 100000, 100000, '2026-03-15', '2026-03-10')",
            "insert into DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, VAPAG, DTPAG, VENCI) values (11, 3, 3, "
            "'2026-08-10', 100000, 0, null, null)",
            "insert into DESLIQ (PKEMP, NUMLIQ, DTLIQ, VALIQ) values (11, 2, '2026-03-01', 100000)",
            "insert into NOTA (PKEMP, NUMSUB, NOTA, DATA, VALOR) values (11, 2, '000012345678', "
            "'2026-03-01', 100000)",
            // 12: liquidated, not paid
            "insert into DESPES (PKEMP, NEMPG, TPEM, DATAE, FICHA, CODIF, CATEC, VINGRUPO, VINCODIGO, LICIT, "
            "VADEM, VAPAG, DTLIQ, SUBEM)"
            " values (12, 3, 'OR', '2026-04-01', 1, 1, '3.3.90.39', '001', '110', 'TOMADA DE PRECOS', 5000, "
            "0, '2026-04-20', 0)",
            // 13: an advance paid in May, accounts not rendered
            "insert into DESPES (PKEMP, NEMPG, TPEM, DATAE, FICHA, CODIF, CATEC, VINGRUPO, VINCODIGO, VADEM, "
            "VAPAG, DTPAG, SUBEM)"
            " values (13, 4, 'AD', '2026-05-04', 1, 2, '3.3.90.30.96', '001', '110', 1500, 1500, "
            "'2026-05-05', 0)",
            "insert into DESPESAD (PKEMP, DTLIMITE) values (13, '2026-06-04')",
            "insert into SENHA (LOGIN, CPF, NOME, BLOQUEADO, FK_DESFOR, CODIF) values ('ADMIN', "
            "'123.456.789-09', 'ADMINISTRADOR', 'F', 2, 2)",
            "insert into INTEGRACAO (SISTEMA, CAMPO, VALOR) values ('FLUXO', 'INTEGRADO', 'N')",
            "update DESDIS d set EMPENHADO = (select coalesce(sum(VADEM), 0) from DESPES where FICHA = "
            "d.FICHA)",
        };
        // Runs in list order, because the last command fills EMPENHADO from the DESPES rows
        // inserted before it: ficha 1 gets 90000 + 5000 + 1500 = 96500 and ficha 2 gets 300000.
        // GatilhosMantemOsSaldosESoQuandoAtivos starts from the first of these sums.
        for (const QString &sql : comandos)
            c.execute(sql);
        // The accented texts go as bound values and not inside the SQL, so they pass through the
        // parameter conversion. CaractereDaBaseEWin1252 reads the PARSIOPSREL row back and relies
        // on it being the single one in that table.
        const QString sp = QString::fromUtf8("São Paulo");
        c.execute(
            QStringLiteral("insert into PARSIOPS (UF, MUNICIPIO, NOMEREC) values (:UF, :MUNICIPIO, :NOME)"),
            { sp, sp, QStringLiteral("MARIA") });
        c.execute(QStringLiteral("insert into PARSIOPSREL (UF, MUNICIPIO, TIPO, INSTITUICAO) values (:UF, "
                                 ":MUNICIPIO, :TIPO, :INST)"),
            { sp, sp, QString::fromUtf8("Saúde"), QString::fromUtf8("FUNDO MUNICIPAL DE SAÚDE") });
    }

    // Static because SetUpTestSuite is static and GoogleTest makes a new fixture object for each
    // test; an ordinary member would not last from one test to the next.
    static QTemporaryDir *s_dir;
    static QString s_path;
    static Connection *s_con;
};

QTemporaryDir *EstruturaAnual::s_dir = nullptr;
QString EstruturaAnual::s_path;
Connection *EstruturaAnual::s_con = nullptr;

// Tables and views are checked for presence, so further ones may be added freely. Procedures and
// triggers are compared as complete lists: a new one in the structure has to be added here as
// well.
TEST_F(EstruturaAnual, TemAsTabelasVisoesRotinasEGatilhos)
{
    const QStringList relacoes = colunaTexto(
        *s_con, QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0"));
    // A set makes the check independent of the order in which the rows come, as this query has no
    // ORDER BY. Views count too, because Firebird lists them in rdb$relations along with the
    // tables.
    const std::set<QString> tem(relacoes.begin(), relacoes.end());
    for (const char *nome : { "CADCLI", "TABEMPRESA", "VERSAO", "AUTORCAM", "CONFIG_LUMET", "XMLFORFILES",
             "DESPES", "DESSUB", "DESDIS", "DESFOR", "VINCODIGO", "VINGRUPO", "RECDIS", "VIEWLIQ", "NOTA",
             "VIEWVAPAG", "DESPESAD", "DESALD", "DESLIQ", "PARSIOPS", "PARSIOPSREL", "INTEGRACAO", "SENHA" })
        EXPECT_TRUE(tem.count(QString::fromLatin1(nome))) << nome;

    EXPECT_EQ(colunaTexto(*s_con,
                  QStringLiteral("select rdb$procedure_name from rdb$procedures where "
                                 "coalesce(rdb$system_flag, 0) = 0 order by 1")),
        (QStringList { "PEGA_NUMERO", "SET_CONTEXTO" }));
    // The 0 after each name means the trigger is active. The coalesce is needed because joining a
    // null to a text gives null, which would lose the whole line. In the expected order
    // TU_DESPES_SALDOFICHA comes before TU_DESPES_SALDO_SUBEMPENHAR, since the underscore sorts
    // after the capital letters.
    EXPECT_EQ(colunaTexto(*s_con,
                  QStringLiteral("select trim(rdb$trigger_name) || ' ' || trim(rdb$relation_name) || ' ' || "
                                 "coalesce(rdb$trigger_inactive, 0)"
                                 " from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 order by 1")),
        (QStringList { "TI_DESALD_SALDOFICHA DESALD 0", "TU_DESALD_SALDOFICHA DESALD 0",
            "TU_DESCEMP DESPES 0", "TU_DESDIS_SALDOFICHA DESDIS 0", "TU_DESPES_SALDOFICHA DESPES 0",
            "TU_DESPES_SALDO_SUBEMPENHAR DESPES 0" }));
}

// Beyond the declared charset, this checks its effect on a column: upper() must turn the accented
// letter of "Saúde" into its capital, which needs a column whose charset knows that letter.
TEST_F(EstruturaAnual, CaractereDaBaseEWin1252)
{
    EXPECT_EQ(colunaTexto(*s_con, QStringLiteral("select rdb$character_set_name from rdb$database")),
        QStringList { QStringLiteral("WIN1252") });
    // Text columns of the structure keep accented texts, and compare in WIN1252.
    Query q(*s_con, QStringLiteral("select INSTITUICAO, TIPO, upper(TIPO) as U from PARSIOPSREL"));
    q.open();
    EXPECT_EQ(q.field("TIPO").toString(), QString::fromUtf8("Saúde"));
    EXPECT_EQ(q.field("U").toString(), QString::fromUtf8("SAÚDE"));
}

// ------------------------------------------------------------------ the statements

namespace
{

// Firebird reads a date written with slashes as month/day/year, so kFim is 30 June. Both are
// pasted into the SQL between apostrophes. On a column with a time of day they stand for midnight.
const QString kInicio = QStringLiteral("01/01/2026");
const QString kFim = QStringLiteral("06/30/2026");
// Pasted into the SQL as a bare number, hence the decimal point and no thousands separator.
const QString kLimite = QStringLiteral("80000.00");

// The conditions shared by the four branches. condicaoValor stands between other terms, so it must
// end in "AND ". A row passes if its CATEC has none of the excluded prefixes, its ficha belongs to
// an entity of CADCLI, and it either exceeds kLimite or has one of the listed bidding texts. So
// 12, with 5000, passes through 'TOMA%', while 13, with 1500 and no LICIT, is dropped. The tail
// uses the alias a and the table DESDIS, which each branch must join.
QString cauda(const QString &condicaoValor)
{
    return QStringLiteral("a.catec NOT like '3.1%' AND ")
        + QStringLiteral("a.catec NOT like '4.4.90.91%' AND ")
        + QStringLiteral("a.catec NOT like '4.5.90.91%' AND ")
        + QStringLiteral("a.catec NOT like '3.2%' AND ") + QStringLiteral("a.catec NOT like '4.6%' AND ")
        + condicaoValor + QStringLiteral("  DESDIS.EMPRESA IN (SELECT EMPRESA FROM CADCLI) AND ")
        + QStringLiteral(" ") + QStringLiteral("((a.vadem > ") + kLimite
        + QStringLiteral(" AND (a.catec IS NOT null OR A.CATEC_ANT IS NOT NULL)) OR ")
        + QStringLiteral("((upper(a.licit)like 'CONCO%') OR (upper(a.licit)like 'TOMA%') OR ")
        + QStringLiteral("(upper(a.licit)like '%CONCO%') OR (upper(a.licit)like '%TOMA%') OR ")
        + QStringLiteral("(upper(a.licit)like 'OBRA CONVITE%') OR (upper(a.licit)like '%OBRA CONVITE% '))) ");
}

// Columns 3 to 9 of the selection for the branches that read DESSUB. They carry no aliases because
// a UNION takes its column names from the first branch. The group and the code joined by a point,
// such as 005.300, fill the VARCHAR(7) exactly.
const QString kColunasSub = QStringLiteral("CAST(' ' AS CHAR(1)) , CAST(0 AS INTEGER) , ")
    + QStringLiteral("CAST(0 AS INTEGER) , a.licit,a.numlic, A.PROC, ")
    + QStringLiteral("CAST(A.VINGRUPO||'.'||A.VINCODIGO AS VARCHAR(7)) , ");
// Inner joins, so a commitment without a matching ficha, supplier or resource code disappears from
// the result. They refer to DESPES by the alias A, which must already be in the FROM clause.
const QString kTresJuncoes = QStringLiteral("INNER JOIN DESDIS ON DESDIS.FICHA = A.FICHA ")
    + QStringLiteral("INNER JOIN DESFOR ON DESFOR.CODIF = A.CODIF ")
    + QStringLiteral(
        "INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO=A.VINGRUPO AND VINCODIGO.VINCODIGO=A.VINCODIGO ");
// Brings in DESPES as A first, because the three joins that follow depend on it. Being built from
// kTresJuncoes, it must stay below it: constants in one source file are initialised in the order
// they are written.
const QString kQuatroJuncoes
    = QStringLiteral("INNER JOIN DESPES A ON A.PKEMP = DESSUB.PKEMP ") + kTresJuncoes;

// First branch: commitments without sub-commitments (SUBEM = 0) paid within the period. Its
// aliases name the columns of the whole UNION, so the names a caller reads, such as BALCO, SUB and
// VADEM, are set here. The amount paid is returned under the name VADEM, and DTPAG is cast to DATE
// to drop its time of day.
QString ramo1()
{
    return QStringLiteral("select  cast(0 as integer) as TI,VINCODIGO.TIPO RECURSO,CAST(' ' AS CHAR(1)) AS "
                          "VI, CAST(0 AS INTEGER) AS SE, "
                          "CAST(0 AS INTEGER) AS SEQ, a.licit,a.numlic, A.PROC, "
                          "CAST(A.VINGRUPO||'.'||A.VINCODIGO AS VARCHAR(7)) AS BALCO, "
                          "DESFOR.nome, DESFOR.INSMF, a.docum, a.nempg, a.datae, A.VAPAG AS VADEM, a.venci, "
                          "CAST(a.dtpag AS DATE) DTPAG, "
                          "CAST(a.subem AS INTEGER) AS SUBEM, CAST(0 AS INTEGER) AS sub, a.catec, "
                          "a.DTJUS,a.pkemp from  DESPES A  "
                          "INNER JOIN DESDIS ON DESDIS.FICHA = A.FICHA INNER JOIN DESFOR ON DESFOR.CODIF = "
                          "A.CODIF INNER JOIN VINCODIGO ON "
                          "VINCODIGO.VINGRUPO=A.VINGRUPO AND VINCODIGO.VINCODIGO=A.VINCODIGO where  "
                          "A.subem=0 AND A.dtpag >= '")
        + kInicio + QStringLiteral("' AND ") + QStringLiteral("A.dtpag <= '") + kFim
        + QStringLiteral("' AND ") + cauda(QStringLiteral("a.vapag > 0 AND "));
}

// Second branch: sub-commitments paid within the period. Date and amount come from DESSUB, but the
// conditions of cauda look at the parent commitment. For 11/2 the limit is compared with the
// 300000 of DESPES, while the row returned shows the 100000 of the sub-commitment.
QString ramo2()
{
    return QStringLiteral("select cast(0 AS integer) , VINCODIGO.TIPO RECURSO,") + kColunasSub
        + QStringLiteral(
            "DESFOR.nome, DESFOR.INSMF, a.docum, a.nempg, DESSUB.datae, DESSUB.VAPAG , DESSUB.venci, ")
        + QStringLiteral(
            "CAST(DESSUB.dtpag AS DATE) , CAST(0 AS INTEGER), DESSUB.NUMSUB , a.catec, DESSUB.DTJUS,a.pkemp ")
        + QStringLiteral("from  DESSUB  ") + kQuatroJuncoes
        + QStringLiteral("where DESSUB.NUMSUB > 0 AND DESSUB.dtpag >= '") + kInicio
        + QStringLiteral("' AND DESSUB.dtpag <= '") + kFim + QStringLiteral("' AND ")
        + cauda(QStringLiteral("a.vapag > 0 AND "));
}

// Third branch: commitments of the period that were liquidated but not paid by its end, with a
// null in the payment date column. Those with a sub-commitment dated up to kFim are left out,
// which keeps 11 away from here. The null is cast to DATE so that the column has the same type as
// in the other branches.
QString ramo3()
{
    // The columns are written out here instead of using kColunasSub. As in the other branches,
    // their number and order must match those of ramo1, or the UNION is rejected.
    return QStringLiteral("select  cast(0 as integer) , VINCODIGO.TIPO RECURSO,  ")
        + QStringLiteral("CAST(' ' AS CHAR(1)) , CAST(0 AS INTEGER) , ")
        + QStringLiteral("CAST(0 AS INTEGER) , a.licit,a.numlic, A.PROC, ")
        + QStringLiteral("CAST(A.VINGRUPO||'.'||A.VINCODIGO AS VARCHAR(7)), ")
        + QStringLiteral("DESFOR.nome, DESFOR.INSMF, a.docum, a.nempg, a.datae, A.VADEM , a.venci, ")
        + QStringLiteral(
            "CAST(null AS DATE), CAST(0 AS INTEGER), CAST(0 AS INTEGER) , a.catec, a.DTJUS,a.pkemp ")
        + QStringLiteral("from DESPES A ") + kTresJuncoes + QStringLiteral("where  a.pkemp not in ")
        + QStringLiteral("(select pkemp from despes where DTPAG<='") + kFim + QStringLiteral("') ")
        + QStringLiteral("and a.pkemp not in (select pkemp from dessub where dessub.datae<='") + kFim
        + QStringLiteral("') ") + QStringLiteral("AND A.datae >= '") + kInicio + QStringLiteral("' AND ")
        + QStringLiteral("a.datae <= '") + kFim + QStringLiteral("' AND A.DTLIQ IS NOT NULL AND ")
        + cauda(QStringLiteral("A.VADEM>0 AND "));
}

// Fourth branch, again over DESSUB: it returns the committed amount of the sub-commitment and a
// null payment date, and its period is tested on DESSUB.DATAE. None of the seeded rows reaches the
// result through it.
QString ramo4()
{
    return QStringLiteral("select cast(0 AS integer) ,  VINCODIGO.TIPO RECURSO,") + kColunasSub
        + QStringLiteral("DESFOR.nome, DESFOR.INSMF, a.docum, a.nempg, DESSUB.datae, DESSUB.VADEM AS VADEM, "
                         "DESSUB.venci, ")
        + QStringLiteral(
            "CAST(NULL AS DATE) , CAST(0 AS INTEGER), DESSUB.NUMSUB , a.catec, DESSUB.DTJUS,a.pkemp ")
        + QStringLiteral("from DESSUB  ") + kQuatroJuncoes
        + QStringLiteral("LEFT JOIN DESSUB P ON P.PKEMP=DESSUB.PKEMP AND P.NUMSUB=DESSUB.NUMSUB ")
        + QStringLiteral("where P.DTPAG<='") + kFim
        + QStringLiteral("' AND P.VAPAG IS NULL AND DESSUB.datae >= '") + kInicio
        + QStringLiteral("' AND DESSUB.datae <= '") + kFim + QStringLiteral("' AND ")
        + cauda(QStringLiteral("A.VADEM>0 AND "));
}

// UNION without ALL also removes equal rows. The statement has no ORDER BY, so the rows come in no
// promised order and the test that reads them sorts them first.
QString selecaoOrdemCronologica()
{
    return ramo1() + QStringLiteral("UNION ") + ramo2() + QStringLiteral("UNION ") + ramo3()
        + QStringLiteral("UNION ") + ramo4();
}

// The same search over DESPES, DESDIS and RECDIS, joined by UNION so that a group and code used in
// several of them appear once. Ordering by position is needed because the result belongs to no
// single table.
QString gruposVinculados(const QString &condicao)
{
    QString s = QStringLiteral("SELECT DISTINCT A.VINGRUPO,VINGRUPONOME,A.VINCODIGO,VINCODIGONOME FROM "
                               "DESPES A INNER JOIN VINGRUPO ON VINGRUPO.VINGRUPO = "
                               "A.VINGRUPO INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO = A.VINGRUPO AND "
                               "VINCODIGO.VINCODIGO = A.VINCODIGO WHERE "
                               "VINCODIGO.TIPO <> 'R' UNION SELECT A.VINGRUPO, VINGRUPONOME, A.VINCODIGO, "
                               "VINCODIGONOME FROM DESDIS A INNER JOIN VINGRUPO ON "
                               "VINGRUPO.VINGRUPO = A.VINGRUPO INNER JOIN VINCODIGO ON VINCODIGO.VINGRUPO = "
                               "A.VINGRUPO AND VINCODIGO.VINCODIGO = A.VINCODIGO "
                               "WHERE VINCODIGO.TIPO <> 'R' UNION SELECT A.VINGRUPO, VINGRUPONOME, "
                               "A.VINCODIGO, VINCODIGONOME FROM RECDIS A INNER JOIN "
                               "VINGRUPO ON VINGRUPO.VINGRUPO = A.VINGRUPO INNER JOIN VINCODIGO ON "
                               "VINCODIGO.VINGRUPO = A.VINGRUPO AND VINCODIGO.VINCODIGO = "
                               "A.VINCODIGO WHERE VINCODIGO.TIPO <> 'R' ORDER BY 1, 2 ");
    // Replaces the condition in all three branches at once. The text searched for must match the
    // one above letter for letter, or nothing is replaced and the default condition stays. The new
    // condition has to be valid in each branch; A.VINGRUPO is, because A names the main table in
    // all three.
    return s.replace(QStringLiteral("WHERE VINCODIGO.TIPO <> 'R'"), condicao);
}

// Finds a user by any of four keys: document number, the two e-mails or the login. Numbers are
// compared as BIGINT after PEGA_NUMERO, so 123.456.789-09 equals 12345678909. The leading '0'
// turns a text without digits into 0 instead of a failed cast, and the test <> 0 then keeps such
// rows from matching each other. The tests <> '' do the same for blank e-mails and logins.
// comFiltro changes the supplier join and adds the filter on DB.
QString identificaCpf(bool comFiltro)
{
    return QStringLiteral(
               "SELECT DISTINCT (select pega_numero.numero from pega_numero(S.cpf)) as cpf, CASE S.BLOQUEADO "
               "WHEN 'F' THEN 'ATIVO' "
               "WHEN 'T' THEN 'BLOQUEADO' ELSE 'BLOQUEADO' END AS status FROM SENHA S LEFT JOIN DESFOR F ON ")
        + (comFiltro ? QStringLiteral("F.PK_DESFOR = S.FK_DESFOR") : QStringLiteral("F.CODIF = S.CODIF"))
        + QStringLiteral(" ") + QStringLiteral("WHERE ")
        + QStringLiteral("    (((CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(S.CPF, "
                         "F.INSMF, '0')) X)))) AS BIGINT) = "
                         "CAST((TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(TRIM('0' || CAST(:CPF AS "
                         "VARCHAR(100))), '0')) X))) AS BIGINT)) ")
        + QStringLiteral("      AND (CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM "
                         "PEGA_NUMERO(COALESCE(S.CPF, F.INSMF, '0')) X)))) AS BIGINT) <> 0)) ")
        + QStringLiteral("     OR ")
        + QStringLiteral("     ((TRIM(LOWER(COALESCE(F.EMAIL, ''))) = TRIM(LOWER(COALESCE(CAST(:EMAIL AS "
                         "VARCHAR(100)), '')))) ")
        + QStringLiteral("      AND (TRIM(LOWER(COALESCE(F.EMAIL, ''))) <> '')) ")
        + QStringLiteral("     OR ")
        + QStringLiteral("     ((TRIM(LOWER(COALESCE(F.EMAIL_PESSOAL, ''))) = "
                         "TRIM(LOWER(COALESCE(CAST(:EMAIL_PESSOAL AS VARCHAR(100)), '')))) ")
        + QStringLiteral("      AND (TRIM(LOWER(COALESCE(F.EMAIL_PESSOAL, ''))) <> '')) ")
        + QStringLiteral("     OR ")
        + QStringLiteral("     ((TRIM(UPPER(COALESCE(S.LOGIN, ''))) = TRIM(UPPER(COALESCE(CAST(:LOGIN AS "
                         "VARCHAR(100)), '')))) ")
        + QStringLiteral("      AND (TRIM(UPPER(COALESCE(S.LOGIN, ''))) <> '')) ") + QStringLiteral("    ) ")
        + QStringLiteral("AND (TRIM(COALESCE(S.LOGIN, '')) <> '') ")
        + (comFiltro ? QStringLiteral("  AND S.DB = 7 ") : QString());
}

// One statement with the values it needs. nome ends up in the test name and so may hold just
// letters, digits and underscores; repeats are allowed because the index goes before it.
struct Comando {
    const char *nome;
    QString sql;
    QList<QPair<QString, Value>> parametros;
};

// Builds the full list anew on each call. The tests choose a statement by its index, so every call
// must return the same statements in the same order.
std::vector<Comando> comandos()
{
    const QStringList gatilhos = { "TI_DESALD_SALDOFICHA", "TU_DESALD_SALDOFICHA", "TU_DESPES_SALDOFICHA",
        "TU_DESDIS_SALDOFICHA", "TU_DESCEMP", "TU_DESPES_SALDO_SUBEMPENHAR" };
    std::vector<Comando> v;
    // Chronological order of payments.
    v.push_back({ "ordem_entidade", "select * from cadcli", {} });
    // One command per trigger, since ALTER TRIGGER takes a single name. In list order the two
    // updates of VENCI run between this loop and the one that switches the triggers on again. The
    // names must exist in the structure, where TemAsTabelasVisoesRotinasEGatilhos lists the same
    // six.
    for (const QString &g : gatilhos)
        v.push_back({ "ordem_desliga_gatilho", "ALTER TRIGGER " + g + " INACTIVE", {} });
    // Of the seeded rows this gives 10 and 13 their payment date as due date. The next statement
    // takes the unpaid ones, so 12 gets its liquidation date, 2026-04-20. The tests on VAPAG keep
    // the two from touching the same row.
    v.push_back({ "ordem_vencimento_pagos",
        "UPDATE DESPES SET VENCI=DTPAG WHERE VAPAG>0 AND SUBEM=0 AND VENCI IS NULL", {} });
    v.push_back({ "ordem_vencimento_liquidados",
        "UPDATE DESPES SET VENCI=DTLIQ WHERE DTLIQ IS NOT NULL AND SUBEM=0 AND vapag=0 AND VENCI IS NULL",
        {} });
    for (const QString &g : gatilhos)
        v.push_back({ "ordem_liga_gatilho", "ALTER TRIGGER " + g + " ACTIVE", {} });
    v.push_back({ "ordem_selecao", selecaoOrdemCronologica(), {} });
    v.push_back({ "ordem_vinculados", gruposVinculados(QStringLiteral("WHERE VINCODIGO.TIPO <> 'R'")), {} });
    // The second form of the condition, which filters by the group and not by the type of the
    // code. It is run separately because it reads another column in each of the three tables.
    v.push_back(
        { "ordem_vinculados_2005", gruposVinculados(QStringLiteral("WHERE A.VINGRUPO <> '001'")), {} });
    v.push_back(
        { "ordem_parcela_ate", "select count(pkemp) as subem from dessub where numsub<=2 and pkemp=11", {} });
    v.push_back({ "ordem_parcela_total", "select count(pkemp) as subem from dessub where pkemp=11", {} });
    // VIEWLIQ numbers its rows by liquidation, so its NUMSUB is matched with DESSUB.NUMLIQ, while
    // the number asked for is compared with DESSUB.NUMSUB. FIRST 1 with the ORDER BY takes the
    // lowest. The keys are given as quoted text, which Firebird converts when it compares them
    // with a number.
    v.push_back({ "ordem_liquidacao",
        QStringLiteral("select first 1 a.* from viewliq a inner join nota b on b.pkemp = a.pkemp and "
                       "b.numsub = a.numsub "
                       "inner join dessub c on c.pkemp = a.pkemp and c.numliq = a.numsub where a.pkemp = '")
            + "11" + "' " + "and c.numsub = '" + "2" + "' " + "order by a.numsub ",
        {} });
    // Keeps the last ten characters of a note longer than nine. For the seeded 000012345678, with
    // length 12, the substring starts at position 3 and gives 0012345678. A length of 10 starts at
    // position 1 and is returned whole.
    v.push_back({ "ordem_nota_fiscal",
        QStringLiteral("select first 1 a.*, case when  char_length(a.nota)>9 then substring(a.nota from "
                       "char_length(a.nota)-9 for "
                       "char_length(a.nota)) else a.nota end as \"NF\" from nota a where a.pkemp = '")
            + "11" + "' " + "and a.numsub = '" + "2" + "' ",
        {} });
    v.push_back({ "ordem_nota_relatorio",
        QStringLiteral("select first 1 a.* from nota a where a.pkemp = '") + "11" + "' " + "and a.numsub = '"
            + "2" + "' ",
        {} });
    // The key is the group and the code joined by a point, the same form that the selection
    // returns as BALCO.
    v.push_back({ "ordem_fonte_vinculada",
        QStringLiteral(
            "select * from vincodigo inner join vingrupo on vingrupo.vingrupo=vincodigo.vingrupo where "
            "vincodigo.VINGRUPO||'.'||vincodigo.VINCODIGO='")
            + "005.300" + "'",
        {} });
    v.push_back({ "ordem_relatorio_entidade", "SELECT * FROM CADCLI", {} });
    // Advances.
    v.push_back({ "adiantamentos",
        QStringLiteral(
            "select a.pkemp,a.nempg,a.numsub,desfor.nome,desfor.insmf, desfor.inest,a.vapag "
            "vadem,a.dtpag,despes.catec,"
            "ad.dtprestacao as ate\nfrom viewvapag a\ninner join despes on despes.pkemp=a.pkemp\n"
            "left join desfor  on despes.codif=desfor.codif\nleft join despesad ad on ad.pkemp=despes.pkemp\n"
            "where despes.tpem='AD'    and a.vapag>0\norder by A.dtpag"),
        {} });
    // SIOPS.
    v.push_back({ "siops_municipios", "select * \nfrom PARSIOPS\norder by UF, MUNICIPIO", {} });
    v.push_back({ "siops_orgaos", "select * \nfrom PARSIOPSREL\norder by UF, MUNICIPIO", {} });
    // Data module.
    v.push_back({ "dm_travas",
        "select EMPRESA, NOME, TRAVA, TRAVADIARIO, TIPO, INCORPORADO from TABEMPRESA order by EMPRESA", {} });
    v.push_back({ "dm_arquivo", "select * from XMLFORFILES where NOMEARQUIVO = :NOME",
        { { "NOME", Value("ASSINATURA_RELATORIO.XML") } } });
    v.push_back({ "dm_arquivo_apaga", "DELETE FROM XMLFORFILES WHERE NOMEARQUIVO = :NOME",
        { { "NOME", Value("ASSINATURA_RELATORIO.XML") } } });
    v.push_back({ "dm_parametro",
        "select MODULO, PARAMETRO, DESCRICAO, VALOR, TIPO, VALORESVALIDOS, DETALHAMENTO from CONFIG_LUMET "
        "where MODULO = :MODULO and PARAMETRO = :PARAMETRO",
        { { "MODULO", Value("CONTAS") }, { "PARAMETRO", Value("TESTE") } } });
    v.push_back(
        { "dm_ug", "select EMPRESA, TIPO, GERA_AUDESP, CODAUDESP from TABEMPRESA order by EMPRESA", {} });
    // Entity record.
    v.push_back({ "cadcli_contexto", "EXECUTE PROCEDURE SET_CONTEXTO('_DB', '-1');", {} });
    v.push_back({ "cadcli_versao", "SELECT NROSCRIPT FROM VERSAO", {} });
    // The DB numbers used in these filters match nothing on purpose of the test: a statement that
    // returns no row still passes, and what counts is that the column DB exists in the table.
    v.push_back({ "cadcli_empresa", "select empresa from cadcli   WHERE CADCLI.DB = 5 ", {} });
    v.push_back({ "cadcli_tipo",
        "select a.tipo from tabempresa a inner join cadcli b on b.empresa = a.empresa   AND B.DB = 5 ", {} });
    v.push_back(
        { "cadcli_implantado", "select coalesce(orcamento, 'IMPLANTADO') as orcamento from cadcli ", {} });
    v.push_back({ "cadcli_lei_ppa",
        "select LEI, PK_AUTORCAM from AUTORCAM where TIPOLEI = 'PPA'  AND AUTORCAM.DB = 5 ", {} });
    v.push_back({ "cadcli_trava", "select TRAVA FROM CADCLI   WHERE DB = 5 ", {} });
    v.push_back({ "cadcli_trava_diario", "select TRAVADIARIO FROM CADCLI ", {} });
    // Bound as a QDate, so the statement does not depend on how a date is written as text.
    v.push_back({ "cadcli_grava_trava", "UPDATE CADCLI SET TRAVA = :VALOR",
        { { "VALOR", Value(QDate(2026, 1, 31)) } } });
    v.push_back({ "cadcli_valores",
        "select CC.EST, CC.MEXER, CC.CGC, CC.SEMXML, CC.CLNT1, CC.CICLO_PPA, CC.CONTROLE_RESERVA, CC.CID, "
        "CC.CGC, CC.ENDERE, "
        "CC.PCASP, CC.CIDADE_IBGE, CC.CARREGA_XML, CC.EMPRESA, CC.ORDCRE from CADCLI CC   WHERE CC.DB = 5 ",
        {} });
    v.push_back({ "cadcli_colunas",
        "select trim(rdb$relation_name), trim(rdb$field_name) from rdb$relation_fields where "
        "rdb$relation_name in ('CADCLI', 'TABEMPRESA')",
        {} });
    v.push_back({ "cadcli_parametros",
        "SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_LUMET A   WHERE A.DB = 5 ", {} });
    // Workflow bridge.
    v.push_back({ "fluxo_entidade", "select est, mexer from cadcli ", {} });
    v.push_back(
        { "fluxo_config", "SELECT Valor FROM INTEGRACAO WHERE Sistema = 'FLUXO' AND Campo = 'URLAPI'", {} });
    v.push_back({ "fluxo_config_anexos",
        "SELECT Valor FROM INTEGRACAO WHERE Sistema = 'DB_ANEXOS' AND Campo = 'URL_API'", {} });
    // MATCHING names the columns that decide between update and insert, so the statement does not
    // need a primary key on them. The seeded FLUXO row has another CAMPO, so here a new row is
    // inserted.
    v.push_back({ "fluxo_grava_balde",
        "UPDATE OR INSERT INTO INTEGRACAO (SISTEMA, CAMPO, VALOR) VALUES ('FLUXO', 'CANCEL_ID_ANEXOS', "
        "'123') MATCHING (SISTEMA, CAMPO)",
        {} });
    v.push_back({ "fluxo_entidades", "select count(CGC) from cadcli ", {} });
    v.push_back(
        { "fluxo_configuracao", "select * from integracao where sistema = 'FLUXO'   AND DB = 7 ", {} });
    // The same typed text serves as e-mail, personal e-mail and login, as identificaCpf compares
    // each with its own column. The seeded login is ADMIN and matches because both sides are put
    // in capitals.
    const QList<QPair<QString, Value>> usuario = { { "CPF", Value("12345678909") },
        { "EMAIL", Value("admin") }, { "EMAIL_PESSOAL", Value("admin") }, { "LOGIN", Value("admin") } };
    v.push_back({ "fluxo_identifica_cpf", identificaCpf(false), usuario });
    v.push_back({ "fluxo_identifica_cpf_db", identificaCpf(true), usuario });
    // The SQL writes :login and the list LOGIN, so finding a parameter by name must not depend on
    // case. The password is bound as a QByteArray with its length given, as raw bytes and not as
    // text.
    v.push_back(
        { "fluxo_valida_usuario", "SELECT LOGIN FROM SENHA WHERE UPPER(LOGIN) = :login and SENHA = :SENHA ",
            { { "LOGIN", Value("ADMIN") }, { "SENHA", Value(QByteArray("\x01\x9d\xff", 3)) } } });
    v.push_back({ "fluxo_salva_cpf", "UPDATE SENHA SET CPF = :cpf WHERE UPPER(LOGIN) = :login ",
        { { "CPF", Value("123.456.789-09") }, { "LOGIN", Value("ADMIN") } } });
    v.push_back(
        { "fluxo_atualiza_senha", "UPDATE SENHA SET SENHA = :senha WHERE UPPER(LOGIN) = :login   AND DB = 7 ",
            { { "SENHA", Value(QByteArray("\x01\x9d\xff", 3)) }, { "LOGIN", Value("ADMIN") } } });
    // Applies PEGA_NUMERO to the stored value, so the argument must come as digits alone:
    // 123.456.789-09 in the table is found by 12345678909.
    v.push_back({ "fluxo_cpf_existe",
        "SELECT FIRST 1 CPF, NOME FROM SENHA where (select pega_numero.numero from pega_numero(senha.cpf)) = "
        ":cpf ",
        { { "CPF", Value("12345678909") } } });
    return v;
}

} // namespace

// EstruturaAnual already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class ComandosDoSistema : public EstruturaAnual, public ::testing::WithParamInterface<int>
{
};

TEST_P(ComandosDoSistema, RodaNaEstrutura)
{
    // Must be a copy: comandos() returns a temporary list that is gone at the end of this line,
    // and a reference into it would be left dangling.
    const Comando c = comandos().at(GetParam());
    SCOPED_TRACE(c.sql.toStdString());
    Query q(*s_con, c.sql);
    for (const auto &p : c.parametros)
        q.param(p.first) = p.second;
    try {
        // A statement that begins with "select" is opened as a cursor and must describe at least
        // one column; its rows are not checked. The others, DDL and procedure calls included, are
        // executed.
        if (c.sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
            q.open();
            EXPECT_GT(q.fieldCount(), 0);
            q.close();
        } else {
            q.execute();
        }
    } catch (const VardelError &e) {
        // Turns the exception into a failure that carries the statement's name and the database's
        // message; SCOPED_TRACE adds the SQL.
        FAIL() << c.nome << ": " << e.message().toStdString();
    }
}

// Range leaves out its upper end, so the indexes run from 0 to size - 1 and a statement added to
// the list gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Todos, ComandosDoSistema, ::testing::Range(0, int(comandos().size())),
    [](const ::testing::TestParamInfo<int> &info) {
        // The index makes the names unique, as ordem_desliga_gatilho and ordem_liga_gatilho each
        // occur six times.
        return std::to_string(info.param) + "_" + comandos().at(info.param).nome;
    });

// ------------------------------------------------------------------ behaviour

TEST_F(EstruturaAnual, SelecaoDoPrimeiroSemestreTrazOsPagamentosEsperados)
{
    Query q(*s_con, selecaoOrdemCronologica());
    q.open();
    QStringList linhas;
    while (!q.eof()) {
        // Puts a row in one line: commitment, sub-commitment (0 when there is none), resource,
        // amount with two decimals and payment date, or "-" for a null one.
        linhas << QStringLiteral("%1/%2 %3 %4 %5")
                      .arg(q.field("PKEMP").toInt())
                      .arg(q.field("SUB").toInt())
                      .arg(q.field("BALCO").toString(), q.field("VADEM").toDecimal(2).toPlainString(),
                          q.field("DTPAG").isNull() ? QStringLiteral("-")
                                                    : q.field("DTPAG").toDate().toString(Qt::ISODate));
        q.next();
    }
    // 10 paid above the threshold (its time of day dropped), the second sub-commitment of
    // 11 paid in March (bidding "CONCORRENCIA"), 12 liquidated and unpaid ("TOMADA");
    // the advance is below the threshold without a bidding modality.
    linhas.sort();
    // The amount of 10 is its VAPAG, returned under the name VADEM, and 11/2 shows its own 100000
    // and not the 300000 of the commitment. The sub-commitments 11/1 and 11/3 have no payment date
    // and do not appear.
    EXPECT_EQ(linhas,
        (QStringList { "10/0 001.110 90000.00 2026-02-10", "11/2 005.300 100000.00 2026-03-15",
            "12/0 001.110 5000.00 -" }));
}

// Commitments without sub-commitments appear with NUMSUB 0, the others with the number of the one
// paid. 12, 11/1 and 11/3 have a VAPAG of 0 and must give no line.
TEST_F(EstruturaAnual, VisaoDePagamentosTemUmaLinhaPorPagamento)
{
    const QStringList r = colunaTexto(*s_con,
        QStringLiteral(
            "select pkemp || '/' || numsub || ' ' || vapag from viewvapag order by pkemp, numsub"));
    EXPECT_EQ(r, (QStringList { "10/0 90000.00", "11/2 100000.00", "13/0 1500.00" }));
}

// The line reads commitment 11, number 2, NEMPG 2 and the date held in DESLIQ. 10 and 12 have a
// DTLIQ in DESPES but no row in DESLIQ, and they do not appear.
TEST_F(EstruturaAnual, VisaoDeLiquidacoesNumeraPelaLiquidacao)
{
    const QStringList r = colunaTexto(
        *s_con, QStringLiteral("select pkemp || '/' || numsub || ' ' || nempg || ' ' || dtliq from viewliq"));
    EXPECT_EQ(r, QStringList { QStringLiteral("11/2 2 2026-03-01") });
}

struct CasoNumero {
    const char *entrada; // nullptr = null
    const char *digitos;
};

class PegaNumero : public EstruturaAnual, public ::testing::WithParamInterface<CasoNumero>
{
};

// The procedure must return a row even for a null or for a text without digits, hence the check on
// eof before the field is read. The digits stay text, so 0007 keeps its zeros.
TEST_P(PegaNumero, DevolveOsDigitos)
{
    Query q(*s_con, QStringLiteral("select numero from pega_numero(:TEXTO)"));
    // A null pointer is bound as an empty Value, the database null, which makes it a different
    // case from the empty text.
    q.param("TEXTO") = GetParam().entrada ? Value(QString::fromUtf8(GetParam().entrada)) : Value();
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("NUMERO").toString(), QString::fromUtf8(GetParam().digitos));
}

INSTANTIATE_TEST_SUITE_P(Casos, PegaNumero,
    ::testing::Values(CasoNumero { "12.345.678/0001-95", "12345678000195" },
        CasoNumero { "123.456.789-09", "12345678909" }, CasoNumero { "ISENTO", "" }, CasoNumero { "", "" },
        CasoNumero { nullptr, "" }, CasoNumero { "0007", "0007" }, CasoNumero { "a1b2 c3ç", "123" }),
    [](const ::testing::TestParamInfo<CasoNumero> &i) {
        return teste::nomeDoCaso(i.index, i.param.entrada ? i.param.entrada : "nulo");
    });

// USER_SESSION variables last as long as the connection. s_con is shared, so '_DB' keeps the value
// 3 for the tests of this suite that run later.
TEST_F(EstruturaAnual, SetContextoGuardaNaSessao)
{
    s_con->execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '3')"));
    EXPECT_EQ(colunaTexto(
                  *s_con, QStringLiteral("select rdb$get_context('USER_SESSION', '_DB') from rdb$database")),
        QStringList { QStringLiteral("3") });
}

// Works on the shared rows. VADEM of 12 is set back to 5000, but the balances of ficha 1 do not
// return to the seeded ones, so a test placed after this one must not count on them.
TEST_F(EstruturaAnual, GatilhosMantemOsSaldosESoQuandoAtivos)
{
    auto empenhado = [] {
        return colunaTexto(
            *s_con, QStringLiteral("select empenhado || ' ' || saldo from desdis where ficha = 1"));
    };
    auto empenho = [] {
        return colunaTexto(*s_con,
            QStringLiteral("select saldopag || ' ' || saldo_subempenhar from despes where pkemp = 12"));
    };
    const QStringList antes = empenhado();
    // The seeded allocation of 1000000 less the 96500 committed leaves 903500. It is an ASSERT
    // because the figures below all start from here.
    ASSERT_EQ(antes, QStringList { QStringLiteral("96500.00 903500.00") });

    // Switched off, an edited commitment changes no balance.
    for (const char *g :
        { "TU_DESPES_SALDOFICHA", "TU_DESDIS_SALDOFICHA", "TU_DESCEMP", "TU_DESPES_SALDO_SUBEMPENHAR" })
        s_con->execute(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QLatin1String(g)));
    s_con->execute(QStringLiteral("update despes set vadem = 6000 where pkemp = 12"));
    EXPECT_EQ(empenhado(), antes);
    // Both columns are still zero although 12 was inserted with 5000: neither the insert nor the
    // edit with the triggers off has filled them.
    EXPECT_EQ(empenho(), QStringList { QStringLiteral("0.00 0.00") });

    // Switched on again, the balances follow.
    for (const char *g :
        { "TU_DESPES_SALDOFICHA", "TU_DESDIS_SALDOFICHA", "TU_DESCEMP", "TU_DESPES_SALDO_SUBEMPENHAR" })
        s_con->execute(QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(QLatin1String(g)));
    s_con->execute(QStringLiteral("update despes set vadem = 5000 where pkemp = 12"));
    // The triggers add the difference between the new and the old value and do not sum again:
    // 96500 + (5000 - 6000) = 95500. The 1000 added while they were off was not counted, so the
    // result is 1000 below the real sum of VADEM.
    EXPECT_EQ(empenhado(), QStringList { QStringLiteral("95500.00 904500.00") });
    // These two come from the row itself and not from a difference: 5000 committed less 0 paid,
    // and 5000 with nothing sub-committed.
    EXPECT_EQ(empenho(), QStringList { QStringLiteral("5000.00 5000.00") });

    // A supplementary credit and a reduction move the allocation's changes.
    s_con->execute(QStringLiteral(
        "insert into desald (pkald, ficha, data, tipo, valor) values (1, 1, '2026-03-01', 'S', 1000)"));
    s_con->execute(QStringLiteral(
        "insert into desald (pkald, ficha, data, tipo, valor) values (2, 1, '2026-03-02', 'R', 300)"));
    // Type S adds and type R subtracts: 1000 - 300 = 700, and the balance rises from 904500 to
    // 905200.
    EXPECT_EQ(
        colunaTexto(*s_con, QStringLiteral("select alteracoes || ' ' || saldo from desdis where ficha = 1")),
        QStringList { QStringLiteral("700.00 905200.00") });
    // Editing a reduction must undo the old value and apply the new one: 1000 - 500 = 500, which
    // brings the balance to 905000.
    s_con->execute(QStringLiteral("update desald set valor = 500 where pkald = 2"));
    EXPECT_EQ(
        colunaTexto(*s_con, QStringLiteral("select alteracoes || ' ' || saldo from desdis where ficha = 1")),
        QStringList { QStringLiteral("500.00 905000.00") });
    s_con->execute(QStringLiteral("delete from desald"));
}

// DTPAG is a timestamp in the structure. This is why the selection casts it to DATE, and the test
// would fail if the column became a plain date.
TEST_F(EstruturaAnual, PagamentoComHoraGuardaAHora)
{
    Query q(*s_con, QStringLiteral("select dtpag from despes where pkemp = 10"));
    q.open();
    EXPECT_EQ(q.field("DTPAG").toDateTime(), QDateTime(QDate(2026, 2, 10), QTime(14, 30)));
}

// The list is compared whole, so a table added to this structure must be added here too.
TEST(EstruturaTabelas, CarregaNumaBaseNova)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TCE_PCASP.FDB"));
    criaBaseComScript(path, scriptBaseTabelas());
    Connection c(paramsPara(path));
    c.open();
    EXPECT_EQ(colunaTexto(c,
                  QStringLiteral(
                      "select rdb$relation_name from rdb$relations where rdb$system_flag = 0 order by 1")),
        (QStringList { "CATEGORIA_DESPESA", "PCASP", "VERSAO" }));
}

// The first call must succeed and leave the file in place; the second, with the same path, has to
// throw instead of replacing a database that may hold data.
TEST(EstruturaAnualScript, NaoCriaSobreBaseExistente)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LUMET2026.FDB"));
    criaBaseComScript(path, scriptBaseAnual());
    EXPECT_THROW(criaBaseComScript(path, scriptBaseAnual()), FirebirdError);
}
