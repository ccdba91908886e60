#pragma once
// The program's application object: an exception that escapes an event handler or a slot
// goes to the application-wide handler (uAppException), and the event loop goes on.

#include <QApplication>

namespace vardel
{

class VardelApplication : public QApplication
{
    Q_OBJECT
public:
    // Also hooks the handler into DiretorioIni (InstalaGanchoAppException).
    VardelApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace vardel
