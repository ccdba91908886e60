#pragma once
// Turns an exception into the Portuguese message that a municipal clerk can act on.
// Pure functions: nothing is shown here; uAppException shows the result and runs the
// reconnection it asks for.

#include "environment/base/UserInterface.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace vardel
{

// What the handler does with the data module's connection after the message box.
enum class Reconexao {
    Nenhuma, // nothing
    Tag1, // tag 1, close, open (the connection repeats its database check)
    Tag1e33, // tag 1, close, tag 33, open (the connection opens without the check)
};

struct TraducaoErro {
    bool mostrar = false; // false: no message box at all
    QString texto;
    QString titulo;
    MsgIcon icone = MsgIcon::Information;
    Reconexao reconexao = Reconexao::Nenhuma;

    bool operator==(const TraducaoErro &) const = default;
};

// The support contact named in the database-corruption message (code 335544404).
struct ContatoSuporte {
    QString nome;
    QString email;
};

// The contact in use: the source set with definirFonteContatoSuporte; else, each of the
// two, the environment variable (VARDEL_SUPORTE_NOME, VARDEL_SUPORTE_EMAIL), else the key
// of section "LUMET" of the installation file ("Suporte_Nome", "Suporte_Email"), else a
// neutral text ("o suporte técnico", "do suporte técnico").
ContatoSuporte contatoSuporte();
// Replaces the source of the contact (e.g. the installation file); an empty function
// restores the environment variables.
void definirFonteContatoSuporte(std::function<ContatoSuporte()> fonte);

// The whole translation: an AlreadyReportedError shows nothing; Firebird errors by their
// status code (table of InterBase codes; a code outside the table goes on to the last
// group), the client library's load errors and DatabaseError by the data-access rules,
// ConversionError, ExternalProgramError as its own text under "Atenção" with the error icon,
// and everything else by the last group.
TraducaoErro TraduzErro(const std::exception &e);
// An exception that carries no text (not derived from std::exception).
TraducaoErro TraduzErroDesconhecido();

// The groups, one by one.
// Text of a status code of the InterBase table; nullopt for a code outside the table.
std::optional<TraducaoErro> TraduzErroInterBase(long codigo, const QString &mensagem);
// Errors of the data-access layer (in-memory tables, fields). With erroBiblioteca (the
// client library could not be loaded) the first rule, the library of the wrong
// architecture, is tried too.
TraducaoErro TraduzErroBanco(const QString &mensagem, bool erroBiblioteca = false);
// A text that is not a number or a date.
TraducaoErro TraduzErroConversao(const QString &mensagem);
// Everything else: unknown table or column, lost connection, any other text.
TraducaoErro TraduzErroGeral(const QString &mensagem);

// Firebird formats its status as lines ("Dynamic SQL Error\n-SQL error code = -204\n
// -Table unknown\n-CADX\n-At line 1, column 15"). When a line says "Table unknown" or
// "Column unknown", the text from that line on, each line without its leading "-"
// ("Table unknown\nCADX\nAt line 1, column 15"), so that the name follows the phrase
// on the next line; any other message unchanged.
QString MensagemFirebirdParaTraducao(const QString &mensagem);

} // namespace vardel
