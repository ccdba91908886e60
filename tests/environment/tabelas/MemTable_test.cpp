// In-memory tables: cursor, indexes, edits and their error texts, change log, applying the
// log through an executor, master link.
#include "environment/base/Errors.h"
#include "environment/tabelas/MemTable.h"

#include "LinhasTeste.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The entity-lock table of the data module.
QList<FieldDef> camposEmpresa()
{
    // EMPRESA and NOME are required, so a test that appends a row must set both before post. TRAVA
    // and TIPO may stay null.
    return { campo("EMPRESA", FieldType::Integer, 0, 0, true), campo("NOME", FieldType::String, 80, 0, true),
        campo("TRAVA", FieldType::Date), campo("TIPO", FieldType::Integer) };
}

// The rows are loaded as 3, 1, 2 on purpose: load order then differs from key order, and a test
// can tell which of the two it is seeing. Many expected lists below depend on this order and on
// the null TRAVA of row 1.
void carregaEmpresas(MemTable &t)
{
    const Value n;
    LinhasFonte fonte(camposEmpresa(),
        { { 3, "TERCEIRA", QDate(2025, 1, 31), 1 }, { 1, "PREFEITURA", n, 1 },
            { 2, "CAMARA", QDate(2025, 2, 28), 2 } });
    t.load(fonte);
}

// Runs the call and returns the text of its VardelError, or "<sem erro>" when nothing is thrown,
// which matches no expected message. An exception of another type passes through and fails the
// test.
template <class F> QString mensagemDe(F &&f)
{
    try {
        f();
    } catch (const VardelError &e) {
        return e.message();
    }
    return QStringLiteral("<sem erro>");
}

TEST(MemTableCursor, CarregaENavega)
{
    MemTable t(QStringLiteral("CdsTravaEntidade"));
    carregaEmpresas(t);
    ASSERT_TRUE(t.isOpen());
    EXPECT_EQ(t.fieldCount(), 4);
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(t.value(QStringLiteral("empresa")).toInt(), 3); // any letter case
    t.next();
    t.next();
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_FALSE(t.eof());
    // Standing on the last row is not yet eof. It takes one more next() to set it, and the cursor
    // still holds row 3 afterwards, so prior() goes to row 2.
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 3);
    t.prior();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("PREFEITURA"));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("TRAVA")).isNull());
    t.first();
    t.prior();
    EXPECT_TRUE(t.bof());
    // Unlike a walk with next(), last() sets eof at once while standing on the last row.
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.fieldByName(QStringLiteral("TRAVA")).asDate(), QDate(2025, 2, 28));
    t.setRecNo(2);
    // An integer argument is a field position counted from 0, whereas recNo counts rows from 1.
    EXPECT_EQ(t.value(0).toInt(), 1);
    EXPECT_EQ(coluna(t, QStringLiteral("EMPRESA")), QStringList({ "3", "1", "2" }));
}

TEST(MemTableCursor, TabelaVazia)
{
    MemTable t(QStringLiteral("T"));
    t.setFieldDefs(camposEmpresa());
    t.createDataSet();
    // On an open table without rows bof and eof are both true, recNo is 0 and reading a field
    // gives null. Only the delete is an error here.
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.bof());
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_TRUE(t.value(QStringLiteral("NOME")).isNull());
    EXPECT_EQ(mensagemDe([&] { t.deleteRecord(); }),
        QStringLiteral("Cannot perform this operation on an empty dataset"));
}

TEST(MemTableErros, CampoDesconhecidoLevaONomeDaTabela)
{
    MemTable t(QStringLiteral("QrAux"));
    carregaEmpresas(t);
    // The table's own name leads the message, which tells tables apart when several are open. The
    // same text comes from reading a value and from choosing an index.
    EXPECT_EQ(mensagemDe([&] { t.value(QStringLiteral("CODIGO")); }),
        QStringLiteral("QrAux: Field 'CODIGO' not found"));
    EXPECT_EQ(mensagemDe([&] { t.setIndexFieldNames(QStringLiteral("EMPRESA;CODIGO")); }),
        QStringLiteral("QrAux: Field 'CODIGO' not found"));
    // fieldIndex is the way to ask whether a field exists without an exception.
    EXPECT_EQ(t.fieldIndex(QStringLiteral("CODIGO")), -1);
}

TEST(MemTableErros, OperacoesComTabelaFechada)
{
    MemTable t(QStringLiteral("T"));
    // Defining the fields does not open the table; createDataSet or load does that. These
    // operations therefore run on a table that knows its fields but is still closed.
    t.setFieldDefs(camposEmpresa());
    const std::vector<std::pair<const char *, std::function<void()>>> operacoes {
        { "first", [&] { t.first(); } },
        { "next", [&] { t.next(); } },
        { "recordCount", [&] { t.recordCount(); } },
        { "value", [&] { t.value(QStringLiteral("NOME")); } },
        { "edit", [&] { t.edit(); } },
        { "append", [&] { t.append(); } },
        { "post", [&] { t.post(); } },
        { "delete", [&] { t.deleteRecord(); } },
        { "locate", [&] { t.locate(QStringLiteral("EMPRESA"), { 1 }); } },
        { "mergeChangeLog", [&] { t.mergeChangeLog(); } },
        { "saveToXml", [&] { t.saveToXml(); } },
    };
    for (const auto &[nome, op] : operacoes)
        EXPECT_EQ(mensagemDe(op), QStringLiteral("Cannot perform this operation on a closed dataset"))
            << nome;
    // eof() does not throw on a closed table but answers true, so a loop that tests only eof ends
    // at once.
    EXPECT_TRUE(t.eof());
}

