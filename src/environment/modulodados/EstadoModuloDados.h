#pragma once
// The existence probe of the suite's databases and the before-connect configuration of
// the program's three connections: the main window's Conexao, the data module's Conexao
// and the data module's ConexaoPCASP. Each configuration runs again at every opening
// (install it with the matching preparaConexao... routine).

#include "environment/firebird/Connection.h"

#include <QString>

namespace vardel
{

// Caption of the set-up failures that end the program.
inline constexpr const char *kTituloErroBase = "Erro na Base de Dados";

// The suite's database password: the environment variable VARDEL_SENHA_BD when set, else
// key "Senha_Base_Dados" of section "LUMET" of the installation file (folder of
// DiretorioIni), else empty.
QString senhaBaseDados();

// true when a throw-away connection to RetornaCaminho(codigo with its first "D" replaced by
// "B") + nomeArquivo opens and closes. Never throws; a missing file, a bad path, an
// unreachable server or a missing client library answer false.
bool ExisteBaseDados(const QString &nomeArquivo, const QString &codigo);
// The same probe, its attachment kept open in sonda (on true) instead of closed: sonda then
// holds the database open in the engine, so the connection that attaches next does not
// reopen it, and a connection with the same attachment parameters can adopt it
// (Connection::adopt). sonda must be closed and have no before-connect hook of its own.
bool ExisteBaseDados(const QString &nomeArquivo, const QString &codigo, Connection &sonda);
// The same, the attachment made first in the character set charset (when not empty) for a
// file of this machine, so that a connection in that set can adopt it; when that attachment
// fails, the probe attaches as above.
bool ExisteBaseDados(
    const QString &nomeArquivo, const QString &codigo, Connection &sonda, const QString &charset);
// Whether a plain path of this machine surely holds no database file: nothing is there (or
// a folder is). A path this user cannot look at is not known to be absent.
bool arquivoLocalAusente(const QString &caminho);

// What the data module's configurations set besides the connection.
struct EstadoModuloDados {
    QString mExercicio; // the exercise year ("ano" of the installation file)
    QString VarLocalServidor; // Diretorio_Servidor + "QUIVAN\"
    QString VarLocalArquivos; // the same folder
};

// Before-connect of the main window's Conexao (installation file of the program's own folder).
// sondaFeita: a probe of the year's database (ExisteBaseDados, code "D") that the caller has
// just made and holds open; when it is attached to the database this connection is about to
// open, its answer stands and the connection takes it over instead of probing again.
void PrincipalConexaoBeforeConnect(Connection &conexao, Connection *sondaFeita = nullptr);
// Before-connect of the data module's Conexao (WIN1252, Trim Char, tag 33 rule).
void DMConexaoBeforeConnect(Connection &conexao, EstadoModuloDados &estado);
// Before-connect of the data module's ConexaoPCASP (table-definition database).
void DMConexaoPCASPBeforeConnect(Connection &conexao, EstadoModuloDados &estado);

// Install the before-connect above and the declared switches (keep-open: main window and
// ConexaoPCASP yes, data module's Conexao no). estado must outlive the connection.
// A sondaFeita given to preparaConexaoPrincipal serves the first opening only, and must stay
// alive until then.
void preparaConexaoPrincipal(Connection &conexao, Connection *sondaFeita = nullptr);
void preparaConexaoModulo(Connection &conexao, EstadoModuloDados &estado);
void preparaConexaoPCASP(Connection &conexao, EstadoModuloDados &estado);

// Tag with which the error handler reopens the data module's connection after a lost one.
inline constexpr int kTagReconexao = 33;

} // namespace vardel
