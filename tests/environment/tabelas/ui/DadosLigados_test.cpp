// The data-aware glue: a grid model over a table's visible rows in step with its cursor,
// master/detail through two sources, and the editor binders (texts, masks, fixed lists).
#include "environment/base/Errors.h"
#include "environment/tabelas/ui/DataSource.h"
#include "environment/tabelas/ui/FieldBinder.h"
#include "environment/tabelas/ui/MemTableModel.h"
#include "environment/texto/ui/Edicao.h"

#include "environment/tabelas/LinhasTeste.h"
#include "support/QtPrinters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Municipalities (master) and their bodies (detail), as the SIOPS dialog keeps them.
struct MestreDetalhe {
    MemTable mestre { QStringLiteral("M") };
    MemTable detalhe { QStringLiteral("D") };
    DataSource fonteMestre { mestre };
    DataSource fonteDetalhe { detalhe };

    MestreDetalhe()
    {
        LinhasFonte fm(
            { campo("UF", FieldType::String, 60, 0, true), campo("MUNICIPIO", FieldType::String, 60, 0, true),
                campo("FONE", FieldType::String, 15) },
            { { u("São Paulo"), u("Santa Rita"), "(17) 3841-1234" }, { u("São Paulo"), u("Bauru"), Value() },
                { u("Minas Gerais"), u("Uberaba"), Value() } });
        mestre.load(fm);
        mestre.setIndexFieldNames(QStringLiteral("UF;MUNICIPIO"));
        mestre.first();
        LinhasFonte fd(
            { campo("UF", FieldType::String, 60), campo("MUNICIPIO", FieldType::String, 60),
                campo("INSTITUICAO", FieldType::String, 60), campo("TIPO", FieldType::String, 60) },
            { { u("São Paulo"), u("Santa Rita"), u("Fundo de Saúde"), u("Saúde") },
                { u("São Paulo"), u("Bauru"), u("DAE"), u("Saneamento") },
                { u("São Paulo"), u("Santa Rita"), u("Águas"), u("Outro") } });
        detalhe.load(fd);
        detalhe.setMasterLink(&mestre, QStringLiteral("UF;MUNICIPIO"), QStringLiteral("UF;MUNICIPIO"));
        fonteDetalhe.follow(&fonteMestre);
    }
};

QStringList coluna(const QAbstractItemModel &m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, c).data().toString();
    return out;
}

TEST(GradeDeTabela, LinhasVisiveisECursorAndamJuntos)
{
    MestreDetalhe md;
    MemTableModel modeloMestre(
        &md.fonteMestre, { { "MUNICIPIO", u("Município") }, { "uf", "UF" }, { "NADA", "?" } });
    MemTableModel modeloDetalhe(&md.fonteDetalhe, { { "INSTITUICAO", u("Instituição") } });
    QTableView gradeMestre, gradeDetalhe;
    modeloMestre.attach(&gradeMestre);
    modeloDetalhe.attach(&gradeDetalhe);

    EXPECT_EQ(modeloMestre.headerData(0, Qt::Horizontal).toString(), u("Município"));
    // in the table's order (UF, MUNICIPIO); a missing field shows nothing
    EXPECT_EQ(coluna(modeloMestre, 0), QStringList({ "Uberaba", "Bauru", "Santa Rita" }));
    EXPECT_EQ(coluna(modeloMestre, 2), QStringList({ "", "", "" }));
    EXPECT_EQ(gradeMestre.currentIndex().row(), 0);
    EXPECT_EQ(modeloDetalhe.rowCount(), 0); // Uberaba has no bodies

    // choosing a row in the grid moves the cursor, and the detail follows
    gradeMestre.setCurrentIndex(modeloMestre.index(2, 0));
    EXPECT_EQ(md.mestre.recNo(), 3);
    EXPECT_EQ(coluna(modeloDetalhe, 0), QStringList({ u("Fundo de Saúde"), u("Águas") }));
    EXPECT_EQ(gradeDetalhe.currentIndex().row(), 0);

    // moving the cursor through the source moves the grid
    md.fonteMestre.setRecNo(2);
    EXPECT_EQ(gradeMestre.currentIndex().row(), 1);
    EXPECT_EQ(coluna(modeloDetalhe, 0), QStringList({ "DAE" }));

    // a new row appears in its place in the order once posted, and stays current
    md.fonteMestre.append();
    md.fonteMestre.setValue(0, u("Acre"));
    md.fonteMestre.setValue(1, u("Rio Branco"));
    EXPECT_EQ(modeloMestre.rowCount(), 3);
    md.fonteMestre.post();
    EXPECT_EQ(coluna(modeloMestre, 0), QStringList({ "Rio Branco", "Uberaba", "Bauru", "Santa Rita" }));
    EXPECT_EQ(gradeMestre.currentIndex().row(), 0);
    EXPECT_EQ(modeloDetalhe.rowCount(), 0);

    // a body added now carries the new municipality
    md.fonteDetalhe.append();
    md.fonteDetalhe.setValue(2, u("Secretaria"));
    md.fonteDetalhe.post();
    EXPECT_EQ(md.detalhe.value(QStringLiteral("MUNICIPIO")).toString(), u("Rio Branco"));
    EXPECT_EQ(coluna(modeloDetalhe, 0), QStringList({ "Secretaria" }));

    // a delete; a change made behind the source's back shows after refresh()
    md.fonteMestre.setRecNo(2);
    md.fonteMestre.deleteRecord();
    EXPECT_EQ(coluna(modeloMestre, 0), QStringList({ "Rio Branco", "Bauru", "Santa Rita" }));
    md.mestre.cancelUpdates();
    md.fonteMestre.refresh();
    EXPECT_EQ(coluna(modeloMestre, 0), QStringList({ "Uberaba", "Bauru", "Santa Rita" }));
    md.mestre.close();
    md.fonteMestre.refresh();
    EXPECT_EQ(modeloMestre.rowCount(), 0);
    EXPECT_EQ(modeloDetalhe.rowCount(), 0);
}

