/*
 * Asks for one line of text in a modal form. Show prefills the form, centres it on the primary
 * screen, runs it and reads the edit afterwards. The form filters the events of its own edit, so
 * Enter there walks to the next control instead of closing the dialog.
 */
#include "filemanager/ui/TDialogsInput.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vardel
{

TFrmInput::TFrmInput(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmInput"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(380);
    lblDescricao = new QLabel(QStringLiteral("Descrição"), this);
    edtDescricao = new QLineEdit(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    lblDescricao->setBuddy(edtDescricao);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Enter presses whichever of the two buttons has the focus.
    btnSalvar->setAutoDefault(true);
    btnCancelar->setAutoDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblDescricao);
    layout->addWidget(edtDescricao);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSalvar);
    buttons->addWidget(btnCancelar);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(btnSalvar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the edit moves on to the next control (then "Salvar" takes it).
    edtDescricao->installEventFilter(this);
}

bool TFrmInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtDescricao && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true keeps the
        // key from the dialog, which would otherwise press its default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TDialogsInput::Show(const QString &title, QString &description, const QString &defaultText)
{
    TFrmInput form(QApplication::activeWindow());
    form.setWindowTitle(title);
    form.edtDescricao->setText(defaultText);
    form.edtDescricao->selectAll();
    // The final size must be known before the form is centred.
    form.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.edtDescricao->setFocus();
    const bool ok = form.exec() == QDialog::Accepted;
    description = form.edtDescricao->text();
    // The text is handed back untrimmed: " a " counts as filled in and keeps its blanks, while "
    // " gives false even with "Salvar".
    return ok && !description.trimmed().isEmpty();
}

} // namespace vardel
