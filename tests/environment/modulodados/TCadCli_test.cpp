// The entity record against real databases made with the suite's structure script:
// structure update, loaded values, the multi-entity filter, columns, locks and parameters.
#include "environment/base/Errors.h"
#include "environment/modulodados/TCadCli.h"
#include "errors/TraducaoErro.h"
#include "support/Instalacao.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Accented expectations pass through here, so the UTF-8 bytes of the source become the same
// characters that the record returns from a WIN1252 database.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// GoogleTest builds a new fixture for each test, so no row, dropped column or session value passes
// from one test to the next. The fixture opens nothing by itself: a test calls criaBase before it
// uses conexao.
class CadCliTest : public ::testing::Test
{
protected:
    teste::Instalacao inst;
    // Declared after inst and so destroyed before it: the attachment goes away before the
    // installation that holds its database.
    Connection conexao;

    // The yearly database at structure script nroScript, and the connection on it as the
    // data module opens it (WIN1252, trimmed CHAR).
    void criaBase(int nroScript = 15343)
    {
        // The database has to exist before the connection opens its path. The script number
        // matters to the tests: from 15344 on, TCadCli filters by entity, while the default 15343
        // is the last one without a filter.
        inst.criaAnual(nroScript);
        ConnectionParams p = teste::Instalacao::parametros(inst.caminhoAnual());
        p.trimChar = true;
        conexao.setParams(p);
        conexao.open();
    }

    // Reads the column names from the Firebird system tables. Unquoted identifiers are stored
    // there in upper case, so tabela must be upper case as well; an unknown table gives an empty
    // set.
    QSet<QString> colunas(const QString &tabela)
    {
        // The system columns are padded with blanks; without trim, contains("EST") would depend on
        // how the connection treats CHAR.
        Query q(conexao, "select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = :T");
        q.param("T") = tabela;
        q.open();
        QSet<QString> nomes;
        for (; !q.eof(); q.next())
            nomes.insert(q.field(0).toString());
        return nomes;
    }

    // Reads back the entity number that the record left in the session. The variable belongs to
    // one attachment, so the query must run on the same connection the record was given; a
    // variable never set is null and comes back as "".
    QString contexto()
    {
        Query q(conexao, "select rdb$get_context('USER_SESSION', '_DB') from rdb$database");
        q.open();
        return q.field(0).toString();
    }

    // Two entities in one database: DB 3 (empresa 3) and DB 5 (empresa 5), in that order.
    void duasEntidades()
    {
        // The row made by the structure script has to go, or it would be a third entity, and could
        // be the first row that an unfiltered load picks up.
        conexao.execute("delete from CADCLI");
        conexao.execute("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (3, 'CAMARA', 2)");
        conexao.execute("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (5, 'FUNDO', 7)");
        conexao.execute("insert into CADCLI (CLNT1, CGC, MEXER, EMPRESA, ORDCRE, DB) values ('CAMARA', '11', "
                        "'2025', 3, 'N', 3)");
        // The two entities differ in name, CGC, EMPRESA and TIPO, so a value read from the wrong
        // row shows at once in the assertions.
        conexao.execute("insert into CADCLI (CLNT1, CGC, MEXER, EMPRESA, ORDCRE, DB) values ('FUNDO', '22', "
                        "'2025', 5, 'S', 5)");
    }
};

} // namespace

