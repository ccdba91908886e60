#pragma once
// The files area of the workflow service: registers, folders, folder relations and files.
//
//   auto arquivos = TWendra::New()->Files();
//   TWendraFilesArquivo a;
//   a.Arquivo = "/tmp/nota.pdf";
//   a.Pasta = arquivos->GetPastaRaiz(arquivos->GetCadastro(cadastro));
//   const qint64 id = arquivos->UploadArquivo(a);
//   arquivos->BaixarArquivo(id, "/tmp/copia.pdf");
//
// Requests carry the stored access token; without one, HTTP Basic with the files-area
// service account (Arquivos_Usuario / Arquivos_Senha), sent with the first request.
// Failures raise WendraError with the service's error text or the Portuguese text of the
// operation; transport failures raise WendraTransportError. File transfers use a connection
// of their own per call, end after 120 s without progress (ClienteHttpWendra's rule), stream
// the uploaded file from disk (only a regular file, which must not change while it goes up:
// ArquivoEnvio), follow the redirects of downloads, and renew the access token once when the
// service answers 403 to a token.

#include "workflow/TWendraFilesArquivo.h"
#include "workflow/TWendraFilesCadastro.h"
#include "workflow/TWendraFilesPasta.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

namespace vardel
{

struct RespostaHttp;

class IWendraFilesContract
{
public:
    virtual ~IWendraFilesContract() = default;
    // PATCH of the file's data and content (multipart); true for 200 or 204, never raises
    // on an HTTP status.
    virtual bool EditarArquivo(const TWendraFilesArquivo &arquivo) = 0;
    virtual bool AlterarCadastro(const TWendraFilesCadastro &cadastro) = 0;
    // The whole file in memory; empty unless the service answered 200.
    virtual QByteArray DownloadArquivo(qint64 id) = 0;
    virtual QByteArray DownloadArquivoPAdES(qint64 id) = 0;
    // The file streamed into destino (a temporary file beside it, renamed when complete:
    // an existing file is replaced only by a whole download). Raises on any failure.
    // Returns the number of bytes written.
    virtual qint64 BaixarArquivo(qint64 id, const QString &destino, bool pades = false) = 0;
    virtual qint64 CriarCadastro(const TWendraFilesCadastro &cadastro) = 0;
    virtual bool RelacionarPastas(const QString &pai, const QString &filho) = 0;
    virtual qint64 CriarPasta(const TWendraFilesPasta &pasta) = 0;
    virtual qint64 CriarSubPasta(const TWendraFilesPasta &pasta, qint64 pai) = 0;
    // The new file's id; raises when the service refuses it or answers without "cod_arq".
    virtual qint64 UploadArquivo(const TWendraFilesArquivo &arquivo) = 0;
    virtual qint64 GetCadastro(const TWendraFilesCadastro &cadastro) = 0;
    virtual qint64 GetPastaRaiz(qint64 cadastro) = 0;
    virtual qint64 GetPasta(const QString &nome, qint64 cadastro) = 0;
    virtual void AssinarArquivo(QIODevice &certificado, const QString &senha, qint64 id) = 0;
    virtual void MarcarAssinar(qint64 id) = 0;
    virtual void OcultarArquivo(qint64 id) = 0;
    virtual void MoverArquivo(qint64 id, qint64 pasta) = 0;
    virtual void ExcluirArquivo(qint64 id) = 0;
    virtual void ExcluirPasta(qint64 id) = 0;
    virtual void ExcluirCadastro(qint64 id) = 0;
    virtual void ExcluirRelacionamentoPastas(qint64 pai, qint64 filho) = 0;
};

using WendraFiles = std::shared_ptr<IWendraFilesContract>;

class TWendraFiles : public IWendraFilesContract
{
public:
    static WendraFiles New();

    bool EditarArquivo(const TWendraFilesArquivo &arquivo) override;
    bool AlterarCadastro(const TWendraFilesCadastro &cadastro) override;
    QByteArray DownloadArquivo(qint64 id) override;
    QByteArray DownloadArquivoPAdES(qint64 id) override;
    qint64 BaixarArquivo(qint64 id, const QString &destino, bool pades = false) override;
    qint64 CriarCadastro(const TWendraFilesCadastro &cadastro) override;
    bool RelacionarPastas(const QString &pai, const QString &filho) override;
    qint64 CriarPasta(const TWendraFilesPasta &pasta) override;
    qint64 CriarSubPasta(const TWendraFilesPasta &pasta, qint64 pai) override;
    qint64 UploadArquivo(const TWendraFilesArquivo &arquivo) override;
    qint64 GetCadastro(const TWendraFilesCadastro &cadastro) override;
    qint64 GetPastaRaiz(qint64 cadastro) override;
    qint64 GetPasta(const QString &nome, qint64 cadastro) override;
    void AssinarArquivo(QIODevice &certificado, const QString &senha, qint64 id) override;
    void MarcarAssinar(qint64 id) override;
    void OcultarArquivo(qint64 id) override;
    void MoverArquivo(qint64 id, qint64 pasta) override;
    void ExcluirArquivo(qint64 id) override;
    void ExcluirPasta(qint64 id) override;
    void ExcluirCadastro(qint64 id) override;
    void ExcluirRelacionamentoPastas(qint64 pai, qint64 filho) override;

    // The message of a failed file transfer: the "error" texts of a JSON answer (an object,
    // or an array of them joined by CR LF), else the status line's reason phrase.
    static QString textoErroTransferencia(const RespostaHttp &resposta);
};

// An id of a JSON answer, given as a number or as a text of digits; 0 when absent.
qint64 idJson(const QJsonValue &valor);

} // namespace vardel
