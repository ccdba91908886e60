#pragma once
// TIntegraFluxo: the bridge's companion for the accounting user: identifies the user by tax
// number, e-mail or login, checks and updates the stored password (the binary form of the
// string cipher, key "Chave_Cifra"), and builds the workflow service's sign-up and sign-in
// links. It holds a database connection of its own; every statement binds its values as
// parameters, the entity number included.
//
//   TIntegraFluxo integra(caminhoBase, -1);           // raises when cadcli has several entities
//   const QString cpf = integra.identificaCPF(login);  // "" when the user is unknown
//   if (integra.ValidaUsuarioLUMET(login, senha)) ...

#include "environment/firebird/Query.h"
#include "workflow/TWendra.h"

#include <QString>
#include <memory>
#include <optional>

namespace vardel
{

class TIntegraFluxo
{
public:
    // Opens the connection, sets the session's entity ("_DB"), checks that an entity number
    // below 0 is given only for a database of one entity, and reads the 'FLUXO' settings.
    // Raises on a database failure and with "Necessário informar o DB no construtor da classe
    // “TIntegraFluxo” do Projeto!" for several entities without an entity number.
    TIntegraFluxo(const QString &baseDados, int db);
    ~TIntegraFluxo();
    TIntegraFluxo(const TIntegraFluxo &) = delete;
    TIntegraFluxo &operator=(const TIntegraFluxo &) = delete;

    bool integraFluxo() const { return VIntegraFluxo; }
    QString getCPF() const { return vCpfUsuario; }
    // Looks the user up (tax number, e-mail, personal e-mail or login); sets vCpfUsuario
    // (its digits; empty when nobody matches) and vStatusUsuario; returns vCpfUsuario.
    QString identificaCPF(const QString &login);
    void AtivarUsuarioIdentificadoAPI(const QString &cpf);
    // Whether a user has that login and password (compared in the stored binary form).
    // Never raises: any failure answers false.
    bool ValidaUsuarioLUMET(const QString &login, const QString &senha);
    // Whether the tax number already belongs to a user (mensagem names the user); a
    // database failure answers true with "Erro: " and its message.
    bool CPFExiste(const QString &cpf, QString &mensagem);
    void salvaCPF(const QString &login, const QString &cpf);
    // Stores the new password in the binary form of the cipher (key of the settings).
    void atualizaSenha(const QString &login, const QString &novaSenha);
    QString montaLinkCadastro(const QString &login, const QString &senha, bool enviarCpf);
    QString montaLinkCadastro(const QString &login, const QString &senha, const QString &cpf);
    QString montaLinkLoginFluxo(const QString &loginFluxo, const QString &senhaFluxo);
    // GET of the API address + "api/auth/ping" without a token: true for status 200.
    bool conexaoServidor();

    // " AND DB = :DB " (alias "S": " AND S.DB = :DB ") when an entity is given, else empty;
    // the parameter DB is bound by the statements that use it.
    QString FiltroDB(const QString &alias = {}) const;

    // State, named as the accounting system names it.
    WendraCliente LWendra;
    std::optional<TWendraPessoa> LPessoa;
    std::optional<TWendraToken> LToken;
    QString vCpfUsuario;
    QString vStatusUsuario;
    QString vSiglaSistema;
    int QtdFluxoNaoLido = 0;
    bool VIntegraFluxo = false;

private:
    void CarregarConfiguracao();
    // Binds DB when the statement has it.
    void bindDb(Query &q) const;

    int FDB;
    std::unique_ptr<Connection> m_conexao;
    std::unique_ptr<Query> m_query;
};

} // namespace vardel