TEST_F(CadCliTest, LoadsTheMainValuesOfTheEntityRow)
{
    criaBase();
    // The update comes before the constructor because that is where the values are loaded; a later
    // change to the row would not show in these accessors.
    conexao.execute("update CADCLI set SEMXML = 'S', CARREGA_XML = 's', CONTROLE_RESERVA = 'N', PCASP = 'S', "
                    "CICLO_PPA = 2022");
    TCadCli cad(conexao);
    EXPECT_TRUE(cad.Atualizado());
    // Without an entity number the record uses -1, and the same -1 is what the session variable
    // holds at the end of this test.
    EXPECT_EQ(cad.DB(), -1);
    EXPECT_EQ(cad.CLNT1(), u("Prefeitura Municipal de São João"));
    EXPECT_EQ(cad.CNPJ(), "12.345.678/0001-90");
    EXPECT_EQ(cad.Exercicio(), "2025");
    EXPECT_EQ(cad.Estado(), "SP");
    EXPECT_EQ(cad.CIDADE(), u("São João"));
    EXPECT_EQ(cad.ENDERECO(), "Rua Direita, 100");
    EXPECT_EQ(cad.Cidade_IBGE(), "3549102");
    EXPECT_EQ(cad.CICLO_PPA(), 2022);
    EXPECT_TRUE(cad.SEMXML());
    EXPECT_FALSE(cad.CARREGAXML()); // a lower-case s is not "S"
    EXPECT_FALSE(cad.CONTROLE_RESERVA());
    EXPECT_TRUE(cad.PCASP());
    EXPECT_TRUE(cad.GeraOrdemCreditoAutomatico());
    EXPECT_EQ(contexto(), "-1");
}

TEST_F(CadCliTest, SwitchesAreOnOnlyForACapitalS)
{
    criaBase();
    struct Caso {
        const char *valor; // nullptr: null
        bool ligado;
    };
    // A new record is built for each value, since the switch is read when the object loads. The
    // empty string and null are separate cases, and both must read as off.
    for (const Caso &k : { Caso { "S", true }, Caso { "s", false }, Caso { "N", false }, Caso { "", false },
             Caso { nullptr, false } }) {
        SCOPED_TRACE(k.valor ? k.valor : "null");
        conexao.execute(
            "update CADCLI set SEMXML = ?", { k.valor ? Value(QString::fromLatin1(k.valor)) : Value() });
        TCadCli cad(conexao);
        EXPECT_EQ(cad.SEMXML(), k.ligado);
    }
}

TEST_F(CadCliTest, StructureUpdateAddsTheMissingColumnsWithTheirTypes)
{
    criaBase();
    conexao.execute("alter table CADCLI drop EST");
    conexao.execute("alter table CADCLI drop CICLO_PPA");
    conexao.execute("alter table CADCLI drop CIDADE_IBGE");
    conexao.execute("alter table TABEMPRESA drop TIPO");
    // The record then starts on a new attachment, which sees the table without the dropped
    // columns.
    conexao.close();
    conexao.open();

    TCadCli cad(conexao);
    EXPECT_TRUE(colunas("CADCLI").contains("EST"));
    EXPECT_TRUE(colunas("CADCLI").contains("CICLO_PPA"));
    EXPECT_TRUE(colunas("CADCLI").contains("CIDADE_IBGE"));
    EXPECT_TRUE(colunas("TABEMPRESA").contains("TIPO"));
    // A column that has just been added is null in the existing row, and the accessor turns that
    // into empty text; the rest of the row loads as before.
    EXPECT_EQ(cad.Estado(), "");
    EXPECT_EQ(cad.CLNT1(), u("Prefeitura Municipal de São João"));

    // The types the columns were added with.
    Query q(conexao,
        "select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$character_length "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = 'CADCLI' and rf.rdb$field_name in ('EST', 'CICLO_PPA', 'CIDADE_IBGE') "
        "order by 1");
    q.open();
    QStringList tipos;
    for (; !q.eof(); q.next())
        tipos << q.field(0).toString() + ":" + q.field(1).toString() + ":" + q.field(2).toString();
    // INTEGER has no character length, so the null third part reads as "" and the entry ends in a
    // bare colon, as in "CICLO_PPA:8:". The order by 1 keeps the list alphabetical whatever order
    // the columns were added in.
    EXPECT_EQ(
        tipos, QStringList({ "CICLO_PPA:8:", "CIDADE_IBGE:37:7", "EST:37:2" })); // 8 INTEGER, 37 VARCHAR
}

