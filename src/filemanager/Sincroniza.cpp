#include "filemanager/Sincroniza.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>

namespace vardel
{

bool IsInterfaceThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void Synchronize(const std::function<void()> &work)
{
    if (IsInterfaceThread()) {
        work();
        return;
    }
    std::exception_ptr erro;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&work, &erro] {
            try {
                work();
            } catch (...) {
                erro = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (erro)
        std::rethrow_exception(erro);
}

} // namespace vardel
