#pragma once
// The program's start: the main window, the image module, the data module, the package
// window on request, then the message loop.

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QApplication;

namespace vardel
{

// Creates the data module (owned by the caller of the factory). Until the data module is part
// of the program none is registered and start-up goes on without it.
using FabricaModuloDados = std::function<std::unique_ptr<QObject>()>;
void registraModuloDados(FabricaModuloDados fabrica);

// The arguments without "--instalacao DIR" (which sets the program's folder when present).
QStringList argumentosPrograma(const QStringList &argumentos);

// Runs the program on app: the steps of start-up and the message loop. With "--siops" the
// SIOPS registration dialog is shown alone instead of the main window, after the same checks. Returns the
// exit code (0 also after an orderly end because the database is missing, which returns at once).
int IniciaVardel(QApplication &app);

} // namespace vardel
