// The form-show hook: a page view named after the window's class each time it is shown, the
// excluded names, and the code field limited through Qt's property system.

#include "analytics/ColetorTeste.h"
#include "analytics/ui/Intercept.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace vardel;
using teste::ColetorTeste;

namespace vardel::teste
{

// A window of the program that derives from the hook.
class TFrmTeste : public TForm<QDialog>
{
    Q_OBJECT
public:
    using TForm::TForm;
};

// Named like the wait window, which is never reported.
class TFrmAguarde : public TForm<QWidget>
{
    Q_OBJECT
public:
    using TForm::TForm;
};

// Differs from an excluded name only in case: reported.
class TFrmaguarde : public TForm<QWidget>
{
    Q_OBJECT
public:
    using TForm::TForm;
};

} // namespace vardel::teste

namespace
{

QLineEdit *campo(QWidget &janela, const QString &nome)
{
    auto *e = new QLineEdit(&janela);
    e->setObjectName(nome);
    return e;
}

bool aguarda()
{
    const auto ga = ObtemGoogleAnalytics();
    return ga && std::static_pointer_cast<TGoogleAnalytics>(ga)->aguardaEnvios(10000);
}

TEST(Intercept, CadaExibicaoMandaUmaVisualizacaoComONomeDaClasse)
{
    ColetorTeste coletor;
    definirUsuarioGoogleAnalytics(QStringLiteral("joao"));
    {
        teste::TFrmTeste janela;
        janela.show();
        janela.hide();
        janela.show();
        teste::TFrmaguarde outra;
        outra.show();
    }
    ASSERT_TRUE(aguarda());
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(3));
    const QString cid = ObtemGoogleAnalytics()->ClienteID();
    const auto pedidos = coletor.porSeg();
    ASSERT_EQ(pedidos.size(), 3);
    EXPECT_EQ(pedidos.value(1).consultaBruta,
        ColetorTeste::comum(cid, "joao", 1, 1, "QUIVAN%20") + "&en=page_view&dl=TFrmTeste&dt=TFrmTeste");
    EXPECT_EQ(pedidos.value(2).consultaBruta,
        ColetorTeste::comum(cid, "joao", 2, 0, "QUIVAN%20") + "&en=page_view&dl=TFrmTeste&dt=TFrmTeste");
    EXPECT_TRUE(pedidos.value(3).consultaBruta.endsWith("&en=page_view&dl=TFrmaguarde&dt=TFrmaguarde"));
    EXPECT_TRUE(ColetorTeste::avisos().isEmpty()) << ColetorTeste::avisos().join('\n').toStdString();
}

TEST(Intercept, JanelaExcluidaNaoMandaNadaMasTemOCampoLimitado)
{
    ColetorTeste coletor;
    definirUsuarioGoogleAnalytics(QStringLiteral("joao"));
    teste::TFrmAguarde janela;
    QLineEdit *vc = campo(janela, QStringLiteral("edtVc"));
    janela.show();
    EXPECT_EQ(vc->maxLength(), 4);
    ASSERT_TRUE(aguarda());
    EXPECT_TRUE(coletor.servico.requisicoes().isEmpty());
}

TEST(Intercept, OPrimeiroNomeDaOrdemDecide)
{
    ColetorTeste coletor("", false); // no property id: no client, the field all the same
    struct Caso {
        QStringList nomes; // the fields the window holds, in the order they are created
        QString limitado; // the one limited; empty: none
    } casos[] = {
        { { "EDVINCOD", "EDTVC" }, "EDTVC" },
        { { "edtvincodigo", "EDVINCODIGO" }, "EDVINCODIGO" },
        { { "OUTRO", "EDITVINCCODX" }, "" },
        { { "EditVincCod", "EDTVC" }, "EditVincCod" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nomes.join(',').toStdString());
        teste::TFrmTeste janela;
        QList<QLineEdit *> campos;
        for (const QString &nome : c.nomes)
            campos << campo(janela, nome);
        janela.show();
        for (QLineEdit *e : campos)
            EXPECT_EQ(e->maxLength(), e->objectName() == c.limitado ? 4 : 32767)
                << e->objectName().toStdString();
    }
    EXPECT_EQ(ObtemGoogleAnalytics(), nullptr);
    EXPECT_TRUE(coletor.servico.requisicoes().isEmpty());
}

TEST(Intercept, CaixaDeCombinacaoComNomeDeCampoFicaComoEstava)
{
    ColetorTeste coletor("", false);
    teste::TFrmTeste janela;
    auto *combo = new QComboBox(&janela);
    combo->setObjectName(QStringLiteral("EDITVINCCOD"));
    QLineEdit *depois = campo(janela, QStringLiteral("EDTVC"));
    janela.show();
    EXPECT_TRUE(combo->dynamicPropertyNames().isEmpty());
    EXPECT_FALSE(combo->property("maxLength").isValid());
    // The search stops at the first name found, even when that one has no length to limit.
    EXPECT_EQ(depois->maxLength(), 32767);
}

} // namespace

#include "Intercept_test.moc"
