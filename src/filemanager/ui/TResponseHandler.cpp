/*
 * Shows a response's message according to its kind and then moves the keyboard focus to where the
 * user should continue. A success looks for the first usable edit through firstEdit; the other
 * kinds look for the control or field that the response names. Both routes end in FocusControl,
 * which turns the enclosing pages before focusing. The owner is held weakly and tested inside each
 * Synchronize call, since it may be destroyed while a message is up.
 */
#include "filemanager/ui/TResponseHandler.h"

#include "filemanager/Sincroniza.h"
#include "filemanager/TResponse.h"
#include "filemanager/ui/TDialogs.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <algorithm>

namespace vardel
{

namespace
{

// Date and time edits count too, because they derive from QAbstractSpinBox.
bool isEditable(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return !e->isReadOnly() && e->isEnabled();
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return !e->isReadOnly() && e->isEnabled();
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return !e->isReadOnly() && e->isEnabled();
    if (auto *e = qobject_cast<QAbstractSpinBox *>(w))
        return !e->isReadOnly() && e->isEnabled();
    return false;
}

// The first editable edit among the owner's direct children, in focus-chain (tab) order.
QWidget *firstEdit(QWidget *owner)
{
    // Edits nested in a panel or page of the owner are not candidates, only its direct children.
    QList<QWidget *> edits;
    for (QWidget *w : owner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (isEditable(w))
            edits << w;
    if (edits.isEmpty())
        return nullptr;
    // The focus chain is a ring through the whole window, so the walk stops when it comes back to
    // the owner.
    for (QWidget *w = owner->nextInFocusChain(); w && w != owner; w = w->nextInFocusChain())
        if (edits.contains(w))
            return w;
    // Covers edits that the walk did not meet: the first one in child order is taken.
    return edits.first();
}

} // namespace

IResponseHandlerRef TResponseHandler::New(QWidget *owner)
{
    return std::make_shared<TResponseHandler>(owner);
}

void TResponseHandler::FocusControl(QWidget *w)
{
    // Pages first, from the outermost in, so the control can take the focus.
    QList<QWidget *> chain;
    for (QWidget *p = w; p; p = p->parentWidget())
        chain.prepend(p);
    // Each pair is a parent and its child on the way down to w. With the chain window, stack,
    // page, edit, the pair at i = 1 makes the stack show the page. The bound i + 1 leaves out w
    // itself, which has no child in the chain.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget *page = chain.at(i + 1);
        // (a tab widget's pages sit in its own stacked widget)
        if (auto *stack = qobject_cast<QStackedWidget *>(chain.at(i)))
            stack->setCurrentWidget(page);
    }
    if (w->focusPolicy() != Qt::NoFocus && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

bool TResponseHandler::HandleResponse(const IResponse &response)
{
    // No response counts as success, with nothing shown and the focus left alone.
    if (!response)
        return true;
    const QString message = response->Mensagem();
    const bool hasMessage = !message.trimmed().isEmpty();
    switch (response->Tipo()) {
    case TResponseType::Success:
        if (hasMessage && response->MostrarMensagemSucesso())
            TDialogs::TimerInfo(message);
        Synchronize([this] {
            if (m_owner)
                if (QWidget *edit = firstEdit(m_owner))
                    FocusControl(edit);
        });
        return true;
    case TResponseType::Error:
        if (hasMessage)
            TDialogs::Error(message);
        break;
    case TResponseType::Warning:
        if (hasMessage)
            TDialogs::Warning(message);
        break;
    case TResponseType::Info:
        if (hasMessage)
            TDialogs::Info(message);
        break;
    }
    // Error, Warning and Info all get here, with or without a message, so the focus moves and the
    // result is false even when no box was shown.
    Synchronize([&] {
        if (!m_owner)
            return;
        QWidget *target = nullptr;
        // A control name takes precedence; the field is looked at only when that name is empty.
        if (!response->Controle().isEmpty()) {
            target = m_owner->findChild<QWidget *>(response->Controle());
        } else if (!response->Campo().isEmpty()) {
            const auto all = m_owner->findChildren<QWidget *>();
            auto it = std::find_if(all.begin(), all.end(), [&](QWidget *w) {
                // A widget without the property yields an empty text, which cannot match because
                // Campo is not empty here.
                return w->property("campo").toString().compare(response->Campo(), Qt::CaseInsensitive) == 0;
            });
            if (it != all.end()) {
                target = *it;
                response->SetControle(target->objectName());
            }
        }
        if (target && target->focusPolicy() != Qt::NoFocus)
            FocusControl(target);
    });
    return false;
}

} // namespace vardel
