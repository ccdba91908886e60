/*
 * Builds a side bar whose groups fold open and shut under their headers. The checked state of a
 * header button is the one record of whether its group is open: a click or setAberto changes it,
 * the toggled handler shows or hides the body, and alternado then tells the bar, which closes the
 * other groups in exclusive mode.
 */
#include "app/ui/TBarraLateral.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace vardel
{

TGrupoBarra::TGrupoBarra(const QString &titulo, QWidget *parent)
    : QFrame(parent)
{
    setProperty("grupoBarra", true);
    m_cabecalho = new QToolButton(this);
    m_cabecalho->setObjectName(QStringLiteral("cabecalho"));
    m_cabecalho->setProperty("foraModoEdicao", true); // a group header, not a command
    m_cabecalho->setText(titulo);
    m_cabecalho->setCheckable(true);
    // Checked before toggled is connected below, so a new group starts open without emitting
    // alternado.
    m_cabecalho->setChecked(true);
    m_cabecalho->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_cabecalho->setArrowType(Qt::DownArrow);
    m_cabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_cabecalho->setFocusPolicy(Qt::NoFocus);
    m_cabecalho->setCursor(Qt::PointingHandCursor);

    m_corpo = new QWidget(this);
    m_corpo->setObjectName(QStringLiteral("corpo"));
    m_layoutCorpo = new QVBoxLayout(m_corpo);
    m_layoutCorpo->setContentsMargins(8, 8, 8, 10);
    m_layoutCorpo->setSpacing(2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_cabecalho);
    layout->addWidget(m_corpo);

    connect(m_cabecalho, &QToolButton::toggled, this, [this](bool aberto) {
        m_corpo->setVisible(aberto);
        m_cabecalho->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
        emit alternado(this, aberto);
    });
}

QString TGrupoBarra::titulo() const
{
    return m_cabecalho->text();
}

bool TGrupoBarra::aberto() const
{
    return m_cabecalho->isChecked();
}

// A real change already runs the toggled handler through setChecked. The two lines after it repeat
// its result, which also keeps body and arrow right when the state stays the same and no signal
// comes.
void TGrupoBarra::setAberto(bool aberto)
{
    m_cabecalho->setChecked(aberto);
    m_corpo->setVisible(aberto);
    m_cabecalho->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
}

TBarraLateral::TBarraLateral(QWidget *parent)
    : QFrame(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 10, 8, 10);
    m_layout->setSpacing(8);
    m_layout->addStretch(1);
}

TGrupoBarra *TBarraLateral::adicionaGrupo(const QString &titulo, const QString &nomeObjeto)
{
    auto *grupo = new TGrupoBarra(titulo, this);
    grupo->setObjectName(nomeObjeto);
    // Goes in before the stretch added by the constructor, which keeps the groups at the top: the
    // first group finds a count of 1 and gets index 0, the second gets index 1.
    m_layout->insertWidget(m_layout->count() - 1, grupo);
    m_grupos << grupo;
    connect(grupo, &TGrupoBarra::alternado, this, &TBarraLateral::grupoAlternado);
    return grupo;
}

void TBarraLateral::grupoAlternado(TGrupoBarra *grupo, bool aberto)
{
    // Closing the others emits alternado again with aberto false, and this test ends those nested
    // calls. It also lets the user close the last open group.
    if (!m_exclusivo || !aberto)
        return;
    for (TGrupoBarra *outro : m_grupos)
        if (outro != grupo && outro->aberto())
            outro->setAberto(false);
}

QToolButton *TBarraLateral::criaItem(
    const QString &texto, const QIcon &icone, const QString &nomeObjeto, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nomeObjeto);
    b->setProperty("itemBarra", true);
    b->setText(texto);
    b->setIcon(icone);
    b->setIconSize(QSize(22, 22));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(36);
    // A click leaves the keyboard focus in the control that had it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace vardel