// Works on the static function alone, without a database: it takes the existing columns as
// "TABLE.COLUMN" and returns one ALTER statement for each required column that is absent.
TEST_F(CadCliTest, StructureStatementsInTheirOrder)
{
    const QStringList todas = TCadCli::alteracoesEstrutura({});
    EXPECT_EQ(todas.size(), 13);
    EXPECT_EQ(todas.first(), "ALTER TABLE CADCLI ADD EST VARCHAR(2)");
    EXPECT_EQ(todas.last(), "ALTER TABLE TABEMPRESA ADD TIPO INTEGER");
    // Twelve of the thirteen required columns are given as present, so just CICLO_PPA is left. The
    // blanks in "CADCLI.MEXER " and " CADCLI.CGC" must not count, or those two would be added
    // again.
    EXPECT_EQ(TCadCli::alteracoesEstrutura({ "CADCLI.EST", "CADCLI.MEXER ", " CADCLI.CGC", "CADCLI.CLNT1",
                  "CADCLI.CONTROLE_RESERVA", "CADCLI.CID", "CADCLI.SEMXML", "CADCLI.PCASP",
                  "CADCLI.CIDADE_IBGE", "CADCLI.CARREGA_XML", "CADCLI.EMPRESA", "TABEMPRESA.TIPO" }),
        QStringList { "ALTER TABLE CADCLI ADD CICLO_PPA INTEGER" });
    // TIPO of CADCLI is not TIPO of TABEMPRESA.
    EXPECT_TRUE(
        TCadCli::alteracoesEstrutura({ "CADCLI.TIPO" }).contains("ALTER TABLE TABEMPRESA ADD TIPO INTEGER"));
}

TEST_F(CadCliTest, AColumnThatCannotBeAddedEndsTheLoadWithTheDatabaseError)
{
    criaBase();
    conexao.execute("alter table CADCLI drop EST");
    // The grants give OUTRO access to the data of the tables, so the failure below comes from the
    // absent column and not from a refused read.
    conexao.execute("grant all on CADCLI to OUTRO");
    conexao.execute("grant all on TABEMPRESA to OUTRO");
    conexao.execute("grant all on VERSAO to OUTRO");
    conexao.close();

    // A user without the right to alter the table.
    ConnectionParams p = conexao.params();
    p.user = "OUTRO";
    Connection outro(p);
    outro.open();
    try {
        // The refused ALTER does not surface as such: the constructor goes on to the load, and its
        // select on the alias CC fails on EST. That is the error the caller gets and TraduzErro
        // turns into the text checked below.
        TCadCli cad(outro);
        FAIL() << "the load went through without EST";
    } catch (const FirebirdError &e) {
        const TraducaoErro t = TraduzErro(e);
        EXPECT_EQ(t.titulo, "ERRO DE ESTRUTURA");
        EXPECT_TRUE(t.texto.startsWith(u("O Campo \"CC.EST\" não foi encontrado na tabela !! ")))
            << t.texto.toStdString();
    }
}

TEST_F(CadCliTest, WithoutOrdcreTheLoadFails)
{
    criaBase();
    // ORDCRE is needed by the load but is not among the columns the structure update knows, so
    // nothing puts it back and the constructor throws.
    conexao.execute("alter table CADCLI drop ORDCRE");
    conexao.close();
    conexao.open();
    try {
        TCadCli cad(conexao);
        FAIL() << "loaded without ORDCRE";
    } catch (const FirebirdError &e) {
        EXPECT_TRUE(TraduzErro(e).texto.startsWith(u("O Campo \"CC.ORDCRE\" não foi encontrado")))
            << e.what();
    }
    // Not added by the structure update.
    EXPECT_FALSE(colunas("CADCLI").contains("ORDCRE"));
}

