#pragma once
// The spreadsheet program of this machine: LibreOffice Calc, reached through UNO. The
// first use starts the office (cppu::bootstrap, UNO_PATH set to the LibreOffice program
// folder when the environment has none) and keeps the connection for the whole run.
//
// With a private profile the office runs under a profile folder of its own, created in
// the temporary folder, so that ending it (encerraProgramaPlanilha) never touches an
// office the user has open; vardel-cli and the tests work that way. Without it (the
// windows program) the workbook opens in the user's office and stays there.

#include "exports/Planilha.h"

#include <QString>

namespace vardel
{

struct OpcoesPlanilhaCalc {
    bool perfilProprio = false; // private profile; the office is ended by encerraProgramaPlanilha
    bool mostraJanela = false; // setVisivel shows the office's window (needs a screen)
};

// The program as the advances annex asks for it. The options of the first call that
// starts the office hold for the whole run.
ProgramaPlanilha programaPlanilhaCalc(const OpcoesPlanilhaCalc &opcoes = {});

// Ends the office this process started with a private profile (its workbooks are closed
// without saving) and removes the profile folder. Does nothing when none was started.
// Never throws.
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
