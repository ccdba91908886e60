#include "app/ui/Inicio.h"
#include "app/ui/QtUserInterface.h"
#include "errors/ui/VardelApplication.h"

#include <QLocale>

int main(int argc, char **argv)
{
    vardel::VardelApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vardel"));
    QLocale::setDefault(QLocale::system());
    vardel::QtUserInterface ui;
    vardel::setUserInterface(&ui);
    const int codigo = vardel::IniciaVardel(app);
    vardel::setUserInterface(nullptr);
    return codigo;
}