TEST_F(CadCliTest, MultiEntityFromStructureScript15344)
{
    struct Caso {
        int script;
        int db;
        const char *alias;
        const char *tipo;
        const char *filtro;
    };
    // A filter appears when the script is 15344 or later and the number is not -1; 0 is an
    // ordinary entity number. A blank alias also drops the dot, and a blank type drops the
    // keyword: alias "A", type "" and entity 0 give " A.DB = 0 ".
    const Caso casos[] = {
        { 15343, 5, "CC", "WHERE", "" },
        { 15343, -1, "CC", "WHERE", "" },
        { 15344, -1, "CC", "WHERE", "" },
        { 15344, 5, "CC", "WHERE", "  WHERE CC.DB = 5 " },
        { 15344, 5, "", "WHERE", "  WHERE DB = 5 " },
        { 15344, 3, "B", "AND", "  AND B.DB = 3 " },
        { 15344, 3, " ", " ", " DB = 3 " },
        { 15344, 0, "A", "", " A.DB = 0 " },
        { 20000, 7, "X", "WHERE", "  WHERE X.DB = 7 " },
    };
    for (const int script : { 15343, 15344, 20000 }) {
        Connection c;
        {
            // Each script number gets an installation of its own, because the number is fixed when
            // the yearly database is made.
            teste::Instalacao outra;
            outra.criaAnual(script);
            c.setParams(teste::Instalacao::parametros(outra.caminhoAnual()));
            c.open();
            TCadCli cad(c, -1);
            EXPECT_EQ(cad.EstruturaDB(), script >= 15344) << script;
            EXPECT_EQ(cad.NROSCRIPT(), script);
            for (const Caso &k : casos) {
                if (k.script != script)
                    continue;
                SCOPED_TRACE(
                    std::to_string(k.script) + " " + std::to_string(k.db) + " " + k.alias + " " + k.tipo);
                // The single row takes the number first, so that the filtered load in
                // refreshConnection finds it; -1 needs no match, since it switches the filter off.
                c.execute("update CADCLI set DB = ?", { k.db });
                cad.refreshConnection(k.db);
                EXPECT_EQ(cad.FiltraDB(k.alias, k.tipo), QString::fromLatin1(k.filtro));
            }
            // Closed by hand because c is declared outside the block and outlives outra, which
            // holds the database it is attached to.
            c.close();
        }
    }
}

TEST_F(CadCliTest, EntityNumberSelectsTheRowOfAMultiEntityDatabase)
{
    criaBase(15344);
    duasEntidades();
    TCadCli cad(conexao, 5);
    EXPECT_EQ(cad.CLNT1(), "FUNDO");
    EXPECT_EQ(cad.CNPJ(), "22");
    EXPECT_EQ(cad.Empresa(), "5");
    EXPECT_EQ(cad.EmpresaTipo(), "7");
    EXPECT_EQ(cad.GetCampo("CLNT1"), "FUNDO");
    EXPECT_EQ(contexto(), "5");

    // A refresh moves the whole object to the other entity: the loaded values, the queries run on
    // demand and the session variable all follow the new number.
    cad.refreshConnection(3);
    EXPECT_EQ(cad.CLNT1(), "CAMARA");
    EXPECT_EQ(cad.EmpresaTipo(), "2");
    EXPECT_EQ(contexto(), "3");

    cad.SetCampo("CID", u("Vila Nova"));
    // Ordered by DB, entity 3 comes first with the new CID and entity 5 second with its null,
    // which shows that the update carried the entity condition.
    Query q(conexao, "select DB, CID from CADCLI order by DB");
    q.open();
    EXPECT_EQ(q.field("CID").toString(), u("Vila Nova"));
    q.next();
    EXPECT_TRUE(q.field("CID").isNull()); // the other entity's row is untouched
}

TEST_F(CadCliTest, SingleEntityDatabaseIgnoresTheEntityNumber)
{
    criaBase(15343);
    duasEntidades();
    TCadCli cad(conexao, 5);
    // With script 15343 the condition is empty even though 5 was passed, so both the load and
    // GetCampo read the table unfiltered.
    EXPECT_EQ(cad.FiltraDB("CC", "WHERE"), "");
    EXPECT_EQ(cad.CLNT1(), "CAMARA"); // the first row
    EXPECT_EQ(cad.GetCampo("CGC"), "11");
}