TEST(MemTableErros, AtribuirForaDeEdicao)
{
    MemTable t(QStringLiteral("T"));
    carregaEmpresas(t);
    EXPECT_EQ(mensagemDe([&] { t.setValue(QStringLiteral("NOME"), "X"); }),
        QStringLiteral("Dataset not in edit or insert mode"));
    t.edit();
    t.setValue(QStringLiteral("NOME"), "X");
    // cancel drops the assigned value and brings back the stored one.
    t.cancel();
    EXPECT_EQ(t.value(QStringLiteral("NOME")).toString(), QStringLiteral("TERCEIRA"));
}

TEST(MemTableErros, CampoObrigatorioSemValor)
{
    MemTable t(QStringLiteral("T"));
    carregaEmpresas(t);
    t.append();
    t.setValue(QStringLiteral("EMPRESA"), 9);
    // The required fields are checked at post, not when the row is started or a value is assigned.
    // TRAVA and TIPO are null too and do not get in the way.
    EXPECT_EQ(mensagemDe([&] { t.post(); }), QStringLiteral("Field 'NOME' must have a value"));
    EXPECT_EQ(t.state(), DataSetState::Insert); // the row can still be completed
    t.setValue(QStringLiteral("NOME"), "NOVA");
    t.post();
    EXPECT_EQ(t.recordCount(), 4);
    t.edit();
    // Clearing a required field in an existing row is caught by the same check.
    t.fieldByName(QStringLiteral("NOME")).clear();
    EXPECT_EQ(mensagemDe([&] { t.post(); }), QStringLiteral("Field 'NOME' must have a value"));
}

TEST(MemTableEdicao, ValoresConvertidosAoTipoDoCampo)
{
    MemTable t(QStringLiteral("T"));
    t.setFieldDefs({ campo("COD", FieldType::String, 4), campo("N", FieldType::Integer),
        campo("V", FieldType::Numeric, 8, 2), campo("D", FieldType::Date) });
    t.createDataSet();
    t.append();
    t.setValue(QStringLiteral("COD"), "123456"); // cut to the field's size
    t.setValue(QStringLiteral("N"), "42");
    // A comma is accepted as the decimal separator, and the value is filled up to the field's
    // scale: "1234,5" is stored as 1234.50.
    t.setValue(QStringLiteral("V"), "1234,5");
    t.setValue(QStringLiteral("D"), QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
    t.post();
    EXPECT_EQ(t.value(QStringLiteral("COD")).toString(), QStringLiteral("1234"));
    // storage() is compared instead of the text because "42" would read the same whether stored as
    // text or as a number. The same goes for the date, whose time part is dropped.
    EXPECT_EQ(t.value(QStringLiteral("N")).storage(), Value::Storage(qint64(42)));
    EXPECT_EQ(t.fieldByName(QStringLiteral("V")).asDecimal().toPlainString(), QStringLiteral("1234.50"));
    EXPECT_EQ(t.value(QStringLiteral("D")).storage(), Value::Storage(QDate(2025, 3, 7)));
    t.edit();
    // The conversion happens on assignment, so the error comes from setValue and not later from
    // post.
    EXPECT_THROW(t.setValue(QStringLiteral("N"), "quarenta"), ConversionError);
}

TEST(MemTableEdicao, EditarTodasAsLinhasFiltradasEmOrdem)
{
    // the grouping walk of the payment order: number the rows of a filter in index order
    MemTable t(QStringLiteral("Query1"));
    QList<FieldDef> campos { campo("TI", FieldType::Integer), campo("SEQ", FieldType::Integer),
        campo("CATEC", FieldType::String, 12), campo("VENCI", FieldType::Date) };
    const Value n;
    LinhasFonte fonte(campos,
        { { 0, 0, "3.3.90.30", QDate(2025, 3, 10) }, { 0, 0, "4.4.90.52", QDate(2025, 1, 5) },
            { 0, 0, "3.3.90.39", n }, { 0, 0, "3.3.90.30", QDate(2025, 2, 1) } });
    t.load(fonte);
    t.addIndex(QStringLiteral("INDICE"), QStringLiteral("VENCI"));
    t.setIndexName(QStringLiteral("INDICE"));
    // A trailing * matches by prefix, and the field name may be in any letter case. This keeps the
    // three rows whose CATEC starts with 3 and leaves out 4.4.90.52.
    t.setFilter(QStringLiteral("catec='3*'"));
    t.setFiltered(true);
    int seq = 0;
    // Posting inside the walk works because TI and SEQ are in neither the index nor the filter, so
    // a posted row keeps its place. Changing VENCI or CATEC here could move or hide the current
    // row and upset the loop.
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.setValue(QStringLiteral("TI"), 1);
        t.setValue(QStringLiteral("SEQ"), ++seq);
        t.post();
    }
    EXPECT_EQ(seq, 3);
    t.setFiltered(false);
    // An empty field list returns to load order. The null date was numbered 1, February 2 and
    // March 3, which in load order reads 3, 0, 1, 2; the 0 is the row the filter hid.
    t.setIndexFieldNames(QString());
    EXPECT_EQ(coluna(t, QStringLiteral("SEQ")), QStringList({ "3", "0", "1", "2" }));
    EXPECT_EQ(coluna(t, QStringLiteral("TI")), QStringList({ "1", "0", "1", "1" }));
}

