#pragma once
// Where the installation file is read from and what each path code stands for.

#include <QString>
#include <functional>

namespace vardel
{

// The folder that stands for the program's own folder, ending with "/": the folder set
// with definirDiretorioPrograma (--instalacao), else the environment variable
// VARDEL_INSTALACAO, else the executable's folder.
QString diretorioPrograma();
// Sets (or, with an empty text, clears) the program folder override.
void definirDiretorioPrograma(const QString &dir);

// Called at the start of every DiretorioIni call; the error handler hooks itself here
// (unless the program is "talvo_servidor").
void definirGanchoDiretorioIni(std::function<void()> gancho);

// Folder, ending with a separator, from which the named installation file is read:
// the program's folder, or the per-user copy under terminal services. Never throws.
QString DiretorioIni(const QString &nomeArquivo);

// Location for a path code ("B", "D", "TB", "BA2", ...), by the installation file's
// layout. Creates working folders on demand: throws VardelError "Não é possível criar o
// diretório: " + folder when that fails, and ConversionError when the year or the code's
// number is not a number on a code that computes with it.
QString RetornaCaminho(const QString &codigo);

// Output paths typed by the user or saved in "Param.ini". One rule decides whether a folder
// exists and whether it may be created: the path must be a path of this machine, that is
// absolute and, where "\" is an ordinary file-name character (not on Windows), without a
// backslash. "C:\Arquivos de programas\SisAdi" is therefore never a folder here: it is not
// looked up nor created in the working folder.
bool caminhoDestaMaquina(const QString &caminho);
// The folder exists (and is a path of this machine).
bool pastaExiste(const QString &pasta);
// Creates the folder with all its missing parents; true when it exists afterwards. A path
// that is not of this machine is never created.
bool criaPastaDestaMaquina(const QString &pasta);
// The folder part of a file path: everything up to and including the last "/" or "\"
// (empty without one).
QString pastaDoArquivo(const QString &arquivo);

} // namespace vardel
