#pragma once
// TFluxoLUMET: the bridge between the accounting system and the document-workflow service.
// Created with the accounting database's location and the accounting user's login and
// password, it reads the integration settings (table INTEGRACAO), signs the user in to the
// workflow service, prepares the service-side folder that collects cancelled signed files
// (the "cancellation bucket", its ids kept in INTEGRACAO), and then offers the attachment
// operations: virtual folders per accounting record, upload, download, signature, moves and
// the start of a process in the service's web application.
//
//   TFluxoLUMET fluxo(caminhoBase, login, senha);   // never raises
//   if (!fluxo.LoginEfetuado()) mostra(fluxo.MsgErroLogin());
//   QString msg;
//   const qint64 id = fluxo.UploadArquivo(msg, &arquivo);   // 0 and msg on failure
//
// The bridge keeps a database connection of its own (the suite's user and password setting,
// WIN1252, dialect 3), opened on demand and closed after each reading of the settings.
// Everything runs on the caller's thread. Passwords, tokens and login keys never reach
// messages or logs; the browser address of Processo carries the login key the web
// application expects and goes only to the user-interface port's openUrl.

#include "environment/firebird/Query.h"
#include "workflow/TWendra.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QObject;

namespace vardel
{

// The result of the folder operations; -1 in both means none.
struct RecordCadPasta {
    qint64 IdPasta = -1;
    qint64 IdCad = -1;
};

class TFluxoLUMET;
// The owner a holder without the bridge's library keeps (the data module's FluxoLUMET).
using DonoFluxoLUMET = std::unique_ptr<TFluxoLUMET, void (*)(TFluxoLUMET *)>;

class TFluxoLUMET
{
public:
    // Reads the settings and signs in (see Integrado, LoginEfetuado, MsgErroLogin). Never raises.
    TFluxoLUMET(const QString &baseDados, const QString &login, const QString &senha);
    ~TFluxoLUMET();
    TFluxoLUMET(const TFluxoLUMET &) = delete;
    TFluxoLUMET &operator=(const TFluxoLUMET &) = delete;

    // A new bridge in an owner that frees it with this library's deleter.
    static DonoFluxoLUMET Novo(const QString &baseDados, const QString &login, const QString &senha);

    bool Integrado() const { return FIntegrado; }
    bool LoginEfetuado() const { return FLoginEfetuado; }
    bool HabilitaServidorArquivos() const { return FLoginEfetuado; }
    // The files area without the workflow: off when 'FLUXO'/'INTEGRADO' is "S"; otherwise
    // on when 'DB_ANEXOS'/'INTEGRADO' or 'FLUXO'/'ASSINADIGITAL' is "S" and both URLs are set.
    bool IntegradoAPIArquivos();
    QString MsgErroLogin() const { return FMsgErroLogin; }
    // Why the start stopped after the sign-in (settings, cancellation bucket, database);
    // empty when it did not. The start itself never raises.
    QString MsgErroInicio() const { return m_msgErroInicio; }
    // Whether 'FLUXO'/'INTEGRADO' reads "S" (the setting, whatever the start achieved).
    bool IntegracaoLigada() { return integradoFluxo() == QLatin1String("S"); }
    // The API and web base URLs: the 'FLUXO' row, else the 'DB_ANEXOS' row (trimmed).
    QString ConfUrlAPI();
    QString ConfUrlFluxo();
    bool PermiteProcesso() const { return FLoginEfetuado && FPermiteProcesso; }
    void setPermiteProcesso(bool permite) { FPermiteProcesso = permite; }

    // Uploads arquivo into a new folder of a process register (a new register with
    // novoProcesso, else idCadastro) and opens the service's send page in the browser
    // (through the user-interface port; when the browser cannot be opened the user is told
    // where the uploaded file is kept). The local file is deleted only once the service
    // confirmed the upload. Raises WendraError / VardelError on failure (a register, folder or
    // file id of 0 is a failure; so is a bridge that is not signed in). Nothing happens for
    // a blank file name. janela: the window that owns the browser request (may be null).
    void Processo(const QString &arquivo, QObject *janela, bool novoProcesso, const QString &idProcesso,
        qint64 idCadastro);

