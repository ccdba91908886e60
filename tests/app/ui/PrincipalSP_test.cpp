// The main window: creation, saved settings per entity, navigation and the window side of
// the commands.
#include "Gravador.h"
#include "app/ui/Inicio.h"
#include "app/ui/TBarraLateral.h"
#include "app/ui/TFrmAguarde.h"
#include "app/ui/TFrmPrincipalSP.h"
#include "app/ui/TRadioGroup.h"
#include "environment/base/Errors.h"
#include "environment/instalacao/IniFile.h"
#include "exports/ArquivoTribunal.h"
#include "support/Instalacao.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUserInterface.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vardel;
using vardel::teste::Chaves;
using vardel::teste::Gravador;
using vardel::teste::Instalacao;

namespace
{

const QString kCgc = QStringLiteral("11.111.111/0001-11");

// An installation whose yearly database holds only the entity's CADCLI row.
struct InstalacaoComBase : Instalacao {
    explicit InstalacaoComBase(const QString &ano = QStringLiteral("2025"))
        : Instalacao(ano)
    {
        criaAnualSimples(kCgc);
    }
};

std::unique_ptr<TFrmPrincipalSP> abre()
{
    auto w = std::make_unique<TFrmPrincipalSP>();
    EXPECT_TRUE(w->criado());
    w->show();
    return w;
}

QStringList chavesDaSecao(const QString &arquivo, const QString &secao)
{
    return IniFile(arquivo).keys(secao);
}

void clicaLinha(TFrmPrincipalSP &w, int linha)
{
    QTreeWidgetItem *item = w.anexos.ListView1->topLevelItem(linha);
    const QRect r = w.anexos.ListView1->visualItemRect(item);
    QTest::mouseClick(w.anexos.ListView1->viewport(), Qt::LeftButton, {}, r.center());
}

// ---------------------------------------------------------------------------------------------
// Start-up and creation

TEST(Inicio, semBaseDeDadosMostraAMensagemEEncerra)
{
    Instalacao inst; // no database
    ScopedScriptedInterface ui;
    const int codigo = IniciaVardel(*qApp); // returns at once: no message loop runs
    EXPECT_EQ(codigo, 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(ui.messages[0].text,
        QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.terminate);
    // Nothing was saved for an entity the program never read.
    EXPECT_FALSE(QFile::exists(inst.paramIni()));
}

// A database that is there but does not open, or an installation file that does not serve:
// the start-up says what is wrong, once.
TEST(Inicio, baseOuInstalacaoQueNaoServeDizPorque)
{
    Instalacao inst;
    {
        QFile base(inst.caminhoAnual());
        ASSERT_TRUE(base.open(QIODevice::WriteOnly));
        base.write("texto, não uma base de dados\r\n");
    }
    {
        ScopedScriptedInterface ui;
        EXPECT_EQ(IniciaVardel(*qApp), 0);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(ui.messages[0].text,
            QStringLiteral("Não foi possível abrir a Base de Dados do sistema ") + inst.caminhoAnual()
                + QStringLiteral(
                    ": não é uma base de dados Firebird válida (ou está danificada). O Sistema será "
                    "finalizado."));
        EXPECT_TRUE(ui.terminate);
    }
    {
        QFile ini(inst.programa + QStringLiteral("Lumet.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    ScopedScriptedInterface ui;
    EXPECT_EQ(IniciaVardel(*qApp), 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
        QStringLiteral("O arquivo de instalação ") + inst.programa
            + QStringLiteral("Lumet.ini está vazio. O Sistema será finalizado."));
    EXPECT_TRUE(ui.terminate);
}

TEST(Inicio, janelaSemBaseNaoFicaVisivelNemSalva)
{
    Instalacao inst; // no database
    ScopedScriptedInterface ui;
    TFrmPrincipalSP w;
    EXPECT_FALSE(w.criado());
    EXPECT_FALSE(w.isVisible());
    w.close();
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_FALSE(QFile::exists(inst.paramIni()));
}

TEST(Inicio, argumentosSemInstalacao)
{
    const QStringList resto = argumentosPrograma({ QStringLiteral("vardel"), QStringLiteral("--instalacao"),
        QStringLiteral("/tmp/x"), QStringLiteral("a"), QStringLiteral("design") });
    EXPECT_EQ(
        resto, (QStringList { QStringLiteral("vardel"), QStringLiteral("a"), QStringLiteral("design") }));
    EXPECT_EQ(diretorioPrograma(), QStringLiteral("/tmp/x/"));
    definirDiretorioPrograma(QString());
}

TEST(Criacao, anoDeCincoDigitosUsaOsQuatroPrimeiros)
{
    InstalacaoComBase inst(QStringLiteral("20251")); // database ARQ20251/LUMET2025.FDB
    ScopedScriptedInterface ui;
    TFrmPrincipalSP w;
    EXPECT_TRUE(w.criado());
    for (const auto &m : ui.messages)
        EXPECT_NE(
            m.text, QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    EXPECT_EQ(w.textoPainel(0), QStringLiteral("2025"));
    EXPECT_EQ(w.textoPainel(1), QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    EXPECT_FALSE(w.textoPainel(2).isEmpty());
    EXPECT_EQ(DiretorioServidor, inst.servidor);
}

TEST(Criacao, conectaABaseDoAno)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    TFrmPrincipalSP w;
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(w.Conexao.isOpen());
    EXPECT_EQ(w.cgcCliente(), kCgc);
}

TEST(Criacao, tituloSemESemVardel8)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    {
        TFrmPrincipalSP w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Vardel"));
    }
    QFile exe(inst.programa + QStringLiteral("vardel8.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("MZ");
    const QDateTime quando(QDate(2025, 3, 7), QTime(14, 5, 9));
    exe.flush();
    ASSERT_TRUE(exe.setFileTime(quando, QFileDevice::FileModificationTime));
    exe.close();
    TFrmPrincipalSP w;
    EXPECT_EQ(w.windowTitle(),
        QStringLiteral(
            "LUMET 8.0 - MODULO VARDEL - Atualizado dia 07/03/2025 14:05:09 - Vrs. " VARDEL_VERSAO));
}

// The Linux program "vardel" in the installation folder (the package's /opt/lumet) stands for
// "vardel8.exe"; a folder of that name does not.
TEST(Criacao, tituloComOProgramaVardel)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    ASSERT_TRUE(QDir().mkdir(inst.programa + QStringLiteral("vardel")));
    {
        TFrmPrincipalSP w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Vardel"));
    }
    ASSERT_TRUE(QDir().rmdir(inst.programa + QStringLiteral("vardel")));
    QFile exe(inst.programa + QStringLiteral("vardel"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("\x7f"
              "ELF");
    exe.flush();
    ASSERT_TRUE(
        exe.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0)), QFileDevice::FileModificationTime));
    exe.close();
    TFrmPrincipalSP w;
    EXPECT_EQ(w.windowTitle(),
        QStringLiteral(
            "LUMET 8.0 - MODULO VARDEL - Atualizado dia 01/12/2026 09:30:00 - Vrs. " VARDEL_VERSAO));
}

TEST(Criacao, nomesDosMeses)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    TFrmPrincipalSP w;
    EXPECT_TRUE(NomeMes[0].isEmpty());
    EXPECT_EQ(NomeMes[1], QStringLiteral("Janeiro"));
    EXPECT_EQ(NomeMes[3], QStringLiteral("Março"));
    EXPECT_EQ(NomeMes[12], QStringLiteral("Dezembro"));
}

TEST(Criacao, controlesComValoresIniciais)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    TFrmPrincipalSP w;

    struct Texto {
        const char *nome;
        const char *valor;
    };
    // The output files: the suite's names under the user's documents folder on this machine.
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(w.sisocp.edDirSISOCP->text(), documentos + QStringLiteral("/SisOcp/Imp_LUMET.txt"));
    EXPECT_EQ(w.sisadi.edDirSisadi->text(), documentos + QStringLiteral("/SisAdi/SisAdi_LUMET.txt"));
    const Texto textos[] = {
        { "edPlanAD", "" },
        { "edElaborador", "" },
        { "edResponsavel", "" },
        { "Edit1", "C:\\Siopsm2004_Semestral\\" },
    };
    for (const Texto &t : textos) {
        auto *e = w.findChild<QLineEdit *>(QString::fromLatin1(t.nome));
        ASSERT_NE(e, nullptr) << t.nome;
        EXPECT_EQ(e->text(), QString::fromUtf8(t.valor)) << t.nome;
    }

    auto *mes = w.findChild<QComboBox *>(QStringLiteral("cbMesRef"));
    ASSERT_NE(mes, nullptr);
    EXPECT_FALSE(mes->isEditable());
    EXPECT_EQ(mes->maxVisibleItems(), 12);
    EXPECT_EQ(mes->count(), 12);
    EXPECT_EQ(mes->itemText(0), QStringLiteral("01 - Janeiro"));
    EXPECT_EQ(mes->itemText(2), QStringLiteral("03 - Março"));
    EXPECT_EQ(mes->itemText(11), QStringLiteral("12 - Dezembro"));
    EXPECT_EQ(mes->currentIndex(), -1);

    auto *sem = w.findChild<QComboBox *>(QStringLiteral("cbSemestre"));
    ASSERT_NE(sem, nullptr);
    EXPECT_TRUE(sem->isEditable());
    EXPECT_EQ(sem->currentIndex(), -1);
    EXPECT_EQ(sem->currentText(), QStringLiteral("  [Informe o Semestre]"));
    EXPECT_EQ(sem->itemText(0), QStringLiteral("1º Semestre"));
    EXPECT_EQ(sem->itemText(1), QStringLiteral("2º Semestre"));

    auto *siops = w.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    ASSERT_NE(siops, nullptr);
    EXPECT_EQ(siops->count(), 2);
    EXPECT_EQ(siops->currentIndex(), -1);

    auto *acima = w.findChild<QDoubleSpinBox *>(QStringLiteral("edtAcima"));
    ASSERT_NE(acima, nullptr);
    EXPECT_DOUBLE_EQ(acima->value(), 80000.00);
    EXPECT_EQ(acima->decimals(), 2);

    auto *rg = w.findChild<TRadioGroup *>(QStringLiteral("rgLimpar"));
    ASSERT_NE(rg, nullptr);
    EXPECT_EQ(rg->title(), QStringLiteral(" Opção de Exportação: "));
    EXPECT_EQ(rg->count(), 2);
    EXPECT_EQ(rg->item(0)->text(), QStringLiteral("Limpar Planilha"));
    EXPECT_EQ(rg->item(1)->text(), QStringLiteral("Acumulativa"));
    EXPECT_EQ(rg->itemIndex(), 0);

    for (const char *nome : { "ProgressBar1", "ProgressBar2" }) {
        auto *p = w.findChild<QProgressBar *>(QString::fromLatin1(nome));
        ASSERT_NE(p, nullptr) << nome;
        EXPECT_EQ(p->value(), 0) << nome;
    }
    auto *ga1 = w.findChild<QFrame *>(QStringLiteral("GA1"));
    ASSERT_NE(ga1, nullptr);
    EXPECT_TRUE(ga1->isHidden());
    ASSERT_NE(ga1->findChild<QLabel *>(), nullptr);
    bool achou = false;
    for (QLabel *l : ga1->findChildren<QLabel *>())
        achou = achou || l->text() == QStringLiteral("Aguarde Gerando Informações ....");
    EXPECT_TRUE(achou);

    struct Botao {
        const char *nome;
        const char *texto;
    };
    const Botao botoes[] = {
        { "spfechar", "Sair" },
        { "SpeedButton5", "SisOCP" },
        { "SpeedButton2", "Parâmetros" },
        { "SpeedButton4", "Anexos" },
        { "SpeedButton7", "SisADI" },
        { "SpeedButton11", "SIOPS" },
        { "SpeedButton6", "Gerar Arquivos" },
        { "BtnVerificaOrdem", "Verificar Ordem" },
        { "SpeedButton10", "Gerar Arquivos" },
        { "SpeedButton8", "&Gerar Arquivos" },
        { "SpeedButton9", "&Verifica Empenho com Erro" },
        { "BtnCad", "Dados Cadastrais" },
    };
    for (const Botao &b : botoes) {
        auto *botao = w.findChild<QAbstractButton *>(QString::fromLatin1(b.nome));
        ASSERT_NE(botao, nullptr) << b.nome;
        EXPECT_EQ(botao->text(), QString::fromUtf8(b.texto)) << b.nome;
    }
    for (const char *nome : { "BtnCam", "sb", "BtnCamSISADI", "BtnAbre" })
        EXPECT_NE(w.findChild<QToolButton *>(QString::fromLatin1(nome)), nullptr) << nome;

    EXPECT_TRUE(w.SpeedButton11->isHidden());
    EXPECT_FALSE(w.SpeedButton11->isEnabled());

    ASSERT_EQ(w.anexos.ListView1->columnCount(), 2);
    EXPECT_EQ(w.anexos.ListView1->headerItem()->text(0), QStringLiteral("ANEXOS"));
    EXPECT_EQ(w.anexos.ListView1->headerItem()->text(1), QStringLiteral("DEMONSTRATIVO"));
    ASSERT_EQ(w.anexos.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(w.anexos.ListView1->topLevelItem(0)->text(0), QStringLiteral("ANEXO I"));
    EXPECT_EQ(w.anexos.ListView1->topLevelItem(0)->text(1), QStringLiteral("Adiantamentos"));
    EXPECT_EQ(w.anexos.ListView1->topLevelItem(1)->text(0), QStringLiteral("ANEXO II"));
    EXPECT_EQ(w.anexos.ListView1->topLevelItem(1)->text(1),
        QStringLiteral("Balancete Financeiro (Imprima pelo módulo contas)"));
    EXPECT_EQ(w.anexos.ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(w.anexos.ListView1->selectionBehavior(), QAbstractItemView::SelectRows);

    EXPECT_EQ(w.parametros.Label5->text(), QStringLiteral("aqui."));
}

// ---------------------------------------------------------------------------------------------
// Saved settings

TEST(Parametros, duasEntidadesNoMesmoArquivo)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    {
        auto w = abre();
        w->parametros.edPlanAD->setText(QStringLiteral("/planilhas/a.xls"));
        w->parametros.rgLimpar->setItemIndex(1);
        w->sisocp.edDirSISOCP->setText(QStringLiteral("/saida/a/Imp_LUMET.txt"));
        w->sisadi.edDirSisadi->setText(QStringLiteral("/saida/a/SisAdi_LUMET.txt"));
        w->sisadi.edElaborador->setText(QStringLiteral("Ana"));
        w->sisadi.edResponsavel->setText(QStringLiteral("Beto"));
        w->close();
    }
    inst.mudaCgc(QStringLiteral("22.222.222/0001-22"));
    {
        // A section of its own: the other entity's values do not show here.
        auto w = abre();
        EXPECT_EQ(w->parametros.edPlanAD->text(), QString());
        EXPECT_EQ(w->parametros.rgLimpar->itemIndex(), 0);
        EXPECT_EQ(w->sisadi.edElaborador->text(), QString());
        w->sisadi.edElaborador->setText(QStringLiteral("Carla"));
        w->close();
    }
    const IniFile ini(inst.paramIni());
    EXPECT_EQ(ini.sections(),
        (QStringList {
            QStringLiteral("VARDEL-11.111.111/0001-11"), QStringLiteral("VARDEL-22.222.222/0001-22") }));
    EXPECT_EQ(
        ini.readString(QStringLiteral("VARDEL-11.111.111/0001-11"), QStringLiteral("SISADI_Elaborador")),
        QStringLiteral("Ana"));
    EXPECT_EQ(
        ini.readString(QStringLiteral("VARDEL-22.222.222/0001-22"), QStringLiteral("SISADI_Elaborador")),
        QStringLiteral("Carla"));
    // All six keys, in their order.
    const QStringList chaves = { QStringLiteral("Caminho_Planilha"), QStringLiteral("Limpar_Planilha"),
        QStringLiteral("SISOCP_Diretorio"), QStringLiteral("SISADI_Diretorio"),
        QStringLiteral("SISADI_Elaborador"), QStringLiteral("SISADI_Responsavel") };
    EXPECT_EQ(chavesDaSecao(inst.paramIni(), QStringLiteral("VARDEL-22.222.222/0001-22")), chaves);
    EXPECT_EQ(ini.readString(QStringLiteral("VARDEL-22.222.222/0001-22"), QStringLiteral("SISOCP_Diretorio")),
        arquivoSisocpPadrao());

    inst.mudaCgc(kCgc);
    auto w = abre();
    EXPECT_EQ(w->parametros.edPlanAD->text(), QStringLiteral("/planilhas/a.xls"));
    EXPECT_EQ(w->parametros.rgLimpar->itemIndex(), 1);
    EXPECT_EQ(w->sisocp.edDirSISOCP->text(), QStringLiteral("/saida/a/Imp_LUMET.txt"));
    EXPECT_EQ(w->sisadi.edDirSisadi->text(), QStringLiteral("/saida/a/SisAdi_LUMET.txt"));
    EXPECT_EQ(w->sisadi.edElaborador->text(), QStringLiteral("Ana"));
    EXPECT_EQ(w->sisadi.edResponsavel->text(), QStringLiteral("Beto"));
}

TEST(Parametros, limparPlanilha)
{
    struct Caso {
        const char *valor; // nullptr: key missing
        int indice;
    };
    const Caso casos[] = {
        { "2", 0 },
        { "", 0 },
        { "x", 0 },
        { "1", 1 },
        { "01", 1 },
        { "0", 0 },
        { "001", 0 },
        { " 1", 1 } /* blanks are trimmed */,
        { "-1", 0 },
        { nullptr, 0 },
    };
    for (const Caso &c : casos) {
        InstalacaoComBase inst;
        ScopedScriptedInterface ui;
        if (c.valor) {
            IniFile ini(inst.paramIni());
            ini.writeString(QStringLiteral("VARDEL-") + kCgc, QStringLiteral("Limpar_Planilha"),
                QString::fromLatin1(c.valor));
        }
        auto w = abre();
        EXPECT_EQ(w->parametros.rgLimpar->itemIndex(), c.indice) << (c.valor ? c.valor : "(missing)");
        w->close();
        EXPECT_EQ(IniFile(inst.paramIni())
                      .readString(QStringLiteral("VARDEL-") + kCgc, QStringLiteral("Limpar_Planilha")),
            QString::number(c.indice));
    }
}

TEST(Parametros, valoresVaziosNaoSaoAplicados)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    {
        IniFile ini(inst.paramIni());
        const QString s = QStringLiteral("VARDEL-") + kCgc;
        ini.writeString(s, QStringLiteral("Caminho_Planilha"), QString());
        ini.writeString(s, QStringLiteral("SISOCP_Diretorio"), QString());
        ini.writeString(s, QStringLiteral("SISADI_Diretorio"), QStringLiteral("/x/SisAdi.txt"));
    }
    auto w = abre();
    EXPECT_EQ(w->parametros.edPlanAD->text(), QString());
    EXPECT_EQ(w->sisocp.edDirSISOCP->text(), arquivoSisocpPadrao());
    EXPECT_EQ(w->sisadi.edDirSisadi->text(), QStringLiteral("/x/SisAdi.txt"));
}

// ---------------------------------------------------------------------------------------------
// Navigation and keys

TEST(Navegacao, paginasEGrupoDoMes)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    auto w = abre();
    // Opens on the annex page, month group shown and closed, menu open.
    EXPECT_EQ(w->paginaAtual(), w->tsAnexos);
    EXPECT_FALSE(w->grpMesReferencia->isHidden());
    EXPECT_FALSE(w->grpMesReferencia->aberto());
    EXPECT_TRUE(w->grpMenu->aberto());

    struct Caso {
        QToolButton *botao;
        QWidget *pagina;
        bool mesVisivel;
    };
    const Caso casos[] = {
        { w->SpeedButton5, w->tsSISOCP, false },
        { w->SpeedButton2, w->tsParametros, true },
        { w->SpeedButton5, w->tsSISOCP, false },
        { w->SpeedButton4, w->tsAnexos, true },
        { w->SpeedButton7, w->tsSISADI, true },
        { w->SpeedButton11, w->tsSIOPS, false },
        { w->SpeedButton2, w->tsParametros, true },
    };
    for (const Caso &c : casos) {
        if (c.botao == w->SpeedButton11)
            w->SpeedButton11Click(); // the button itself is hidden and disabled
        else
            QTest::mouseClick(c.botao, Qt::LeftButton);
        EXPECT_EQ(w->paginaAtual(), c.pagina) << c.botao->text().toStdString();
        EXPECT_EQ(!w->grpMesReferencia->isHidden(), c.mesVisivel) << c.botao->text().toStdString();
        EXPECT_TRUE(c.botao->isChecked());
    }
    EXPECT_EQ(w->tsSISOCP->findChild<QLabel *>(QStringLiteral("titulo"))->text(),
        QStringLiteral("  SISOCP - ORDEM CRONOLÓGICA DE PAGAMENTO"));
    EXPECT_EQ(w->tsSIOPS->findChild<QLabel *>(QStringLiteral("titulo"))->text(),
        QStringLiteral("  SIOPS - Sistema de Informações sobre Orçamentos Públicos em Saúde"));
}

TEST(Navegacao, barraExclusiva)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    auto w = abre();
    QTest::mouseClick(w->grpMesReferencia->cabecalho(), Qt::LeftButton);
    EXPECT_TRUE(w->grpMesReferencia->aberto());
    EXPECT_FALSE(w->grpMenu->aberto());
    EXPECT_TRUE(w->grpMenu->corpo()->isHidden());
    QTest::mouseClick(w->grpMenu->cabecalho(), Qt::LeftButton);
    EXPECT_TRUE(w->grpMenu->aberto());
    EXPECT_FALSE(w->grpMesReferencia->aberto());
}

TEST(Teclas, escapeFechaSoComFocoNaJanela)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    auto w = abre();
    w->SpeedButton2Click();
    w->parametros.edPlanAD->setFocus();
    ASSERT_EQ(w->focusWidget(), w->parametros.edPlanAD);
    QTest::keyClick(w->parametros.edPlanAD, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());

