#pragma once
// The existence probe of the suite's databases and the before-connect configuration of
// the program's three connections: the main window's Conexao, the data module's Conexao
// and the data module's ConexaoPCASP. Each configuration runs again at every opening
// (install it with the matching preparaConexao... routine).

#include "environment/firebird/Connection.h"
#include "environment/firebird/FalhaAbertura.h"

#include <QString>

namespace vardel
{

// Caption of the set-up failures that end the program.
inline constexpr const char *kTituloErroBase = "Erro na Base de Dados";

// The suite's database password: the environment variable VARDEL_SENHA_BD when set, else
// key "Senha_Base_Dados" of section "LUMET" of the installation file (folder of
// DiretorioIni), else empty.
QString senhaBaseDados();

// The probe with its answer: why the database did not open (FalhaAbertura::Nenhum when it
// did), with its location. Never throws. With sonda, the attachment is kept open there on
// success, as ExisteBaseDados(..., sonda) does; charset as ExisteBaseDados(..., charset).
FalhaAbertura sondaBaseDados(const QString &nomeArquivo, const QString &codigo);
FalhaAbertura sondaBaseDados(
    const QString &nomeArquivo, const QString &codigo, Connection &sonda, const QString &charset = {});

// The message that ends the start-up when the database nomeArquivo did not open: the suite's
// "Base de Dados do sistema não encontrada " + nomeArquivo + "!!! O Sistema será finalizado."
// when there is no file, else what is wrong, naming the database as the installation file
// gives it (path or "host/port:path").
QString mensagemBaseIndisponivel(const QString &nomeArquivo, const FalhaAbertura &falha);
// The same without the suite's "not found" text: "Não foi possível abrir a Base de Dados do
// sistema " + location + ": " + what is wrong + ". O Sistema será finalizado."
QString mensagemFalhaAbertura(const FalhaAbertura &falha);

// The message that ends the start-up when the installation file does not serve (a folder, an
// empty file, not text, UTF-16, without section "LUMET"): it names the file and what is wrong.
// Empty when it serves or is missing (a missing file gives empty values, reported by the
// probes).
QString mensagemArquivoInstalacao(const QString &arquivo);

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

// The before-connects below, when the installation file does not serve or the database does
// not open, show the message with caption kTituloErroBase, ask the program to end and raise
// AlreadyReportedError (nothing more to show), except the data module's Conexao with tag 33,
// which is configured anyway.
//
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