TEST_F(CadCliTest, GetCampoReadsAnyColumnAndNamesAMissingOne)
{
    criaBase();
    // An ISO date literal is read by Firebird without regard to regional settings; GetCampo gives
    // the same day back as "07/03/2025".
    conexao.execute("update CADCLI set TRAVA = '2025-03-07', PREN = ?", { u("José D'Ávila") });
    TCadCli cad(conexao);
    EXPECT_EQ(cad.GetCampo("PREN"), u("José D'Ávila"));
    // The column name is matched without regard to letter case.
    EXPECT_EQ(cad.GetCampo("pren"), u("José D'Ávila"));
    EXPECT_EQ(cad.GetCampo("TRAVA"), "07/03/2025");
    EXPECT_EQ(cad.GetCampo("TRAVADIARIO"), "");
    EXPECT_EQ(cad.GetCampo("EMPRESA"), "1");

    // Anything that is not exactly one column name of CADCLI is refused, even two real columns
    // joined by a comma. The message repeats the text just as it was passed.
    for (const char *campo : { "NAOEXISTE", "CLNT1 from cadcli --", "", "CLNT1,CGC" }) {
        SCOPED_TRACE(campo);
        try {
            cad.GetCampo(QString::fromLatin1(campo));
            FAIL() << "no error";
        } catch (const VardelError &e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("Campo: ") + campo
                    + u(" não encontrado na tabela cadcli.\r\nPor favor atualizar o sistema ou entra em "
                        "contato com o nosso suporte"));
        }
    }
}

TEST_F(CadCliTest, SetCampoWritesTextOrNullAndOnlyRealColumns)
{
    criaBase();
    TCadCli cad(conexao);
    // The quote and the semicolon come back unchanged: the text reaches the database as a value,
    // not as part of the statement.
    cad.SetCampo("PREN", u("Ana O'Neil; drop table CADCLI"));
    EXPECT_EQ(cad.GetCampo("PREN"), u("Ana O'Neil; drop table CADCLI"));
    // Empty text is stored as null, not as an empty string.
    cad.SetCampo("pren", "");
    Query q(conexao, "select PREN, TRAVA from CADCLI");
    q.open();
    EXPECT_TRUE(q.field("PREN").isNull());
    // An open result keeps the row it has already read, so the query is closed here and opened
    // again after the next SetCampo.
    q.close();
    cad.SetCampo("TRAVA", "31/01/2025"); // a date column takes the regional date text
    q.open();
    EXPECT_EQ(q.field("TRAVA").toDate(), QDate(2025, 1, 31));
    q.close();

    // The quoted "PREN" is refused too: the quotes count as part of the name, and no column is
    // called that.
    for (const char *campo : { "NAOEXISTE", "PREN = 'x', CLNT1", "CLNT1 = CLNT1 --", "\"PREN\"" }) {
        SCOPED_TRACE(campo);
        EXPECT_THROW(cad.SetCampo(QString::fromLatin1(campo), "x"), VardelError);
    }
    // The refused calls changed nothing: CLNT1 keeps its name, and PREN is still the null written
    // earlier.
    EXPECT_EQ(cad.GetCampo("CLNT1"), u("Prefeitura Municipal de São João"));
    EXPECT_EQ(cad.GetCampo("PREN"), "");
}

// The setter writes to the database and leaves the cached value alone. The accessor keeps the
// first date it finds, while GetCampo goes to the table at each call, so the two can differ on
// purpose.
TEST_F(CadCliTest, LockDatesAreCachedOnceRead)
{
    criaBase();
    TCadCli cad(conexao);
    EXPECT_EQ(cad.TRAVA(), ""); // blank: not cached
    cad.setTRAVA("07/03/2025");
    EXPECT_EQ(cad.TRAVA(), "07/03/2025"); // read now and cached
    cad.setTRAVA("10/03/2025");
    EXPECT_EQ(cad.TRAVA(), "07/03/2025"); // the cached value
    EXPECT_EQ(cad.GetCampo("TRAVA"), "10/03/2025");

    cad.setTRAVADIARIO("01/02/2025");
    EXPECT_EQ(cad.TRAVADIARIO(), "01/02/2025");
    // Clearing reaches the table, as GetCampo shows, but the date read before stays in this object
    // until it is gone.
    cad.setTRAVADIARIO("");
    EXPECT_EQ(cad.TRAVADIARIO(), "01/02/2025");
    EXPECT_EQ(cad.GetCampo("TRAVADIARIO"), "");
}

