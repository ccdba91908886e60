#pragma once
// Browse mode and edit mode of a registration form. Both walk the form's controls and set
// each by its kind:
//
//   control                                   DesabilitaEdicao (browse)   HabilitaEdicao (edit)
//   data-bound line edit                      disabled, grey              enabled, window colour
//   data-bound combo box                      disabled, grey              enabled, window colour
//   data-bound check box                      disabled                    enabled
//   data-bound text edit (memo)               disabled, grey              enabled, window colour
//   text edit (memo)                          disabled, grey, emptied     enabled, window colour, emptied
//   line edit (also with an input mask)       disabled, grey, emptied     enabled, window colour, emptied
//   combo box                                 disabled, grey              enabled, window colour
//   check box                                 disabled                    enabled
//   tool button (speed button)                disabled                    enabled
//   push button named "btnOK" or "btncancelar" disabled                   enabled
//   any other push button                     enabled                     disabled
//
// A control is data-bound when it carries a field name (marcaCampoDados). Grey is
// #E8E8E8; window colour is the palette's base colour. The parts Qt builds inside a
// control (the line edit of a combo box or spin box, the buttons of a tab bar) are not
// walked on their own.
//
// When the form stays on top of the others or is an MDI child, the main window's menu items
// and tool buttons are also switched: enabled in browse mode, disabled in edit mode, so that
// the user cannot leave a record half edited.

#include <QString>

class QWidget;

namespace vardel
{

// Marks widget as bound to the data field campo (an empty name removes the mark).
void marcaCampoDados(QWidget *widget, const QString &campo);
bool ehCampoDados(const QWidget *widget);

// janelaPrincipal: the window whose menu items and tool buttons follow the mode; nullptr
// stands for the program's main window (the top-level window named "FrmPrincipalSP"), when
// there is one.
void DesabilitaEdicao(QWidget *form, QWidget *janelaPrincipal = nullptr);
void HabilitaEdicao(QWidget *form, QWidget *janelaPrincipal = nullptr);

} // namespace vardel
