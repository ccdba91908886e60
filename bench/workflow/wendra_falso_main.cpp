// wendra-falso: the fake workflow service on loopback, for trying vardel-cli fluxo by hand.
// Prints its API address and serves until ended (Ctrl+C).
#include "ServicoWendra.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vardel::teste::ServicoWendraFalso servico;
    vardel::bench::configuraServicoWendra(servico);
    std::printf("%s\n", servico.url().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
