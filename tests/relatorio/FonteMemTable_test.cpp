/*
 * Checks that a report fed from an in-memory table sees the rows the table itself shows, in index
 * order and after the filter, and that layout moves the table's cursor along with the row being
 * printed. A closed table must act as an empty source. preenche adds the rows out of SEQ order, so
 * the expected order can only come from the index.
 */
#include "relatorio/FonteMemTable.h"

#include "environment/tabelas/MemTable.h"
#include "relatorio/RelatorioBandas.h"

#include <gtest/gtest.h>

using namespace vardel;

namespace
{

void preenche(MemTable &t)
{
    t.setFieldDefs({ { "NOME", FieldType::String, 50 }, { "TI", FieldType::String, 10 },
        { "SEQ", FieldType::Integer } });
    t.createDataSet();
    const QList<QList<Value>> linhas
        = { { "Carla", "B", 3 }, { "Ana", "A", 1 }, { "Bruno", "A", 2 }, { "Davi", "C", 4 } };
    for (const auto &l : linhas) {
        t.append();
        t.setValue("NOME", l[0]);
        t.setValue("TI", l[1]);
        t.setValue("SEQ", l[2]);
        t.post();
    }
}

TEST(FonteMemTableTest, RelatorioSegueOrdemEFiltroDaTabela)
{
    MemTable t("qrRelatorio");
    preenche(t);
    t.setIndexFieldNames("SEQ");
    // Drops Davi, the one row with TI C, which leaves SEQ 1, 2 and 3.
    t.setFilter("TI <> 'C'");
    t.setFiltered(true);
    FonteMemTable fonte(t);
    ASSERT_EQ(fonte.rowCount(), 3);
    EXPECT_EQ(fonte.value(0, "nome").toString(), "Ana");
    EXPECT_EQ(fonte.fieldIndex("NAOEXISTE"), -1);

    RelatorioBandas r;
    r.setSource(&fonte);
    r.detail().setHeight(5);
    r.detail().addField("Nome", { 0, 0, 40, 5 }, "NOME");
    // Events may read the table itself: its cursor is on the row being printed.
    r.detail()
        .addLabel("Seq", { 40, 0, 20, 5 }, "")
        .setGetTextEvent(
            [&t](QString &s, const ContextoRelatorio &) { s = formataValor(t.value("SEQ"), "000"); });
    const auto doc = r.layout();
    ASSERT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(doc->pages()[0].textStrings(), QStringList({ "Ana", "001", "Bruno", "002", "Carla", "003" }));
    // Layout walks the live table, so the cursor ends on the third and last visible row.
    EXPECT_EQ(t.recNo(), 3);
}

TEST(FonteMemTableTest, TabelaFechadaNaoTemLinhas)
{
    MemTable t;
    FonteMemTable fonte(t);
    EXPECT_EQ(fonte.rowCount(), 0);
    EXPECT_TRUE(fonte.value(0, 0).isNull());
}

} // namespace
