// Construction of the main window: the side bar, the five pages with their controls (by
// the names the exports know them by, with their initial values) and the status bar. The
// commands are wired by the window itself (TFrmPrincipalSP.cpp); the look is EstiloPrincipal.

#include "app/ui/TFrmPrincipalSP.h"

#include "app/ui/EstiloPrincipal.h"
#include "app/ui/TBarraLateral.h"
#include "app/ui/TDMImg.h"
#include "app/ui/TRadioGroup.h"
#include "exports/ArquivoTribunal.h"
#include "exports/TFrmAnexo_I.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vardel
{

namespace
{

// The "legenda" dynamic property lets one style sheet rule match every such label without giving
// each an object name. The parent passed in owns the label, so callers may drop the pointer.
QLabel *legenda(const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setProperty("legenda", true);
    return l;
}

// The object name "cartao" is shared by all the cards and serves as a style selector, not as an
// identity: a page with two cards has two children of that name.
QFrame *cartao(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("cartao"));
    return f;
}

// The grid of a card's fields, with the cards' margins and spacing.
QGridLayout *gradeDoCartao(QFrame *c, int espacoHorizontal = 12)
{
    // Passing the frame to the constructor installs the grid on it, and a widget holds only one
    // layout, so this is called once per card. Widgets added to the grid later become children of
    // the frame.
    auto *g = new QGridLayout(c);
    g->setContentsMargins(18, 16, 18, 18);
    g->setHorizontalSpacing(espacoHorizontal);
    g->setVerticalSpacing(10);
    return g;
}

// The last argument chooses the look: by default the button gets the property "acao", and with
// false it gets "secundaria". Connecting the click is left to others.
QToolButton *botaoAcao(
    const QString &nome, const QString &texto, const QString &icone, QWidget *parent, bool principal = true)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setText(texto);
    b->setIcon(iconeVardel(icone));
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Only one of the two properties is set, so the style rules for the two kinds do not overlap.
    // It is set before the button is first shown; a dynamic property changed later needs the
    // widget to be polished again before a style sheet notices.
    b->setProperty(principal ? "acao" : "secundaria", true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumWidth(170);
    return b;
}

// The picture given here is a first one: aplicaImagens replaces it on all four folder buttons when
// the image module is there. The height of 28 matches the minimum height that campo gives the text
// box beside it.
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

// The second argument is the initial content, not a hint: a box that should start blank gets an
// empty QString, and a hint is set separately with setPlaceholderText.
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
    // Both controls arrive as children of the card, but this layout belongs to the wrapper and
    // moves them into it. From then on the parent of the text box is the wrapper, not the card.
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    // Stretch 1 gives the text box all the spare width, while the button keeps its fixed size at
    // the right edge.
    l->addWidget(edit, 1);
    l->addWidget(botao);
    return w;
}

// The bar starts empty on a scale of 0 to 100. Its percentage text is switched off, so the fill
// alone shows how far a run has come.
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

} // namespace

