#pragma once
// The workflow service's operations outside the files area: sign-in and keys, persons and
// users, system authorisation, processes and their procedures, the inbox, and the links
// into the service's web application.
//
//   WendraCliente wendra = TWendra::New();
//   wendra->Login(usuario, senha, "LUMET");       // stores the token pair in TWendraConfig
//   const qint64 naoLidos = wendra->GetQtdNaoLidos();
//
// Failures raise WendraError (the service's "error" text, or the operation's message);
// transport failures raise WendraTransportError. Queries answer 0, empty text, false or
// no object when the service answers with an error status.

#include "workflow/TFilter.h"
#include "workflow/TWendraFiles.h"
#include "workflow/TWendraFluxo.h"
#include "workflow/TWendraPessoa.h"
#include "workflow/TWendraToken.h"

#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace vardel
{

class IWendraContract
{
public:
    virtual ~IWendraContract() = default;
    virtual QString GetCNPJPrefeitura() = 0;
    virtual qint64 GetQtdNaoLidos() = 0;
    // The signed-in user's photo written into the stream (positioned at 0); false when
    // there is none or the token does not name one.
    virtual bool GetFotoUsuario(QIODevice &stream) = 0;
    virtual std::optional<QJsonObject> GetFluxo(qint64 id) = 0;
    virtual std::optional<QJsonObject> GetMeusFluxos(
        const std::vector<TFilter> *filtros, int limit, int offset)
        = 0;
    virtual qint64 CriarFluxo(const TWendraFluxo &fluxo) = 0;
    virtual bool IncluirTramite(const TWendraTramite *tramite) = 0;
    virtual WendraFiles Files() = 0;
    virtual bool AlterarSenha(const QString &novaSenha, qint64 usuario) = 0;
    virtual bool DesautorizarUsuario(const QString &sistema, qint64 usuario) = 0;
    virtual TWendraPessoa ConsultarDocumento(const QString &documento) = 0;
    virtual TWendraToken Login(const QString &usuario, const QString &senha, const QString &sistema) = 0;
    virtual QString NovaChaveLogin() = 0;
    virtual QString GerarChave(const QString &usuario, const QString &senha) = 0;
    virtual bool IsUsuarioAutorizado(const QString &sistema, qint64 usuario) = 0;
    virtual bool AutorizarUsuario(const QString &sistema, qint64 usuario) = 0;
    virtual QString LinkCaixaEntrada(bool embed, const QString &chave) = 0;
    virtual QString LinkNovoFluxo(bool embed, const QString &chave, const QString &pasta, bool usarCallback)
        = 0;
    virtual QString LinkAbrirFluxo(const QString &fluxo, bool embed, const QString &chave) = 0;
    virtual QString LinkEnviarFluxoTipo1(
        const QString &fluxo, const QString &pasta, bool embed, const QString &chave)
        = 0;
    virtual QString LinkEnviarFluxoTipo0(
        const QString &fluxo, const QString &pasta, bool embed, const QString &chave)
        = 0;
    virtual QString LinkDashboard(int numero, const QString &sistema, const QString &chave, bool embed) = 0;
    virtual QString LinkDashboardGerente(const QString &sistema, const QString &chave, bool embed) = 0;
    virtual QString LinkSolicitarAcessoFormulario(
        const QString &usuario, const QString &senha, const QString &documento)
        = 0;
    virtual QString LinkGruposUsuario(const QString &sistema, const QString &chave, bool embed) = 0;
    virtual QString LinkUsuarios(const QString &sistema, const QString &chave, bool embed) = 0;
    virtual QString LinkGraficos(const QString &sistema, const QString &chave, bool embed) = 0;
    virtual QString LinkEmail(const QString &sistema, const QString &chave, bool embed) = 0;
    virtual bool PermiteEncaminhar(const QString &fluxo) = 0;
    virtual QString LinkRecuperarSenha() = 0;
    virtual QString LinkSolicitarAcesso() = 0;
};

using WendraCliente = std::shared_ptr<IWendraContract>;

class TWendra : public IWendraContract
{
public:
    static WendraCliente New();
    TWendra();

    QString GetCNPJPrefeitura() override;
    qint64 GetQtdNaoLidos() override;
    bool GetFotoUsuario(QIODevice &stream) override;
    std::optional<QJsonObject> GetFluxo(qint64 id) override;
    std::optional<QJsonObject> GetMeusFluxos(
        const std::vector<TFilter> *filtros, int limit, int offset) override;
    qint64 CriarFluxo(const TWendraFluxo &fluxo) override;
    bool IncluirTramite(const TWendraTramite *tramite) override;
    WendraFiles Files() override { return m_files; }
    bool AlterarSenha(const QString &novaSenha, qint64 usuario) override;
    bool DesautorizarUsuario(const QString &sistema, qint64 usuario) override;
    TWendraPessoa ConsultarDocumento(const QString &documento) override;
    TWendraToken Login(const QString &usuario, const QString &senha, const QString &sistema) override;
    QString NovaChaveLogin() override;
    QString GerarChave(const QString &usuario, const QString &senha) override;
    bool IsUsuarioAutorizado(const QString &sistema, qint64 usuario) override;
    bool AutorizarUsuario(const QString &sistema, qint64 usuario) override;
    QString LinkCaixaEntrada(bool embed, const QString &chave) override;
    QString LinkNovoFluxo(bool embed, const QString &chave, const QString &pasta, bool usarCallback) override;
    QString LinkAbrirFluxo(const QString &fluxo, bool embed, const QString &chave) override;
    QString LinkEnviarFluxoTipo1(
        const QString &fluxo, const QString &pasta, bool embed, const QString &chave) override;
    QString LinkEnviarFluxoTipo0(
        const QString &fluxo, const QString &pasta, bool embed, const QString &chave) override;
    QString LinkDashboard(int numero, const QString &sistema, const QString &chave, bool embed) override;
    QString LinkDashboardGerente(const QString &sistema, const QString &chave, bool embed) override;
    QString LinkSolicitarAcessoFormulario(
        const QString &usuario, const QString &senha, const QString &documento) override;
    QString LinkGruposUsuario(const QString &sistema, const QString &chave, bool embed) override;
    QString LinkUsuarios(const QString &sistema, const QString &chave, bool embed) override;
    QString LinkGraficos(const QString &sistema, const QString &chave, bool embed) override;
    QString LinkEmail(const QString &sistema, const QString &chave, bool embed) override;
    bool PermiteEncaminhar(const QString &fluxo) override;
    QString LinkRecuperarSenha() override;
    QString LinkSolicitarAcesso() override;

    // The unread count as GetQtdNaoLidos asks for it, but every failure raises: an error
    // status (the service's "error" text or the status line), an answer without a count
    // ("O serviço respondeu com dados inválidos: …"), any transport failure.
    qint64 ContarNaoLidos();

    // The "id_photo" of an access token's payload when it is digits; empty otherwise.
    static QString idFotoDoToken(const QString &accessToken);

private:
    WendraFiles m_files;
};

} // namespace vardel
