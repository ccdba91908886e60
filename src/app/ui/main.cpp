#include "app/comum/FusoHorario.h"
#include "app/comum/PastaExecucao.h"
#include "app/comum/TraducoesQt.h"
#include "app/ui/Inicio.h"
#include "app/ui/QtUserInterface.h"
#include "environment/base/Interrupcao.h"
#include "environment/modulodados/TDM.h"
#include "errors/AppException.h"
#include "errors/ui/VardelApplication.h"

#include <QLocale>

namespace
{

// The shared data module lives for the whole run, beside the main window.
// Its main connection is the error handler's reconnection target while it lives.
struct ModuloDados : QObject {
    vardel::TDM dm;
    vardel::RegistroConexaoDM registro { &dm.reconexao() };
};

std::unique_ptr<QObject> criaModuloDados()
{
    try {
        return std::make_unique<ModuloDados>();
    } catch (const std::exception &e) {
        // Like any failure at start: the handler shows it and the program goes on without
        // the data module (the exports work on the main window's own connection).
        vardel::TrataExcecao(e);
        return nullptr;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A session without a runtime folder (root, "su") gets a private one, so that Qt does
    // not warn about it at every start.
    // Ctrl-C, SIGTERM and SIGHUP: before any thread starts (the Firebird client's included).
    vardel::Interrupcao::instala();
    vardel::preparaPastaExecucao();
    // The local time zone read once, not at every date read from the database.
    vardel::FusoHorario::fixa();
    vardel::VardelApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vardel"));
    QLocale::setDefault(QLocale::system());
    vardel::TraducoesQt::instala(app);
    vardel::QtUserInterface ui;
    vardel::setUserInterface(&ui);
    vardel::registraModuloDados(criaModuloDados);
    const int codigo = vardel::IniciaVardel(app);
    vardel::setUserInterface(nullptr);
    return codigo;
}
