#pragma once
// The form-show hook: a base for windows that, each time the window is shown, reports a page
// view named after the window's class (without its namespace) to the analytics client, and
// limits to four characters the first code field it finds by name. Windows that are to be
// reported derive from TForm<QDialog> (or TForm<QWidget>, ...) instead of the Qt class, and
// declare Q_OBJECT so that their class name is known.
//
//   class TfrmAppException : public TForm<QDialog> { Q_OBJECT ... };
//
// Nothing is reported while the installation configures no property id
// (ObtemGoogleAnalytics gives no client); the code field is limited all the same.

#include <QShowEvent>
#include <QStringList>
#include <QWidget>

namespace vardel
{

// Class names that are never reported (exact, case-sensitive).
const QStringList &ExclusoesIntercept();
// Code-field names, in the order they are searched (compared without regard to case).
const QStringList &CamposCodigoIntercept();
inline constexpr int kTamanhoCampoCodigo = 4;

// The class name of the window without its namespace ("vardel::TFrmX" -> "TFrmX").
QString NomeClasseIntercept(const QObject &janela);
// What the hook does when the window is shown: the page view (unless excluded), then the code
// field. An error of the analytics client propagates and skips the code field.
void DoShowIntercept(QWidget &janela);
// The first code field of the window, limited through its "maxLength" property when it has
// one that can be written; never creates a property. Returns the object limited, or nullptr.
QObject *LimitaCampoCodigo(QWidget &janela);

template <class Base> class TForm : public Base
{
public:
    using Base::Base;

protected:
    void showEvent(QShowEvent *event) override
    {
        Base::showEvent(event);
        // A window shown again by the window system (restored from the task bar) is not a
        // new showing.
        if (!event->spontaneous())
            DoShowIntercept(*this);
    }
};

} // namespace vardel
