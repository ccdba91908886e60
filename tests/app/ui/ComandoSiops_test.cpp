// "Dados Cadastrais" of the SIOPS page: the registration dialog, modal over the main window,
// on its connection, freed when it closes.
#include "app/ui/ComandosExportacao.h"
#include "exports/BaseSiopsTeste.h"
#include "exports/ui/TFParam.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUserInterface.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// The main window's command opens the dialog modally on its connection and frees it.
TEST(ComandoSiops, abreODialogoModalNaConexaoDaJanela)
{
    ScopedScriptedInterface ui;
    BaseSiops base;
    QWidget principal;
    QString titulo;
    int linhas = -1;
    QTimer espera;
    espera.setInterval(20);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TFParam *>(QApplication::activeModalWidget());
        if (!d)
            return;
        espera.stop();
        titulo = d->windowTitle();
        linhas = d->grdPar1->model()->rowCount();
        EXPECT_EQ(d->parentWidget(), &principal);
        d->reject();
    });
    espera.start();
    ContextoComando contexto;
    contexto.conexao = base.conexao.get();
    contexto.janela = &principal;
    ComandosExportacao().dadosCadastraisSiops(contexto);
    EXPECT_EQ(titulo, QStringLiteral("Dados Cadastrais - SIOPS"));
    EXPECT_EQ(linhas, 2);
    EXPECT_TRUE(principal.findChildren<TFParam *>().isEmpty());
}

} // namespace