TEST_F(CadCliTest, ParametersMatchExactlyAndAreCached)
{
    criaBase();
    conexao.execute(
        "insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR) values ('CONTAS', 'CAMINHO', '  /dados/x  ')");
    conexao.execute("insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR) values ('CONTAS', 'VAZIO', null)");
    conexao.execute(
        "insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR) values ('GERAL', 'CAMINHO', 'geral')");
    TCadCli cad(conexao);
    struct Caso {
        const char *modulo, *parametro, *valor;
    };
    // Module and parameter must match in letter case and length, and the value comes back trimmed.
    // "CAMINHO " with a trailing blank finds nothing, although an SQL = would pad the shorter side
    // and treat them as equal. A null value and an absent row both give "".
    for (const Caso &k : { Caso { "CONTAS", "CAMINHO", "/dados/x" }, Caso { "GERAL", "CAMINHO", "geral" },
             Caso { "contas", "CAMINHO", "" }, Caso { "CONTAS", "caminho", "" },
             Caso { "CONTAS", "VAZIO", "" }, Caso { "CONTAS", "CAMINHO ", "" }, Caso { "CONTAS", "", "" },
             Caso { "' or 1=1 --", "X", "" } }) {
        SCOPED_TRACE(std::string(k.modulo) + "/" + k.parametro);
        EXPECT_EQ(cad.RETORNA_PARAMETRO(k.modulo, k.parametro), QString::fromLatin1(k.valor));
    }
    // Read once: a row added later is not seen by this object.
    conexao.execute("insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR) values ('CONTAS', 'NOVO', 'n')");
    // Closing the dataset does not make the record read the table again; it takes a new TCadCli to
    // see NOVO.
    cad.FECHA_CDS_PARAMETRO();
    EXPECT_EQ(cad.RETORNA_PARAMETRO("CONTAS", "NOVO"), "");
    TCadCli outro(conexao);
    EXPECT_EQ(outro.RETORNA_PARAMETRO("CONTAS", "NOVO"), "n");
}

TEST_F(CadCliTest, ParametersOfTheEntityOnMultiEntityDatabases)
{
    criaBase(15344);
    duasEntidades();
    conexao.execute(
        "insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR, DB) values ('CONTAS', 'P', 'tres', 3)");
    // Both rows share module and parameter and differ in DB alone, so each record finds its own
    // value through the entity filter.
    conexao.execute(
        "insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR, DB) values ('CONTAS', 'P', 'cinco', 5)");
    TCadCli cinco(conexao, 5);
    EXPECT_EQ(cinco.RETORNA_PARAMETRO("CONTAS", "P"), "cinco");
    TCadCli tres(conexao, 3);
    EXPECT_EQ(tres.RETORNA_PARAMETRO("CONTAS", "P"), "tres");
}

TEST_F(CadCliTest, BudgetStatusAndLaws)
{
    criaBase(15344);
    duasEntidades();
    conexao.execute("update CADCLI set ORCAMENTO = 'PENDENTE' where DB = 3");
    // Each entity has its own PPA and LDO rows; without the filter, one entity would report the
    // other's law. The keys come back as text.
    conexao.execute("insert into AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI, DB) values (10, '100/2021', 'PPA', 3)");
    conexao.execute("insert into AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI, DB) values (11, '200/2024', 'LDO', 3)");
    conexao.execute("insert into AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI, DB) values (20, '500/2021', 'PPA', 5)");
    conexao.execute("insert into AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI, DB) values (21, '600/2024', 'LDO', 5)");
    conexao.execute("insert into AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI, DB) values (22, '700/2024', 'LOA', 5)");

    TCadCli cinco(conexao, 5);
    EXPECT_TRUE(cinco.Implantado()); // null counts as IMPLANTADO
    EXPECT_EQ(cinco.LeiPPAInicial(), "500/2021");
    EXPECT_EQ(cinco.PKLeiPPAInicial(), "20");
    EXPECT_EQ(cinco.LeiLDOInicial(), "600/2024");
    EXPECT_EQ(cinco.PKLeiLDOInicial(), "21");
    EXPECT_EQ(cinco.LeiLOAInicial(), "600/2024");

    TCadCli tres(conexao, 3);
    EXPECT_FALSE(tres.Implantado());
    EXPECT_EQ(tres.LeiPPAInicial(), "100/2021");
    EXPECT_EQ(tres.PKLeiLDOInicial(), "11");
}