TEST(MemTableEdicao, LinhaQueSaiDoFiltroDesaparece)
{
    MemTable t(QStringLiteral("T"));
    carregaEmpresas(t);
    t.setFilter(QStringLiteral("TIPO = 1"));
    t.setFiltered(true);
    ASSERT_EQ(t.recordCount(), 2);
    t.edit();
    // The cursor is on EMPRESA 3. With TIPO 2 it no longer meets the filter once posted, leaving
    // only EMPRESA 1 visible.
    t.setValue(QStringLiteral("TIPO"), 2);
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.value(QStringLiteral("EMPRESA")).toInt(), 1); // the next row takes its place
}

TEST(MemTableEdicao, CursorAcompanhaALinhaReordenada)
{
    MemTable t(QStringLiteral("T"));
    carregaEmpresas(t);
    t.setIndexFieldNames(QStringLiteral("EMPRESA"));
    t.first();
    t.edit();
    // The first row in key order is EMPRESA 1. As 9 it sorts last, and next() posts before it
    // moves, so it starts from the new position and finds nothing beyond.
    t.setValue(QStringLiteral("EMPRESA"), 9);
    t.next(); // moving posts the edit
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_TRUE(t.eof()); // the row went to the end and the cursor with it
    EXPECT_EQ(t.value(QStringLiteral("EMPRESA")).toInt(), 9);
    EXPECT_EQ(coluna(t, QStringLiteral("EMPRESA")), QStringList({ "2", "3", "9" }));
}

TEST(MemTableEdicao, InsereAntesDaLinhaAtualEApendaNoFim)
{
    MemTable t(QStringLiteral("T"));
    carregaEmpresas(t);
    t.setRecNo(2);
    // The new row goes in front of row 2, pushing EMPRESA 1 to row 3, and the cursor stays on the
    // new row.
    t.insert();
    t.setValue(QStringLiteral("EMPRESA"), 7);
    t.setValue(QStringLiteral("NOME"), "INSERIDA");
    t.post();
    EXPECT_EQ(t.recNo(), 2);
    t.append();
    t.setValue(QStringLiteral("EMPRESA"), 8);
    t.setValue(QStringLiteral("NOME"), "FIM");
    t.post();
    EXPECT_EQ(t.recNo(), 5);
    EXPECT_EQ(coluna(t, QStringLiteral("EMPRESA")), QStringList({ "3", "7", "1", "2", "8" }));
    t.last();
    t.edit(); // cancel of an insert leaves the rows as they were
    t.cancel();
    // A cancelled append takes its blank row away again, so the count remains 5.
    t.append();
    t.cancel();
    EXPECT_EQ(t.recordCount(), 5);
}

TEST(MemTableEdicao, EditarTabelaVaziaAcrescenta)
{
    MemTable t(QStringLiteral("T"));
    t.setFieldDefs(camposEmpresa());
    t.createDataSet();
    // With no row to edit, edit() starts an insert instead of failing as deleteRecord does on an
    // empty table.
    t.edit();
    EXPECT_EQ(t.state(), DataSetState::Insert);
}

TEST(MemTableEdicao, ExcluirAUltimaLinhaChegaAoFim)
{
    MemTable t(QStringLiteral("T"));
    carregaEmpresas(t);
    t.last();
    // No row follows the deleted one, so the cursor falls back to the row before it and eof is
    // set. Deleting the first row instead brings up the next one, and eof stays false.
    t.deleteRecord();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.value(QStringLiteral("EMPRESA")).toInt(), 1);
    t.first();
    t.deleteRecord();
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.value(QStringLiteral("EMPRESA")).toInt(), 1);
    EXPECT_EQ(t.recordCount(), 1);
}

// ---------------------------------------------------------------- indexes

TEST(MemTableIndice, NulosEVaziosPrimeiroEOrdemEstavel)
{
    MemTable t(QStringLiteral("Query1"));
    QList<FieldDef> campos { campo("ID", FieldType::Integer), campo("BALCO", FieldType::String, 7),
        campo("VENCI", FieldType::Date) };
    const Value n;
    // By BALCO the null (3) comes before the empty text (2). Within 001.001 the null dates 4 and 6
    // precede row 5. Rows 1 and 7 have equal keys and keep their load order.
    LinhasFonte fonte(campos,
        { { 1, "002.001", QDate(2025, 3, 1) }, { 2, "", QDate(2025, 1, 1) }, { 3, n, QDate(2025, 2, 1) },
            { 4, "001.001", n }, { 5, "001.001", QDate(2025, 1, 1) }, { 6, "001.001", n },
            { 7, "002.001", QDate(2025, 3, 1) } });
    t.load(fonte);
    t.addIndex(QStringLiteral("INDICE"), QStringLiteral("BALCO;VENCI"));
    // The index is found in any letter case, and indexName() gives back the name as it was
    // defined.
    t.setIndexName(QStringLiteral("indice"));
    EXPECT_EQ(coluna(t, QStringLiteral("ID")), QStringList({ "3", "2", "4", "6", "5", "1", "7" }));
    EXPECT_EQ(t.indexName(), QStringLiteral("INDICE"));
    // Sorting directly by fields replaces the named index, so indexName() becomes empty. Rows
    // equal in VENCI, such as 2 and 5, again stay in load order.
    t.setIndexFieldNames(QStringLiteral("VENCI"));
    EXPECT_EQ(coluna(t, QStringLiteral("ID")), QStringList({ "4", "6", "2", "5", "3", "1", "7" }));
    EXPECT_TRUE(t.indexName().isEmpty());
    EXPECT_EQ(t.indexFieldNames(), QStringLiteral("VENCI"));
    t.setIndexFieldNames(QString());
    EXPECT_EQ(coluna(t, QStringLiteral("ID")), QStringList({ "1", "2", "3", "4", "5", "6", "7" }));
    EXPECT_EQ(mensagemDe([&] { t.setIndexName(QStringLiteral("OUTRO")); }),
        QStringLiteral("Index 'OUTRO' not found"));
}

