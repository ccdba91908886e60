/*
 * Runs work on the interface thread for a caller on any thread: at once when already there,
 * otherwise by a blocking hand-over that carries an exception back to the caller.
 */
#include "filemanager/Sincroniza.h"

#include "environment/base/PassagemEntreThreads.h"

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
    // Filled on the interface thread and read here after the wait, so the exception never crosses
    // its event loop.
    std::exception_ptr erro;
    PassagemEntreThreads::executaBloqueando(QCoreApplication::instance(), [&work, &erro] {
        try {
            work();
        } catch (...) {
            erro = std::current_exception();
        }
    });
    if (erro)
        std::rethrow_exception(erro);
}

} // namespace vardel