    w->parametros.edPlanAD->clearFocus();
    ASSERT_EQ(w->focusWidget(), nullptr);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // Closing saved the settings.
    EXPECT_TRUE(IniFile(inst.paramIni()).sectionExists(QStringLiteral("VARDEL-") + kCgc));
}

TEST(Teclas, sairFecha)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    auto w = abre();
    QTest::mouseClick(w->spfechar, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

// ---------------------------------------------------------------------------------------------
// SISOCP

TEST(Sisocp, semSemestre)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    w->SpeedButton5Click();
    QTest::mouseClick(w->sisocp.SpeedButton6, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Informe o semestre de Referência !"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(w->sisocp.cbSemestre->view()->isVisible()); // the list is dropped down
    w->sisocp.cbSemestre->hidePopup();
    EXPECT_TRUE(g.sisocp.isEmpty());
}

TEST(Sisocp, pastaFaltandoRespostaSim)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    const QString pasta = inst.raiz.path() + QStringLiteral("/saida/sisocp/");
    w->sisocp.edDirSISOCP->setText(pasta + QStringLiteral("Imp_LUMET.txt"));
    w->sisocp.cbSemestre->setCurrentIndex(1);
    w->sisocp.edtAcima->setValue(1234.5);
    w->sisocp.ProgressBar1->setValue(0);
    bool painelVisivel = false;
    int ocupado = 0;
    g.durante = [&] {
        painelVisivel = w->sisocp.GA1->isVisible();
        ocupado = ui.busyDepth;
        g.sisocp.last().progresso(3, 4);
    };
    ui.buttonAnswers.push_back(Yes);
    w->SpeedButton5Click();
    QTest::mouseClick(w->sisocp.SpeedButton6, Qt::LeftButton);

    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
        QStringLiteral("A Pasta \"") + pasta + QStringLiteral("\" não foi encontrada ! Deseja Criá-la ?"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.messages[0].buttons, Yes | No);
    EXPECT_TRUE(QFileInfo(pasta).isDir());

    ASSERT_EQ(g.sisocp.size(), 1);
    const ParametrosSisocp &p = g.sisocp[0];
    EXPECT_EQ(p.arquivo, pasta + QStringLiteral("Imp_LUMET.txt"));
    EXPECT_EQ(p.semestre, 1);
    EXPECT_EQ(p.acima, (Decimal { 123450, 2 }));
    EXPECT_EQ(p.contexto.conexao, &w->Conexao);
    EXPECT_EQ(p.contexto.qrCliente, w->qrCliente.get());
    EXPECT_TRUE(painelVisivel);
    EXPECT_EQ(ocupado, 1);
    EXPECT_EQ(w->sisocp.ProgressBar1->maximum(), 4);
    EXPECT_EQ(w->sisocp.ProgressBar1->value(), 3);
    // Afterwards: panel hidden, cursor back.
    EXPECT_TRUE(w->sisocp.GA1->isHidden());
    EXPECT_EQ(ui.busyDepth, 0);

    // The folder exists now: no question the second time.
    QTest::mouseClick(w->sisocp.SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(g.sisocp.size(), 2);
}

TEST(Sisocp, pastaFaltandoRespostaNao)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    const QString pasta = inst.raiz.path() + QStringLiteral("/nao/criada/");
    w->sisocp.edDirSISOCP->setText(pasta + QStringLiteral("Imp_LUMET.txt"));
    w->sisocp.cbSemestre->setCurrentIndex(0);
    ui.buttonAnswers.push_back(No);
    w->SpeedButton5Click();
    QTest::mouseClick(w->sisocp.SpeedButton6, Qt::LeftButton);

    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].text,
        QStringLiteral("Você optou não criar a Pasta \"") + pasta
            + QStringLiteral("\" será necessário criá-la manualmente para poder continar o "
                             "processo, ou salvar o arquivo em uma outra Pasta já existente."));
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::Information);
    EXPECT_EQ(ui.messages[1].buttons, Ok);
    EXPECT_FALSE(QFileInfo::exists(pasta));
    EXPECT_TRUE(g.sisocp.isEmpty());
    EXPECT_EQ(w->focusWidget(), w->sisocp.edDirSISOCP);
    EXPECT_TRUE(w->sisocp.GA1->isHidden());
}