// Builds from the outside in: the central widget, the bar, the stack, then the pages, because
// criaPagina makes each page a child of PageControl1 and adds it there. Nothing is connected to a
// slot here.
void TFrmPrincipalSP::montaTela()
{
    setStyleSheet(estiloPrincipal());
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

    grpMesReferencia
        = Barra->adicionaGrupo(QStringLiteral(" Mês de Referência "), QStringLiteral("grpMesReferencia"));
    cbMesRef = new QComboBox(grpMesReferencia->corpo());
    cbMesRef->setObjectName(QStringLiteral("cbMesRef"));
    cbMesRef->setEditable(false);
    cbMesRef->setMaxVisibleItems(12);
    // The month table is read from position 1, so the loop adds one to both the number and the
    // index: i = 0 gives "01 - " with entry 1, and i = 11 gives "12 - " with entry 12. The row
    // index is therefore the month number minus one.
    for (int i = 0; i < 12; ++i)
        cbMesRef->addItem(QStringLiteral("%1 - %2")
                              .arg(i + 1, 2, 10, QLatin1Char('0'))
                              .arg(QString::fromUtf8(kNomesMes[size_t(i) + 1])));
    // Adding the first item to an empty combo box selects it, so without this reset January would
    // count as chosen. At -1 the placeholder text is displayed and the code can tell that no month
    // was picked.
    cbMesRef->setCurrentIndex(-1);
    cbMesRef->setPlaceholderText(QStringLiteral("Escolha o mês"));
    grpMesReferencia->layoutCorpo()->addWidget(cbMesRef);
    grpMesReferencia->setAberto(false);

    grpMenu = Barra->adicionaGrupo(QStringLiteral("Menu"), QStringLiteral("grpMenu"));
    // The items are created with the group's body as parent and get their place on screen only
    // when they are added to its layout below.
    QWidget *menu = grpMenu->corpo();
    SpeedButton5 = TBarraLateral::criaItem(QStringLiteral("SisOCP"),
        iconeVardel(QStringLiteral("sisocp"), true), QStringLiteral("SpeedButton5"), menu);
    SpeedButton2 = TBarraLateral::criaItem(QStringLiteral("Parâmetros"),
        iconeVardel(QStringLiteral("parametros"), true), QStringLiteral("SpeedButton2"), menu);
    SpeedButton4 = TBarraLateral::criaItem(QStringLiteral("Anexos"),
        iconeVardel(QStringLiteral("anexo"), true), QStringLiteral("SpeedButton4"), menu);
    SpeedButton7 = TBarraLateral::criaItem(QStringLiteral("SisADI"),
        iconeVardel(QStringLiteral("sisadi"), true), QStringLiteral("SpeedButton7"), menu);
    SpeedButton11 = TBarraLateral::criaItem(QStringLiteral("SIOPS"),
        iconeVardel(QStringLiteral("siops"), true), QStringLiteral("SpeedButton11"), menu);
    spfechar = TBarraLateral::criaItem(
        QStringLiteral("Sair"), iconeVardel(QStringLiteral("sair"), true), QStringLiteral("spfechar"), menu);
    // These five open pages, so they can stay checked to show the current one; "Sair" is a command
    // and is left out. The order of the list is the order in the menu.
    for (QToolButton *b : { SpeedButton5, SpeedButton2, SpeedButton4, SpeedButton7, SpeedButton11 }) {
        b->setCheckable(true);
        grpMenu->layoutCorpo()->addWidget(b);
    }
    // A frame one pixel high acts as the line between the page buttons and "Sair". Its object name
    // gives the style sheet something to color it by.
    auto *linha = new QFrame(menu);
    linha->setFixedHeight(1);
    linha->setObjectName(QStringLiteral("linhaMenu"));
    grpMenu->layoutCorpo()->addSpacing(4);
    grpMenu->layoutCorpo()->addWidget(linha);
    grpMenu->layoutCorpo()->addSpacing(4);
    grpMenu->layoutCorpo()->addWidget(spfechar);
    grpMenu->setAberto(true);
    // The SIOPS page is still built below, but its menu entry is hidden. It is disabled too
    // because click() does nothing on a disabled button, so code cannot open the page through it
    // either.
    SpeedButton11->setVisible(false);
    SpeedButton11->setEnabled(false);

    // Pages.
    PageControl1 = new QStackedWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The order of these calls is the order of the pages in the stack, from index 0 for SISOCP to
    // 4 for SIOPS. A stack shows the first page it receives, so SISOCP is current until another
    // one is selected.
    criaPaginaSisocp();
    criaPaginaParametros();
    criaPaginaAnexos();
    criaPaginaSisadi();
    criaPaginaSiops();

    layout->addWidget(Barra);
    // The bar has a fixed width of 230 and the stack has stretch 1, so all the width gained by
    // enlarging the window goes to the pages.
    layout->addWidget(PageControl1, 1);

    // Status bar: year, long date, credit.
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // Stretch factors of the three panels: of 700 pixels to share, the year gets about 100, the
    // date 300 and the credit 300.
    const int larguras[3] = { 1, 3, 3 };
    for (int i = 0; i < 3; ++i) {
        // The labels are kept in m_paineis so that their text can be set later. Only panel 2, the
        // credit, gets its text in this method.
        m_paineis[i] = new QLabel(status);
        m_paineis[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        m_paineis[i]->setAlignment(Qt::AlignCenter);
        status->addWidget(m_paineis[i], larguras[i]);
    }
    m_paineis[2]->setText(QStringLiteral("LUMET Sistemas - Contabilidade Pública Municipal"));
    setStatusBar(status);
}

// Returns the body below the title strip, not the page. Callers add their controls to the body and
// reach the page itself, which is what the stack holds, through parentWidget().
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
    // The body's layout must stay a QVBoxLayout: each page method casts corpo->layout() to that
    // type with static_cast, which checks nothing at run time.
    auto *lc = new QVBoxLayout(corpo);
    lc->setContentsMargins(24, 20, 24, 20);
    lc->setSpacing(16);
    // With stretch 1 the body takes all the height left over, so the title strip stays at its
    // natural height.
    layout->addWidget(corpo, 1);

    PageControl1->addWidget(pagina);
    return corpo;
}

