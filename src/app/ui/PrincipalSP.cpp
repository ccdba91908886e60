/*
 * Runs the main window from construction to close. The constructor builds the controls, reads the
 * year and the server folder from Lumet.ini, checks that the year's database exists and connects
 * to it. The first show loads the saved settings and opens the annexes page, and closing writes
 * them back; both depend on m_criado, which is set only after the database check. Menu clicks
 * switch pages, while the export commands copy the controls into a parameter structure and pass it
 * to comandosExportacao(), reporting through a progress callback.
 */
#include "app/ui/PrincipalSP.h"

#include "app/ui/Aguarde.h"
#include "app/ui/BarraLateral.h"
#include "app/ui/ComandosExportacao.h"
#include "app/ui/Controles.h"
#include "app/ui/UImg.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/Conexao.h"
#include "environment/base/Errors.h"
#include "environment/instalacao/IniFile.h"
#include "environment/texto/Regional.h"
#include "environment/base/UserInterface.h"
#include "errors/uAppException.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace vardel {

// Indexed by month number: entry 0 is empty and entry 3 is "Março". The constructor fills it after
// the database check, so the names are blank until then.
std::array<QString, 13> NomeMes;
// Read from Lumet.ini by the constructor. File names are appended to it with nothing in between,
// so the value must end with a separator.
QString DiretorioServidor;

