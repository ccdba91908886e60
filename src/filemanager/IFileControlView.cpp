/*
 * Keeps the program's single window factory behind a mutex and creates file windows from it.
 */
#include "filemanager/IFileControlView.h"

#include "environment/base/Errors.h"

#include <QMutex>
#include <QMutexLocker>

namespace vardel
{

namespace
{
// Built on first use, so a registration during static initialization finds it ready.
QMutex &mutexFabrica()
{
    static QMutex m;
    return m;
}
FileControlViewFactory &fabrica()
{
    static FileControlViewFactory f;
    return f;
}
} // namespace

void RegisterFileControlViewFactory(FileControlViewFactory factory)
{
    QMutexLocker trava(&mutexFabrica());
    fabrica() = std::move(factory);
}

bool HasFileControlViewFactory()
{
    QMutexLocker trava(&mutexFabrica());
    return bool(fabrica());
}

std::unique_ptr<IFileControlView> NewFileControlView()
{
    // The factory is copied under the lock and called outside it: QMutex is not recursive, so a
    // factory that used these functions would deadlock.
    FileControlViewFactory f;
    {
        QMutexLocker trava(&mutexFabrica());
        f = fabrica();
    }
    std::unique_ptr<IFileControlView> janela = f ? f() : nullptr;
    // A factory returning null counts as none.
    if (!janela)
        throw VardelError(QStringLiteral("A janela do gerenciador de arquivos não está disponível neste "
                                         "programa; use o gerenciador no modo console."));
    return janela;
}

} // namespace vardel
