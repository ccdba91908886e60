// Qt's own dialogs speak Portuguese: the file chooser's buttons after the translations the
// programs install at start-up.
#include "app/comum/TraducoesQt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

QString semAtalho(QString texto)
{
    return texto.remove(QLatin1Char('&'));
}

} // namespace

TEST(TraducoesQt, SeletorDeArquivosEmPortugues)
{
    QTranslator *traducao = TraducoesQt::instala(*qApp);
    ASSERT_NE(traducao, nullptr) << "as traduções do Qt (qt6-translations-l10n) não estão instaladas";
    struct Remove {
        QTranslator *t;
        ~Remove()
        {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    } remove { traducao };

    // Qt's own chooser (the one the offscreen platform and most desktops without a portal show).
    QFileDialog abrir(nullptr, QStringLiteral("Abrir planilha"));
    abrir.setOption(QFileDialog::DontUseNativeDialog);
    abrir.setAcceptMode(QFileDialog::AcceptOpen);
    auto *botoes = abrir.findChild<QDialogButtonBox *>();
    ASSERT_NE(botoes, nullptr);
    ASSERT_NE(botoes->button(QDialogButtonBox::Open), nullptr);
    EXPECT_EQ(semAtalho(botoes->button(QDialogButtonBox::Open)->text()), QStringLiteral("Abrir"));
    EXPECT_EQ(semAtalho(botoes->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Cancelar"));

    QFileDialog salvar(nullptr, QStringLiteral("Salvar arquivo"));
    salvar.setOption(QFileDialog::DontUseNativeDialog);
    salvar.setAcceptMode(QFileDialog::AcceptSave);
    auto *botoesSalvar = salvar.findChild<QDialogButtonBox *>();
    ASSERT_NE(botoesSalvar, nullptr);
    EXPECT_EQ(semAtalho(botoesSalvar->button(QDialogButtonBox::Save)->text()), QStringLiteral("Salvar"));
}