TEST(MemTableIndice, IndiceDefinidoAntesDeAbrir)
{
    MemTable t(QStringLiteral("T"));
    // The index is accepted while the table has no fields yet, and the order takes effect when
    // load brings the rows.
    t.addIndex(QStringLiteral("PK"), QStringLiteral("EMPRESA"));
    t.setIndexName(QStringLiteral("PK"));
    carregaEmpresas(t);
    EXPECT_EQ(coluna(t, QStringLiteral("EMPRESA")), QStringList({ "1", "2", "3" }));
}

TEST(MemTableIndice, ChaveUnicaRecusaRepeticao)
{
    MemTable t(QStringLiteral("T"));
    carregaEmpresas(t);
    t.addIndex(QStringLiteral("PK"), QStringLiteral("EMPRESA"), true);
    t.append();
    t.setValue(QStringLiteral("EMPRESA"), 2);
    t.setValue(QStringLiteral("NOME"), "REPETIDA");
    // The refused row stays in insert mode, so correcting the key and posting again is enough; no
    // new append is needed.
    EXPECT_EQ(mensagemDe([&] { t.post(); }), QStringLiteral("Key violation"));
    t.setValue(QStringLiteral("EMPRESA"), 4);
    t.post();
    // editing a row keeps its own key
    t.edit();
    t.setValue(QStringLiteral("NOME"), "OUTRO NOME");
    t.post();
    // A unique index is also checked against the rows already there: TIPO is 1 in two of them, so
    // creating it fails.
    EXPECT_EQ(mensagemDe([&] { t.addIndex(QStringLiteral("TIPO"), QStringLiteral("TIPO"), true); }),
        QStringLiteral("Key violation"));
}

TEST(MemTableIndice, FindKeyELocateExatos)
{
    // the parameter cache: indexed on MODULO;PARAMETRO, exact lookup
    MemTable t(QStringLiteral("CdsConfig_LUMET"));
    QList<FieldDef> campos { campo("MODULO", FieldType::String, 15),
        campo("PARAMETRO", FieldType::String, 15), campo("VALOR", FieldType::String, 100) };
    LinhasFonte fonte(campos,
        { { "CONTAS", "PARAM_XY", "2" }, { "CONTAS", "PARAM_X", "1" }, { "COMPRAS", "PARAM_X", "3" },
            { "CONTAS      ", "PARAM_Z", "4" } });
    t.load(fonte);
    t.addIndex(QStringLiteral("IDX"), QStringLiteral("MODULO;PARAMETRO"));
    t.setIndexName(QStringLiteral("IDX"));
    ASSERT_TRUE(t.findKey({ "CONTAS", "PARAM_X" }));
    EXPECT_EQ(t.value(QStringLiteral("VALOR")).toString(), QStringLiteral("1"));
    // The text has to match in full: PARAM is a prefix of existing values and still finds nothing.
    // A failed search leaves the cursor where it was.
    EXPECT_FALSE(t.findKey({ "CONTAS", "PARAM" })); // no prefix match
    EXPECT_EQ(t.value(QStringLiteral("VALOR")).toString(), QStringLiteral("1")); // cursor unchanged
    ASSERT_TRUE(t.findKey({ "CONTAS", "PARAM_Z" })); // CHAR padding does not matter
    EXPECT_EQ(t.value(QStringLiteral("VALOR")).toString(), QStringLiteral("4"));
    // Fewer values than index fields are allowed; they are matched against the leading fields,
    // here MODULO alone.
    ASSERT_TRUE(t.findKey({ "COMPRAS" }));
    EXPECT_EQ(t.value(QStringLiteral("VALOR")).toString(), QStringLiteral("3"));
    // locate takes its own field list, in any order and letter case, with the values in that same
    // order. It does not depend on the fields of the active index, as the search on VALOR below
    // shows.
    ASSERT_TRUE(t.locate(QStringLiteral("parametro;modulo"), { "PARAM_XY", "CONTAS" }));
    EXPECT_EQ(t.value(QStringLiteral("VALOR")).toString(), QStringLiteral("2"));
    EXPECT_FALSE(t.locate(QStringLiteral("VALOR"), { "9" }));
    // findKey needs an active index to know which fields its values belong to, so it throws once
    // the order is cleared.
    t.setIndexFieldNames(QString());
    EXPECT_THROW(t.findKey({ "CONTAS" }), DatabaseError);
}

// ---------------------------------------------------------------- change log and applying it

struct Execucao {
    QString sql;
    NamedParams params;
};

// Stands in for the database: it keeps each statement with its parameters and lets a test choose
// failures by parameter text. The calls to start, commit and rollback are counted, so a test can
// see how a run ended.
class ExecutorFalso : public UpdateExecutor
{
public:
    qint64 execute(const QString &sql, const NamedParams &params) override
    {
        // Recorded before any failure is decided, so the number of executions includes the
        // statements that fail.
        execucoes.push_back({ sql, params });
        for (const auto &[nome, valor] : params) {
            if (falhaSe.contains(valor.toString()))
                throw DatabaseError(QStringLiteral("violation of FOREIGN KEY constraint"));
            // Zero touched rows is not an exception, yet the table counts it as a failure with the
            // text "Record/Key deleted".
            if (nenhumaLinhaSe.contains(valor.toString()))
                return 0;
        }
        return 1;
    }
    void startApply() override { ++inicios; }
    void commitApply() override { ++commits; }
    bool rollbackApply() override
    {
        ++rollbacks;
        return desfaz;
    }

