#pragma once
// The spreadsheet program as the advances annex drives it: one workbook opened from a
// path, one sheet chosen by name, cells read and written by name ("A3", "B2002"). The
// program on this machine is LibreOffice Calc (exports/planilha); on Windows the same
// interface can drive Excel. Every failure is a VardelError with a Portuguese message.

#include "environment/base/Errors.h"

#include <QString>
#include <functional>
#include <memory>

namespace vardel
{

class Planilha
{
public:
    virtual ~Planilha() = default; // releases the program; the workbook stays as it is

    // Opens the workbook (xls, xlsx, ods) at the path.
    virtual void abre(const QString &caminho) = 0;
    // Makes the sheet of that name the active one; fails when the workbook lacks it.
    virtual void selecionaAba(const QString &nome) = 0;
    // Shows or hides the program's window. A program that cannot show one (no screen, or
    // an office without windows) shows nothing.
    virtual void setVisivel(bool visivel) = 0;
    // Whether the user sees the workbook in the program's window.
    virtual bool visivel() const = 0;

    // The cell's value as a whole number: an empty cell is 0, a number (or a formula giving
    // one) is rounded to the nearest whole number, a text holding a number counts as that
    // number. Anything else fails: blanks, other texts, a formula whose result is a text.
    virtual qint64 leInteiro(const QString &celula) = 0;
    virtual void escreveNumero(const QString &celula, double valor) = 0;
    // Stores the text as text (never converted to a number); the empty text empties the cell.
    virtual void escreveTexto(const QString &celula, const QString &texto) = 0;

    // Saves a copy of the workbook under another name (xls, xlsx or ods by the extension);
    // the workbook that was opened stays unsaved.
    virtual void salvaComo(const QString &caminho) = 0;
    // Closes the workbook without saving it.
    virtual void fecha() = 0;
};

// Starts (or reaches) the spreadsheet program. Throws VardelError when there is none.
using ProgramaPlanilha = std::function<std::shared_ptr<Planilha>()>;

} // namespace vardel