TEST(Sisocp, pastaQueNaoPodeSerCriadaNaoIniciaAGeracao)
{
    // A path written for Windows is no folder of this machine: it is neither found nor
    // created, even where the working folder holds a folder of that odd name.
    InstalacaoComBase inst;
    QTemporaryDir trabalho;
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(trabalho.path());
    const QString windows = QStringLiteral("c:\\Arquivos de programas\\SisOcp\\");
    for (const bool pastaEstranha : { false, true }) {
        if (pastaEstranha) {
            ASSERT_TRUE(QDir(trabalho.path()).mkdir(windows));
        }
        ScopedScriptedInterface ui;
        Gravador g;
        auto w = abre();
        w->sisocp.edDirSISOCP->setText(windows + QStringLiteral("Imp_LUMET.txt"));
        w->sisocp.cbSemestre->setCurrentIndex(0);
        ui.buttonAnswers.push_back(Yes);
        QTest::mouseClick(w->siops.SpeedButton10, Qt::LeftButton); // same command from the SIOPS page
        ASSERT_EQ(ui.messages.size(), 2) << pastaEstranha;
        EXPECT_EQ(ui.messages[0].text,
            QStringLiteral("A Pasta \"") + windows
                + QStringLiteral("\" não foi encontrada ! Deseja Criá-la ?"));
        EXPECT_EQ(ui.messages[1].text, QStringLiteral("Não é possível criar o diretório: ") + windows);
        EXPECT_TRUE(g.sisocp.isEmpty());
        EXPECT_EQ(QDir(trabalho.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            pastaEstranha ? QStringList { windows } : QStringList {});
        w->close();
    }
    QDir::setCurrent(anterior);
    EXPECT_FALSE(VerificaDiretorio(QStringLiteral("relativa"), true));
    EXPECT_FALSE(QFileInfo::exists(trabalho.filePath(QStringLiteral("relativa"))));
    EXPECT_TRUE(VerificaDiretorio(trabalho.filePath(QStringLiteral("a/b")), true));
    EXPECT_TRUE(VerificaDiretorio(trabalho.filePath(QStringLiteral("a/b")), false));
}

TEST(Sisocp, erroChegaAoTratadorEAJanelaContinua)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    w->SpeedButton5Click();
    w->sisocp.edDirSISOCP->setText(inst.raiz.path() + QStringLiteral("/Imp_LUMET.txt"));
    w->sisocp.cbSemestre->setCurrentIndex(0);
    g.durante = [] { throw VardelError(QStringLiteral("Falha na leitura")); };
    QTest::mouseClick(w->sisocp.SpeedButton6, Qt::LeftButton);

    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("O seguinte erro ocorreu:Falha na leitura"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    EXPECT_TRUE(ui.messages[1].text.contains(QStringLiteral("Falha na leitura"))); // the handler's own
    EXPECT_TRUE(w->sisocp.GA1->isHidden());
    EXPECT_EQ(ui.busyDepth, 0);

    // The window goes on working.
    g.durante = nullptr;
    QTest::mouseClick(w->sisocp.SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(g.sisocp.size(), 2);
    EXPECT_EQ(ui.messages.size(), 2);
    w->SpeedButton2Click();
    EXPECT_EQ(w->paginaAtual(), w->tsParametros);
}

TEST(Sisocp, verificarOrdemAoLadoDeGerarArquivos)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    w->SpeedButton5Click();
    EXPECT_EQ(w->sisocp.BtnVerificaOrdem->parentWidget(), w->sisocp.SpeedButton6->parentWidget());
    EXPECT_TRUE(w->sisocp.BtnVerificaOrdem->isVisible());
    EXPECT_GT(w->sisocp.BtnVerificaOrdem->x(), w->sisocp.SpeedButton6->x());
    EXPECT_NEAR(w->sisocp.BtnVerificaOrdem->geometry().center().y(),
        w->sisocp.SpeedButton6->geometry().center().y(), 2);

    // Without a semester: the same message as "Gerar Arquivos", nothing runs.
    QTest::mouseClick(w->sisocp.BtnVerificaOrdem, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Informe o semestre de Referência !"));
    w->sisocp.cbSemestre->hidePopup();
    EXPECT_TRUE(g.ordem.isEmpty());

    // With one: the semester and the threshold, no folder asked for (no file is written).
    w->sisocp.edDirSISOCP->setText(inst.raiz.path() + QStringLiteral("/nao/existe/Imp_LUMET.txt"));
    w->sisocp.cbSemestre->setCurrentIndex(1);
    w->sisocp.edtAcima->setValue(1234.5);
    bool painelVisivel = false;
    g.durante = [&] { painelVisivel = w->sisocp.GA1->isVisible(); };
    QTest::mouseClick(w->sisocp.BtnVerificaOrdem, Qt::LeftButton);
    EXPECT_EQ(ui.messages.size(), 1);
    ASSERT_EQ(g.ordem.size(), 1);
    EXPECT_EQ(g.ordem[0].semestre, 1);
    EXPECT_EQ(g.ordem[0].acima, (Decimal { 123450, 2 }));
    EXPECT_EQ(g.ordem[0].contexto.conexao, &w->Conexao);
    EXPECT_TRUE(g.sisocp.isEmpty());
    EXPECT_TRUE(painelVisivel);
    EXPECT_TRUE(w->sisocp.GA1->isHidden());
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_FALSE(QFileInfo::exists(inst.raiz.path() + QStringLiteral("/nao")));

    // An error: said, passed on, and the window goes on.
    g.durante = [] { throw VardelError(QStringLiteral("Falha na leitura")); };
    QTest::mouseClick(w->sisocp.BtnVerificaOrdem, Qt::LeftButton);
    ASSERT_GE(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("O seguinte erro ocorreu:Falha na leitura"));
    EXPECT_TRUE(w->sisocp.GA1->isHidden());
    EXPECT_EQ(ui.busyDepth, 0);
}

// ---------------------------------------------------------------------------------------------
// SISADI, locator, SIOPS

TEST(Sisadi, zeraABarraEPassaOsCampos)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    w->SpeedButton7Click();
    w->sisadi.edDirSisadi->setText(QStringLiteral("/s/SisAdi_LUMET.txt"));
    w->sisadi.edElaborador->setText(QStringLiteral("Ana"));
    w->sisadi.edResponsavel->setText(QStringLiteral("Beto"));
    w->sisadi.ProgressBar2->setValue(40);
    int barraNaChamada = -1;
    // The advances form ("Aguarde !!!") is shown while the run lasts, with the wait cursor,
    // and is repainted with the bar.
    bool formularioVisivel = false;
    QString botao;
    int ocupado = 0;
    int pinturas = 0;
    struct ContaPinturas : QObject {
        int *n;
        explicit ContaPinturas(int *c)
            : n(c)
        {
        }
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } conta(&pinturas);
    g.durante = [&] {
        barraNaChamada = w->sisadi.ProgressBar2->value();
        auto *f = w->findChild<QWidget *>(QStringLiteral("FrmAnexo_I"));
        ASSERT_NE(f, nullptr);
        formularioVisivel = f->isVisible();
        if (auto *b = f->findChild<QPushButton *>(QStringLiteral("SpeedButton1")))
            botao = b->text();
        ocupado = ui.busyDepth;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        f->installEventFilter(&conta);
        g.sisadi.last().progresso(7, 10);
        f->removeEventFilter(&conta);
    };
    QTest::mouseClick(w->sisadi.SpeedButton8, Qt::LeftButton);
    ASSERT_EQ(g.sisadi.size(), 1);
    EXPECT_EQ(barraNaChamada, 0);
    EXPECT_TRUE(formularioVisivel);
    EXPECT_EQ(botao, QStringLiteral("Aguarde !!!"));
    EXPECT_EQ(ocupado, 1);
    EXPECT_GE(pinturas, 1);
    // Afterwards: the form is gone and the cursor is back.
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("FrmAnexo_I")), nullptr);
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_EQ(g.sisadi[0].arquivo, QStringLiteral("/s/SisAdi_LUMET.txt"));
    EXPECT_EQ(g.sisadi[0].elaborador, QStringLiteral("Ana"));
    EXPECT_EQ(g.sisadi[0].responsavel, QStringLiteral("Beto"));
    EXPECT_EQ(g.sisadi[0].planilha, QString());
    EXPECT_EQ(w->sisadi.ProgressBar2->value(), 7);
    EXPECT_EQ(w->sisadi.ProgressBar2->maximum(), 10);
    EXPECT_TRUE(ui.messages.isEmpty());

    g.durante = nullptr;
    QTest::mouseClick(w->sisadi.SpeedButton9, Qt::LeftButton);
    ASSERT_EQ(g.localizador.size(), 1);
    EXPECT_EQ(g.localizador[0].arquivoSisadi, QStringLiteral("/s/SisAdi_LUMET.txt"));

    w->BtnCadClick();
    EXPECT_EQ(g.siops, 1);
}

