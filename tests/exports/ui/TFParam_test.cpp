// The SIOPS registration dialog on a real database, driven as a user would: buttons, keys,
// tabs and grids; what it stores is read back on another connection.
#include "environment/tabelas/ui/DataSource.h"
#include "errors/AppException.h"
#include "exports/BaseSiopsTeste.h"
#include "exports/ui/TFParam.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUserInterface.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Decodes the literal's bytes as UTF-8. The accented texts need this because QString::fromLatin1
// would turn each two-byte letter, such as "ã", into two characters and every comparison with it
// would fail.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The application's handler, translating as in the program, for one test.
struct TratadorAtivo {
    // Tests that use this guard declare it before the Dialogo. Locals are destroyed in reverse
    // order, so the window is gone before the handler is switched off, even when an ASSERT leaves
    // the test early.
    TratadorAtivo() { AtivaAppException(); }
    ~TratadorAtivo() { DesativaAppException(); }
};

// Fixture holding a database and the dialog open on it. With comSaoPaulo true the grid starts with
// Uberaba in row 0 and São Paulo in row 1; with false São Paulo is absent, so a test can insert it
// without meeting its primary key.
struct Dialogo {
    explicit Dialogo(bool comSaoPaulo = true)
        : base(comSaoPaulo)
        , janela(*base.conexao)
    {
        // show() returns at once, where exec() would block in its own event loop, so the test body
        // can go on to drive the modal window. The wait comes first because focus and key events
        // need a window that is on screen. EXPECT is used because ASSERT contains a return, which
        // a constructor does not accept.
        janela.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
    }
    // Must stay declared before janela: members are built in this order and the window takes
    // *base.conexao. Destruction runs the other way, so the window goes while its connection still
    // exists.
    BaseSiops base;
    TFParam janela;
};

// Selects an item as a user would. setCurrentIndex does not emit activated, which Qt keeps for
// choices made by the user, so the signal is emitted by hand. A text missing from the list fails
// the ASSERT, but that returns from this helper alone and the calling test carries on.
void escolhe(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto;
    c->setCurrentIndex(i);
    emit c->activated(i);
}

// Replaces the field's whole content through key events, so input masks and edit handlers act as
// they do for real typing.
void digita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    // In a masked field the digits go in from the cursor onwards, so it has to be at the start:
    // "1738411234" then becomes "(17) 3841-1234".
    e->setCursorPosition(0);
    // key by key, as typed (QTest::keyClicks takes only ASCII)
    for (const QChar ch : texto) {
        // QLineEdit inserts the event's text, not its key code, so Key_unknown is enough and
        // letters such as "ç" get through. sendEvent delivers synchronously, so each character is
        // in place before the next one.
        QKeyEvent aperta(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &aperta);
        QApplication::sendEvent(e, &solta);
    }
}

// Reads the display text of one column from the model, in the model's row order; an empty grid
// gives an empty list.
QStringList coluna(QTableView *g, int c)
{
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->model()->index(r, c).data().toString();
    return out;
}