void TFrmPrincipalSP::criaPaginaParametros()
{
    QWidget *corpo = criaPagina(
        QStringLiteral("tsParametros"), QStringLiteral("  Parâmetros"), QStringLiteral("parametros"));
    // The member keeps the page, not the body, because a stack can only switch to a widget that
    // was added to it directly.
    tsParametros = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    QFrame *c = cartao(corpo);
    // A spacing of 10 instead of the default 12. Row 0 holds the caption, row 1 the path with its
    // button and row 2 the export option, each across both columns.
    auto *g = gradeDoCartao(c, 10);
    g->addWidget(legenda(QStringLiteral("Planilha de Adiantamentos:"), c), 0, 0, 1, 2);
    parametros.edPlanAD = campo(QStringLiteral("edPlanAD"), QString(), c);
    parametros.edPlanAD->setPlaceholderText(QStringLiteral("Caminho da planilha do Excel do Tribunal"));
    parametros.BtnCam = botaoPasta(QStringLiteral("BtnCam"), c);
    g->addWidget(comBotao(parametros.edPlanAD, parametros.BtnCam, c), 1, 0, 1, 2);

    parametros.rgLimpar = new TRadioGroup(QStringLiteral(" Opção de Exportação: "),
        { QStringLiteral("Limpar Planilha"), QStringLiteral("Acumulativa") }, 2, c);
    parametros.rgLimpar->setObjectName(QStringLiteral("rgLimpar"));
    // Item 0, "Limpar Planilha", is the starting choice and agrees with the default "0" of the key
    // "Limpar_Planilha". The saved value is the item's index, so swapping the two texts would
    // reverse the meaning of files already written.
    parametros.rgLimpar->setItemIndex(0);
    g->addWidget(parametros.rgLimpar, 2, 0, 1, 2);
    lc->addWidget(c);

    // Download of the court's spreadsheet template.
    parametros.Panel2 = new QFrame(corpo);
    parametros.Panel2->setObjectName(QStringLiteral("Panel2"));
    // Without tracking, a widget gets move events only while a mouse button is held. The panel and
    // the word "aqui." both need them, so that passing the pointer over either can be noticed.
    parametros.Panel2->setMouseTracking(true);
    auto *lp = new QHBoxLayout(parametros.Panel2);
    lp->setContentsMargins(4, 0, 4, 0);
    lp->setSpacing(4);
    auto *icone = new QLabel(parametros.Panel2);
    icone->setPixmap(iconeVardel(QStringLiteral("gerar")).pixmap(20, 20));
    auto *l1 = new QLabel(QStringLiteral("Para fazer o download da planilha clique"), parametros.Panel2);
    l1->setObjectName(QStringLiteral("Label4"));
    parametros.Label5 = new QLabel(QStringLiteral("aqui."), parametros.Panel2);
    parametros.Label5->setObjectName(QStringLiteral("Label5"));
    parametros.Label5->setCursor(Qt::PointingHandCursor);
    // The font is copied, changed and set again, which keeps the family and size the label already
    // had and alters only the weight.
    QFont negrito = parametros.Label5->font();
    negrito.setBold(true);
    parametros.Label5->setFont(negrito);
    parametros.Label5->setMouseTracking(true);
    auto *l3
        = new QLabel(QStringLiteral("(Seu computador deve estar conectado à Internet)"), parametros.Panel2);
    l3->setObjectName(QStringLiteral("Label6"));
    l3->setProperty("dica", true);
    lp->addWidget(icone);
    lp->addWidget(l1);
    lp->addWidget(parametros.Label5);
    lp->addSpacing(8);
    lp->addWidget(l3);
    // The stretch at the end keeps the pieces of the sentence together at the left, so that they
    // read as one line however wide the panel is.
    lp->addStretch(1);
    lc->addWidget(parametros.Panel2);
    lc->addStretch(1);
}

