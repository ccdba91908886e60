#include "environment/Caminhos.h"
#include "errors/ui/VardelApplication.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    vardel::VardelApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    const int i = args.indexOf(QStringLiteral("--instalacao"));
    if (i > 0 && i + 1 < args.size())
        vardel::definirDiretorioPrograma(args.at(i + 1));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vardel"));
    auto *label = new QLabel(QStringLiteral("Vardel — instalação em %1").arg(vardel::diretorioPrograma()), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