TEST(Sisadi, erroVaiDiretoAoTratador)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    w->SpeedButton7Click();
    g.durante = [] { throw VardelError(QStringLiteral("sem acesso")); };
    QTest::mouseClick(w->sisadi.SpeedButton8, Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1); // no message of the window's own
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("sem acesso")));
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("FrmAnexo_I")), nullptr);
    EXPECT_EQ(ui.busyDepth, 0);
}

// ---------------------------------------------------------------------------------------------
// Annexes

TEST(Anexos, semMesParaAsDuasLinhas)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    for (int linha : { 0, 1 }) {
        ui.messages.clear();
        clicaLinha(*w, linha);
        ASSERT_EQ(ui.messages.size(), 1) << linha;
        EXPECT_EQ(ui.messages[0].caption, QStringLiteral("Atenção"));
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("Escolha o Mês de Referência !"));
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    }
    EXPECT_TRUE(g.anexo.isEmpty());
}

TEST(Anexos, marcoDaOMes3EPlanilhaEmBrancoMantemAAnterior)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    bool aguardeVisivel = false;
    g.durante = [&] {
        const auto janelas = w->findChildren<TFrmAguarde *>();
        aguardeVisivel = janelas.size() == 1 && janelas[0]->isVisible();
    };

    w->cbMesRef->setCurrentIndex(2); // Março
    w->parametros.edPlanAD->setText(QStringLiteral("  /planilhas/adiantamentos.xls  "));
    clicaLinha(*w, 0);
    ASSERT_EQ(g.anexo.size(), 1);
    EXPECT_EQ(g.anexo[0].mes, 3); // the month's number, as the annex reads it
    EXPECT_EQ(g.anexo[0].planilha, QStringLiteral("/planilhas/adiantamentos.xls"));
    EXPECT_TRUE(g.anexo[0].limparPlanilha);
    EXPECT_TRUE(aguardeVisivel);
    EXPECT_TRUE(w->findChildren<TFrmAguarde *>().isEmpty()); // freed
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(w->anexos.ListView1->topLevelItem(0)->data(0, Qt::UserRole), QVariant(0));

    w->cbMesRef->setCurrentIndex(11);
    w->parametros.edPlanAD->setText(QStringLiteral("   "));
    w->parametros.rgLimpar->setItemIndex(1);
    clicaLinha(*w, 0);
    ASSERT_EQ(g.anexo.size(), 2);
    EXPECT_EQ(g.anexo[1].mes, 12);
    EXPECT_EQ(g.anexo[1].planilha, QStringLiteral("/planilhas/adiantamentos.xls"));
    EXPECT_FALSE(g.anexo[1].limparPlanilha);

    // A later SISADI run gets what the annex command last set.
    w->SpeedButton8Click();
    ASSERT_EQ(g.sisadi.size(), 1);
    EXPECT_EQ(g.sisadi[0].planilha, QStringLiteral("/planilhas/adiantamentos.xls"));
    EXPECT_FALSE(g.sisadi[0].limparPlanilha);
}