    // The folder of an accounting record. Without a register in the record (Cadastro < 1):
    // the register of (chaveRegistro, tabela, system "LUMET"), found or else created through
    // the file manager, with its main folder. Otherwise the parent folder is idPastaRaiz or,
    // when blank, the register's root; with subPasta a new folder is made under it from the
    // record, else the parent itself is the result. Raises on failure; an id of 0 from the
    // service is a failure.
    RecordCadPasta CriarPastaVirtualAnexos(const TWendraFilesPasta &pasta, const QString &chaveRegistro,
        const QString &tabela, bool subPasta, const QString &idPastaRaiz);
    // The stored ids of the cancellation bucket; -1 for a missing row, 0 for a value that is
    // not a number or equals the discarded id of the settings.
    RecordCadPasta GetConfBucketCancelamento();
    // Creates the cancellation bucket; (-1, -1) on failure.
    RecordCadPasta CriarBucketLogCancelamento();
    // Kind "C": deletes the register; "P": the folder; true on success, false for any other
    // kind. Failures raise.
    bool ExcluirPastaVirtualAnexos(qint64 id, const QString &tipo);
    // Opens the file manager (window mode) on that register and folder.
    void CarregarPastaVirtual(const QString &idCadastro, const QString &idPasta);
    // Raise "Erro ao Relacionar as Pastas: ..." / "Erro o Excluir o Relacionamento de Pastas: ...".
    bool RelacionarPasta(const QString &pai, const QString &filho);
    bool ExcluirRelacionamentoPasta(const QString &pai, const QString &filho);
    bool AssinarDocumentos();
    // The stored access token ("Bearer ..."): a secret, for the caller's requests only.
    QString TokenAcessoUsuario() const;

    // Operations with an out message: they never raise for failures of the service; the
    // message is cleared first and holds the failure's text.
    qint64 UploadArquivo(QString &mensagem, const TWendraFilesArquivo *arquivo);
    bool RemoverArquivo(QString &mensagem, qint64 id);
    bool AssinarArquivoUsuarioLogado(
        qint64 id, const QString &certificado, const QString &senhaCertificado, QString &mensagem);
    bool MoverArquivoLogCancelamento(QString &mensagem, qint64 id);

    // The file's content; none when it is empty or on any failure.
    std::optional<QByteArray> DownloadArquivo(qint64 id);
    std::optional<QByteArray> DownloadArquivoPAdES(qint64 id);
    void MoverArquivoPasta(qint64 id, qint64 pasta);

    // State for the caller (the user's workflow login; the year and state of the entity).
    QString LoginFluxo() const { return FLoginFlow; }
    QString Ano() const { return FAno; }
    QString Estado() const { return FEstado; }

private:
    void Conectar(const QString &baseDados);
    void Inicializar();
    void Desconectar();
    bool EfetuarLogin();
    RecordCadPasta ObterCadastroPasta(
        const QString &chaveRegistro, const QString &tabela, const QString &nomePasta);
    // The first row's VALOR of INTEGRACAO for that system and field (trimmed); none for a
    // missing row or a failing query. Disconnects afterwards.
    std::optional<QString> LeConfig(const QString &sistema, const QString &campo);
    QString LeConfigTexto(const QString &sistema, const QString &campo);
    QString integradoFluxo();
    QString assinaDigital();
    QString integradoAnexos();
    void GravaBucket(const RecordCadPasta &bucket);

    QString FBaseDados;
    std::unique_ptr<Connection> m_conexao;
    std::unique_ptr<Query> m_query;
    QString FAno, FEstado;
    QString FLogin, FSenha, FLoginFlow;
    bool m_loginArroba = false;
    bool m_senhaEmBranco = false;
    std::optional<QString> m_integradoFluxo, m_assinaDigital, m_integradoAnexos;
    bool FIntegrado = false;
    bool FLoginEfetuado = false;
    bool FPermiteProcesso = false;
    QString FTokenAccess, FTokenRefresh;
    QString FMsgErroLogin;
    QString m_msgErroInicio;
    WendraCliente FWendraContract;
};

} // namespace vardel
