#include "app/ui/Inicio.h"

#include "app/ui/JanelaArquivos.h"
#include "app/ui/TDMImg.h"
#include "app/ui/TForm1.h"
#include "app/ui/TFrmPrincipalSP.h"
#include "environment/base/UserInterface.h"
#include "environment/instalacao/Caminhos.h"
#include "exports/OrdemCronologica.h"
#include "exports/planilha/PlanilhaCalc.h"
#include "exports/ui/TFParam.h"
#include "filemanager/ui/TFrmFileControl.h"

#include <QApplication>
#include <QScreen>

namespace vardel
{

namespace
{
FabricaModuloDados g_fabricaModuloDados;
}

void registraModuloDados(FabricaModuloDados fabrica)
{
    g_fabricaModuloDados = std::move(fabrica);
}

QStringList argumentosPrograma(const QStringList &argumentos)
{
    QStringList resto;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        if (i > 0 && argumentos.at(i) == QLatin1String("--instalacao")) {
            if (i + 1 < argumentos.size())
                definirDiretorioPrograma(argumentos.at(++i));
            continue;
        }
        resto << argumentos.at(i);
    }
    return resto;
}

int IniciaVardel(QApplication &app)
{
    const QStringList argumentos = argumentosPrograma(app.arguments());
    // Every window-mode file manager of the program shows the file window.
    RegistraJanelaArquivos();
    // "--arquivos": the file window alone, on a register of the service's files area (no
    // database needed).
    if (argumentos.contains(QLatin1String("--arquivos")))
        return AbreJanelaArquivos(argumentos);

    // The main window first: its creation may end the program (no database).
    TFrmPrincipalSP principal;
    if (!principal.criado() || userInterface().terminationRequested())
        return 0;
    // Triggers that an interrupted SISOCP run left off are switched on again.
    if (principal.Conexao.isOpen())
        OrdemCronologica::reativaGatilhos(principal.Conexao);

    TDMImg imagens;
    std::unique_ptr<QObject> moduloDados;
    if (g_fabricaModuloDados)
        moduloDados = g_fabricaModuloDados();
    if (userInterface().terminationRequested())
        return 0;

    // "--siops": the SIOPS registration dialog alone, on the main window's connection (the
    // side-bar button of its page stays hidden), for an administrator to keep the data.
    if (argumentos.contains(QLatin1String("--siops"))) {
        TFParam dialogo(principal.Conexao);
        dialogo.exec();
        moduloDados.reset();
        return 0;
    }

    // "design" as the second parameter (after the program's name and the first one).
    if (argumentos.size() > 2 && argumentos.at(2) == QLatin1String("design")) {
        auto *pacote = new TForm1; // frees itself on close
        pacote->exec();
    }

    // The whole work area also where no window manager maximises.
    if (QScreen *tela = principal.screen())
        principal.setGeometry(tela->availableGeometry());
    principal.showMaximized();
    const int codigo = app.exec();
    moduloDados.reset();
    // A headless office started for the court's workbook ends with the program; one that
    // shows a workbook stays with it.
    encerraProgramaPlanilha();
    return codigo;
}

} // namespace vardel
