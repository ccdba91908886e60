/*
 * Builds the two-tab dialog in code and runs its editing cycle. Two data sources wrap the tables
 * held by m_cadastro; binders tie the input fields to them and grid models list their rows, so the
 * handlers work on tables and sources and then refresh, without copying field texts themselves.
 * Including or altering a row goes through abreEntrada into edit mode, and btnOKClick or
 * btncancelarClick leads back to browse mode. tabelaAtual and fonteAtual pick the target from the
 * tab index, which PGChange holds still during an edit. The enabled state of btnOK doubles as the
 * edit-mode flag.
 */
#include "exports/ui/TFParam.h"

#include "environment/base/UserInterface.h"
#include "environment/tabelas/ui/DataSource.h"
#include "environment/tabelas/ui/FieldBinder.h"
#include "environment/tabelas/ui/MemTableModel.h"
#include "environment/texto/ui/Edicao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vardel
{

namespace
{

// A style set on the dialog reaches its descendants, so the bold meant for group box titles is
// taken back for the labels and inner tabs. The last rule keeps disabled fields readable, since
// browse mode shows the data in disabled fields.
const char *const kEstilo = R"(
QGroupBox { font-weight: bold; color: #34495E; border: 1px solid #C9D3DD; border-radius: 5px; margin-top: 10px;
    padding-top: 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }
QGroupBox QLabel { font-weight: normal; color: #2C3E50; }
QGroupBox QTabWidget { font-weight: normal; }
QTableView { gridline-color: #D5DDE5; selection-background-color: #2E86AB; selection-color: white; }
QHeaderView::section { background: #E6ECF1; color: #1F3B57; border: none; border-right: 1px solid #C9D3DD;
    border-bottom: 1px solid #C9D3DD; padding: 4px 6px; font-weight: bold; }
QPushButton { padding: 5px 14px; min-width: 80px; }
QLineEdit:disabled, QComboBox:disabled { color: #505050; }
)";

QPushButton *botao(const QString &nome, const QString &texto, const QString &dica, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // QDialog turns autoDefault on for its push buttons, and Enter would then press the focused
    // one.
    b->setToolTip(dica);
    // Enter never presses a button: no default button, none becomes one by focus.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLineEdit *campoTexto(const QString &nome, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// The mask's literal characters are part of text(), so an untouched field does not read as an
// empty string.
QLineEdit *campoTelefone(const QString &nome, QWidget *pai)
{
    QLineEdit *e = campoTexto(nome, pai);
    e->setInputMask(QString::fromLatin1(kMascaraTelefone));
    e->setMaximumWidth(160);
    return e;
}

QComboBox *lista(const QString &nome, const QStringList &itens, QWidget *pai)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setEditable(false);
    c->addItems(itens);
    // Adding items to an empty combo box selects the first one; -1 takes that back, so no choice
    // shows that the row does not hold.
    c->setCurrentIndex(-1);
    c->setMinimumWidth(220);
    return c;
}

QTableView *grade(const QString &nome, QWidget *pai)
{
    auto *g = new QTableView(pai);
    g->setObjectName(nome);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setHighlightSections(false);
    // Tab leaves the grid for the next widget instead of walking through its cells.
    g->setTabKeyNavigation(false);
    return g;
}

} // namespace

// The order matters: the sources need the tables of m_cadastro, and montaTela hands both sources
// to the binders and grid models it makes.
TFParam::TFParam(Connection &conexao, QWidget *parent)
    : QDialog(parent)
    , m_cadastro(std::make_unique<CadastroSiops>(conexao))
{
    setObjectName(QStringLiteral("FParam"));
    setWindowTitle(QStringLiteral("Dados Cadastrais - SIOPS"));
    setModal(true);
    setStyleSheet(QString::fromUtf8(kEstilo));
    m_fontePar1 = new DataSource(m_cadastro->cdsPar1, this);
    m_fontePar2 = new DataSource(m_cadastro->cdsPar2, this);
    m_fontePar2->follow(m_fontePar1);
    montaTela();
    resize(980, 620);
}

TFParam::~TFParam()
{
    // The windows and binders point into the tables: they go first, the last made first.
    const QList<QObject *> filhos = children();
    // Left to the QObject destructor, the children would be deleted after m_cadastro, a member, is
    // already gone. The loop runs over a copy because each delete takes the child out of
    // children().
    for (auto it = filhos.crbegin(); it != filhos.crend(); ++it)
        delete *it;
}

void TFParam::montaTela()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(10, 10, 10, 10);
    raiz->setSpacing(10);

    PG = new QTabWidget(this);
    PG->setObjectName(QStringLiteral("PG"));
    tsDadosGerais = criaDadosGerais();
    tsAdministracao = criaAdministracao();
    PG->addTab(tsDadosGerais, QStringLiteral("Dados Gerais"));
    PG->addTab(tsAdministracao, QStringLiteral("Administração Direta"));
    raiz->addWidget(PG, 1);

    auto *botoes = new QHBoxLayout;
    BitBtn1 = botao(
        QStringLiteral("BitBtn1"), QStringLiteral("&Incluir"), QStringLiteral("Inclui novo Destino"), this);
    BitBtn2 = botao(
        QStringLiteral("BitBtn2"), QStringLiteral("&Alterar"), QStringLiteral("Altera Destino"), this);
    BitBtn3 = botao(
        QStringLiteral("BitBtn3"), QStringLiteral("&Excluir"), QStringLiteral("Exclui Destino"), this);
    btnOK = botao(QStringLiteral("btnOK"), QStringLiteral("&OK"), QString(), this);
    btncancelar = botao(QStringLiteral("btncancelar"), QStringLiteral("&Cancela"), QString(), this);
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    botoes->addStretch(1);
    botoes->addWidget(btnOK);
    botoes->addWidget(btncancelar);
    raiz->addLayout(botoes);

    connect(BitBtn1, &QPushButton::clicked, this, &TFParam::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFParam::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFParam::BitBtn3Click);
    connect(btnOK, &QPushButton::clicked, this, &TFParam::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &TFParam::btncancelarClick);
    // Connected last: adding the first tab already emits currentChanged, and PGChange must not run
    // before the buttons exist and the screen is complete.
    connect(PG, &QTabWidget::currentChanged, this, &TFParam::PGChange);
}

// The page belongs to the dialog just until addTab, which moves it into PG. The binders and the
// model made here need m_fontePar1 to exist.
QWidget *TFParam::criaDadosGerais()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tsDadosGerais"));
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(8, 8, 8, 8);

    gbDadosCadastrais = new QGroupBox(QStringLiteral(" Dados Cadastrais "), pagina);
    gbDadosCadastrais->setObjectName(QStringLiteral("gbDadosCadastrais"));
    auto *g = new QGridLayout(gbDadosCadastrais);
    const QStringList saoPaulo { QStringLiteral("São Paulo") };
    cbUF = lista(QStringLiteral("cbUF"), saoPaulo, gbDadosCadastrais);
    cbMunicipio = lista(QStringLiteral("cbMunicipio"), saoPaulo, gbDadosCadastrais);
    g->addWidget(new QLabel(QStringLiteral("UF"), gbDadosCadastrais), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Município"), gbDadosCadastrais), 0, 1);
    g->addWidget(cbUF, 1, 0);
    g->addWidget(cbMunicipio, 1, 1);
    // An empty third column takes the spare width, so the two lists stay together on the left.
    g->setColumnStretch(2, 1);
    new ComboBoxBinder(m_fontePar1, QStringLiteral("UF"), cbUF);
    new ComboBoxBinder(m_fontePar1, QStringLiteral("MUNICIPIO"), cbMunicipio);
    l->addWidget(gbDadosCadastrais);

    gbResponsaveis
        = new QGroupBox(QStringLiteral(" Responsáveis pelo Preenchimento das Informações "), pagina);
    gbResponsaveis->setObjectName(QStringLiteral("gbResponsaveis"));
    auto *lr = new QVBoxLayout(gbResponsaveis);
    pgResponsaveis = new QTabWidget(gbResponsaveis);
    pgResponsaveis->setObjectName(QStringLiteral("pgResponsaveis"));
    lr->addWidget(pgResponsaveis);

    // One row per responsible person. The ed pointers are addresses of the dialog's own members,
    // so the loop below can fill them in. Column names are spelled out because they do not follow
    // from the suffix: for "Sau" the name is in NOMEDPSAU but the telephone in FONESAU.
    struct Pessoa {
        const char *aba, *nome, *email, *fone, *cpf;
        QLineEdit **edNome, **edEmail, **edFone, **edCpf;
        const char *sufixo;
    };
    const Pessoa pessoas[] = {
        { "Receita", "NOMEREC", "EMAILREC", "FONEREC", "CPFREC", &edNomeRec, &edEmailRec, &edFoneRec,
            &edCpfRec, "Rec" },
        { "Despesa Saúde", "NOMEDPSAU", "EMAILDPSAU", "FONESAU", "CPFSAU", &edNomeSau, &edEmailSau,
            &edFoneSau, &edCpfSau, "Sau" },
        { "Despesa Saneamento", "NOMEDPSAN", "EMAILDPSAN", "FONESAN", "CPFSAN", &edNomeSan, &edEmailSan,
            &edFoneSan, &edCpfSan, "San" },
    };
    // For the second row the suffix "Sau" gives the object names tsSau, edNomeSau, edEmailSau,
    // edFoneSau and edCpfSau, bound to NOMEDPSAU, EMAILDPSAU, FONESAU and CPFSAU.
    for (const Pessoa &p : pessoas) {
        const QString sufixo = QString::fromLatin1(p.sufixo);
        auto *aba = new QWidget(pgResponsaveis);
        aba->setObjectName(QStringLiteral("ts") + sufixo);
        auto *f = new QFormLayout(aba);
        f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        *p.edNome = campoTexto(QStringLiteral("edNome") + sufixo, aba);
        *p.edEmail = campoTexto(QStringLiteral("edEmail") + sufixo, aba);
        *p.edFone = campoTelefone(QStringLiteral("edFone") + sufixo, aba);
        *p.edCpf = campoTexto(QStringLiteral("edCpf") + sufixo, aba);
        (*p.edCpf)->setMaximumWidth(200);
        f->addRow(QStringLiteral("Nome"), *p.edNome);
        f->addRow(QStringLiteral("Email"), *p.edEmail);
        f->addRow(QStringLiteral("Telefone"), *p.edFone);
        f->addRow(QStringLiteral("CPF / CNPJ"), *p.edCpf);
        new LineEditBinder(m_fontePar1, QString::fromLatin1(p.nome), *p.edNome);
        new LineEditBinder(m_fontePar1, QString::fromLatin1(p.email), *p.edEmail);
        new LineEditBinder(m_fontePar1, QString::fromLatin1(p.fone), *p.edFone);
        new LineEditBinder(m_fontePar1, QString::fromLatin1(p.cpf), *p.edCpf);
        // The tab captions carry accents ("Despesa Saúde"), so they are read as UTF-8; the other
        // strings of the table are plain ASCII, for which Latin-1 is enough.
        pgResponsaveis->addTab(aba, QString::fromUtf8(p.aba));
    }
    l->addWidget(gbResponsaveis);

    grdPar1 = grade(QStringLiteral("grdPar1"), pagina);
    m_modeloPar1 = new MemTableModel(m_fontePar1,
        { { QStringLiteral("UF"), QStringLiteral("UF") },
            { QStringLiteral("MUNICIPIO"), QStringLiteral("Município") } },
        this);
    m_modeloPar1->attach(grdPar1);
    // Sized after attach, because a header without a model has no sections to resize. The second
    // column stretches over the rest.
    grdPar1->horizontalHeader()->resizeSection(0, 300);
    l->addWidget(grdPar1, 1);
    return pagina;
}

QWidget *TFParam::criaAdministracao()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tsAdministracao"));
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(8, 8, 8, 8);

    gbAdministracao = new QGroupBox(QStringLiteral(" Despesa - Administração Direta "), pagina);
    gbAdministracao->setObjectName(QStringLiteral("gbAdministracao"));
    auto *la = new QVBoxLayout(gbAdministracao);

    // The input fields sit in a frame of their own, so that escondeEntrada and abreEntrada can
    // hide and show them together while the grid below stays visible.
    pnEntrada = new QFrame(gbAdministracao);
    pnEntrada->setObjectName(QStringLiteral("pnEntrada"));
    auto *f = new QFormLayout(pnEntrada);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    cbTipo = lista(
        QStringLiteral("cbTipo"), { QStringLiteral("Saúde"), QStringLiteral("Saneamento") }, pnEntrada);
    cbTipo->setMaximumWidth(220);
    edInstituicao = campoTexto(QStringLiteral("edInstituicao"), pnEntrada);
    edCnpj = campoTexto(QStringLiteral("edCnpj"), pnEntrada);
    edCnpj->setMaximumWidth(200);
    edResponsavel = campoTexto(QStringLiteral("edResponsavel"), pnEntrada);
    edEmail = campoTexto(QStringLiteral("edEmail"), pnEntrada);
    edFone = campoTelefone(QStringLiteral("edFone"), pnEntrada);
    f->addRow(QStringLiteral("Tipo"), cbTipo);
    f->addRow(QStringLiteral("Instituição"), edInstituicao);
    f->addRow(QStringLiteral("CNPJ"), edCnpj);
    f->addRow(QStringLiteral("Responsável"), edResponsavel);
    f->addRow(QStringLiteral("Email"), edEmail);
    f->addRow(QStringLiteral("Telefone"), edFone);
    new ComboBoxBinder(m_fontePar2, QStringLiteral("TIPO"), cbTipo);
    new LineEditBinder(m_fontePar2, QStringLiteral("INSTITUICAO"), edInstituicao);
    new LineEditBinder(m_fontePar2, QStringLiteral("CNPJ"), edCnpj);
    new LineEditBinder(m_fontePar2, QStringLiteral("RESPONSAVEL"), edResponsavel);
    new LineEditBinder(m_fontePar2, QStringLiteral("EMAIL"), edEmail);
    new LineEditBinder(m_fontePar2, QStringLiteral("FONE"), edFone);
    la->addWidget(pnEntrada);

    grdPar2 = grade(QStringLiteral("grdPar2"), gbAdministracao);
    m_modeloPar2 = new MemTableModel(m_fontePar2,
        { { QStringLiteral("TIPO"), QStringLiteral("Tipo") },
            { QStringLiteral("INSTITUICAO"), QStringLiteral("Instituição") },
            { QStringLiteral("CNPJ"), QStringLiteral("CNPJ") },
            { QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável") },
            { QStringLiteral("EMAIL"), QStringLiteral("Email") },
            { QStringLiteral("FONE"), QStringLiteral("Telefone") } },
        this);
    m_modeloPar2->attach(grdPar2);
    // Widths for the first five of the six columns, in the order given to the model: 780 pixels in
    // total. "Telefone", the last, takes what remains through the stretched last section.
    const int larguras[] = { 90, 200, 130, 170, 190 };
    for (int i = 0; i < 5; ++i)
        grdPar2->horizontalHeader()->resizeSection(i, larguras[i]);
    la->addWidget(grdPar2, 1);
    l->addWidget(gbAdministracao);
    return pagina;
}

// Index 1 is "Administração Direta"; any other index, even the -1 of a tab widget without pages,
// gives the first table. fonteAtual uses the same test, and the two must agree, or a row would be
// posted in one table and stored from another.
MemTable &TFParam::tabelaAtual()
{
    return PG->currentIndex() == 1 ? m_cadastro->cdsPar2 : m_cadastro->cdsPar1;
}

DataSource *TFParam::fonteAtual()
{
    return PG->currentIndex() == 1 ? m_fontePar2 : m_fontePar1;
}

void TFParam::modoNavegacao()
{
    DesabilitaEdicao(this);
    // Set after the general call, so the grids end up enabled whatever DesabilitaEdicao did to
    // them: in browse mode they are how the user picks a row.
    grdPar1->setEnabled(true);
    grdPar2->setEnabled(true);
}

void TFParam::modoEdicao()
{
    HabilitaEdicao(this);
    // A click on a grid would move to another row while this one is being edited.
    grdPar1->setEnabled(false);
    grdPar2->setEnabled(false);
}

// Needed after each operation on m_cadastro, which works on the tables directly and not through
// the sources.
void TFParam::atualizaFontes()
{
    m_fontePar1->refresh();
    m_fontePar2->refresh();
}

// Hides the input areas of both tabs, whichever is shown. The responsible persons' group is left
// alone and stays visible while browsing.
void TFParam::escondeEntrada()
{
    gbDadosCadastrais->hide();
    pnEntrada->hide();
}

// Shared by "&Incluir" and "&Alterar". Edit mode comes first because a disabled widget refuses the
// focus given at the end; the table must be open before the source can append or edit a row.
void TFParam::abreEntrada(bool incluir)
{
    modoEdicao();
    m_cadastro->abreSeFechada(tabelaAtual());
    if (incluir)
        fonteAtual()->append();
    else
        fonteAtual()->edit();
    if (PG->currentIndex() == 0) {
        gbDadosCadastrais->show();
        cbUF->setFocus();
    } else {
        pnEntrada->show();
        cbTipo->setFocus();
    }
}

void TFParam::BitBtn1Click()
{
    abreEntrada(true);
}

void TFParam::BitBtn2Click()
{
    abreEntrada(false);
}

// Edit mode is on while the question is open and the delete runs, so the grids are disabled and
// the row cannot change meanwhile. Answering No, the default, just returns to browse mode.
void TFParam::BitBtn3Click()
{
    modoEdicao();
    const MsgButton resposta = userInterface().messageBox(QStringLiteral("Aviso"),
        QStringLiteral("Deseja excluir o Parâmetro ?"), MsgIcon::Question, Yes | No, No);
    if (resposta == Yes) {
        // Taken once, so the handler below checks the same table that the delete worked on.
        MemTable &tabela = tabelaAtual();
        try {
            m_cadastro->exclui(tabela);
        } catch (...) {
            atualizaFontes();
            // A refused delete stays pending: "&OK" tries again, "&Cancela" brings the row back.
            if (!tabela.isOpen() || !tabela.hasChanges())
                modoNavegacao();
            throw;
        }
        atualizaFontes();
    }
    modoNavegacao();
}

// post puts the edited row into the table before grava stores it. It stands outside the try: if it
// raises, nothing has been sent, and the dialog is still in edit mode with the input areas shown.
void TFParam::btnOKClick()
{
    fonteAtual()->post();
    try {
        m_cadastro->grava(tabelaAtual());
    } catch (...) {
        // The batch stays pending and the dialog in edit mode: "&OK" again once the cause is
        // fixed, or "&Cancela".
        atualizaFontes();
        throw;
    }
    escondeEntrada();
    modoNavegacao();
    atualizaFontes();
}

// The tab cannot have changed since the edit began, so tabelaAtual is still the table being
// edited. The refresh comes last, to show the rows as cancela left them.
void TFParam::btncancelarClick()
{
    modoNavegacao();
    m_cadastro->cancela(tabelaAtual());
    escondeEntrada();
    atualizaFontes();
}

// currentChanged arrives when the page has already switched, so refusing means switching back.
// With m_abaAtual at 0, a click on tab 1 during an edit calls PGChange(1); volta selects 0 again,
// and the nested PGChange(0) returns at once because m_voltandoAba is set. m_abaAtual moves on
// just for an accepted change.
void TFParam::PGChange(int indice)
{
    if (m_voltandoAba)
        return;
    const auto volta = [this] {
        m_voltandoAba = true;
        PG->setCurrentIndex(m_abaAtual);
        m_voltandoAba = false;
    };
    // In edit mode (a row being edited, or a refused batch waiting for "&OK" or "&Cancela")
    // the buttons would act on the other tab's table: the tab stays.
    bool pode = false;
    try {
        // An enabled btnOK means edit mode, and then podeMudarDeAba is not even asked. If that
        // check raises, the tab still goes back before the exception travels on.
        pode = !btnOK->isEnabled() && m_cadastro->podeMudarDeAba();
    } catch (...) {
        volta();
        throw;
    }
    if (!pode) {
        volta();
        return;
    }
    m_abaAtual = indice;
}

void TFParam::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimizing. The
    // set-up runs once per dialog object: a second exec() keeps the tables as they are.
    if (m_aberto || event->spontaneous())
        return;
    m_aberto = true;
    // The screen is put in browse state before the tables are read, so a failing abre leaves no
    // input area open.
    escondeEntrada();
    modoNavegacao();
    m_cadastro->abre();
    atualizaFontes();
}

// QDialog itself would close on Escape and press a default button on Enter, so both keys are
// accepted here and not passed on. Closing on Escape would skip btncancelarClick and leave the
// edit pending.
void TFParam::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (btncancelar->isEnabled())
            btncancelar->click();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace vardel