void TFrmPrincipalSP::criaPaginaSisocp()
{
    QWidget *corpo = criaPagina(QStringLiteral("tsSISOCP"),
        QStringLiteral("  SISOCP - ORDEM CRONOLÓGICA DE PAGAMENTO"), QStringLiteral("sisocp"));
    tsSISOCP = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    QFrame *c = cartao(corpo);
    auto *g = gradeDoCartao(c);

    g->addWidget(legenda(QStringLiteral("Arquivo a ser gerado:"), c), 0, 0, 1, 3);
    // The box starts with the path given by arquivoSisocpPadrao(). A saved path replaces it only
    // when it is not empty, as aplicaTexto decides.
    sisocp.edDirSISOCP = campo(QStringLiteral("edDirSISOCP"), arquivoSisocpPadrao(), c);
    sisocp.sb = botaoPasta(QStringLiteral("sb"), c);
    g->addWidget(comBotao(sisocp.edDirSISOCP, sisocp.sb, c), 1, 0, 1, 3);

    g->addWidget(legenda(QStringLiteral("Semestre:"), c), 2, 0);
    g->addWidget(legenda(QStringLiteral("Acima de:"), c), 2, 1);
    sisocp.cbSemestre = new QComboBox(c);
    sisocp.cbSemestre->setObjectName(QStringLiteral("cbSemestre"));
    // The combo box is editable so that it can display a hint that is not one of its items.
    // NoInsert keeps text confirmed with Enter from being added to the list.
    sisocp.cbSemestre->setEditable(true);
    sisocp.cbSemestre->setInsertPolicy(QComboBox::NoInsert);
    sisocp.cbSemestre->addItems({ QStringLiteral("1º Semestre"), QStringLiteral("2º Semestre") });
    // This must come before setEditText: changing the index of an editable combo box rewrites its
    // text, so the hint would be wiped out in the other order. The index stays at -1 while the
    // hint is displayed.
    sisocp.cbSemestre->setCurrentIndex(-1);
    sisocp.cbSemestre->setEditText(QStringLiteral("  [Informe o Semestre]"));
    sisocp.cbSemestre->setMinimumHeight(28);
    sisocp.cbSemestre->setMinimumWidth(200);
    g->addWidget(sisocp.cbSemestre, 3, 0);

    sisocp.edtAcima = new QDoubleSpinBox(c);
    sisocp.edtAcima->setObjectName(QStringLiteral("edtAcima"));
    sisocp.edtAcima->setDecimals(2);
    // The range must be set before the value. A QDoubleSpinBox starts with a maximum of 99.99, so
    // setValue(80000.00) called first would be cut to 99.99.
    sisocp.edtAcima->setRange(0, 999999999999.99);
    // The separators follow the locale: with Brazilian settings the starting value reads
    // 80.000,00. This affects the displayed text only, not value().
    sisocp.edtAcima->setGroupSeparatorShown(true);
    sisocp.edtAcima->setButtonSymbols(QAbstractSpinBox::NoButtons);
    sisocp.edtAcima->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sisocp.edtAcima->setValue(80000.00);
    sisocp.edtAcima->setMinimumHeight(28);
    sisocp.edtAcima->setMinimumWidth(160);
    g->addWidget(sisocp.edtAcima, 3, 1);
    // Column 2 has no field of its own. It absorbs the spare width, so the semester and the amount
    // stay side by side at the left while the path row spans all three columns.
    g->setColumnStretch(2, 1);
    lc->addWidget(c);

    QFrame *c2 = cartao(corpo);
    auto *l2 = new QVBoxLayout(c2);
    l2->setContentsMargins(18, 14, 18, 16);
    l2->setSpacing(10);
    auto *botoes = new QHBoxLayout;
    sisocp.SpeedButton6 = botaoAcao(
        QStringLiteral("SpeedButton6"), QStringLiteral("Gerar Arquivos"), QStringLiteral("gerar"), c2);
    // The false at the end makes this the secondary button, so that "Gerar Arquivos" stands out as
    // the main command of the page.
    sisocp.BtnVerificaOrdem = botaoAcao(QStringLiteral("BtnVerificaOrdem"), QStringLiteral("Verificar Ordem"),
        QStringLiteral("lupa"), c2, false);
    sisocp.BtnVerificaOrdem->setToolTip(
        QStringLiteral("Mostra as quebras da ordem cronológica de pagamentos do semestre, "
                       "sem gerar o arquivo"));
    botoes->addWidget(sisocp.SpeedButton6);
    botoes->addWidget(sisocp.BtnVerificaOrdem);
    botoes->addSpacing(12);
    // The waiting notice sits after the buttons and before the stretch, so showing it takes room
    // from the stretch and leaves the buttons where they are.
    sisocp.GA1 = new QFrame(c2);
    sisocp.GA1->setObjectName(QStringLiteral("GA1"));
    auto *lg = new QHBoxLayout(sisocp.GA1);
    lg->setContentsMargins(10, 4, 10, 4);
    auto *ga1Icone = new QLabel(sisocp.GA1);
    ga1Icone->setPixmap(iconeVardel(QStringLiteral("aguarde")).pixmap(18, 18));
    lg->addWidget(ga1Icone);
    lg->addWidget(new QLabel(QStringLiteral("Aguarde Gerando Informações ...."), sisocp.GA1));
    // A hidden widget takes no room in a layout, so the row looks as if the notice did not exist
    // until a run shows it.
    sisocp.GA1->hide();
    botoes->addWidget(sisocp.GA1);
    botoes->addStretch(1);
    l2->addLayout(botoes);
    sisocp.ProgressBar1 = barra(QStringLiteral("ProgressBar1"), c2);
    l2->addWidget(sisocp.ProgressBar1);
    lc->addWidget(c2);
    lc->addStretch(1);
}

