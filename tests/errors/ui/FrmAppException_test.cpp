// The error handler's form: a hooked window with no controls that the program never shows.
// Shown here only to see that it is hooked: with the [analytics] settings pointed at the fake
// collector and a user set, it reports a page view named after its class.

#include "analytics/ColetorTeste.h"
#include "environment/base/Errors.h"
#include "errors/AppException.h"
#include "errors/ui/TfrmAppException.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace vardel;
using teste::ColetorTeste;

namespace
{

TEST(TfrmAppException, FormularioDoTratadorDerivaDoGancho)
{
    ColetorTeste coletor;
    definirUsuarioGoogleAnalytics(QStringLiteral("joao"));
    {
        TfrmAppException form;
        EXPECT_EQ(form.objectName(), QStringLiteral("frmAppException"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("frmAppException"));
        EXPECT_TRUE(form.findChildren<QWidget *>().isEmpty());
        form.show();
    }
    const auto ga = ObtemGoogleAnalytics();
    ASSERT_TRUE(std::static_pointer_cast<TGoogleAnalytics>(ga)->aguardaEnvios(10000));
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(1));
    EXPECT_EQ(coletor.servico.requisicoes().at(0).consultaBruta,
        ColetorTeste::comum(ga->ClienteID(), "joao", 1, 1, "QUIVAN%20")
            + "&en=page_view&dl=TfrmAppException&dt=TfrmAppException");
}

TEST(TfrmAppException, MetodoDoTratadorMostraAMensagemTraduzida)
{
    ScopedScriptedInterface ui;
    AtivaAppException();
    TfrmAppException form;
    form.AppException(DatabaseError(QStringLiteral("Key violation")));
    DesativaAppException();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.at(0).text,
        QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"));
}

} // namespace