namespace {

// The window most recently constructed, or null. The constructor sets it and the destructor clears
// it; it does not own the window.
TFrmPrincipalSP *g_principal = nullptr;

// Section of Lumet.ini that holds the year, the server folder and the address of the spreadsheet.
const QString kSecaoLumet = QStringLiteral("LUMET");
const QString kAtencao = QStringLiteral("Atenção");
const QString kTituloPastas = QStringLiteral("Selecione a Pasta onde os Arquivos Serão Gerados");

// Saved settings, in the order they are written.
const QString kCaminhoPlanilha = QStringLiteral("Caminho_Planilha");
// These names are part of the saved file: after renaming one, the value stored under the old name
// would no longer be found and the control would keep its initial state.
const QString kLimparPlanilha = QStringLiteral("Limpar_Planilha");
const QString kSisocpDiretorio = QStringLiteral("SISOCP_Diretorio");
const QString kSisadiDiretorio = QStringLiteral("SISADI_Diretorio");
const QString kSisadiElaborador = QStringLiteral("SISADI_Elaborador");
const QString kSisadiResponsavel = QStringLiteral("SISADI_Responsavel");

// Counted from 0, unlike NomeMes: kMeses[0] is "Janeiro", which the constructor copies to
// NomeMes[1]. The bytes are UTF-8, hence the fromUtf8 wherever an entry is used.
const char *const kMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// The rules find their widgets by object name (#Barra, #cartao, #GA1) and by dynamic properties
// such as acao="true". Those names are set in the helpers and page methods below, and changing one
// on one side only makes the styling vanish without an error.
const char *const kEstilo = R"(
QMainWindow { background: #EEF2F6; }
#Barra { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1F3B57, stop:1 #16293D); }
#Barra QFrame[grupoBarra="true"] { background: rgba(255,255,255,0.06); border: 1px solid rgba(255,255,255,0.10); border-radius: 6px; }
#Barra QToolButton#cabecalho { color: white; font-weight: bold; background: rgba(255,255,255,0.10); border: none;
    border-top-left-radius: 6px; border-top-right-radius: 6px; padding: 7px 8px; text-align: left; }
#Barra QToolButton#cabecalho:hover { background: rgba(255,255,255,0.18); }
#Barra QToolButton[itemBarra="true"] { color: #E8EEF4; border: none; border-radius: 4px; padding: 4px 8px; text-align: left; }
#Barra QToolButton[itemBarra="true"]:hover { background: rgba(255,255,255,0.14); }
#Barra QToolButton[itemBarra="true"]:checked { background: #2E86AB; color: white; font-weight: bold; }
#Barra QComboBox { padding: 4px 6px; }
QLabel#titulo { color: white; font-size: 13pt; font-weight: bold; padding: 12px 10px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1F4E79, stop:1 #2E86AB); }
QFrame#cartao { background: white; border: 1px solid #D5DDE5; border-radius: 6px; }
QFrame#cartao QLabel { background: transparent; }
QLabel[legenda="true"] { color: #34495E; font-weight: bold; }
QLabel[dica="true"] { color: #6B7B8C; }
QToolButton[acao="true"] { background: #2E7D32; color: white; font-weight: bold; border: none; border-radius: 4px;
    padding: 7px 16px; }
QToolButton[acao="true"]:hover { background: #388E3C; }
QToolButton[acao="true"]:pressed { background: #1B5E20; }
QToolButton[acao="true"]:disabled { background: #9E9E9E; }
QToolButton[secundaria="true"] { background: #ECEFF1; color: #1F3B57; border: 1px solid #B0BEC5; border-radius: 4px;
    padding: 7px 14px; }
QToolButton[secundaria="true"]:hover { background: #E1E7EB; }
QPushButton#BtnCad { background: #ECEFF1; color: #1F3B57; border: 1px solid #B0BEC5; border-radius: 4px;
    padding: 7px 14px; }
QPushButton#BtnCad:hover { background: #E1E7EB; }
QProgressBar { border: 1px solid #C9D3DD; border-radius: 5px; background: #F1F4F7; }
QProgressBar::chunk { background: #2E86AB; border-radius: 4px; }
QGroupBox { font-weight: bold; color: #34495E; border: 1px solid #D5DDE5; border-radius: 5px; margin-top: 10px;
    padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }
QGroupBox QRadioButton { font-weight: normal; color: black; }
QFrame#GA1 { background: #FFF8E1; border: 1px solid #E0B44C; border-radius: 4px; }
QFrame#GA1 QLabel { color: #8A5A00; font-weight: bold; }
QLabel#Label5 { color: #1565C0; }
QStatusBar { background: #DDE4EB; }
QStatusBar QLabel { color: #2C3E50; padding: 2px 8px; }
)";

// VardelError carries its own text, which is preferred. For other exceptions the bytes of what()
// are read as UTF-8.
QString mensagemDe(const std::exception &e)
{
    if (const auto *v = dynamic_cast<const VardelError *>(&e))
        return v->message();
    return QString::fromUtf8(e.what());
}

// Date and time as the regional settings write them; the time is left out at midnight.
QString dataHora(const QDateTime &momento)
{
    // A file changed at 14:05:09 gives the date followed by " 14:05:09"; at exactly 00:00:00 only
    // the date is returned.
    QString texto = formataData(momento.date());
    if (momento.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + QLocale().toString(momento.time(), QStringLiteral("HH:mm:ss"));
    return texto;
}

// The folder part of a path: everything up to and including the last separator.
QString pastaDe(const QString &arquivo)
{
    // Takes the later of the two kinds of separator, so mixed paths work. In "c:\SisOcp\a.txt" the
    // last one is at index 9, and left(10) gives "c:\SisOcp\". Without a separator both searches
    // give -1, and left(0) is empty.
    const qsizetype barra = qMax(arquivo.lastIndexOf(QLatin1Char('\\')), arquivo.lastIndexOf(QLatin1Char('/')));
    return arquivo.left(barra + 1);
}

// Sets the property that the rule QLabel[legenda="true"] of kEstilo looks for, which makes the
// caption bold and dark.
QLabel *legenda(const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setProperty("legenda", true);
    return l;
}

// The name ties the frame to the white, rounded box of kEstilo and also to the rule that makes
// labels inside it transparent.
QFrame *cartao(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("cartao"));
    return f;
}

// With principal true the button is painted by the green "acao" rules, otherwise by the grey
// "secundaria" rules. The object name stays free to identify the control.
QToolButton *botaoAcao(const QString &nome, const QString &texto, const QString &icone, QWidget *parent,
                       bool principal = true)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setText(texto);
    b->setIcon(iconeVardel(icone));
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setProperty(principal ? "acao" : "secundaria", true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumWidth(170);
    return b;
}

// The iconeVardel picture set here is what the user sees if the image module never exists;
// otherwise aplicaImagens changes it on first show.
QToolButton *botaoPasta(const QString &nome, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setIcon(iconeVardel(QStringLiteral("pasta")));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(QStringLiteral("Procurar..."));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(30, 28);
    return b;
}

// The text is the box's starting value. For the settings it also acts as the fallback, since
// carregaParametros does not overwrite it with an empty value.
QLineEdit *campo(const QString &nome, const QString &texto, QWidget *parent)
{
    auto *e = new QLineEdit(texto, parent);
    e->setObjectName(nome);
    e->setMinimumHeight(28);
    return e;
}

// A text box with its folder button on the right.
QWidget *comBotao(QLineEdit *edit, QToolButton *botao, QWidget *parent)
{
    auto *w = new QWidget(parent);
    // The layout makes the wrapper the new parent of both controls, whatever parent they were
    // created with, so they are shown, hidden and destroyed together with it.
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(edit, 1);
    l->addWidget(botao);
    return w;
}

// The range of 0 to 100 is only the state at rest: progressoDe replaces the maximum with the one
// each export reports.
QProgressBar *barra(const QString &nome, QWidget *parent)
{
    auto *p = new QProgressBar(parent);
    p->setObjectName(nome);
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);
    p->setFixedHeight(14);
    return p;
}

// Wraps the bar in a callback that an export can call without knowing the widget. QPointer turns
// null when the bar is destroyed, so a late call then does nothing.
Progresso progressoDe(QProgressBar *bar)
{
    QPointer<QProgressBar> p(bar);
    return [p](int posicao, int maximo) {
        if (!p)
            return;
        // The maximum goes first because QProgressBar ignores values outside its range: on a bar
        // of 0 to 100, a report of 150 out of 300 would be lost if the value were set before. A
        // negative maximum becomes 0, and with a minimum of 0 Qt then shows the busy indicator.
        p->setMaximum(qMax(0, maximo));
        p->setValue(posicao);
        // repaint() draws at once, whereas update() would wait for the event loop, which does not
        // run while an export occupies this thread.
        p->repaint();
    };
}

}  // namespace

// Returns whether the folder exists at the end. With criar false it only looks; with criar true it
// also makes the missing parent folders.
bool VerificaDiretorio(const QString &pasta, bool criar)
{
    if (QFileInfo(pasta).isDir())
        return true;
    if (!criar)
        return false;
    // Creation is limited to absolute paths. Where the system's separator is "/", a backslash is
    // an ordinary character in a name, so a Windows path would produce one oddly named folder
    // instead of a tree; such paths are refused. An empty path is refused as well.
    const bool caminhoLocal = !pasta.isEmpty() && QDir::isAbsolutePath(pasta) &&
                              (QDir::separator() == QLatin1Char('\\') || !pasta.contains(QLatin1Char('\\')));
    return caminhoLocal && QDir().mkpath(pasta);
}

// Null before the first window is constructed and after the current one is destroyed, so callers
// must test it.
TFrmPrincipalSP *FrmPrincipalSP()
{
    return g_principal;
}

// The numbered steps depend on their order: the controls exist before a panel is filled, and the
// year is read before the database name is formed. A missing database ends the construction
// halfway, with m_criado still false.
TFrmPrincipalSP::TFrmPrincipalSP(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipalSP"));
    // Set before the other steps, so that code called during construction can already find the
    // window through FrmPrincipalSP().
    g_principal = this;
    preparaConexaoPrincipal(Conexao);
    // Only prepares the statement. cgcCliente opens and closes it each time the CGC is needed.
    qrCliente = std::make_unique<Query>(Conexao, QStringLiteral("select * from cadcli"));
    montaTela();

    // 1. Caption.
    setWindowTitle(QStringLiteral("Vardel"));
    QFileInfo exe(findFileIgnoringCase(diretorioPrograma(), QStringLiteral("vardel8.exe")));
    // The Linux program's file is "vardel", in the same installation folder (/opt/lumet).
    if (!exe.isFile())
        exe = QFileInfo(diretorioPrograma() + QStringLiteral("vardel"));
    // If neither program file is found, the caption stays "Vardel". Otherwise it shows the file's
    // modification date, so copying a new program into place changes the caption by itself.
    if (exe.isFile()) {
        setWindowTitle(QStringLiteral("LUMET 8.0 - MODULO VARDEL - Atualizado dia ") + dataHora(exe.lastModified()) +
                       QStringLiteral(" - Vrs. ") + QStringLiteral(VARDEL_VERSAO));
    }
    // 2. The program's dates are written day/month/four-digit year: formataData already
    //    gives four digits; the order of day and month follows the regional settings.

    // 3. Installation file of the program's folder.
    const IniFile lumet(findFileIgnoringCase(diretorioPrograma(), QStringLiteral("Lumet.ini")));
    // Only the first four characters count: "2024-A" gives "2024", and the database looked for is
    // then LUMET2024.FDB.
    m_ano = lumet.readString(kSecaoLumet, QStringLiteral("ano")).left(4);
    DiretorioServidor = lumet.readString(kSecaoLumet, QStringLiteral("Diretorio_Servidor"));

    // 4. The year's database.
    const QString base = QStringLiteral("LUMET") + m_ano + QStringLiteral(".FDB");
    // Stops here when the year's file is missing. The early return skips the month names and the
    // status texts and leaves m_criado false, so showEvent does not load settings and closeEvent
    // does not save any.
    if (!ExisteBaseDados(base, QStringLiteral("D"))) {
        userInterface().messageBox(QString::fromLatin1(kTituloErroBase),
                                   QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."),
                                   MsgIcon::Error);
        userInterface().requestTermination();
        close();
        return;
    }

    // 5. Month names.
    NomeMes[0].clear();
    // Shifts the table by one: i = 0 puts "Janeiro" at index 1, and i = 11 puts "Dezembro" at
    // index 12.
    for (int i = 0; i < 12; ++i)
        NomeMes[i + 1] = QString::fromUtf8(kMeses[i]);

    // 6. Status bar.
    m_paineis[1]->setText(QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    m_paineis[0]->setText(m_ano);

    // Set before connecting, so a failed connection still counts as a created window and the show
    // and close steps remain active.
    m_criado = true;

    // 7. Connection. A failure is reported by the application's handler and creation goes on.
    try {
        Conexao.open();
    } catch (const std::exception &e) {
        // The exception ends here after being reported, because one leaving the constructor would
        // destroy the half-built window.
        TrataExcecao(e);
    }
}

TFrmPrincipalSP::~TFrmPrincipalSP()
{
    // The query was built on Conexao, so it is released here, while the connection certainly still
    // exists, and does not depend on the order in which the members are declared.
    qrCliente.reset();
    // If another window has been constructed since, the pointer belongs to that one and must be
    // left alone.
    if (g_principal == this)
        g_principal = nullptr;
}

QWidget *TFrmPrincipalSP::paginaAtual() const
{
    return PageControl1->currentWidget();
}

QString TFrmPrincipalSP::textoPainel(int painel) const
{
    // A panel number outside 0 to 2 gives an empty text instead of reading beyond the array.
    return painel >= 0 && painel < 3 ? m_paineis[painel]->text() : QString();
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TFrmPrincipalSP::montaTela()
{
    // A style sheet set on the window applies to all its descendants, so controls created later in
    // this method are covered too.
    setStyleSheet(QString::fromUtf8(kEstilo));
    setWindowIcon(iconeVardel(QStringLiteral("anexo")));
    resize(1100, 700);
    setMinimumSize(900, 560);

    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    // Side bar.
    Barra = new TBarraLateral(central);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setFixedWidth(230);
    Barra->setExclusivo(true);

    grpMesReferencia = Barra->adicionaGrupo(QStringLiteral(" Mês de Referência "), QStringLiteral("grpMesReferencia"));
    cbMesRef = new QComboBox(grpMesReferencia->corpo());
    cbMesRef->setObjectName(QStringLiteral("cbMesRef"));
    cbMesRef->setEditable(false);
    cbMesRef->setMaxVisibleItems(12);
    // Produces "01 - Janeiro" to "12 - Dezembro". ListView1Click relies on this order, taking
    // currentIndex() + 1 as the month number.
    for (int i = 0; i < 12; ++i)
        cbMesRef->addItem(QStringLiteral("%1 - %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(kMeses[i])));
    // Undoes the automatic selection of the first item. ListView1Click treats a negative index as
    // "no month chosen" and refuses to run.
    cbMesRef->setCurrentIndex(-1);
    cbMesRef->setPlaceholderText(QStringLiteral("Escolha o mês"));
    grpMesReferencia->layoutCorpo()->addWidget(cbMesRef);
    grpMesReferencia->setAberto(false);

    grpMenu = Barra->adicionaGrupo(QStringLiteral("Menu"), QStringLiteral("grpMenu"));
    QWidget *menu = grpMenu->corpo();
    SpeedButton5 = TBarraLateral::criaItem(QStringLiteral("SisOCP"), iconeVardel(QStringLiteral("sisocp"), true),
                                           QStringLiteral("SpeedButton5"), menu);
    SpeedButton2 = TBarraLateral::criaItem(QStringLiteral("Parâmetros"), iconeVardel(QStringLiteral("parametros"), true),
                                           QStringLiteral("SpeedButton2"), menu);
    SpeedButton4 = TBarraLateral::criaItem(QStringLiteral("Anexos"), iconeVardel(QStringLiteral("anexo"), true),
                                           QStringLiteral("SpeedButton4"), menu);
    SpeedButton7 = TBarraLateral::criaItem(QStringLiteral("SisADI"), iconeVardel(QStringLiteral("sisadi"), true),
                                           QStringLiteral("SpeedButton7"), menu);
    SpeedButton11 = TBarraLateral::criaItem(QStringLiteral("SIOPS"), iconeVardel(QStringLiteral("siops"), true),
                                            QStringLiteral("SpeedButton11"), menu);
    spfechar = TBarraLateral::criaItem(QStringLiteral("Sair"), iconeVardel(QStringLiteral("sair"), true),
                                       QStringLiteral("spfechar"), menu);
    // Checkable because mostraPagina marks the button of the current page. "Sair" is added
    // separately and never stays pressed.
    for (QToolButton *b : {SpeedButton5, SpeedButton2, SpeedButton4, SpeedButton7, SpeedButton11}) {
        b->setCheckable(true);
        grpMenu->layoutCorpo()->addWidget(b);
    }
    auto *linha = new QFrame(menu);
    linha->setFixedHeight(1);
    linha->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.15);"));
    grpMenu->layoutCorpo()->addSpacing(4);
    grpMenu->layoutCorpo()->addWidget(linha);
    grpMenu->layoutCorpo()->addSpacing(4);
    grpMenu->layoutCorpo()->addWidget(spfechar);
    grpMenu->setAberto(true);
    // Hides the entry of the SIOPS page, which is built all the same. Being disabled as well, the
    // button ignores click(), so its slot does not run from there.
    SpeedButton11->setVisible(false);
    SpeedButton11->setEnabled(false);

    // The page methods connect their own buttons; only the menu is wired here, since it belongs to
    // no page.
    connect(SpeedButton5, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton5Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton4Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton7Click);
    connect(SpeedButton11, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton11Click);
    connect(spfechar, &QToolButton::clicked, this, &TFrmPrincipalSP::spfecharClick);

    // Pages.
    PageControl1 = new QStackedWidget(central);
    // The stack must exist before the five calls that follow, because criaPagina uses it as
    // parent. SISOCP is added first and is therefore current until showEvent clicks the annexes
    // button.
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    criaPaginaSisocp();
    criaPaginaParametros();
    criaPaginaAnexos();
    criaPaginaSisadi();
    criaPaginaSiops();

    layout->addWidget(Barra);
    layout->addWidget(PageControl1, 1);

    // Status bar: year, long date, credit.
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // Shares of the width: the year panel gets one part in seven, the date and the credit three
    // each.
    const int larguras[3] = {1, 3, 3};
    // The constructor fills panels 0 and 1 after the database check. If that check fails they stay
    // blank and only the credit can be read.
    for (int i = 0; i < 3; ++i) {
        m_paineis[i] = new QLabel(status);
        m_paineis[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        m_paineis[i]->setAlignment(Qt::AlignCenter);
        status->addWidget(m_paineis[i], larguras[i]);
    }
    m_paineis[2]->setText(QStringLiteral("LUMET Sistemas - Contabilidade Pública Municipal"));
    setStatusBar(status);
}

// Makes a page with a title strip on top and an empty body below, adds it to the stack and returns
// the body. The caller finds the page again as the body's parent.
QWidget *TFrmPrincipalSP::criaPagina(const QString &nome, const QString &titulo, const QString &icone)
{
    auto *pagina = new QWidget(PageControl1);
    pagina->setObjectName(nome);
    auto *layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *faixa = new QWidget(pagina);
    faixa->setObjectName(QStringLiteral("faixaTitulo"));
    auto *lf = new QHBoxLayout(faixa);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->setSpacing(0);
    auto *rotulo = new QLabel(titulo, faixa);
    rotulo->setObjectName(QStringLiteral("titulo"));
    Q_UNUSED(icone);
    lf->addWidget(rotulo, 1);
    layout->addWidget(faixa);

    auto *corpo = new QWidget(pagina);
    corpo->setObjectName(QStringLiteral("corpo"));
    // The callers cast this layout to QVBoxLayout without a check, so its type cannot change here
    // alone.
    auto *lc = new QVBoxLayout(corpo);
    lc->setContentsMargins(24, 20, 24, 20);
    lc->setSpacing(16);
    layout->addWidget(corpo, 1);

    PageControl1->addWidget(pagina);
    return corpo;
}

void TFrmPrincipalSP::criaPaginaParametros()
{
    QWidget *corpo = criaPagina(QStringLiteral("tsParametros"), QStringLiteral("  Parâmetros"),
                                QStringLiteral("parametros"));
    // mostraPagina passes this pointer to setCurrentWidget, which accepts only widgets held by the
    // stack; the body would not do.
    tsParametros = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    QFrame *c = cartao(corpo);
    auto *g = new QGridLayout(c);
    g->setContentsMargins(18, 16, 18, 18);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(10);
    g->addWidget(legenda(QStringLiteral("Planilha de Adiantamentos:"), c), 0, 0, 1, 2);
    edPlanAD = campo(QStringLiteral("edPlanAD"), QString(), c);
    edPlanAD->setPlaceholderText(QStringLiteral("Caminho da planilha do Excel do Tribunal"));
    BtnCam = botaoPasta(QStringLiteral("BtnCam"), c);
    g->addWidget(comBotao(edPlanAD, BtnCam, c), 1, 0, 1, 2);

    rgLimpar = new TRadioGroup(QStringLiteral(" Opção de Exportação: "),
                               {QStringLiteral("Limpar Planilha"), QStringLiteral("Acumulativa")}, 2, c);
    rgLimpar->setObjectName(QStringLiteral("rgLimpar"));
    // Starts on "Limpar Planilha". ListView1Click reads index 0 as "clear the sheet first", and
    // the same index is what salvaParametros writes, so the order of the two items is fixed.
    rgLimpar->setItemIndex(0);
    g->addWidget(rgLimpar, 2, 0, 1, 2);
    lc->addWidget(c);

    // Download of the court's spreadsheet template.
    Panel2 = new QFrame(corpo);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // Tracking makes move events arrive without a pressed button. eventFilter needs them from both
    // widgets: from the label to underline it and from the panel to remove the underline.
    Panel2->setMouseTracking(true);
    auto *lp = new QHBoxLayout(Panel2);
    lp->setContentsMargins(4, 0, 4, 0);
    lp->setSpacing(4);
    auto *icone = new QLabel(Panel2);
    icone->setPixmap(iconeVardel(QStringLiteral("gerar")).pixmap(20, 20));
    auto *l1 = new QLabel(QStringLiteral("Para fazer o download da planilha clique"), Panel2);
    l1->setObjectName(QStringLiteral("Label4"));
    Label5 = new QLabel(QStringLiteral("aqui."), Panel2);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setCursor(Qt::PointingHandCursor);
    QFont negrito = Label5->font();
    negrito.setBold(true);
    Label5->setFont(negrito);
    Label5->setMouseTracking(true);
    auto *l3 = new QLabel(QStringLiteral("(Seu computador deve estar conectado à Internet)"), Panel2);
    l3->setObjectName(QStringLiteral("Label6"));
    l3->setProperty("dica", true);
    lp->addWidget(icone);
    lp->addWidget(l1);
    lp->addWidget(Label5);
    lp->addSpacing(8);
    lp->addWidget(l3);
    lp->addStretch(1);
    // The label and the panel are plain widgets without a click signal, so the window watches
    // their events. The work is done in eventFilter.
    Label5->installEventFilter(this);
    Panel2->installEventFilter(this);
    lc->addWidget(Panel2);
    lc->addStretch(1);

    connect(BtnCam, &QToolButton::clicked, this, &TFrmPrincipalSP::BtnCamClick);
}

void TFrmPrincipalSP::criaPaginaSisocp()
{
    QWidget *corpo = criaPagina(QStringLiteral("tsSISOCP"), QStringLiteral("  SISOCP - ORDEM CRONOLÓGICA DE PAGAMENTO"),
                                QStringLiteral("sisocp"));
    tsSISOCP = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    QFrame *c = cartao(corpo);
    auto *g = new QGridLayout(c);
    g->setContentsMargins(18, 16, 18, 18);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(10);

    g->addWidget(legenda(QStringLiteral("Arquivo a ser gerado:"), c), 0, 0, 1, 3);
    // Initial path. SpeedButton6Click takes the folder from it and offers to create that folder
    // when it is missing.
    edDirSISOCP = campo(QStringLiteral("edDirSISOCP"), QStringLiteral("c:\\Arquivos de programas\\SisOcp\\Imp_LUMET.txt"), c);
    sb = botaoPasta(QStringLiteral("sb"), c);
    g->addWidget(comBotao(edDirSISOCP, sb, c), 1, 0, 1, 3);

    g->addWidget(legenda(QStringLiteral("Semestre:"), c), 2, 0);
    g->addWidget(legenda(QStringLiteral("Acima de:"), c), 2, 1);
    cbSemestre = new QComboBox(c);
    cbSemestre->setObjectName(QStringLiteral("cbSemestre"));
    // Editable only to display the hint text, which is not an item. With NoInsert, typing
    // something and pressing Enter does not lengthen the list.
    cbSemestre->setEditable(true);
    cbSemestre->setInsertPolicy(QComboBox::NoInsert);
    cbSemestre->addItems({QStringLiteral("1º Semestre"), QStringLiteral("2º Semestre")});
    // The index is cleared before the hint is written, because setting the index replaces the
    // text. While the hint is displayed the index is -1, which is what SpeedButton6Click tests.
    cbSemestre->setCurrentIndex(-1);
    cbSemestre->setEditText(QStringLiteral("  [Informe o Semestre]"));
    cbSemestre->setMinimumHeight(28);
    cbSemestre->setMinimumWidth(200);
    g->addWidget(cbSemestre, 3, 0);

    edtAcima = new QDoubleSpinBox(c);
    edtAcima->setObjectName(QStringLiteral("edtAcima"));
    edtAcima->setDecimals(2);
    // Set before the value: with the default maximum of 99.99 the starting amount of 80000.00
    // would be cut down to it.
    edtAcima->setRange(0, 999999999999.99);
    edtAcima->setGroupSeparatorShown(true);
    edtAcima->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtAcima->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtAcima->setValue(80000.00);
    edtAcima->setMinimumHeight(28);
    edtAcima->setMinimumWidth(160);
    g->addWidget(edtAcima, 3, 1);
    // The empty third column takes the spare width and keeps the two fields at their natural size
    // on the left.
    g->setColumnStretch(2, 1);
    lc->addWidget(c);

    QFrame *c2 = cartao(corpo);
    auto *l2 = new QVBoxLayout(c2);
    l2->setContentsMargins(18, 14, 18, 16);
    l2->setSpacing(10);
    auto *botoes = new QHBoxLayout;
    SpeedButton6 = botaoAcao(QStringLiteral("SpeedButton6"), QStringLiteral("Gerar Arquivos"), QStringLiteral("gerar"), c2);
    botoes->addWidget(SpeedButton6);
    botoes->addSpacing(12);
    // SpeedButton6Click shows this notice at the start of a run and hides it at the end, also when
    // the run fails. It stands just before the stretch, so the button beside it does not move.
    GA1 = new QFrame(c2);
    GA1->setObjectName(QStringLiteral("GA1"));
    auto *lg = new QHBoxLayout(GA1);
    lg->setContentsMargins(10, 4, 10, 4);
    auto *ga1Icone = new QLabel(GA1);
    ga1Icone->setPixmap(iconeVardel(QStringLiteral("aguarde")).pixmap(18, 18));
    lg->addWidget(ga1Icone);
    lg->addWidget(new QLabel(QStringLiteral("Aguarde Gerando Informações ...."), GA1));
    GA1->hide();
    botoes->addWidget(GA1);
    botoes->addStretch(1);
    l2->addLayout(botoes);
    ProgressBar1 = barra(QStringLiteral("ProgressBar1"), c2);
    l2->addWidget(ProgressBar1);
    lc->addWidget(c2);
    lc->addStretch(1);

    connect(sb, &QToolButton::clicked, this, &TFrmPrincipalSP::sbClick);
    connect(SpeedButton6, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton6Click);
}

void TFrmPrincipalSP::criaPaginaAnexos()
{
    QWidget *corpo = criaPagina(QStringLiteral("tsAnexos"), QStringLiteral("  SISADI - Sistema de Adiantamentos"),
                                QStringLiteral("anexo"));
    tsAnexos = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    auto *dica = new QLabel(QStringLiteral("Escolha o mês de referência na barra lateral e clique no anexo desejado."), corpo);
    dica->setProperty("dica", true);
    lc->addWidget(dica);

    ListView1 = new QTreeWidget(corpo);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVO")});
    // With no branches to open, the tree behaves as a table. The rows are told apart by their
    // position, which ListView1Click reads with indexOfTopLevelItem.
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setAlternatingRowColors(true);
    ListView1->setIconSize(QSize(18, 18));
    ListView1->header()->setStretchLastSection(true);
    ListView1->header()->resizeSection(0, 180);
    ListView1->setStyleSheet(QStringLiteral("QTreeWidget { background: white; border: 1px solid #D5DDE5; border-radius: 6px; }"
                                            "QTreeWidget::item { padding: 8px 4px; }"
                                            "QHeaderView::section { background: #E6ECF2; color: #34495E; "
                                            "font-weight: bold; padding: 6px; border: none; "
                                            "border-bottom: 1px solid #D5DDE5; }"));
    auto *a1 = new QTreeWidgetItem(ListView1, {QStringLiteral("ANEXO I"), QStringLiteral("Adiantamentos")});
    auto *a2 = new QTreeWidgetItem(
        ListView1, {QStringLiteral("ANEXO II"), QStringLiteral("Balancete Financeiro (Imprima pelo módulo contas)")});
    // Room for the state picture, so that the text does not move when it appears.
    for (QTreeWidgetItem *item : {a1, a2}) {
        // Filled right away because a fresh pixmap holds undefined pixels. When the row is used,
        // Marca in ListView1Click puts the "ok" picture in this place.
        QPixmap vazio(18, 18);
        vazio.fill(Qt::transparent);
        item->setIcon(0, QIcon(vazio));
    }
    // An item view receives its mouse events on the viewport, so a filter installed on the list
    // itself would not see the button being released.
    ListView1->viewport()->installEventFilter(this);
    lc->addWidget(ListView1, 1);
}

void TFrmPrincipalSP::criaPaginaSisadi()
{
    QWidget *corpo = criaPagina(QStringLiteral("tsSISADI"), QStringLiteral("  SISADI - Sistema de Adiantamentos"),
                                QStringLiteral("sisadi"));
    tsSISADI = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    QFrame *c = cartao(corpo);
    auto *g = new QGridLayout(c);
    g->setContentsMargins(18, 16, 18, 18);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(10);
    g->addWidget(legenda(QStringLiteral("Arquivo a ser gerado:"), c), 0, 0, 1, 2);
    edDirSisadi = campo(QStringLiteral("edDirSisadi"), QStringLiteral("C:\\Arquivos de programas\\SisAdi\\SisAdi_LUMET.txt"), c);
    BtnCamSISADI = botaoPasta(QStringLiteral("BtnCamSISADI"), c);
    g->addWidget(comBotao(edDirSisadi, BtnCamSISADI, c), 1, 0, 1, 2);
    g->addWidget(legenda(QStringLiteral("Elaborador:"), c), 2, 0);
    g->addWidget(legenda(QStringLiteral("Responsável:"), c), 2, 1);
    edElaborador = campo(QStringLiteral("edElaborador"), QString(), c);
    edResponsavel = campo(QStringLiteral("edResponsavel"), QString(), c);
    g->addWidget(edElaborador, 3, 0);
    g->addWidget(edResponsavel, 3, 1);
    lc->addWidget(c);

    QFrame *c2 = cartao(corpo);
    auto *l2 = new QVBoxLayout(c2);
    l2->setContentsMargins(18, 14, 18, 16);
    l2->setSpacing(10);
    auto *botoes = new QHBoxLayout;
    // The "&" gives the button Alt+G, and the next one gets Alt+V.
    SpeedButton8 = botaoAcao(QStringLiteral("SpeedButton8"), QStringLiteral("&Gerar Arquivos"), QStringLiteral("gerar"), c2);
    SpeedButton9 = botaoAcao(QStringLiteral("SpeedButton9"), QStringLiteral("&Verifica Empenho com Erro"),
                             QStringLiteral("lupa"), c2, false);
    botoes->addWidget(SpeedButton8);
    botoes->addWidget(SpeedButton9);
    botoes->addStretch(1);
    l2->addLayout(botoes);
    ProgressBar2 = barra(QStringLiteral("ProgressBar2"), c2);
    l2->addWidget(ProgressBar2);
    lc->addWidget(c2);
    lc->addStretch(1);

    connect(BtnCamSISADI, &QToolButton::clicked, this, &TFrmPrincipalSP::BtnCamSISADIClick);
    connect(SpeedButton8, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton8Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton9Click);
}

void TFrmPrincipalSP::criaPaginaSiops()
{
    QWidget *corpo = criaPagina(QStringLiteral("tsSIOPS"),
                                QStringLiteral("  SIOPS - Sistema de Informações sobre Orçamentos Públicos em Saúde"),
                                QStringLiteral("siops"));
    tsSIOPS = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    QFrame *c = cartao(corpo);
    auto *g = new QGridLayout(c);
    g->setContentsMargins(18, 16, 18, 18);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(10);
    g->addWidget(legenda(QStringLiteral("Pasta dos arquivos:"), c), 0, 0, 1, 2);
    // A folder with a separator at the end. BtnAbreClick keeps that form when another one is
    // chosen.
    Edit1 = campo(QStringLiteral("Edit1"), QStringLiteral("C:\\Siopsm2004_Semestral\\"), c);
    BtnAbre = botaoPasta(QStringLiteral("BtnAbre"), c);
    g->addWidget(comBotao(Edit1, BtnAbre, c), 1, 0, 1, 2);
    g->addWidget(legenda(QStringLiteral("Semestre:"), c), 2, 0);
    ComboBox1 = new QComboBox(c);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("1º Semestre"), QStringLiteral("2º Semestre")});
    // Leaves the semester unchosen, so the placeholder set below is visible; a combo box that is
    // not editable shows it only while no item is current.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMinimumHeight(28);
    ComboBox1->setMinimumWidth(200);
    ComboBox1->setPlaceholderText(QStringLiteral("Selecione o semestre"));
    g->addWidget(ComboBox1, 3, 0);
    g->setColumnStretch(1, 1);
    lc->addWidget(c);

    auto *botoes = new QHBoxLayout;
    SpeedButton10 = botaoAcao(QStringLiteral("SpeedButton10"), QStringLiteral("Gerar Arquivos"), QStringLiteral("gerar"), corpo);
    BtnCad = new QPushButton(iconeVardel(QStringLiteral("siops")), QStringLiteral("Dados Cadastrais"), corpo);
    BtnCad->setObjectName(QStringLiteral("BtnCad"));
    BtnCad->setMinimumHeight(32);
    BtnCad->setIconSize(QSize(20, 20));
    botoes->addWidget(SpeedButton10);
    botoes->addWidget(BtnCad);
    botoes->addStretch(1);
    lc->addLayout(botoes);
    lc->addStretch(1);

    connect(BtnAbre, &QToolButton::clicked, this, &TFrmPrincipalSP::BtnAbreClick);
    connect(SpeedButton10, &QToolButton::clicked, this, &TFrmPrincipalSP::SpeedButton6Click);
    connect(BtnCad, &QPushButton::clicked, this, &TFrmPrincipalSP::BtnCadClick);
}

// The folder buttons take their pictures from the image module once it exists.
void TFrmPrincipalSP::aplicaImagens()
{
    // Called on show instead of in the constructor, which gives the image module time to be
    // created. A null result leaves the buttons as they are.
    const TDMImg *img = DMImg();
    if (!img)
        return;
    const QIcon pasta = img->icone16(TDMImg::kPasta, TDMImg::kPastaDesabilitada);
    // Uses the button of four different pages, so it can run only after montaTela has built them
    // all.
    for (QToolButton *b : {BtnCam, sb, BtnCamSISADI, BtnAbre})
        b->setIcon(pasta);
}

// ---------------------------------------------------------------------------------------------
// Show and close

void TFrmPrincipalSP::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events also arrive when a minimised window is restored, and the steps below must not
    // run again then. A window whose construction stopped early skips them entirely.
    if (m_mostrado || !m_criado)
        return;
    // hideEvent clears this flag after a real hide, so the next show reads the settings again.
    m_mostrado = true;
    aplicaImagens();
    carregaParametros();
    // Going through the button runs the normal slot, which selects the page, checks the button and
    // sets the visibility of the month group in one step.
    SpeedButton4->click();
}

void TFrmPrincipalSP::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // Minimising is not hiding: the show steps run again only after a real hide.
    if (!event->spontaneous() && !isMinimized())
        m_mostrado = false;
}

QString TFrmPrincipalSP::cgcCliente()
{
    // The destructor closes the query on both returns and also if field() throws. It is created
    // after open(), so a failed open is not followed by a close.
    struct Fecha {
        Query &q;
        ~Fecha() { q.close(); }
    };
    qrCliente->open();
    Fecha fecha{*qrCliente};
    // An empty table gives an empty CGC, not an error; the settings then go to the section
    // "VARDEL-".
    if (qrCliente->eof())
        return {};
    return qrCliente->field(QStringLiteral("CGC")).toString();
}

QString TFrmPrincipalSP::secaoParametros(const QString &cgc)
{
    // One file serves several entities, each with its own section: a CGC of "123" gives
    // "VARDEL-123".
    return QStringLiteral("VARDEL-") + cgc;
}

QString TFrmPrincipalSP::arquivoParametros() const
{
    // Plain joining: "/dados/" becomes "/dados/Param.ini", while "/dados" would become
    // "/dadosParam.ini".
    return DiretorioServidor + QStringLiteral("Param.ini");
}

void TFrmPrincipalSP::carregaParametros()
{
    // Reads the CGC from the database first, so loading the settings needs the connection opened
    // by the constructor.
    const QString secao = secaoParametros(cgcCliente());
    const IniFile ini(arquivoParametros());
    // A missing or empty value leaves the box untouched. As a result, a path box saved while empty
    // shows its initial path again when the program is next started.
    auto aplica = [&](const QString &chave, QLineEdit *edit) {
        const QString valor = ini.readString(secao, chave);
        if (!valor.isEmpty())
            edit->setText(valor);
    };
    aplica(kCaminhoPlanilha, edPlanAD);
    const QString limpar = ini.readString(secao, kLimparPlanilha, QStringLiteral("0"));
    // Only these three texts are accepted; any other keeps the current choice. toInt() turns "01"
    // into 1, which is "Acumulativa".
    if (limpar == QLatin1String("0") || limpar == QLatin1String("1") || limpar == QLatin1String("01"))
        rgLimpar->setItemIndex(limpar.toInt());
    aplica(kSisocpDiretorio, edDirSISOCP);
    aplica(kSisadiDiretorio, edDirSisadi);
    aplica(kSisadiElaborador, edElaborador);
    aplica(kSisadiResponsavel, edResponsavel);
}

void TFrmPrincipalSP::salvaParametros()
{
    const QString secao = secaoParametros(cgcCliente());
    IniFile ini(arquivoParametros());
    // Every setting is written, changed or not, and under the same keys that carregaParametros
    // reads, so the two lists must be kept in step.
    ini.writeString(secao, kCaminhoPlanilha, edPlanAD->text());
    // Stored as the item's index, "0" or "1", which are texts that the check in carregaParametros
    // accepts.
    ini.writeString(secao, kLimparPlanilha, QString::number(rgLimpar->itemIndex()));
    ini.writeString(secao, kSisocpDiretorio, edDirSISOCP->text());
    ini.writeString(secao, kSisadiDiretorio, edDirSisadi->text());
    ini.writeString(secao, kSisadiElaborador, edElaborador->text());
    ini.writeString(secao, kSisadiResponsavel, edResponsavel->text());
}

void TFrmPrincipalSP::closeEvent(QCloseEvent *event)
{
    // A window whose creation was abandoned has no entity to save for.
    if (m_criado)
        salvaParametros();
    // Accepting lets the window close. It comes after saving, which still needs the controls and
    // the database.
    event->accept();
}

void TFrmPrincipalSP::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window only while the window itself holds the focus: a control that
    // has it (an edit, a list) keeps the key even when it does nothing with it.
    if (event->key() == Qt::Key_Escape) {
        // Only the window's own focus chain is asked; null means that none of its controls has
        // taken the focus.
        QWidget *foco = focusWidget();
        if (foco == nullptr || foco == this) {
            close();
            return;
        }
        // Marks the key as handled, so Escape pressed in a control goes no further and does not
        // close the window.
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Handles three watched objects: the word "aqui.", the panel around it and the list's viewport.
// Returning true keeps the event from the watched widget; the other cases go on to the base class.
bool TFrmPrincipalSP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label5) {
        if (event->type() == QEvent::MouseMove) {
            // Changes a copy of the font and sets it back, so the bold set when the page was built
            // is kept.
            QFont f = Label5->font();
            f.setUnderline(true);
            Label5->setFont(f);
            return true;  // not passed on to the panel below, which would clear it again
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Acts on the release of the left button, the way a push button does; the other
            // buttons have no effect here.
            Label5Click();
            return true;
        }
    } else if (watched == Panel2 && event->type() == QEvent::MouseMove) {
        // A move over the panel means that the pointer is beside the word, so the link look is
        // taken off. The event then continues to the base class.
        QFont f = Label5->font();
        f.setUnderline(false);
        f.setItalic(false);
        f.setStrikeOut(false);
        Label5->setFont(f);
    } else if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The list's own handling selects the row first; the command then reads it.
        const bool r = QMainWindow::eventFilter(watched, event);
        // Called directly instead of through a signal, so clicking a row that is already selected
        // runs the command again.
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
    // All five are set on each change, which leaves just one checked. This also repairs the toggle
    // of a checkable button: clicking the entry of the current page unchecks it, and this loop
    // checks it again.
    for (QToolButton *b : {SpeedButton5, SpeedButton2, SpeedButton4, SpeedButton7, SpeedButton11})
        b->setChecked(b == botao);
    // The month group disappears on the SISOCP and SIOPS pages, which have a semester box instead,
    // and returns on the other three.
    grpMesReferencia->setVisible(pagina != tsSISOCP && pagina != tsSIOPS);
}

void TFrmPrincipalSP::spfecharClick()
{
    // Goes through closeEvent, so leaving by the menu saves the settings just like the window's
    // close button.
    close();
}

void TFrmPrincipalSP::SpeedButton5Click()
{
    mostraPagina(tsSISOCP, SpeedButton5);
    // Draws the window immediately with the new page, without waiting for the next turn of the
    // event loop.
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

// ---------------------------------------------------------------------------------------------
// Commands

ContextoComando TFrmPrincipalSP::contexto()
{
    // Filled anew for each command. The pointers are borrowed: the window keeps ownership of the
    // connection and the query, so a command must not use them after the window is gone.
    ContextoComando c;
    c.conexao = &Conexao;
    c.qrCliente = qrCliente.get();
    c.janela = this;
    return c;
}

// Checks the semester, then the target folder, and starts the export only when both are settled.
// Each refusal tells the user why and puts the focus or the open list on the control to correct.
void TFrmPrincipalSP::SpeedButton6Click()
{
    UserInterface &ui = userInterface();
    // Tests the index, not the text, because the hint "[Informe o Semestre]" is also text. It is
    // -1 until one of the two items is chosen.
    if (cbSemestre->currentIndex() < 0) {
        ui.messageBox(kAtencao, QStringLiteral("Informe o semestre de Referência !"), MsgIcon::Warning);
        cbSemestre->showPopup();
        return;
    }

    const QString pasta = pastaDe(edDirSISOCP->text());
    // A bare file name gives an empty folder, which is not a directory either. The question is
    // then asked, and VerificaDiretorio refuses to create it, so the run stops.
    if (!QFileInfo(pasta).isDir()) {
        const MsgButton resposta = ui.messageBox(
            QStringLiteral("Aviso"), QStringLiteral("A Pasta \"") + pasta + QStringLiteral("\" não foi encontrada ! Deseja Criá-la ?"),
            MsgIcon::Warning, Yes | No, Yes);
        if (resposta == Yes) {
            if (!VerificaDiretorio(pasta, true)) {
                // Nothing to write into: the run would only fail at the end.
                ui.messageBox(kAtencao, QStringLiteral("Não é possível criar o diretório: ") + pasta, MsgIcon::Warning);
                edDirSISOCP->setFocus();
                return;
            }
        } else {
            ui.messageBox(QStringLiteral("Informação"),
                          QStringLiteral("Você optou não criar a Pasta \"") + pasta +
                              QStringLiteral("\" será necessário criá-la manualmente para poder continar o processo, "
                                             "ou salvar o arquivo em uma outra Pasta já existente."),
                          MsgIcon::Information, Ok);
            // Answering "No" ends the command without writing; the focus goes to the path so that
            // another folder can be typed.
            edDirSISOCP->setFocus();
            return;
        }
    }

    // Undoes the two visible effects of a run. It is called on success and first thing in both
    // handlers, so an error message does not appear while the window still looks busy.
    auto restaura = [&] {
        GA1->hide();
        ui.setBusy(false);
    };
    try {
        GA1->show();
        ui.setBusy(true);
        // The export runs in this thread, so pending events are handled here to let the notice
        // appear before the work begins.
        ui.processEvents();

        ParametrosSisocp p;
        p.contexto = contexto();
        p.arquivo = edDirSISOCP->text();
        // Passed as the index of the list: 0 for the first semester, 1 for the second.
        p.semestre = cbSemestre->currentIndex();
        // The amount goes through a text with two decimals, so 80000 becomes "80000.00" and then a
        // Decimal with two places, free of binary rounding tails. QString::number always writes a
        // point and no group separators, unlike the box's own text.
        p.acima = Decimal::parse(QString::number(edtAcima->value(), 'f', 2), 2);
        p.progresso = progressoDe(ProgressBar1);
        comandosExportacao().gerarSisocp(p);

        restaura();
    } catch (const std::exception &e) {
        restaura();
        ui.messageBox(QStringLiteral("Vardel"), QStringLiteral("O seguinte erro ocorreu:") + mensagemDe(e), MsgIcon::None);
        // Throws the same exception on, with its type unchanged, so callers further up still learn
        // that the export failed.
        throw;
    } catch (...) {
        restaura();
        ui.messageBox(QStringLiteral("Vardel"), QStringLiteral("O seguinte erro ocorreu:"), MsgIcon::None);
        throw;
    }
}

void TFrmPrincipalSP::SpeedButton8Click()
{
    // Empties the bar left full by an earlier run before the new one reports anything.
    ProgressBar2->setValue(0);
    ParametrosSisadi p;
    p.contexto = contexto();
    p.arquivo = edDirSisadi->text();
    p.elaborador = edElaborador->text();
    p.responsavel = edResponsavel->text();
    p.planilha = m_planilhaAnexo;
    p.limparPlanilha = m_limparAnexo;
    p.progresso = progressoDe(ProgressBar2);
    comandosExportacao().gerarSisadi(p);
}

void TFrmPrincipalSP::SpeedButton9Click()
{
    ParametrosLocalizador p;
    p.contexto = contexto();
    // The search needs only the path of the SISADI file besides the context.
    p.arquivoSisadi = edDirSisadi->text();
    comandosExportacao().localizarEmpenho(p);
}

void TFrmPrincipalSP::ListView1Click()
{
    // Whatever happens below, the chosen row is marked with the list's state picture.
    struct Marca {
        // The destructor does the marking, so it happens on every way out of the method: when the
        // month is missing, after the export and also when the export throws.
        QTreeWidget *lista;
        ~Marca()
        {
            QTreeWidgetItem *item = lista->currentItem();
            if (!item || !item->isSelected())
                return;
            // Looks the row up again at that moment, and only rows 0 to 7 are marked. Without a
            // selected row nothing is changed.
            const int indice = lista->indexOfTopLevelItem(item);
            if (indice < 0 || indice > 7)
                return;
            item->setIcon(0, iconeVardel(QStringLiteral("ok")));
            item->setData(0, Qt::UserRole, 0);  // state image index
        }
    } marca{ListView1};

    UserInterface &ui = userInterface();
    // Checked before the row is examined, so ANEXO II also asks for the month, although its
    // message does not use it.
    if (cbMesRef->currentIndex() < 0) {
        ui.messageBox(kAtencao, QStringLiteral("Escolha o Mês de Referência !"), MsgIcon::Information);
        return;
    }
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item || !item->isSelected())
        return;
    const int linha = ListView1->indexOfTopLevelItem(item);
    if (linha == 0) {
        // Owned by a unique_ptr, so the waiting window goes away at the end of this branch or when
        // the export throws.
        auto aguarde = std::make_unique<TFrmAguarde>(this);
        aguarde->show();
        // Drawn at once, because the export that follows keeps the event loop from painting it.
        aguarde->repaint();

        ParametrosAnexo p;
        p.contexto = contexto();
        // The list counts from 0 and months from 1: "03 - Março" is row 2 and gives 3.
        p.mes = cbMesRef->currentIndex() + 1;
        // Spaces around the path are dropped. An empty box does not erase the path remembered from
        // an earlier run, which is then used again.
        const QString planilha = edPlanAD->text().trimmed();
        if (!planilha.isEmpty())
            m_planilhaAnexo = planilha;
        p.planilha = m_planilhaAnexo;
        // Index 0 is "Limpar Planilha". The answer is kept in a member because SpeedButton8Click
        // sends it with the SISADI export later on.
        m_limparAnexo = rgLimpar->itemIndex() == 0;
        p.limparPlanilha = m_limparAnexo;
        p.arquivo = edDirSisadi->text();
        p.elaborador = edElaborador->text();
        p.responsavel = edResponsavel->text();
        p.progresso = progressoDe(ProgressBar2);
        comandosExportacao().gerarAnexoI(p);
    } else if (linha == 1) {
        ui.messageBox(kAtencao,
                      QStringLiteral("Imprima pelo módulo contas no menu \"Relatórios\" - \"Balancete Finaceiro\"!"),
                      MsgIcon::Warning);
    }
}

void TFrmPrincipalSP::BtnCamClick()
{
    // The result is optional: if no file was chosen, the box keeps its path. The filter names both
    // spellings of the extension for file systems that distinguish case.
    const auto arquivo = userInterface().openFile(QStringLiteral("Selecionar Planilha"), QDir::rootPath(),
                                                  QStringLiteral("Planilha do Excel (*.XLS *.xls)"));
    if (arquivo)
        edPlanAD->setText(QDir::toNativeSeparators(*arquivo));
}

void TFrmPrincipalSP::sbClick()
{
    // Only a folder is asked for and the file name is fixed: choosing C:/dados on Windows gives
    // "C:\dados\Imp_LUMET.txt". Cancelling changes nothing.
    if (const auto pasta = userInterface().selectFolder(kTituloPastas, QString()))
        edDirSISOCP->setText(QDir::toNativeSeparators(*pasta) + QDir::separator() + QStringLiteral("Imp_LUMET.txt"));
}

void TFrmPrincipalSP::BtnCamSISADIClick()
{
    if (const auto pasta = userInterface().selectFolder(kTituloPastas, QString()))
        edDirSisadi->setText(QDir::toNativeSeparators(*pasta) + QDir::separator() + QStringLiteral("SisAdi_LUMET.txt"));
}

void TFrmPrincipalSP::BtnAbreClick()
{
    // No file name is appended here; the box holds a folder that ends with a separator, like its
    // initial value.
    if (const auto pasta = userInterface().selectFolder(kTituloPastas, QString()))
        Edit1->setText(QDir::toNativeSeparators(*pasta) + QDir::separator());
}

void TFrmPrincipalSP::BtnCadClick()
{
    comandosExportacao().dadosCadastraisSiops(contexto());
}

void TFrmPrincipalSP::Label5Click()
{
    // The file is read at each click, so a changed address takes effect without restarting the
    // program. If the key is absent, the built-in default is used.
    const IniFile lumet(findFileIgnoringCase(diretorioPrograma(), QStringLiteral("Lumet.ini")));
    const QString endereco = lumet.readString(kSecaoLumet, QString::fromLatin1(kChaveEnderecoPlanilha),
                                              QString::fromLatin1(kEnderecoPlanilhaPadrao));
    // Hands the address to the system's default program for it, normally the browser, which does
    // the download.
    QDesktopServices::openUrl(QUrl(endereco));
}

}  // namespace vardel
