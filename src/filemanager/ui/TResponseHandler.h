#pragma once
// Turns a result collector into what the user sees on a window:
// - Success: the fading notice with the message when there is one and the collector asks for
//   it; the first editable edit of the window (lowest tab order) takes the focus. True.
// - Error, Warning, Info: the message in a box of that kind; then the focus goes to the control
//   the collector names (its object name), or to the edit bound to the field it names (an edit
//   whose "campo" property is the field; its name is then recorded in the collector). False.
//
//   if (!TResponseHandler::New(this)->HandleResponse(resposta)) return;

#include "filemanager/ui/IResponseHandler.h"

#include <QPointer>
#include <QWidget>

namespace vardel
{

class TResponseHandler : public IResponseHandler
{
public:
    static IResponseHandlerRef New(QWidget *owner);
    explicit TResponseHandler(QWidget *owner)
        : m_owner(owner)
    {
    }

    bool HandleResponse(const IResponse &response) override;

    // Brings forward the pages (stacked widgets, tab widgets) that hold w, then focuses it.
    static void FocusControl(QWidget *w);

private:
    QPointer<QWidget> m_owner;
};

} // namespace vardel
