/*
 * Switches a form between browsing and editing by walking its child widgets and setting each one's
 * enabled state by type. Text fields and combo boxes are also recoloured, and text fields not
 * marked with marcaCampoDados are emptied on each switch, in either direction. For a form that
 * stays on top or sits in an MDI subwindow, the main window's menus and tool buttons are set too,
 * so they are disabled while editing.
 */
#include "environment/texto/ui/Edicao.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace vardel
{

namespace
{

const char *const kCampoDados = "campoDados";
const QColor kCinza(232, 232, 232);

// Parts of a composite control that Qt creates for it.
bool parteInterna(const QWidget *w, const QWidget *form)
{
    // The search starts at the parent, so a combo box is handled itself while the line edit inside
    // it is skipped; otherwise that inner edit would count as unbound and be emptied. A widget can
    // also opt out through the foraModoEdicao property.
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QTabBar *>(p) || qobject_cast<const QCalendarWidget *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return true;
    }
    return w->objectName().startsWith(QLatin1String("qt_")) || w->property("foraModoEdicao").toBool();
}

void colore(QWidget *w, bool cinza)
{
    QPalette p = w->palette();
    // The normal colour comes from the application palette, not the widget's own, which may still
    // hold the grey of the last switch.
    const QColor cor = cinza ? kCinza : QApplication::palette().color(QPalette::Base);
    p.setColor(QPalette::Base, cor);
    // The disabled group is set as well, because the grey is shown while the widget is disabled.
    p.setColor(QPalette::Disabled, QPalette::Base, cor);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void esvazia(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->clear();
    else if (auto *pt = qobject_cast<QPlainTextEdit *>(w))
        pt->clear();
}

// QTextEdit and QPlainTextEdit don't derive from one another, so both have to be tested.
bool ehMemo(const QWidget *w)
{
    return qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// The program's main window (TFrmPrincipalSP), found by its object name.
QWidget *janelaPrincipalDoPrograma()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmPrincipalSP"))
            return w;
    return nullptr;
}

// Decides whether a mode switch reaches beyond the form to the main window.
bool eaForaDoNormal(const QWidget *form)
{
    if (form->windowFlags() & Qt::WindowStaysOnTopHint)
        return true;
    for (const QWidget *p = form->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QMdiSubWindow *>(p))
            return true;
    return false;
}

// edicao false: browse mode; true: edit mode.
void aplicaModo(QWidget *form, QWidget *janelaPrincipal, bool edicao)
{
    const bool browse = !edicao;
    const QList<QWidget *> controles = form->findChildren<QWidget *>();
    for (QWidget *w : controles) {
        if (parteInterna(w, form))
            continue;
        const bool ligado = ehCampoDados(w);
        if (qobject_cast<QLineEdit *>(w) || ehMemo(w)) {
            w->setEnabled(edicao);
            colore(w, browse);
            if (!ligado)
                esvazia(w);
        } else if (qobject_cast<QComboBox *>(w)) {
            // A data-bound combo box in browse mode is not usable either: changing it would
            // edit a record that is not being edited.
            w->setEnabled(edicao);
            colore(w, browse);
        } else if (qobject_cast<QCheckBox *>(w)) {
            w->setEnabled(edicao);
        } else if (qobject_cast<QToolButton *>(w)) {
            w->setEnabled(edicao);
        } else if (qobject_cast<QPushButton *>(w)) {
            // The two names are matched exactly, including case. They work only while editing and
            // all other push buttons only while browsing, so an edit has to be ended before
            // another command is started.
            const QString nome = w->objectName();
            const bool okCancelar = nome == QLatin1String("btnOK") || nome == QLatin1String("btncancelar");
            w->setEnabled(okCancelar ? edicao : browse);
        }
    }

    if (!eaForaDoNormal(form))
        return;
    // A window passed by the caller wins over the search by name. With no window found, or when it
    // is the form itself, there is nothing more to set.
    QWidget *principal = janelaPrincipal ? janelaPrincipal : janelaPrincipalDoPrograma();
    if (!principal || principal == form)
        return;
    // States are set outright and not remembered: returning to browse mode enables every action
    // here, whatever it was before.
    for (QMenu *menu : principal->findChildren<QMenu *>())
        for (QAction *acao : menu->actions())
            if (!acao->isSeparator())
                acao->setEnabled(browse);
    for (QToolButton *b : principal->findChildren<QToolButton *>())
        if (!parteInterna(b, principal))
            b->setEnabled(browse);
}

} // namespace

void marcaCampoDados(QWidget *widget, const QString &campo)
{
    // The mark is a dynamic property, so any widget class can carry it. An invalid QVariant
    // removes the property, so an empty campo unmarks the widget.
    widget->setProperty(kCampoDados, campo.isEmpty() ? QVariant() : QVariant(campo));
}

bool ehCampoDados(const QWidget *widget)
{
    return !widget->property(kCampoDados).toString().isEmpty();
}

void DesabilitaEdicao(QWidget *form, QWidget *janelaPrincipal)
{
    aplicaModo(form, janelaPrincipal, false);
}

void HabilitaEdicao(QWidget *form, QWidget *janelaPrincipal)
{
    aplicaModo(form, janelaPrincipal, true);
}

} // namespace vardel
