#pragma once
// The file-server client's service objects: TServer (process-wide, created on first use,
// gone after Release()) owns one TCadastro (registers), one TPasta (folders) and one
// TArquivo (files), a thread pool for the background operations and one private temporary
// folder for downloads to open and compressed copies (removed with the server).
//
//   auto server = TServer::Instance();
//   QList<TGrArquivo> arquivos = server->Arquivo().GetFiles("42");
//   server->Arquivo().UploadFile(item, janela, [](IResponse r) { ... });   // background
//   TServer::Release();                                                    // waits for it
//
// Background operations run their exchange on the server's pool and deliver the callback on
// the context object's thread, only while that object still exists. All addresses are
// relative to TFileManagerConfig::FileServerURL.

#include "filemanager/TGrArquivo.h"
#include "filemanager/TGrCadastro.h"
#include "filemanager/TPermissionSet.h"
#include "filemanager/TResponse.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class QThreadPool;
class QTemporaryDir;

namespace vardel
{

class TServer;
using RespostaCallback = std::function<void(IResponse)>;
// Asked, with the path, when a download's name is already taken in its folder: true replaces
// what is there. Without one nothing is replaced.
using ConsentimentoSubstituir = std::function<bool(const QString &caminho)>;

class TArquivo
{
public:
    explicit TArquivo(TServer &server);

    // GET "arquivos/" + id; an empty record (Id 0) when it fails.
    TGrArquivo GetFile(const QString &id);
    // GET "cadastros/" + id + "/arquivos"; empty when it fails.
    QList<TGrArquivo> GetFiles(const QString &idCadastro);
    // The files of a folder: GET "pastas/" + id + "/arquivos" (empty when it fails).
    QList<TGrArquivo> GetFolderFiles(const QString &idPasta);
    bool DeleteFileById(const QString &id);
    // Refuses a file above MaxFileSize ("O tamanho máximo permitido é de …"); otherwise
    // POST "arquivos" (multipart: "file" and "json"); the record takes the new cod_arq. An
    // answer without a positive cod_arq (a 204, an empty body, a page that is not JSON) is
    // an error: the file counts as sent only when the service names it.
    IResponse UploadFile(TGrArquivo &arquivo, IResponse resposta);
    IResponse UploadFiles(const QList<TGrArquivo *> &arquivos);
    // POST "arquivos/pdf/compress"; only a 200 whose body is a PDF changes Path (a new file
    // of the private temporary folder) and Tamanho; otherwise an error is recorded. The answer
    // is read up to the original's size: a larger one keeps the original (a note of the
    // collector, which stays a success); past 16 MiB (an original larger than that) it is an
    // error.
    IResponse CompressFile(TGrArquivo &arquivo, IResponse resposta);
    // Writes the file under its service name made safe (NomeLocal: base name only, "", ".",
    // ".." refused, control characters as "?", a leading "." as "_", shortened to the file
    // system's 255 bytes keeping the extension; all before the body is asked for) into the
    // folder. The body goes into a new temporary file of that folder and takes its name only
    // when whole (a 200): a symbolic link at the name is never followed, and what is there is
    // replaced only when `substituir` agrees (asked before the body is fetched; the name taken
    // meanwhile is not replaced). With an empty folder: a new folder inside the private
    // temporary one, then opened with TFunctions::AbreDocumento on the interface thread
    // (handed over without waiting when called from a worker; a failed open is told to the
    // user). Returns the path written; empty (and the reason in the collector, when given)
    // when nothing was written. A changed name is said as a note of the collector (or a
    // notice of the user interface when there is none).
    QString DownloadFile(const TGrArquivo &arquivo, const QString &pasta, IResponse resposta = {},
        const ConsentimentoSubstituir &substituir = {});
    // The body of the download address (only of a 200; raises WendraTransportError on a
    // transport failure, returns empty on a failing status).
    QByteArray DownloadFile(qint64 id, bool assinatura);
    QByteArray DownloadFile(const QString &id, bool assinatura);
    // GetFiles, then DownloadFile of each into the folder; the collector gathers failures.
    IResponse DownloadFiles(const QString &idCadastro, const QString &pasta);
    qint64 GetMaxFileSize() const;
    void SetMaxFileSize(qint64 bytes);

