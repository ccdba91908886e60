// The application object's exception road and the error-list window.
#include "environment/base/Errors.h"
#include "errors/AppException.h"
#include "errors/ui/TFrmErro.h"
#include "errors/ui/VardelApplication.h"
#include "support/ScriptedUserInterface.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Checks that exceptions raised inside the event loop reach the application's handler as messages
// while the loop goes on, and that the error-list window is laid out, filled and closed as
// expected. The guard turns the handler on for one test and off again even when an ASSERT returns
// early. Together with the scripted interface, which collects messages in a list, it lets the
// tests queue their throwing events first, run the loop, and read the results after it ends.
struct Ativo {
    Ativo() { AtivaAppException(); }
    ~Ativo() { DesativaAppException(); }
};

TEST(VardelApplication, excecaoEmSlotChegaAoTratadorEOLacoContinua)
{
    // The rest depends on this class being the running application; under a plain QApplication the
    // exceptions below would not be turned into messages.
    ASSERT_NE(qobject_cast<VardelApplication *>(qApp), nullptr);
    Ativo ativo;
    ScopedScriptedInterface ui;
    QObject emissor;
    bool seguiu = false;

    // A queued slot that raises...
    QObject::connect(
        &emissor, &QObject::objectNameChanged, &emissor,
        [] { throw DatabaseError(QStringLiteral("Key violation")); }, Qt::QueuedConnection);
    // The name changes from empty to "x", so the signal is emitted; being queued, the slot throws
    // later inside exec() and not here.
    emissor.setObjectName(QStringLiteral("x"));
    // ...a button whose click handler raises, clicked from inside the loop...
    QPushButton botao;
    QObject::connect(&botao, &QPushButton::clicked, [] { throw std::runtime_error("boom"); });
    // Queued after the first event and run in that order, which is why the key violation is
    // messages[0] and "boom" messages[1].
    QMetaObject::invokeMethod(
        qApp, [&] { QTest::mouseClick(&botao, Qt::LeftButton); }, Qt::QueuedConnection);
    // ...and the loop still runs the next event.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            seguiu = true;
            // Without this the loop would never return, so it has to be queued last.
            qApp->quit();
        },
        Qt::QueuedConnection);
    qApp->exec();

    EXPECT_TRUE(seguiu);
    // Exactly two: an exception must not be reported again by an outer level of event delivery.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(
        ui.messages[0].text, QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("O seguinte erro ocorreu...\rErro:boom"));
}

TEST(VardelApplication, excecaoSemTipoTambemEhTratada)
{
    Ativo ativo;
    ScopedScriptedInterface ui;
    // An int has no message to read, so just the header is expected.
    QMetaObject::invokeMethod(
        qApp, [] { throw 7; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        qApp, [] { qApp->quit(); }, Qt::QueuedConnection);
    qApp->exec();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("O seguinte erro ocorreu...\rErro:"));
}

TEST(TFrmErro, controlesComSeusNomes)
{
    TFrmErro frm;
    EXPECT_EQ(frm.objectName(), QStringLiteral("FrmErro"));
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Listagem de Erros"));
    EXPECT_EQ(frm.size(), QSize(640, 354));

    auto *memo = frm.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    auto *painel = frm.findChild<QFrame *>(QStringLiteral("RzPanel1"));
    auto *botao = frm.findChild<QPushButton *>(QStringLiteral("Button1"));
    ASSERT_TRUE(memo && painel && botao);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(botao->text(), QStringLiteral("Fechar"));
    EXPECT_EQ(botao->parent(), painel);

    // The geometry is settled when the window is shown, so positions are read after this.
    frm.show();
    // Panel along the bottom, 48 high; the list fills the rest; the button at the right.
    EXPECT_EQ(painel->height(), 48);
    EXPECT_EQ(painel->geometry().bottom(), frm.rect().bottom());
    EXPECT_EQ(painel->width(), frm.width());
    EXPECT_EQ(memo->geometry().top(), 0);
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it:
    // list and panel touch without gap or overlap.
    EXPECT_EQ(memo->geometry().bottom() + 1, painel->geometry().top());
    EXPECT_GT(botao->geometry().left(), painel->width() / 2);
    // Centred on the screen.
    const QPoint centro = frm.screen()->availableGeometry().center();
    // Two pixels of tolerance absorb the rounding of halves.
    EXPECT_LE(std::abs(frm.frameGeometry().center().x() - centro.x()), 2);
    EXPECT_LE(std::abs(frm.frameGeometry().center().y() - centro.y()), 2);
}

TEST(TFrmErro, linhasEFechar)
{
    TFrmErro frm;
    frm.adicionaLinha(QStringLiteral("Empenho 12/2024 sem credor"));
    frm.adicionaLinhas({ QStringLiteral("linha 2"), QStringLiteral("linha 3") });
    EXPECT_EQ(frm.linhas(), QStringList({ "Empenho 12/2024 sem credor", "linha 2", "linha 3" }));

    frm.show();
    ASSERT_TRUE(frm.isVisible());
    // A real click, so the button's connection is tested along with the closing.
    QTest::mouseClick(frm.Button1, Qt::LeftButton);
    EXPECT_FALSE(frm.isVisible());
}

} // namespace