    std::vector<Execucao> execucoes;
    QStringList falhaSe; // a parameter with this text makes the statement raise
    QStringList nenhumaLinhaSe; // a parameter with this text makes the statement touch no row
    // The answer of rollbackApply: true says the statements were undone, false that they were not.
    // The table uses it to decide which changes remain pending.
    bool desfaz = true;
    int inicios = 0, commits = 0, rollbacks = 0;
};

QString parametros(const NamedParams &p)
{
    QStringList out;
    for (const auto &[nome, valor] : p)
        out << nome + QLatin1Char('=') + valor.toString();
    return out.join(u' ');
}

// Sets what applyUpdates needs besides the rows: the target table and the key fields for the WHERE
// clause. Without the key it refuses to run.
void preparaAtualizacao(MemTable &t)
{
    carregaEmpresas(t);
    t.setUpdateTableName(QStringLiteral("TABEMPRESA"));
    t.setKeyFields(QStringLiteral("EMPRESA"));
}

TEST(MemTableAlteracoes, RegistroDePendencias)
{
    MemTable t(QStringLiteral("T"));
    carregaEmpresas(t);
    EXPECT_FALSE(t.hasChanges());
    t.edit();
    t.setValue(QStringLiteral("NOME"), "ALTERADA");
    t.post();
    EXPECT_EQ(t.updateStatus(), RowStatus::Modified);
    t.edit(); // a second edit of the same row is still one change
    t.setValue(QStringLiteral("TIPO"), 5);
    t.post();
    t.append();
    t.setValue(QStringLiteral("EMPRESA"), 4);
    t.setValue(QStringLiteral("NOME"), "NOVA");
    t.post();
    EXPECT_EQ(t.updateStatus(), RowStatus::Inserted);
    // Row 2 is EMPRESA 1, untouched so far, so the log holds one modified, one inserted and one
    // deleted row.
    t.setRecNo(2);
    t.deleteRecord();
    EXPECT_EQ(t.changeCount(), 3);
    // Undoing restores the old values, removes the inserted row and brings the deleted one back.
    // That row returns at the end, not in its former place, hence PREFEITURA last.
    t.cancelUpdates();
    EXPECT_FALSE(t.hasChanges());
    EXPECT_EQ(coluna(t, QStringLiteral("NOME")), QStringList({ "TERCEIRA", "CAMARA", "PREFEITURA" }));
    t.first();
    t.edit();
    t.setValue(QStringLiteral("NOME"), "X");
    t.post();
    // Merging empties the log without any executor: the present values become the stored ones,
    // whereas cancelUpdates would have gone back to the old ones.
    t.mergeChangeLog();
    EXPECT_FALSE(t.hasChanges());
    EXPECT_EQ(t.updateStatus(), RowStatus::Unmodified);
    EXPECT_EQ(t.value(QStringLiteral("NOME")).toString(), QStringLiteral("X"));
}

TEST(MemTableAlteracoes, InseridaEExcluidaNaoGeraNada)
{
    MemTable t(QStringLiteral("T"));
    preparaAtualizacao(t);
    t.append();
    t.setValue(QStringLiteral("EMPRESA"), 4);
    t.setValue(QStringLiteral("NOME"), "NOVA");
    t.post();
    // The row never reached the database, so deleting it takes its insert out of the log and there
    // is nothing to send.
    t.deleteRecord();
    EXPECT_FALSE(t.hasChanges());
    ExecutorFalso ex;
    EXPECT_EQ(t.applyUpdates(ex, -1), 0);
    EXPECT_TRUE(ex.execucoes.empty());
}

TEST(MemTableAlteracoes, InstrucoesGeradasPorChave)
{
    MemTable t(QStringLiteral("CdsTravaEntidade"));
    preparaAtualizacao(t);
    t.locate(QStringLiteral("EMPRESA"), { 1 });
    t.edit();
    t.setValue(QStringLiteral("TRAVA"), QDate(2025, 3, 31));
    t.post();
    t.append();
    t.setValue(QStringLiteral("EMPRESA"), 4);
    t.setValue(QStringLiteral("NOME"), "NOVA");
    t.post();
    t.locate(QStringLiteral("EMPRESA"), { 2 });
    t.deleteRecord();

    ExecutorFalso ex;
    EXPECT_EQ(t.applyUpdates(ex, -1), 0);
    // The statements follow the order in which the changes were made: update, insert, delete.
    ASSERT_EQ(ex.execucoes.size(), 3u);
    // Only the changed field is in SET, and the row is found by the key's old value. NEW_ and OLD_
    // keep the two apart, so both values of one field could appear in the same statement.
    EXPECT_EQ(ex.execucoes[0].sql,
        QStringLiteral("UPDATE \"TABEMPRESA\" SET \"TRAVA\" = :NEW_TRAVA WHERE \"EMPRESA\" = :OLD_EMPRESA"));
    EXPECT_EQ(parametros(ex.execucoes[0].params), QStringLiteral("NEW_TRAVA=2025-03-31 OLD_EMPRESA=1"));
    // TRAVA and TIPO were never given a value, so the insert leaves them out instead of sending
    // nulls.
    EXPECT_EQ(ex.execucoes[1].sql,
        QStringLiteral(
            "INSERT INTO \"TABEMPRESA\" (\"EMPRESA\", \"NOME\") VALUES (:NEW_EMPRESA, :NEW_NOME)"));
    EXPECT_EQ(parametros(ex.execucoes[1].params), QStringLiteral("NEW_EMPRESA=4 NEW_NOME=NOVA"));
    EXPECT_EQ(
        ex.execucoes[2].sql, QStringLiteral("DELETE FROM \"TABEMPRESA\" WHERE \"EMPRESA\" = :OLD_EMPRESA"));
    EXPECT_EQ(parametros(ex.execucoes[2].params), QStringLiteral("OLD_EMPRESA=2"));
    EXPECT_EQ(ex.commits, 1);
    EXPECT_FALSE(t.hasChanges());
}