TEST(Anexos, linhaDoisMostraAMensagem)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    w->cbMesRef->setCurrentIndex(0);
    EXPECT_FALSE(w->anexos.ListView1->topLevelItem(1)->data(0, Qt::UserRole).isValid());
    clicaLinha(*w, 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
        QStringLiteral("Imprima pelo módulo contas no menu \"Relatórios\" - \"Balancete Finaceiro\"!"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(g.anexo.isEmpty());
    EXPECT_EQ(w->anexos.ListView1->topLevelItem(1)->data(0, Qt::UserRole), QVariant(0));
}

TEST(Anexos, erroLiberaAJanelaDeEspera)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Gravador g;
    auto w = abre();
    w->cbMesRef->setCurrentIndex(5);
    g.durante = [] { throw VardelError(QStringLiteral("planilha travada")); };
    clicaLinha(*w, 0);
    EXPECT_TRUE(w->findChildren<TFrmAguarde *>().isEmpty());
    EXPECT_EQ(ui.busyDepth, 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("planilha travada")));
    EXPECT_EQ(w->anexos.ListView1->topLevelItem(0)->data(0, Qt::UserRole), QVariant(0));
}

// ---------------------------------------------------------------------------------------------
// Pickers and the download link

TEST(Seletores, canceladoNaoMudaNada)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    auto w = abre();
    const QString planilha = w->parametros.edPlanAD->text(), sisocp = w->sisocp.edDirSISOCP->text(),
                  sisadi = w->sisadi.edDirSisadi->text(), siops = w->siops.Edit1->text();
    ui.fileAnswers.push_back(std::nullopt);
    ui.folderAnswers = { std::nullopt, std::nullopt, std::nullopt };
    w->BtnCamClick();
    w->sbClick();
    w->BtnCamSISADIClick();
    w->BtnAbreClick();
    EXPECT_EQ(w->parametros.edPlanAD->text(), planilha);
    EXPECT_EQ(w->sisocp.edDirSISOCP->text(), sisocp);
    EXPECT_EQ(w->sisadi.edDirSisadi->text(), sisadi);
    EXPECT_EQ(w->siops.Edit1->text(), siops);
    const QString titulo = QStringLiteral("Selecione a Pasta onde os Arquivos Serão Gerados");
    EXPECT_EQ(ui.dialogs,
        (QStringList { QStringLiteral("open:Selecionar Planilha"), QStringLiteral("folder:") + titulo,
            QStringLiteral("folder:") + titulo, QStringLiteral("folder:") + titulo }));
}