QStringList cabecalhos(QTableView *g)
{
    QStringList out;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        out << g->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Checks both sides of the switch, with edNomeRec standing for the data fields. It is not the
// plain negation of modoNavegacao: a half-switched form, say with OK and Incluir both enabled,
// fails both functions. Tests therefore expect the wanted mode to be true and not the other to be
// false.
bool modoEdicao(TFParam &d)
{
    return d.btnOK->isEnabled() && d.btncancelar->isEnabled() && !d.BitBtn1->isEnabled()
        && !d.BitBtn2->isEnabled() && !d.BitBtn3->isEnabled() && d.edNomeRec->isEnabled();
}

bool modoNavegacao(TFParam &d)
{
    return !d.btnOK->isEnabled() && !d.btncancelar->isEnabled() && d.BitBtn1->isEnabled()
        && d.BitBtn2->isEnabled() && d.BitBtn3->isEnabled() && !d.edNomeRec->isEnabled();
}

TEST(TFParam, ControlesTextosEModos)
{
    ScopedScriptedInterface ui;
    Dialogo d;
    TFParam &j = d.janela;
    EXPECT_EQ(j.objectName(), QStringLiteral("FParam"));
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Dados Cadastrais - SIOPS"));
    EXPECT_TRUE(j.isModal());
    EXPECT_EQ(j.PG->tabText(0), QStringLiteral("Dados Gerais"));
    EXPECT_EQ(j.PG->tabText(1), u("Administração Direta"));
    EXPECT_EQ(j.gbResponsaveis->title(), u(" Responsáveis pelo Preenchimento das Informações "));
    EXPECT_EQ(j.gbDadosCadastrais->title(), QStringLiteral(" Dados Cadastrais "));
    EXPECT_EQ(j.gbAdministracao->title(), u(" Despesa - Administração Direta "));
    ASSERT_EQ(j.pgResponsaveis->count(), 3);
    EXPECT_EQ(j.pgResponsaveis->tabText(0), QStringLiteral("Receita"));
    EXPECT_EQ(j.pgResponsaveis->tabText(1), u("Despesa Saúde"));
    EXPECT_EQ(j.pgResponsaveis->tabText(2), QStringLiteral("Despesa Saneamento"));

    const struct {
        QPushButton *b;
        const char *nome, *texto, *dica;
    } botoes[] = { { j.BitBtn1, "BitBtn1", "&Incluir", "Inclui novo Destino" },
        { j.BitBtn2, "BitBtn2", "&Alterar", "Altera Destino" },
        { j.BitBtn3, "BitBtn3", "&Excluir", "Exclui Destino" }, { j.btnOK, "btnOK", "&OK", "" },
        { j.btncancelar, "btncancelar", "&Cancela", "" } };
    for (const auto &b : botoes) {
        SCOPED_TRACE(b.nome);
        EXPECT_EQ(b.b->objectName(), QString::fromLatin1(b.nome));
        EXPECT_EQ(b.b->text(), QString::fromLatin1(b.texto));
        EXPECT_EQ(b.b->toolTip(), QString::fromLatin1(b.dica));
        // A QPushButton inside a QDialog is autoDefault unless told otherwise, and Enter would
        // then press it. CancelaEscapeEEnter depends on this being off.
        EXPECT_FALSE(b.b->autoDefault());
        EXPECT_FALSE(b.b->isDefault());
    }

    // the fixed lists, the grids, the lengths of the columns and the telephone mask
    EXPECT_EQ(j.cbUF->itemText(0), u("São Paulo"));
    EXPECT_EQ(j.cbMunicipio->itemText(0), u("São Paulo"));
    EXPECT_EQ(j.cbTipo->count(), 2);
    EXPECT_EQ(j.cbTipo->itemText(1), QStringLiteral("Saneamento"));
    EXPECT_EQ(cabecalhos(j.grdPar1), QStringList({ "UF", u("Município") }));
    EXPECT_EQ(cabecalhos(j.grdPar2),
        QStringList({ "Tipo", u("Instituição"), "CNPJ", u("Responsável"), "Email", "Telefone" }));
    // Other tests rely on this order when they pick rows by number: 0 is Uberaba, 1 is São Paulo.
    EXPECT_EQ(coluna(j.grdPar1, 1), QStringList({ "Uberaba", u("São Paulo") }));
    EXPECT_EQ(j.edNomeRec->maxLength(), 60);
    EXPECT_EQ(j.edCpfSan->maxLength(), 20);
    EXPECT_EQ(j.edInstituicao->maxLength(), 60);
    // Exactly the length of a complete number with its mask: "(34) 3333-0000" has 14 characters.
    EXPECT_EQ(j.edFone->maxLength(), 14);
    EXPECT_EQ(j.edFoneRec->text(), QStringLiteral("(34) 3333-0000")); // Minas Gerais, shown greyed

    // browse mode: the data fields greyed and disabled, the record buttons on
    EXPECT_TRUE(modoNavegacao(j));
    // isHidden reads the widget's own flag, so the answer does not depend on whether the tab page
    // around it is in front, as isVisible would.
    EXPECT_TRUE(j.gbDadosCadastrais->isHidden());
    EXPECT_TRUE(j.pnEntrada->isHidden());
    EXPECT_EQ(j.edNomeRec->palette().color(QPalette::Base), QColor(232, 232, 232));
    EXPECT_FALSE(j.cbTipo->isEnabled());
    EXPECT_TRUE(j.grdPar1->isEnabled());

    // edit mode: a new row shows UF and Município empty, only OK and Cancela work
    QTest::mouseClick(j.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(modoEdicao(j));
    EXPECT_FALSE(j.gbDadosCadastrais->isHidden());
    // Index -1 means nothing is chosen although the list has an entry, so the user has to pick the
    // UF.
    EXPECT_EQ(j.cbUF->currentIndex(), -1);
    EXPECT_EQ(j.cbUF->count(), 1);
    EXPECT_EQ(j.cbMunicipio->currentText(), QString());
    // An empty masked field still returns its separators; only the blanks for missing digits are
    // dropped. "Empty" here is therefore "() -" and not an empty string.
    EXPECT_EQ(j.edFoneRec->text(), QStringLiteral("() -"));
    EXPECT_NE(j.edNomeRec->palette().color(QPalette::Base), QColor(232, 232, 232));
    // With the grid off, the current row cannot change under an unfinished edit.
    EXPECT_FALSE(j.grdPar1->isEnabled());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(TFParam, IncluiMunicipioEOrgaosGuardadosComOsLiterais)
{
    ScopedScriptedInterface ui;
    TratadorAtivo tratador;
    Dialogo d(false);
    TFParam &j = d.janela;

    QTest::mouseClick(j.BitBtn1, Qt::LeftButton);
    escolhe(j.cbUF, u("São Paulo"));
    escolhe(j.cbMunicipio, u("São Paulo"));
    digita(j.edNomeRec, u("Maria Gonçalves"));
    digita(j.edFoneRec, QStringLiteral("1738411234"));
    // The field belongs to the second inner page, which must be in front before the field can take
    // the focus.
    j.pgResponsaveis->setCurrentIndex(1);
    digita(j.edNomeSau, u("Luzia Magalhães"));
    QTest::mouseClick(j.btnOK, Qt::LeftButton);
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText();
    EXPECT_TRUE(modoNavegacao(j));
    EXPECT_TRUE(j.gbDadosCadastrais->isHidden());
    // FONESAU was never typed in, and it must reach the table as null, not as the mask's bare "()
    // -". FONEREC shows the opposite case: ten typed digits are stored together with the mask's
    // separators.
    EXPECT_EQ(
        d.base.linhas(QStringLiteral("select NOMEREC, FONEREC, NOMEDPSAU, FONESAU from PARSIOPS where UF = ?")
                          .replace(QStringLiteral("?"), QStringLiteral("'São Paulo'"))),
        QStringList({ u("Maria Gonçalves|(17) 3841-1234|Luzia Magalhães|<null>") }));
    // the new row is current: its bodies are the ones added next
    EXPECT_EQ(j.grdPar1->currentIndex().row(), 1);

    // The change of tab is accepted because the municipality is already saved; a pending or
    // missing row would hold the dialog on the first tab.
    j.PG->setCurrentIndex(1);
    ASSERT_EQ(j.PG->currentIndex(), 1);
    EXPECT_TRUE(coluna(j.grdPar2, 1).isEmpty());
    const struct {
        const char *tipo, *inst, *fone;
    } orgaos[] = { { "Saúde", "Fundo Municipal de Saúde", "1738412200" }, { "Saneamento", "SABESP", "" } };
    for (const auto &o : orgaos) {
        QTest::mouseClick(j.BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(j.pnEntrada->isHidden());
        EXPECT_EQ(j.cbTipo->currentIndex(), -1);
        escolhe(j.cbTipo, u(o.tipo));
        digita(j.edInstituicao, u(o.inst));
        // An empty phone is left untouched, to cover the null case for the bodies too.
        if (*o.fone)
            digita(j.edFone, QString::fromLatin1(o.fone));
        QTest::mouseClick(j.btnOK, Qt::LeftButton);
        ASSERT_TRUE(ui.messages.isEmpty()) << ui.lastText();
    }
    EXPECT_TRUE(j.pnEntrada->isHidden());
    // UF and Município were not entered for the bodies: they come from the municipality that is
    // current in grdPar1. The Uberaba body must come through unchanged.
    EXPECT_EQ(d.base.orgaos(),
        QStringList({ u("Minas Gerais|Uberaba|Saúde|Fundo Municipal de Uberaba|<null>"),
            u("São Paulo|São Paulo|Saúde|Fundo Municipal de Saúde|(17) 3841-2200"),
            u("São Paulo|São Paulo|Saneamento|SABESP|<null>") }));

    // choosing the other municipality on "Dados Gerais" changes the bodies
    j.PG->setCurrentIndex(0);
    // Moving the current index is enough: the bodies' grid and the data fields follow the row.
    j.grdPar1->setCurrentIndex(j.grdPar1->model()->index(0, 0));
    EXPECT_EQ(coluna(j.grdPar2, 1), QStringList({ "Fundo Municipal de Uberaba" }));
    EXPECT_EQ(j.edNomeRec->text(), QStringLiteral("Ana Lima"));
    j.grdPar1->setCurrentIndex(j.grdPar1->model()->index(1, 0));
    QStringList sp = coluna(j.grdPar2, 1);
    // Sorted so that the check does not depend on the order in which the grid lists the bodies.
    sp.sort();
    EXPECT_EQ(sp, QStringList({ u("Fundo Municipal de Saúde"), "SABESP" }));
}

TEST(TFParam, CancelaEscapeEEnter)
{
    ScopedScriptedInterface ui;
    Dialogo d;
    TFParam &j = d.janela;
    const QStringList antes = d.base.municipios();

    // Escape in browse mode does nothing (Cancela is off): the dialog stays
    QTest::keyClick(j.grdPar1, Qt::Key_Escape);
    // QDialog closes on Escape by default, so staying visible is what shows that the key was
    // intercepted.
    EXPECT_TRUE(j.isVisible());
    EXPECT_TRUE(modoNavegacao(j));

    QTest::mouseClick(j.BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(modoEdicao(j));
    EXPECT_EQ(j.cbUF->currentText(), QStringLiteral("Minas Gerais")); // a stored value outside the list
    digita(j.edNomeRec, QStringLiteral("Outro Nome"));
    // Enter presses no button
    QTest::keyClick(j.edNomeRec, Qt::Key_Return);
    // Return is the main key and Enter the one on the keypad; Qt gives them different codes, so
    // both are tried.
    QTest::keyClick(j.edNomeRec, Qt::Key_Enter);
    EXPECT_TRUE(modoEdicao(j));
    EXPECT_TRUE(j.isVisible());
    // Escape presses Cancela: the edit is abandoned
    QTest::keyClick(j.edNomeRec, Qt::Key_Escape);
    EXPECT_TRUE(modoNavegacao(j));
    EXPECT_TRUE(j.isVisible());
    EXPECT_EQ(j.edNomeRec->text(), QStringLiteral("Ana Lima"));
    // Cancelling must clear the pending change in memory as well as leave the table alone; the
    // next line checks the table.
    EXPECT_FALSE(j.cadastro().cdsPar1.hasChanges());
    EXPECT_EQ(d.base.municipios(), antes);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(TFParam, ExcluirPerguntaNaoESim)
{
    ScopedScriptedInterface ui;
    Dialogo d;
    TFParam &j = d.janela;
    j.grdPar1->setCurrentIndex(j.grdPar1->model()->index(1, 0)); // São Paulo

    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    ui.buttonAnswers = { No };
    QTest::mouseClick(j.BitBtn3, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Aviso"));
    EXPECT_EQ(ui.messages[0].text, u("Deseja excluir o Parâmetro ?"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.messages[0].buttons, Yes | No);
    EXPECT_TRUE(modoNavegacao(j));
    EXPECT_EQ(d.base.municipios().size(), 2);

    ui.buttonAnswers = { Yes };
    QTest::mouseClick(j.BitBtn3, Qt::LeftButton);
    // The list of messages accumulates over the test: one question from the refusal and one from
    // this click.
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(modoNavegacao(j));
    EXPECT_EQ(d.base.municipios(), QStringList({ u("Minas Gerais|Uberaba|Ana Lima|(34) 3333-0000") }));
    EXPECT_EQ(d.base.orgaos().size(), 3); // the bodies stay
    EXPECT_EQ(coluna(j.grdPar1, 1), QStringList({ "Uberaba" }));
}

// A refused row is not lost without a word: the translated message shows, the database is
// unchanged, the row stays pending with OK and Cancela on.
TEST(TFParam, RecusasMostramAMensagemEFicamPendentes)
{
    ScopedScriptedInterface ui;
    TratadorAtivo tratador;
    Dialogo d;
    TFParam &j = d.janela;
    const QStringList antes = d.base.municipios();

    QTest::mouseClick(j.BitBtn1, Qt::LeftButton);
    // Only Município is filled in, so the check for the missing UF fires. The row stays in edit,
    // and choosing the UF below completes this same row.
    escolhe(j.cbMunicipio, u("São Paulo"));
    QTest::mouseClick(j.btnOK, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, u("O Campo 'UF' deve ser preenchido!!"));
    EXPECT_TRUE(modoEdicao(j));

    // The key is now São Paulo with São Paulo, which the database already holds, so this time the
    // refusal comes from the primary key.
    escolhe(j.cbUF, u("São Paulo"));
    digita(j.edNomeRec, QStringLiteral("Repetido"));
    QTest::mouseClick(j.btnOK, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].text, u("Chave Primária já existente. Regitro não pode ser duplicado"));
    EXPECT_EQ(ui.messages[1].caption, u("Atenção"));
    EXPECT_EQ(d.base.municipios(), antes);
    EXPECT_TRUE(modoEdicao(j));
    EXPECT_EQ(j.cadastro().cdsPar1.changeCount(), 1);
    // A failed save must not leave a transaction open, or the next attempt would start inside it.
    EXPECT_FALSE(j.cadastro().conexao().inTransaction());
    // no tab change while the refused row waits
    j.PG->setCurrentIndex(1);
    EXPECT_EQ(j.PG->currentIndex(), 0);

    // OK again: the same refusal, nothing lost
    QTest::mouseClick(j.btnOK, Qt::LeftButton);
    EXPECT_EQ(ui.messages.size(), 3);
    // Still 1: trying again resends the same pending row and does not queue a second one.
    EXPECT_EQ(j.cadastro().cdsPar1.changeCount(), 1);

    // Cancela abandons it
    QTest::mouseClick(j.btncancelar, Qt::LeftButton);
    EXPECT_TRUE(modoNavegacao(j));
    EXPECT_FALSE(j.cadastro().cdsPar1.hasChanges());
    EXPECT_EQ(coluna(j.grdPar1, 1), QStringList({ "Uberaba", u("São Paulo") }));
    EXPECT_EQ(d.base.municipios(), antes);

    // digits missing in a telephone: the platform's refusal, translated
    QTest::mouseClick(j.BitBtn2, Qt::LeftButton);
    // Four digits of the ten that the mask asks for.
    digita(j.edFoneRec, QStringLiteral("3438"));
    QTest::mouseClick(j.btnOK, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 4);
    // Only the start of the message is compared; whatever follows it is shown if the check fails.
    EXPECT_TRUE(ui.messages[3].text.startsWith(u("Conteúdo do campo informado Inválido!!")))
        << ui.messages[3].text;
    QTest::mouseClick(j.btncancelar, Qt::LeftButton);
    EXPECT_EQ(d.base.municipios(), antes);
}

// Builds the database and the window by hand instead of using Dialogo, because the table must be
// emptied before the dialog opens on it.
TEST(TFParam, AbaRecusadaComTabelaVazia)
{
    ScopedScriptedInterface ui;
    BaseSiops base;
    base.conexao->execute(QStringLiteral("delete from PARSIOPS"));
    TFParam j(*base.conexao);
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    QTabBar *abas = j.PG->tabBar();
    // Four ways to the second tab are tried in turn: a click on it, Ctrl+Tab, Ctrl+PageDown and a
    // call from code. Each must end on index 0.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    EXPECT_EQ(j.PG->currentIndex(), 0);
    QTest::keyClick(j.PG, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(j.PG->currentIndex(), 0);
    QTest::keyClick(j.PG, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(j.PG->currentIndex(), 0);
    j.PG->setCurrentIndex(1);
    EXPECT_EQ(j.PG->currentIndex(), 0);
    // The change of tab is refused silently, with no message to the user.
    EXPECT_TRUE(ui.messages.isEmpty());

    // with a row the change is allowed
    QTest::mouseClick(j.BitBtn1, Qt::LeftButton);
    escolhe(j.cbUF, u("São Paulo"));
    escolhe(j.cbMunicipio, u("São Paulo"));
    QTest::mouseClick(j.btnOK, Qt::LeftButton);
    // The same click that was refused above now goes through, so it is the saved row that makes
    // the difference.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    EXPECT_EQ(j.PG->currentIndex(), 1);
}

} // namespace