TEST(MemTableAlteracoes, OndeTodosOsCamposComNulos)
{
    MemTable t(QStringLiteral("T"));
    preparaAtualizacao(t);
    // In this mode the WHERE clause compares every field with its old value, so the update touches
    // no row if someone else changed one meanwhile. A null old value needs IS NULL, because in SQL
    // "= NULL" is never true.
    t.setUpdateMode(UpdateMode::WhereAll);
    t.locate(QStringLiteral("EMPRESA"), { 1 });
    t.edit();
    t.setValue(QStringLiteral("NOME"), "O'HARA; DROP TABLE X");
    t.post();
    ExecutorFalso ex;
    EXPECT_EQ(t.applyUpdates(ex, -1), 0);
    ASSERT_EQ(ex.execucoes.size(), 1u);
    EXPECT_EQ(ex.execucoes[0].sql,
        QStringLiteral("UPDATE \"TABEMPRESA\" SET \"NOME\" = :NEW_NOME WHERE \"EMPRESA\" = :OLD_EMPRESA AND "
                       "\"NOME\" = :OLD_NOME AND \"TRAVA\" IS NULL AND \"TIPO\" = :OLD_TIPO"));
    // The quote and the semicolon travel unchanged in the parameter and do not become part of the
    // statement text.
    EXPECT_EQ(ex.execucoes[0].params[0].second.toString(), QStringLiteral("O'HARA; DROP TABLE X"));
}

TEST(MemTableAlteracoes, FalhasFicamPendentes)
{
    MemTable t(QStringLiteral("T"));
    preparaAtualizacao(t);
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.setValue(QStringLiteral("NOME"), t.value(QStringLiteral("NOME")).toString() + QStringLiteral(" B"));
        t.post();
    }
    ExecutorFalso ex;
    ex.falhaSe << QStringLiteral("TERCEIRA B"); // raises
    ex.nenhumaLinhaSe << QStringLiteral("CAMARA B"); // row gone from the database
    // Both kinds of failure count, the exception and the statement that touched no row. With -1
    // there is no limit, so the third change is tried too, and the error texts come in change
    // order.
    EXPECT_EQ(t.applyUpdates(ex, -1), 2);
    EXPECT_EQ(ex.execucoes.size(), 3u);
    EXPECT_EQ(t.applyErrors(), QStringList({ "violation of FOREIGN KEY constraint", "Record/Key deleted" }));
    EXPECT_EQ(t.changeCount(), 2);
    t.locate(QStringLiteral("EMPRESA"), { 1 });
    // The change that went through leaves the log even though others in the same run failed.
    EXPECT_EQ(t.updateStatus(), RowStatus::Unmodified);
    t.locate(QStringLiteral("EMPRESA"), { 3 });
    EXPECT_EQ(t.updateStatus(), RowStatus::Modified);

    // the second run sends only what is still pending
    ex.falhaSe.clear();
    ex.nenhumaLinhaSe.clear();
    ex.execucoes.clear();
    EXPECT_EQ(t.applyUpdates(ex, -1), 0);
    EXPECT_EQ(ex.execucoes.size(), 2u);
    EXPECT_FALSE(t.hasChanges());
}

TEST(MemTableAlteracoes, LimiteDeErrosInterrompeEDesfaz)
{
    struct Caso {
        int maxErros;
        bool desfaz;
        int falhas;
        size_t instrucoes;
        int pendentes;
        int rollbacks;
    };
    // rows 3, 1, 2 in change order; the first and second fail
    const Caso casos[] {
        { -1, true, 2, 3, 2, 0 }, // no limit: every row tried, the good one applied
        { 0, true, 1, 1, 3, 1 }, // first failure exceeds 0: stop and undo
        { 1, true, 2, 2, 3, 1 }, // second failure exceeds 1
        { 2, true, 2, 3, 2, 0 }, // within the limit
        { 0, false, 1, 1, 3, 1 }, // executor could not undo: nothing had succeeded anyway
    };
    // Each case gets a new table and executor, since a run changes the log and the counters.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.maxErros);
        MemTable t(QStringLiteral("T"));
        preparaAtualizacao(t);
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            // Multiplying by ten gives TIPO 30, 10 and 20, texts that differ from the keys 3, 1
            // and 2. The executor looks at all parameters, so "30" and "10" fail just the first
            // two rows.
            t.setValue(QStringLiteral("TIPO"), t.value(QStringLiteral("EMPRESA")).toInt() * 10);
            t.post();
        }
        ExecutorFalso ex;
        ex.desfaz = c.desfaz;
        ex.falhaSe << QStringLiteral("30") << QStringLiteral("10");
        // The return value is the number of failures, not of applied rows. With limit 1 the run
        // stops at the second failure, after two statements.
        EXPECT_EQ(t.applyUpdates(ex, c.maxErros), c.falhas);
        EXPECT_EQ(ex.execucoes.size(), c.instrucoes);
        EXPECT_EQ(t.changeCount(), c.pendentes);
        EXPECT_EQ(ex.rollbacks, c.rollbacks);
        // A run ends in exactly one of the two, a commit or a rollback.
        EXPECT_EQ(ex.commits, 1 - c.rollbacks);
    }
}

