#include "errors/ui/VardelApplication.h"

#include "errors/AppException.h"

namespace vardel
{

VardelApplication::VardelApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    InstalaGanchoAppException();
}

bool VardelApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        TrataExcecao(e);
    } catch (...) {
        TrataExcecaoDesconhecida();
    }
    // The operation that raised is abandoned; the event counts as handled.
    return true;
}

} // namespace vardel
