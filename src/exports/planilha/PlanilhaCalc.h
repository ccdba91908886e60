#pragma once
// The spreadsheet program of this machine: LibreOffice Calc, reached through UNO. The
// first use starts an office of this process's own (soffice from UNO_PATH, else the
// LibreOffice program folder) and keeps the connection for the whole run.
//
// The office always runs under a profile folder of its own, so that an office the user has
// open, or one another program drives, neither takes the work over nor gets in its way. It
// starts with the environment of this process but for what belongs to this program's own
// windows (Qt's platform and plugin settings), with the default signal dispositions and an
// empty signal mask, its output kept in a log beside the profile.
//
// Only an office that has a windowing plugin, on a machine with a display, can show a
// workbook: a visible document frame in an office without one (libreoffice-calc-nogui)
// ends the office in an abort. Such an office runs headless; a workbook is then never
// shown (Planilha::visivel() stays false) and the caller saves a copy instead. A headless
// office, with its temporary profile, is ended by encerraProgramaPlanilha; an office with
// windows keeps the workbooks it shows open for the user, under a lasting profile in the
// program's data folder.
//
// Before a workbook is opened, the lock file an office keeps beside it is looked at
// (TravaPlanilha): a lock left by an office that no longer runs is removed; a lock of a
// live program stops with "A planilha está aberta em outro programa (…); feche-a e tente
// de novo.". Every failure is an ExternalProgramError.

#include "exports/Planilha.h"

#include <QString>

namespace vardel
{

struct OpcoesPlanilhaCalc {
    // Shows the workbook in the office's window when this machine's office can (a
    // windowing plugin and a display); otherwise the office runs headless.
    bool mostraJanela = false;
};

// Whether this machine's office can show its window: a windowing plugin in its program
// folder, and a display (DISPLAY or WAYLAND_DISPLAY).
bool programaPlanilhaTemJanela();

// The program as the advances annex asks for it. The options of the first call that
// starts the office hold for the whole run.
ProgramaPlanilha programaPlanilhaCalc(const OpcoesPlanilhaCalc &opcoes = {});

// Ends the headless office this process started (its workbooks are closed without saving)
// and removes its profile folder; an office with windows is left to the user with the
// workbooks it shows. Does nothing when none was started. Never throws.
void encerraProgramaPlanilha();
// Whether this process holds a connection to an office.
bool programaPlanilhaAtivo();

// What a cell holds, for checks: its kind and contents.
struct ConteudoCelula {
    enum class Tipo { Vazia, Numero, Texto, Formula } tipo = Tipo::Vazia;
    double numero = 0;
    QString texto; // the text, or a formula's formula
    bool resultadoTexto = false; // a formula whose result is a text
};
// The contents of a cell of the sheet selected in a workbook opened by programaPlanilhaCalc.
ConteudoCelula conteudoCelula(Planilha &planilha, const QString &celula);

} // namespace vardel