void TFrmPrincipalSP::criaPaginaAnexos()
{
    QWidget *corpo = criaPagina(QStringLiteral("tsAnexos"),
        QStringLiteral("  SISADI - Sistema de Adiantamentos"), QStringLiteral("anexo"));
    tsAnexos = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    auto *dica = new QLabel(
        QStringLiteral("Escolha o mês de referência na barra lateral e clique no anexo desejado."), corpo);
    dica->setProperty("dica", true);
    lc->addWidget(dica);

    anexos.ListView1 = new QTreeWidget(corpo);
    anexos.ListView1->setObjectName(QStringLiteral("ListView1"));
    anexos.ListView1->setColumnCount(2);
    anexos.ListView1->setHeaderLabels({ QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVO") });
    // The tree widget is used as a flat table with two columns: without root decoration or
    // expandable items, the rows look like those of a plain list.
    anexos.ListView1->setRootIsDecorated(false);
    anexos.ListView1->setItemsExpandable(false);
    anexos.ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    anexos.ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    anexos.ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    anexos.ListView1->setAlternatingRowColors(true);
    anexos.ListView1->setIconSize(QSize(18, 18));
    anexos.ListView1->header()->setStretchLastSection(true);
    // The first column starts at 180 pixels and the last section stretches, so the description
    // takes up the rest of the width.
    anexos.ListView1->header()->resizeSection(0, 180);
    auto *a1 = new QTreeWidgetItem(
        anexos.ListView1, { QStringLiteral("ANEXO I"), QStringLiteral("Adiantamentos") });
    auto *a2 = new QTreeWidgetItem(anexos.ListView1,
        { QStringLiteral("ANEXO II"), QStringLiteral("Balancete Financeiro (Imprima pelo módulo contas)") });
    // Room for the state picture, so that the text does not move when it appears.
    for (QTreeWidgetItem *item : { a1, a2 }) {
        // A new QPixmap has undefined contents, so it must be filled before use. Its side of 18
        // equals the list's icon size, which makes the reserved space the same as that of a real
        // picture.
        QPixmap vazio(18, 18);
        vazio.fill(Qt::transparent);
        item->setIcon(0, QIcon(vazio));
    }
    // The list has stretch 1 and takes all the height left, which is why this page needs no
    // stretch at its end.
    lc->addWidget(anexos.ListView1, 1);
}

void TFrmPrincipalSP::criaPaginaSisadi()
{
    QWidget *corpo = criaPagina(QStringLiteral("tsSISADI"),
        QStringLiteral("  SISADI - Sistema de Adiantamentos"), QStringLiteral("sisadi"));
    tsSISADI = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    QFrame *c = cartao(corpo);
    auto *g = gradeDoCartao(c);
    g->addWidget(legenda(QStringLiteral("Arquivo a ser gerado:"), c), 0, 0, 1, 2);
    sisadi.edDirSisadi = campo(QStringLiteral("edDirSisadi"), arquivoSisadiPadrao(), c);
    sisadi.BtnCamSISADI = botaoPasta(QStringLiteral("BtnCamSISADI"), c);
    g->addWidget(comBotao(sisadi.edDirSisadi, sisadi.BtnCamSISADI, c), 1, 0, 1, 2);
    // Below the path, which spans both columns, each caption stands over its own box: captions in
    // row 2, text boxes in row 3.
    g->addWidget(legenda(QStringLiteral("Elaborador:"), c), 2, 0);
    g->addWidget(legenda(QStringLiteral("Responsável:"), c), 2, 1);
    sisadi.edElaborador = campo(QStringLiteral("edElaborador"), QString(), c);
    sisadi.edResponsavel = campo(QStringLiteral("edResponsavel"), QString(), c);
    g->addWidget(sisadi.edElaborador, 3, 0);
    g->addWidget(sisadi.edResponsavel, 3, 1);
    lc->addWidget(c);

    QFrame *c2 = cartao(corpo);
    auto *l2 = new QVBoxLayout(c2);
    l2->setContentsMargins(18, 14, 18, 16);
    l2->setSpacing(10);
    auto *botoes = new QHBoxLayout;
    // The ampersand marks the keyboard shortcut: Alt+G runs this button and Alt+V the next one.
    // The letters must differ while both buttons are on the same page.
    sisadi.SpeedButton8 = botaoAcao(
        QStringLiteral("SpeedButton8"), QStringLiteral("&Gerar Arquivos"), QStringLiteral("gerar"), c2);
    sisadi.SpeedButton9 = botaoAcao(QStringLiteral("SpeedButton9"),
        QStringLiteral("&Verifica Empenho com Erro"), QStringLiteral("lupa"), c2, false);
    botoes->addWidget(sisadi.SpeedButton8);
    botoes->addWidget(sisadi.SpeedButton9);
    botoes->addStretch(1);
    l2->addLayout(botoes);
    sisadi.ProgressBar2 = barra(QStringLiteral("ProgressBar2"), c2);
    l2->addWidget(sisadi.ProgressBar2);
    lc->addWidget(c2);
    lc->addStretch(1);
}

void TFrmPrincipalSP::criaPaginaSiops()
{
    QWidget *corpo = criaPagina(QStringLiteral("tsSIOPS"),
        QStringLiteral("  SIOPS - Sistema de Informações sobre Orçamentos Públicos em Saúde"),
        QStringLiteral("siops"));
    tsSIOPS = corpo->parentWidget();
    auto *lc = static_cast<QVBoxLayout *>(corpo->layout());

    QFrame *c = cartao(corpo);
    auto *g = gradeDoCartao(c);
    g->addWidget(legenda(QStringLiteral("Pasta dos arquivos:"), c), 0, 0, 1, 2);
    // This box holds a folder, not a file as on the SISOCP and SISADI pages, and its initial value
    // ends with a separator.
    siops.Edit1 = campo(QStringLiteral("Edit1"), QStringLiteral("C:\\Siopsm2004_Semestral\\"), c);
    siops.BtnAbre = botaoPasta(QStringLiteral("BtnAbre"), c);
    g->addWidget(comBotao(siops.Edit1, siops.BtnAbre, c), 1, 0, 1, 2);
    g->addWidget(legenda(QStringLiteral("Semestre:"), c), 2, 0);
    siops.ComboBox1 = new QComboBox(c);
    siops.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    siops.ComboBox1->addItems({ QStringLiteral("1º Semestre"), QStringLiteral("2º Semestre") });
    // Cleared after the items are added, since the first addition selects row 0. This combo box is
    // not editable, so its hint is a real placeholder and disappears once a semester is chosen.
    siops.ComboBox1->setCurrentIndex(-1);
    siops.ComboBox1->setMinimumHeight(28);
    siops.ComboBox1->setMinimumWidth(200);
    siops.ComboBox1->setPlaceholderText(QStringLiteral("Selecione o semestre"));
    g->addWidget(siops.ComboBox1, 3, 0);
    g->setColumnStretch(1, 1);
    lc->addWidget(c);

    auto *botoes = new QHBoxLayout;
    // The two buttons are children of the body and stand in a bare row under the card; this page
    // has neither a second card nor a progress bar.
    siops.SpeedButton10 = botaoAcao(
        QStringLiteral("SpeedButton10"), QStringLiteral("Gerar Arquivos"), QStringLiteral("gerar"), corpo);
    siops.BtnCad
        = new QPushButton(iconeVardel(QStringLiteral("siops")), QStringLiteral("Dados Cadastrais"), corpo);
    siops.BtnCad->setObjectName(QStringLiteral("BtnCad"));
    siops.BtnCad->setMinimumHeight(32);
    siops.BtnCad->setIconSize(QSize(20, 20));
    botoes->addWidget(siops.SpeedButton10);
    botoes->addWidget(siops.BtnCad);
    botoes->addStretch(1);
    lc->addLayout(botoes);
    lc->addStretch(1);
}

// The folder buttons take their pictures from the image module once it exists.
void TFrmPrincipalSP::aplicaImagens()
{
    // Without the image module the buttons simply keep the picture that botaoPasta gave them.
    const TDMImg *img = DMImg();
    if (!img)
        return;
    const QIcon pasta = img->icone16(TDMImg::kPasta, TDMImg::kPastaDesabilitada);
    // Each pointer is used without a test, so all four pages must have been built before this
    // runs. One QIcon serves the four buttons, as QIcon shares its data between copies.
    for (QToolButton *b : { parametros.BtnCam, sisocp.sb, sisadi.BtnCamSISADI, siops.BtnAbre })
        b->setIcon(pasta);
}

} // namespace vardel
