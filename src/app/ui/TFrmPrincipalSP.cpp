// The main window itself: its creation steps, the wiring of its controls to the commands,
// show and close, keys and mouse, and the navigation between pages. The pages are built in
// PaginasPrincipal.cpp, the saved settings live in ParametrosPrincipal.cpp and the commands
// in ComandosPrincipal.cpp.

#include "app/ui/TFrmPrincipalSP.h"

#include "app/ui/ComandosExportacao.h"
#include "app/ui/TBarraLateral.h"
#include "app/ui/TDMImg.h"
#include "environment/base/Errors.h"
#include "environment/base/UserInterface.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "environment/modulodados/EstadoModuloDados.h"
#include "environment/texto/Regional.h"
#include "errors/AppException.h"
#include "exports/TFrmAnexo_I.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace vardel
{

std::array<QString, 13> NomeMes;
QString DiretorioServidor;

namespace
{

TFrmPrincipalSP *g_principal = nullptr;

const QString kSecaoLumet = QStringLiteral("LUMET");

// Date and time as the regional settings write them; the time is left out at midnight.
QString dataHora(const QDateTime &momento)
{
    QString texto = formataDataRegional(momento.date());
    if (momento.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + QLocale().toString(momento.time(), QStringLiteral("HH:mm:ss"));
    return texto;
}

} // namespace

TFrmPrincipalSP *FrmPrincipalSP()
{
    return g_principal;
}

TFrmPrincipalSP::TFrmPrincipalSP(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipalSP"));
    g_principal = this;
    preparaConexaoPrincipal(Conexao);
    qrCliente = std::make_unique<Query>(Conexao, QStringLiteral("select * from cadcli"));
    montaTela();
    ligaComandos();

    // 1. Caption, with the date as the regional settings write it (before step 2).
    setWindowTitle(QStringLiteral("Vardel"));
    QFileInfo exe(findFileIgnoringCase(diretorioPrograma(), QStringLiteral("vardel8.exe")));
    // The Linux program's file is "vardel", in the same installation folder (/opt/lumet).
    if (!exe.isFile())
        exe = QFileInfo(diretorioPrograma() + QStringLiteral("vardel"));
    if (exe.isFile()) {
        setWindowTitle(QStringLiteral("LUMET 8.0 - MODULO VARDEL - Atualizado dia ")
            + dataHora(exe.lastModified()) + QStringLiteral(" - Vrs. ") + QStringLiteral(VARDEL_VERSAO));
    }
    // 2. The program's short date is day/month/four-digit year whatever the locale: every
    //    date written with formataData (reports, the workbook, the entity record) has it.

    // 3. Installation file of the program's folder. One that does not serve (a folder, an
    //    empty file, not text, without its section) is named, not read as defaults.
    const IniFile lumet(findFileIgnoringCase(diretorioPrograma(), QStringLiteral("Lumet.ini")));
    const auto encerra = [this](const QString &texto) {
        userInterface().messageBox(QString::fromLatin1(kTituloErroBase), texto, MsgIcon::Error);
        userInterface().requestTermination();
        close();
    };
    if (const QString defeito = mensagemArquivoInstalacao(lumet.fileName()); !defeito.isEmpty()) {
        encerra(defeito);
        return;
    }
    m_ano = lumet.readString(kSecaoLumet, QStringLiteral("ano")).left(4);
    DiretorioServidor = lumet.readString(kSecaoLumet, QStringLiteral("Diretorio_Servidor"));

    // 4. The year's database: without a file there, the suite's message; a file that does not
    //    open says why.
    //    Its probe is the one the connection's before-connect would make: the connection
    //    (step 7) takes its attachment over instead of probing the same database again.
    const QString base = QStringLiteral("LUMET") + m_ano + QStringLiteral(".FDB");
    Connection sonda;
    if (const FalhaAbertura falha = sondaBaseDados(base, QStringLiteral("D"), sonda); !falha.abriu()) {
        encerra(falha.motivo() == FalhaAbertura::Ausente
                ? QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.")
                : mensagemFalhaAbertura(falha));
        return;
    }

    // 5. Month names.
    for (size_t i = 0; i < NomeMes.size(); ++i)
        NomeMes[i] = QString::fromUtf8(kNomesMes[i]);

    // 6. Status bar.
    m_paineis[1]->setText(QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    m_paineis[0]->setText(m_ano);

    m_criado = true;

    // 7. Connection. A failure is reported by the application's handler and creation goes on.
    preparaConexaoPrincipal(Conexao, &sonda);
    try {
        Conexao.open();
    } catch (const std::exception &e) {
        TrataExcecao(e);
    }
    preparaConexaoPrincipal(Conexao); // the probe ends with this constructor
}

TFrmPrincipalSP::~TFrmPrincipalSP()
{
    qrCliente.reset();
    if (g_principal == this)
        g_principal = nullptr;
}

QWidget *TFrmPrincipalSP::paginaAtual() const
{
    return PageControl1->currentWidget();
}

QString TFrmPrincipalSP::textoPainel(int painel) const
{
    return painel >= 0 && painel < 3 ? m_paineis[painel]->text() : QString();
}

// ---------------------------------------------------------------------------------------------
// Wiring

void TFrmPrincipalSP::ligaComandos()
{
    // Side bar.
    connect(SpeedButton5, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton5Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton4Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton7Click);
    connect(SpeedButton11, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton11Click);
    connect(spfechar, &QToolButton::clicked, this, &TFrmPrincipalSP::spfecharClick);
    // Parâmetros: the spreadsheet picker and the download link (mouse events, eventFilter).
    connect(parametros.BtnCam, &QToolButton::clicked, this, &TFrmPrincipalSP::BtnCamClick);
    parametros.Label5->installEventFilter(this);
    parametros.Panel2->installEventFilter(this);
    // SISOCP.
    connect(sisocp.sb, &QToolButton::clicked, this, &TFrmPrincipalSP::sbClick);
    connect(sisocp.SpeedButton6, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton6Click);
    connect(sisocp.BtnVerificaOrdem, &QToolButton::clicked, this, &TFrmPrincipalSP::BtnVerificaOrdemClick);
    // Anexos: the click on a row (eventFilter).
    anexos.ListView1->viewport()->installEventFilter(this);
    // SISADI.
    connect(sisadi.BtnCamSISADI, &QToolButton::clicked, this, &TFrmPrincipalSP::BtnCamSISADIClick);
    connect(sisadi.SpeedButton8, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton8Click);
    connect(sisadi.SpeedButton9, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton9Click);
    // SIOPS.
    connect(siops.BtnAbre, &QToolButton::clicked, this, &TFrmPrincipalSP::BtnAbreClick);
    connect(siops.SpeedButton10, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton6Click);
    connect(siops.BtnCad, &QPushButton::clicked, this, &TFrmPrincipalSP::BtnCadClick);
}

// ---------------------------------------------------------------------------------------------
// Show and close

void TFrmPrincipalSP::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_mostrado || !m_criado)
        return;
    m_mostrado = true;
    aplicaImagens();
    carregaParametros();
    SpeedButton4->click();
}

void TFrmPrincipalSP::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // Minimising is not hiding: the show steps run again only after a real hide.
    if (!event->spontaneous() && !isMinimized())
        m_mostrado = false;
}

