// The main window on a real demonstration installation: the commands run the real exports.
#include "app/demo/BaseDemo.h"
#include "app/ui/TFrmPrincipalSP.h"
#include "environment/instalacao/Caminhos.h"
#include "relatorio/RelatorioBandas.h"
#include "support/ScriptedUserInterface.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

class DemoCompleta : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        OpcoesBaseDemo opcoes;
        opcoes.diretorio = s_dir->path();
        opcoes.ano = 2025;
        opcoes.empenhos = 400;
        criaBaseDemo(opcoes);
    }
    static void TearDownTestSuite()
    {
        definirDiretorioPrograma(QString());
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { definirDiretorioPrograma(s_dir->path()); }

    static QTemporaryDir *s_dir;
};
QTemporaryDir *DemoCompleta::s_dir = nullptr;

TEST_F(DemoCompleta, SisocpGeraOArquivoEMostraORelatorio)
{
    ScopedScriptedInterface ui;
    TFrmPrincipalSP w;
    ASSERT_TRUE(w.criado());
    w.show();
    const QString arquivo = s_dir->path() + QStringLiteral("/saida/Imp_LUMET.txt");
    w.sisocp.edDirSISOCP->setText(arquivo);
    w.sisocp.cbSemestre->setCurrentIndex(0);
    ui.buttonAnswers.push_back(Yes); // create the missing folder
    w.SpeedButton5Click();
    QTest::mouseClick(w.sisocp.SpeedButton6, Qt::LeftButton);

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ui.lastText().toStdString();
    const QList<QByteArray> linhas = f.readAll().split('\n');
    ASSERT_GT(linhas.size(), 3);
    for (const QByteArray &l : linhas) {
        if (l.isEmpty())
            continue;
        ASSERT_TRUE(l.endsWith('\r'));
        const int largura = l.startsWith('1') ? 71 : l.startsWith('2') ? 57 : 260;
        EXPECT_EQ(l.size() - 1, largura) << l.constData();
    }
    QStringList textos;
    for (const auto &m : ui.messages)
        textos << m.text;
    EXPECT_TRUE(textos.contains(QStringLiteral("Arquivo criado com sucesso !")))
        << textos.join('|').toStdString();
    // The demonstration's semester has breaks without justification: after the run's own
    // messages and report, one more message says how many and offers their report (the
    // default answer, Yes, shows it).
    ASSERT_FALSE(ui.messages.isEmpty());
    const auto &ultima = ui.messages.last();
    EXPECT_TRUE(ultima.text.startsWith(QStringLiteral("A ordem cronológica de pagamentos do semestre tem ")))
        << ultima.text.toStdString();
    EXPECT_TRUE(ultima.text.contains(QStringLiteral(" quebra(s) sem justificativa")));
    EXPECT_EQ(ultima.buttons, Yes | No);
    EXPECT_EQ(ultima.defaultButton, Yes);
    EXPECT_EQ(ui.previews,
        (QStringList { QStringLiteral("Ordem Cronológica de Pagamento..."),
            QStringLiteral("Quebras da Ordem Cronológica de Pagamentos") }));
    EXPECT_EQ(w.sisocp.ProgressBar1->value(), w.sisocp.ProgressBar1->maximum());
}

TEST_F(DemoCompleta, VerificarOrdemMostraAsQuebrasSemGerarArquivo)
{
    ScopedScriptedInterface ui;
    TFrmPrincipalSP w;
    ASSERT_TRUE(w.criado());
    w.show();
    const QString arquivo = s_dir->path() + QStringLiteral("/verificar/Imp_LUMET.txt");
    w.sisocp.edDirSISOCP->setText(arquivo);
    w.sisocp.cbSemestre->setCurrentIndex(0);
    w.SpeedButton5Click();
    QStringList textos;
    ui.onPreview = [&](const PaginasRelatorio &r) {
        for (int i = 0; i < r.pageCount(); ++i)
            textos += static_cast<const DocumentoRelatorio &>(r).pages()[size_t(i)].textStrings();
    };
    QTest::mouseClick(w.sisocp.BtnVerificaOrdem, Qt::LeftButton);

    EXPECT_TRUE(ui.messages.isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(ui.previews, QStringList { QStringLiteral("Quebras da Ordem Cronológica de Pagamentos") });
    EXPECT_TRUE(textos.contains(QStringLiteral("QUEBRAS DA ORDEM CRONOLÓGICA DE PAGAMENTOS")));
    EXPECT_TRUE(textos.contains(QStringLiteral("1º Semestre de 2025 - Período: 01/01/2025 a 30/06/2025")));
    EXPECT_TRUE(textos.contains(QStringLiteral("sem justificativa")));
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_TRUE(w.sisocp.GA1->isHidden());
}

TEST_F(DemoCompleta, SisadiGeraOArquivoDoAno)
{
    ScopedScriptedInterface ui;
    TFrmPrincipalSP w;
    ASSERT_TRUE(w.criado());
    w.show();
    const QString arquivo = s_dir->path() + QStringLiteral("/SisAdi_LUMET.txt");
    w.sisadi.edDirSisadi->setText(arquivo);
    w.sisadi.edElaborador->setText(QStringLiteral("Maria Elaboradora"));
    w.sisadi.edResponsavel->setText(QStringLiteral("João Responsável"));
    QTest::mouseClick(w.sisadi.SpeedButton8, Qt::LeftButton);

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ui.lastText().toStdString();
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_GT(bytes.count('\n'), 1);
    EXPECT_GT(w.sisadi.ProgressBar2->maximum(), 0);
}

} // namespace