TEST(MemTableAlteracoes, AplicadasNaoDesfeitasSaemDoRegistro)
{
    MemTable t(QStringLiteral("T"));
    preparaAtualizacao(t);
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.setValue(QStringLiteral("TIPO"), 9);
        t.post();
    }
    ExecutorFalso ex;
    // The executor reports that it could not undo. The first two updates therefore stand in the
    // database and leave the log; keeping them would send them a second time.
    ex.desfaz = false;
    // "2" matches only the old key of the third row, since the new TIPO is 9 in all of them.
    ex.nenhumaLinhaSe << QStringLiteral("2"); // third row fails: the first two were applied for good
    EXPECT_EQ(t.applyUpdates(ex, 0), 1);
    EXPECT_EQ(t.changeCount(), 1);
}

// A batch rolled back on any failure keeps every change pending, also those that were
// applied before the rollback, whether the executor undid them or the caller will.
TEST(MemTableAlteracoes, LoteDesfeitoEmQualquerFalhaMantemTudoPendente)
{
    for (const bool desfaz : { true, false }) {
        SCOPED_TRACE(desfaz);
        MemTable t(QStringLiteral("T"));
        preparaAtualizacao(t);
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.setValue(QStringLiteral("TIPO"), t.value(QStringLiteral("EMPRESA")).toInt() * 10);
            t.post();
        }
        t.append();
        t.setValue(QStringLiteral("EMPRESA"), 4);
        t.setValue(QStringLiteral("NOME"), QStringLiteral("NOVA"));
        t.post();
        ExecutorFalso ex;
        // With OnAnyFailure the answer of the executor makes no difference to the log. This is the
        // opposite of the previous test, where false let the applied changes leave it.
        ex.desfaz = desfaz;
        ex.falhaSe << QStringLiteral("10"); // the second of four changes fails
        // The limit of -1 lets all four changes be tried; the one failure then decides for
        // rollback instead of commit.
        EXPECT_EQ(t.applyUpdates(ex, -1, ApplyRollback::OnAnyFailure), 1);
        EXPECT_EQ(ex.execucoes.size(), 4u); // every change is tried
        EXPECT_EQ(ex.rollbacks, 1);
        EXPECT_EQ(ex.commits, 0);
        EXPECT_EQ(t.changeCount(), 4);
        ASSERT_TRUE(t.firstApplyError());
        EXPECT_THROW(std::rethrow_exception(t.firstApplyError()), DatabaseError);

        // once the cause is gone the same batch goes through whole
        ex.falhaSe.clear();
        ex.execucoes.clear();
        // Nothing has to be edited again: the log still holds all four changes, and a clean run
        // also clears the stored first error.
        EXPECT_EQ(t.applyUpdates(ex, -1, ApplyRollback::OnAnyFailure), 0);
        EXPECT_EQ(ex.execucoes.size(), 4u);
        EXPECT_EQ(ex.commits, 1);
        EXPECT_FALSE(t.hasChanges());
        EXPECT_FALSE(t.firstApplyError());
    }
}