// Under Brazilian regional settings (the tests run with LANG=pt_BR.UTF-8).
TEST(GradeDeTabela, DatasEValoresNaFormaRegional)
{
    MemTable t(QStringLiteral("T"));
    LinhasFonte f({ campo("DATA", FieldType::Date), campo("VALOR", FieldType::Numeric, 0, 2) },
        { { QDate(2025, 3, 7), Decimal { 123456, 2 } }, { Value(), Value() } });
    t.load(f);
    DataSource fonte(t);
    MemTableModel m(&fonte, { { "DATA", "Data" }, { "VALOR", "Valor" } });
    EXPECT_EQ(m.index(0, 0).data().toString(), QStringLiteral("07/03/2025"));
    EXPECT_EQ(m.index(0, 1).data().toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(m.index(1, 1).data().toString(), QString());
}

TEST(LigacaoDeCampo, TextoEMascaraDeTelefone)
{
    MestreDetalhe md;
    md.fonteMestre.setRecNo(3); // Santa Rita
    QWidget form;
    QLineEdit &municipio = *new QLineEdit(&form);
    QLineEdit &fone = *new QLineEdit(&form);
    fone.setInputMask(QStringLiteral("(00) 9999-9999;_"));
    new LineEditBinder(&md.fonteMestre, QStringLiteral("MUNICIPIO"), &municipio);
    auto *ligFone = new LineEditBinder(&md.fonteMestre, QStringLiteral("FONE"), &fone);

    // shown, marked as data-bound (so the mode switches leave it filled), length of the field
    EXPECT_EQ(municipio.text(), u("Santa Rita"));
    EXPECT_EQ(fone.text(), QStringLiteral("(17) 3841-1234"));
    EXPECT_TRUE(ehCampoDados(&municipio));
    EXPECT_EQ(municipio.maxLength(), 60);
    EXPECT_EQ(fone.maxLength(), 14);
    DesabilitaEdicao(&form);
    EXPECT_EQ(municipio.text(), u("Santa Rita"));
    HabilitaEdicao(&form);
    EXPECT_EQ(fone.text(), QStringLiteral("(17) 3841-1234"));

    // the row follows the cursor
    md.fonteMestre.setRecNo(2);
    EXPECT_EQ(municipio.text(), u("Bauru"));
    EXPECT_EQ(ligFone->editorValue(), Value()); // the empty mask is null, never "() -"

    // typing edits the current row; digits typed into the mask keep its literal characters
    fone.setFocus();
    fone.setCursorPosition(0);
    QTest::keyClicks(&fone, QStringLiteral("1732221100"));
    EXPECT_EQ(md.mestre.state(), DataSetState::Edit);
    md.fonteMestre.post();
    EXPECT_EQ(md.mestre.value(QStringLiteral("FONE")).toString(), QStringLiteral("(17) 3222-1100"));

    // clearing the mask stores null
    md.fonteMestre.edit();
    fone.selectAll();
    QTest::keyClick(&fone, Qt::Key_Delete);
    md.fonteMestre.post();
    EXPECT_TRUE(md.mestre.value(QStringLiteral("FONE")).isNull());

    // digits missing: the row cannot be posted and stays in edit
    fone.setCursorPosition(0);
    QTest::keyClicks(&fone, QStringLiteral("17384"));
    try {
        md.fonteMestre.post();
        ADD_FAILURE() << "posted";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid input value.")));
    }
    EXPECT_EQ(md.mestre.state(), DataSetState::Edit);
    md.fonteMestre.cancel();
    EXPECT_TRUE(md.mestre.value(QStringLiteral("FONE")).isNull());
    EXPECT_EQ(fone.text(), QStringLiteral("() -"));
}

TEST(LigacaoDeCampo, ListaFixaComecaVazia)
{
    MestreDetalhe md;
    md.fonteMestre.setRecNo(3);
    QComboBox tipo;
    tipo.addItems({ u("Saúde"), u("Saneamento") });
    auto *lig = new ComboBoxBinder(&md.fonteDetalhe, QStringLiteral("TIPO"), &tipo);
    EXPECT_EQ(tipo.currentText(), u("Saúde"));
    // a stored value outside the list is shown while its row is current
    md.fonteDetalhe.setRecNo(2);
    EXPECT_EQ(tipo.currentText(), u("Outro"));
    EXPECT_EQ(tipo.count(), 3);

    // a new row shows no item, not the first one, and stays null until one is chosen
    md.fonteDetalhe.append();
    EXPECT_EQ(tipo.currentIndex(), -1);
    EXPECT_EQ(tipo.count(), 2);
    EXPECT_EQ(lig->editorValue(), Value());
    tipo.setCurrentIndex(1);
    emit tipo.activated(1);
    md.fonteDetalhe.post();
    EXPECT_EQ(md.detalhe.value(QStringLiteral("TIPO")).toString(), u("Saneamento"));
    EXPECT_EQ(md.detalhe.value(QStringLiteral("MUNICIPIO")).toString(), u("Santa Rita"));
    EXPECT_EQ(md.detalhe.recordCount(), 3);
}

} // namespace