TEST(Seletores, confirmadoPreencheOsCampos)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    auto w = abre();
    ui.fileAnswers.push_back(QStringLiteral("/p/planilha.xls"));
    ui.folderAnswers = { QStringLiteral("/s/ocp"), QStringLiteral("/s/adi"), QStringLiteral("/s/siops") };
    w->BtnCamClick();
    w->sbClick();
    w->BtnCamSISADIClick();
    w->BtnAbreClick();
    EXPECT_EQ(w->parametros.edPlanAD->text(), QStringLiteral("/p/planilha.xls"));
    EXPECT_EQ(w->sisocp.edDirSISOCP->text(), QStringLiteral("/s/ocp/Imp_LUMET.txt"));
    EXPECT_EQ(w->sisadi.edDirSisadi->text(), QStringLiteral("/s/adi/SisAdi_LUMET.txt"));
    EXPECT_EQ(w->siops.Edit1->text(), QStringLiteral("/s/siops/"));
}

class Navegador : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> abertos;
public slots:
    void abre(const QUrl &url) { abertos << url; }
};

TEST(Download, enderecoDaInstalacaoOuPadrao)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    Navegador nav;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &nav, "abre");
    auto w = abre();
    w->SpeedButton2Click();
    QTest::mouseClick(w->parametros.Label5, Qt::LeftButton);
    Chaves chaves = inst.chavesPadrao();
    chaves.append({ QStringLiteral("Endereco_Planilha_Adiantamentos"),
        QStringLiteral("https://exemplo.org/adiantamentos(origem).zip") });
    inst.escreveIni(chaves);
    w->Label5Click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(nav.abertos.size(), 2);
    EXPECT_EQ(nav.abertos[0], QUrl(QString::fromLatin1(kEnderecoPlanilhaPadrao)));
    EXPECT_TRUE(nav.abertos[0].path().endsWith(QStringLiteral("adiantamentos(origem).zip")));
    EXPECT_EQ(nav.abertos[1], QUrl(QStringLiteral("https://exemplo.org/adiantamentos(origem).zip")));
}

TEST(Download, sublinhadoAoPassarOMouse)
{
    InstalacaoComBase inst;
    ScopedScriptedInterface ui;
    auto w = abre();
    w->SpeedButton2Click();
    QTest::mouseMove(w->parametros.Label5);
    QMouseEvent sobreRotulo(
        QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->parametros.Label5, &sobreRotulo);
    EXPECT_TRUE(w->parametros.Label5->font().underline());
    QMouseEvent sobrePainel(
        QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->parametros.Panel2, &sobrePainel);
    EXPECT_FALSE(w->parametros.Label5->font().underline());
}

} // namespace

#include "PrincipalSP_test.moc"
