/*
 * Builds a dialog filled by a green-on-black tree, with two further controls that stay hidden. An
 * event filter on the child widgets catches Escape before they can use it and closes the window.
 */
#include "app/ui/TForm1.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vardel
{

TForm1::TForm1(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Package Information"));
    // Closing also deletes the dialog, so it has to be created with new, and pointers to it are
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 420);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->header()->hide();
    TreeView1->setFont(QFont(QStringLiteral("Courier New"), 10));
    TreeView1->setStyleSheet(QStringLiteral("QTreeWidget { color: lime; background: black; }"));

    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->hide();
    Chart1 = new QWidget(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);

    // The window sees its controls' keys first.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// Sees only widgets that existed when the constructor installed the filter; a control added later
// needs its own installEventFilter call.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vardel