TEST(MemTableAlteracoes, PrimeiraFalhaGuardadaComOStatus)
{
    class ExecutorFirebird : public UpdateExecutor
    {
    public:
        qint64 execute(const QString &, const NamedParams &) override
        {
            throw FirebirdError(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"), 335544665);
        }
    };
    MemTable t(QStringLiteral("T"));
    preparaAtualizacao(t);
    t.append();
    t.setValue(QStringLiteral("EMPRESA"), 1);
    t.setValue(QStringLiteral("NOME"), QStringLiteral("REPETIDA"));
    t.post();
    ExecutorFirebird ex;
    EXPECT_EQ(t.applyUpdates(ex, -1), 1);
    // The stored exception keeps its own type, so the caller can still read the status code, which
    // the plain texts of applyErrors do not carry. If another type were rethrown, it would pass
    // this catch and fail the test.
    try {
        std::rethrow_exception(t.firstApplyError());
    } catch (const FirebirdError &e) {
        EXPECT_EQ(e.gdsCode(), 335544665);
    }
}

TEST(MemTableAlteracoes, NomesQueNaoSaoIdentificadores)
{
    MemTable t(QStringLiteral("T"));
    preparaAtualizacao(t);
    t.edit();
    t.setValue(QStringLiteral("TIPO"), 9);
    t.post();
    ExecutorFalso ex;
    // Table names are written into the SQL text and cannot be parameters, so one that is not a
    // plain identifier is refused before the executor is called.
    t.setUpdateTableName(QStringLiteral("TABEMPRESA; DELETE FROM CADCLI"));
    EXPECT_THROW(t.applyUpdates(ex, -1), DatabaseError);
    t.setUpdateTableName(QStringLiteral("TABEMPRESA"));
    // An update without key fields is refused as well, since there would be nothing to tell which
    // row to change.
    t.setKeyFields(QString());
    EXPECT_EQ(mensagemDe([&] { t.applyUpdates(ex, -1); }),
        QStringLiteral("Unable to find record. No key specified"));
    EXPECT_TRUE(ex.execucoes.empty());

    MemTable s(QStringLiteral("S"));
    // Here it is the field name that is no identifier, and the pending change is an insert; again
    // no statement goes out.
    s.setFieldDefs({ campo("A B", FieldType::Integer) });
    s.createDataSet();
    s.append();
    s.setValue(0, 1);
    s.post();
    s.setUpdateTableName(QStringLiteral("T"));
    EXPECT_THROW(s.applyUpdates(ex, -1), DatabaseError);
    EXPECT_TRUE(ex.execucoes.empty());
}

// ---------------------------------------------------------------- master link

TEST(MemTableMestreDetalhe, DetalheSegueOMestre)
{
    MemTable mestre(QStringLiteral("M"));
    LinhasFonte fm({ campo("PKEMP", FieldType::Integer), campo("NEMPG", FieldType::Integer) },
        { { 10, 100 }, { 20, 200 }, { 30, 300 } });
    mestre.load(fm);
    MemTable detalhe(QStringLiteral("D"));
    // The detail has one row for master 10, two for 20, none for 30, and one for 40, which no
    // master row matches.
    LinhasFonte fd({ campo("PKEMP", FieldType::Integer), campo("NUMSUB", FieldType::Integer) },
        { { 20, 1 }, { 10, 1 }, { 20, 2 }, { 40, 1 } });
    detalhe.load(fd);
    detalhe.setMasterLink(&mestre, QStringLiteral("PKEMP"), QStringLiteral("pkemp"));
    EXPECT_EQ(coluna(detalhe, QStringLiteral("NUMSUB")), QStringList({ "1" }));
    // Moving the master is enough: the detail shows the rows of the new key without being called.
    mestre.next();
    EXPECT_EQ(coluna(detalhe, QStringLiteral("NUMSUB")), QStringList({ "1", "2" }));
    mestre.next();
    EXPECT_TRUE(detalhe.isEmpty());
    // a new detail row takes the master's key
    detalhe.append();
    detalhe.setValue(QStringLiteral("NUMSUB"), 7);
    detalhe.post();
    // PKEMP was not set by the test; it comes from the master's current row, 30, which also keeps
    // the new row visible.
    EXPECT_EQ(detalhe.value(QStringLiteral("PKEMP")).toInt(), 30);
    EXPECT_EQ(detalhe.recordCount(), 1);
    mestre.first();
    EXPECT_EQ(detalhe.recordCount(), 1);
    // A closed master has no current key, so the detail shows nothing. Its rows are only hidden:
    // clearing the link brings back the four loaded and the one added, with the row of key 40
    // among them.
    mestre.close();
    EXPECT_TRUE(detalhe.isEmpty());
    detalhe.clearMasterLink();
    EXPECT_EQ(detalhe.recordCount(), 5);
}

TEST(MemTableCursor, ValorDaLinhaVisivelSemMoverOCursor)
{
    MemTable t(QStringLiteral("T"));
    carregaEmpresas(t);
    t.setIndexFieldNames(QStringLiteral("EMPRESA"));
    t.setFilter(QStringLiteral("TIPO = '1'"));
    t.setFiltered(true);
    t.last();
    const int nome = t.fieldIndex(QStringLiteral("NOME"));
    // valueAt counts the visible rows from 1, after filter and index: EMPRESA 1 is row 1 and
    // EMPRESA 3 is row 2, while CAMARA is filtered out.
    EXPECT_EQ(t.valueAt(1, nome).toString(), QStringLiteral("PREFEITURA"));
    EXPECT_EQ(t.valueAt(2, nome).toString(), QStringLiteral("TERCEIRA"));
    // A row or field outside the range gives null and no error. That includes row 0, because the
    // count starts at 1.
    EXPECT_TRUE(t.valueAt(3, nome).isNull());
    EXPECT_TRUE(t.valueAt(0, nome).isNull());
    EXPECT_TRUE(t.valueAt(1, 99).isNull());
    EXPECT_EQ(t.recNo(), 2);
    // the row being edited shows its stored values until posted
    t.edit();
    t.setValue(nome, QStringLiteral("NOVO"));
    EXPECT_EQ(t.valueAt(2, nome).toString(), QStringLiteral("TERCEIRA"));
    t.post();
    EXPECT_EQ(t.valueAt(2, nome).toString(), QStringLiteral("NOVO"));
}

TEST(MemTableMestreDetalhe, MestreDestruidoAntes)
{
    MemTable detalhe(QStringLiteral("D"));
    LinhasFonte fd({ campo("K", FieldType::Integer) }, { { 1 }, { 2 } });
    detalhe.load(fd);
    {
        // The inner block destroys the master while the detail is still linked to it. The detail
        // must notice and drop its pointer, or the next call to master() would return a dangling
        // one.
        MemTable mestre(QStringLiteral("M"));
        LinhasFonte fm({ campo("K", FieldType::Integer) }, { { 2 } });
        mestre.load(fm);
        detalhe.setMasterLink(&mestre, QStringLiteral("K"), QStringLiteral("K"));
        EXPECT_EQ(detalhe.recordCount(), 1);
    }
    EXPECT_EQ(detalhe.master(), nullptr);
    // A table cannot be its own master; the link is refused with the table's name in the message.
    EXPECT_EQ(mensagemDe([&] { detalhe.setMasterLink(&detalhe, QStringLiteral("K"), QStringLiteral("K")); }),
        u("D: vínculo mestre/detalhe circular"));
}

} // namespace
