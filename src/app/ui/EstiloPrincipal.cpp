/*
 * Supplies the main window's style sheet as one string, kept whole in a raw literal and turned
 * into a QString on request. Nothing is computed or cached here: the look depends on selectors
 * matching the object names and dynamic properties of the controls, so renaming a control or
 * dropping its property silently loses its rules.
 */
#include "app/ui/EstiloPrincipal.h"

namespace vardel
{

namespace
{

// Where two rules of equal weight match, the later one wins, so their order matters: a checked
// side-bar item under the mouse stays #2E86AB because :checked follows :hover, and a held action
// button shows #1B5E20 because :pressed follows :hover. BtnCad repeats the secondary colours since
// the "secundaria" rules match only QToolButton and it is a QPushButton. The group box's 10px top
// margin holds its title, which is placed in the margin area. A closing parenthesis directly
// followed by a double quote would end the literal, and a syntax error in the sheet shows only at
// run time.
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
QFrame#linhaMenu { background: rgba(255,255,255,0.15); }
QTreeWidget#ListView1 { background: white; border: 1px solid #D5DDE5; border-radius: 6px; }
QTreeWidget#ListView1::item { padding: 8px 4px; }
QTreeWidget#ListView1 QHeaderView::section { background: #E6ECF2; color: #34495E; font-weight: bold; padding: 6px;
    border: none; border-bottom: 1px solid #D5DDE5; }
QStatusBar { background: #DDE4EB; }
QStatusBar QLabel { color: #2C3E50; padding: 2px 8px; }
)";

} // namespace

// Each call builds a new string; the literal itself is never changed.
QString estiloPrincipal()
{
    return QString::fromUtf8(kEstilo);
}

} // namespace vardel