    // Background forms. Upload and compression send a copy of the record; what the service
    // answered (the code; the compressed file and its size) reaches the record itself on the
    // context's thread, before the callback, even when the context is gone.
    void UploadFile(std::shared_ptr<TGrArquivo> arquivo, QObject *contexto, RespostaCallback callback);
    void CompressFile(std::shared_ptr<TGrArquivo> arquivo, QObject *contexto, RespostaCallback callback);
    void DeleteFiles(const QString &id, QObject *contexto, RespostaCallback callback);
    void EditFile(std::shared_ptr<TGrArquivo> arquivo, QObject *contexto, RespostaCallback callback);

    // Download address of a file.
    static QString EnderecoDownload(qint64 id, bool assinatura);
    // The service's name reduced to a safe base name; empty when refused.
    static QString NomeSeguro(const QString &nome);
    // The name a download takes on disk: NomeSeguro, control characters as "?", a leading "."
    // as "_", at most 255 bytes of UTF-8 (the start shortened, the extension kept); empty when
    // refused.
    static QString NomeLocal(const QString &nome);

private:
    TServer &m_server;
    mutable QMutex m_mutex;
    qint64 m_maxFileSize = 0;
};

class TCadastro
{
public:
    // POST "cadastros"; on success the record takes the answer's ids and names.
    TGrCadastro &CreateRegister(TGrCadastro &cadastro, IResponse resposta = {});
    QList<TGrCadastro> InsertRegisterBatch(const QList<TGrCadastro> &cadastros, IResponse resposta = {});
    IResponse DeleteRegister(const QString &id);
    bool HasFiles(const QString &id);
    IResponse MakeRelation(qint64 idFilho, const QList<TGrCadastro> &cadastros);
    bool RegisterExists(const QString &id);
};

class TPasta
{
public:
    IResponse DeleteFolder(const QString &id);
    IResponse EditFolder(const QJsonObject &pasta);
    IResponse MakeRelation(const QString &idCadastroPai, const QString &idPastaFilha);
    TFolderPermissions GetFolderPermisions(const QString &id);
    // cod_pas of the register's root folder; empty when it fails or there is none.
    QString GetMainFolderId(const QString &idCadastro);
    bool HasRelation(const QString &idPastaPai, const QString &idPastaFilha);
    // The folder itself: GET "pastas/" + id (Id 0 when it fails).
    TGrPasta GetFolder(const QString &id);
    // The folder's sub-folders: GET "pastas/" + id + "/subpastas" (empty when it fails).
    QList<TGrPasta> GetSubFolders(const QString &idPasta);
    // POST "pastas/" + parent folder id with the folder; the record takes the answer.
    IResponse CreateFolder(const QString &idPastaPai, TGrPasta &pasta);
};

class TServer
{
public:
    static std::shared_ptr<TServer> Instance();
    // Drops the process-wide server: waits for its background work, then removes its
    // temporary folder (once the last holder lets it go).
    static void Release();
    ~TServer();

    TCadastro &Cadastro() { return m_cadastro; }
    TPasta &Pasta() { return m_pasta; }
    TArquivo &Arquivo() { return m_arquivo; }

    // The private temporary folder (created on first use) and a unique new file name in it.
    QString PastaTemporaria();
    QString NovoArquivoTemporario(const QString &sufixo);
    QThreadPool &Pool() { return *m_pool; }
    // Waits for every background operation.
    void AguardaTarefas();

private:
    TServer();
    friend class TArquivo;
    QMutex m_mutexTemp;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<QThreadPool> m_pool;
    TCadastro m_cadastro;
    TPasta m_pasta;
    TArquivo m_arquivo;
};

} // namespace vardel