void TFrmPrincipalSP::closeEvent(QCloseEvent *event)
{
    // A window whose creation was abandoned has no entity to save for.
    if (m_criado)
        salvaParametros();
    event->accept();
}

void TFrmPrincipalSP::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window only while the window itself holds the focus: a control that
    // has it (an edit, a list) keeps the key even when it does nothing with it.
    if (event->key() == Qt::Key_Escape) {
        QWidget *foco = focusWidget();
        if (foco == nullptr || foco == this) {
            close();
            return;
        }
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TFrmPrincipalSP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parametros.Label5) {
        if (event->type() == QEvent::MouseMove) {
            QFont f = parametros.Label5->font();
            f.setUnderline(true);
            parametros.Label5->setFont(f);
            return true; // not passed on to the panel below, which would clear it again
        } else if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            Label5Click();
            return true;
        }
    } else if (watched == parametros.Panel2 && event->type() == QEvent::MouseMove) {
        QFont f = parametros.Label5->font();
        f.setUnderline(false);
        f.setItalic(false);
        f.setStrikeOut(false);
        parametros.Label5->setFont(f);
    } else if (watched == anexos.ListView1->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The list's own handling selects the row first; the command then reads it.
        const bool r = QMainWindow::eventFilter(watched, event);
        ListView1Click();
        return r;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TFrmPrincipalSP::mostraPagina(QWidget *pagina, QToolButton *botao)
{
    PageControl1->setCurrentWidget(pagina);
    for (QToolButton *b : { SpeedButton5, SpeedButton2, SpeedButton4, SpeedButton7, SpeedButton11 })
        b->setChecked(b == botao);
    grpMesReferencia->setVisible(pagina != tsSISOCP && pagina != tsSIOPS);
}

void TFrmPrincipalSP::spfecharClick()
{
    close();
}

void TFrmPrincipalSP::SpeedButton5Click()
{
    mostraPagina(tsSISOCP, SpeedButton5);
    repaint();
}

void TFrmPrincipalSP::SpeedButton2Click()
{
    mostraPagina(tsParametros, SpeedButton2);
}

void TFrmPrincipalSP::SpeedButton4Click()
{
    mostraPagina(tsAnexos, SpeedButton4);
}

void TFrmPrincipalSP::SpeedButton7Click()
{
    mostraPagina(tsSISADI, SpeedButton7);
}

void TFrmPrincipalSP::SpeedButton11Click()
{
    mostraPagina(tsSIOPS, SpeedButton11);
}

void TFrmPrincipalSP::BtnCadClick()
{
    comandosExportacao().dadosCadastraisSiops(contexto());
}

} // namespace vardel