TEST_F(CadCliTest, LawsWithoutEntityFilter)
{
    criaBase(15343);
    conexao.execute("insert into AUTORCAM (PK_AUTORCAM, LEI, TIPOLEI) values (1, '1/2021', 'PPA')");
    TCadCli cad(conexao);
    EXPECT_EQ(cad.LeiPPAInicial(), "1/2021");
    // A law type with no row gives empty text, not an error.
    EXPECT_EQ(cad.LeiLDOInicial(), "");
}

TEST_F(CadCliTest, ClosedConnectionGivesEmptyAnswers)
{
    criaBase(15344);
    conexao.execute("insert into CONFIG_LUMET (MODULO, PARAMETRO, VALOR) values ('CONTAS', 'P', 'x')");
    TCadCli cad(conexao);
    // Asked while the connection is open, so the answer is already held when the same question
    // comes after the close.
    EXPECT_TRUE(cad.EstruturaDB());
    conexao.close();
    EXPECT_EQ(cad.Empresa(), "");
    EXPECT_EQ(cad.EmpresaTipo(), "");
    // Null counts as IMPLANTADO only when the row can be read; with the connection closed the
    // answer is false.
    EXPECT_FALSE(cad.Implantado());
    EXPECT_EQ(cad.LeiPPAInicial(), "");
    EXPECT_EQ(cad.TRAVA(), "");
    EXPECT_EQ(cad.RETORNA_PARAMETRO("CONTAS", "P"), "");
    EXPECT_TRUE(cad.EstruturaDB()); // cached
    EXPECT_FALSE(conexao.isOpen());
    // The loaded values stay.
    EXPECT_EQ(cad.CLNT1(), u("Prefeitura Municipal de São João"));
}

TEST_F(CadCliTest, EntityNumberOpensAClosedConnection)
{
    criaBase();
    conexao.close();
    TCadCli semEntidade(conexao, -1); // -1 leaves it closed: nothing loaded
    EXPECT_FALSE(conexao.isOpen());
    EXPECT_FALSE(semEntidade.Atualizado());
    // 0 is an entity number, unlike -1, so the constructor opens the connection. Script 15343
    // applies no filter, so the row loads although its DB is not 0.
    TCadCli cad(conexao, 0);
    EXPECT_TRUE(conexao.isOpen());
    EXPECT_TRUE(cad.Atualizado());
    EXPECT_EQ(contexto(), "0");
}

TEST_F(CadCliTest, ContextCallWithoutTheProcedureIsIgnored)
{
    criaBase();
    // SET_CONTEXTO is what stores the entity number in the session. Its absence must not stop the
    // load, since the values do not depend on it.
    conexao.execute("drop procedure SET_CONTEXTO");
    // Session variables end with their attachment; on the new one, _DB stays unset and contexto
    // gives "".
    conexao.close();
    conexao.open();
    TCadCli cad(conexao);
    EXPECT_TRUE(cad.Atualizado());
    EXPECT_EQ(contexto(), "");
}

TEST(TextoCampo, RegionalForms)
{
    EXPECT_EQ(textoCampo(Value(QDate(2025, 3, 7))), "07/03/2025");
    // A time of exactly midnight is left out, so a timestamp that holds just a date reads like a
    // date.
    EXPECT_EQ(textoCampo(Value(QDateTime(QDate(2025, 3, 7), QTime(0, 0)))), "07/03/2025");
    EXPECT_EQ(textoCampo(Value(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)))), "07/03/2025 14:05:09");
    // The number is an unscaled integer with its count of decimals: 123450 with 2 is 1234.50,
    // written with a decimal comma and no thousands separator.
    EXPECT_EQ(textoCampo(Value(Decimal { 123450, 2 })), "1234,50");
    EXPECT_EQ(textoCampo(Value(qint64(42))), "42");
    EXPECT_EQ(textoCampo(Value()), "");
}
