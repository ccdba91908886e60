/*
 * Carries out the file service's operations on files, registers and folders as HTTP requests built
 * with TFileManagerRequest, reporting through a TResponse or an empty result. The plain methods
 * block the calling thread. The overloads with a context and a callback take a copy of what they
 * need, run the work on the server's thread pool and post the outcome to the context's thread. One
 * shared TServer owns the pool and the private temporary folder, and waits for the running tasks
 * before it goes away.
 */
#include "filemanager/TServer.h"

#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TFileManagerRequest.h"
#include "filemanager/TFunctions.h"

#include "environment/base/PassagemEntreThreads.h"
#include "environment/base/UserInterface.h"
#include "workflow/ClienteHttpWendra.h"
#include "workflow/WendraError.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel
{

namespace
{

// Guards only the shared pointer below, while it is created or swapped out; the server's own state
// has separate mutexes.
QMutex g_mutexServidor;
std::shared_ptr<TServer> g_servidor;

QString idTexto(qint64 id)
{
    return QString::number(id);
}

// Delivers a callback on the context object's thread while the context lives. Created on
// the caller's thread (where the context is used); the worker only posts to it.
class Entregador : public QObject
{
public:
    // Must run on the thread that calls it: moveToThread can only push an object away from the
    // thread it lives in, so the worker could not do this later. With no context the target is the
    // application's thread, and with no application the object stays where it was created.
    Entregador(QObject *contexto)
        : m_contexto(contexto)
        , m_temContexto(contexto != nullptr)
    {
        QThread *destino = contexto
            ? contexto->thread()
            : (QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
        if (destino && destino != thread())
            moveToThread(destino);
    }

    // Called on the worker when the task is done. On the context's thread, first conclui
    // (even when the context is gone: it only writes what the task's owner shares), then the
    // callback while the context lives.
    static void entrega(
        Entregador *e, RespostaCallback conclui, RespostaCallback callback, IResponse resposta)
    {
        // Even with nothing to call, the object has to be deleted on its own thread, so the
        // deletion is posted as well.
        if (!callback && !conclui) {
            QMetaObject::invokeMethod(
                e, PassagemEntreThreads::marcada([e] { e->deleteLater(); }), Qt::QueuedConnection);
            return;
        }
        QMetaObject::invokeMethod(e,
            PassagemEntreThreads::marcada([e, conclui = std::move(conclui), callback = std::move(callback),
                                              resposta = std::move(resposta)] {
                if (conclui)
                    conclui(resposta);
                // A context that was given and has since been destroyed leaves the QPointer null,
                // and the callback is skipped. When no context was given the pointer is null too,
                // which is why m_temContexto is needed to tell the two cases apart.
                if (callback && (!e->m_temContexto || e->m_contexto))
                    callback(resposta);
                // Each delivery ends the object's life, so one Entregador serves exactly one task.
                e->deleteLater();
            }),
            Qt::QueuedConnection);
    }

private:
    QPointer<QObject> m_contexto;
    bool m_temContexto;
};

// trabalho runs on the pool; conclui and callback as Entregador::entrega says.
void emSegundoPlano(QThreadPool &pool, QObject *contexto, RespostaCallback callback,
    std::function<void(IResponse)> trabalho, RespostaCallback conclui = {})
{
    // Created before the task starts, on the caller's thread, as the constructor requires. From
    // here on the task is responsible for it, and entrega posts its deletion.
    auto *entregador = new Entregador(contexto);
    pool.start(PassagemEntreThreads::marcada(
        [&pool, entregador, callback = std::move(callback), trabalho = std::move(trabalho),
            conclui = std::move(conclui)]() mutable {
            IResponse r = TResponse::New();
            // An exception that left a pool thread would end the program. Caught here it becomes
            // an error in r, so the callback still runs and finds Sucesso() false.
            try {
                trabalho(r);
            } catch (const std::exception &e) {
                // A VardelError carries its text as a QString; other exceptions only have what(),
                // read in the local 8-bit encoding.
                const auto *v = dynamic_cast<const VardelError *>(&e);
                r->AdicionarErro(v ? v->message() : QString::fromLocal8Bit(e.what()));
            } catch (...) {
                r->AdicionarErro(QStringLiteral("Erro inesperado na operação em segundo plano."));
            }
            Entregador::entrega(entregador, std::move(conclui), std::move(callback), std::move(r));
            PassagemEntreThreads::entrega(&pool); // for whoever waits for the pool
        }));
}

QList<TGrArquivo> arquivosDe(const QJsonValue &v)
{
    QList<TGrArquivo> lista;
    // The service may answer with a list or a single record, so {"cod_arq":7} is treated as
    // [{"cod_arq":7}]. A null value becomes a one-element array whose element is no object, and
    // the loop then leaves the list empty.
    const QJsonArray a = v.isArray() ? v.toArray() : QJsonArray { v };
    for (const QJsonValue &e : a)
        if (e.isObject())
            lista.append(TGrArquivo::FromJson(e.toObject()));
    return lista;
}

QList<TGrPasta> pastasDe(const QJsonValue &v)
{
    QList<TGrPasta> lista;
    // Same rule as arquivosDe: a lone object counts as a list of one, and elements that are not
    // objects are skipped.
    const QJsonArray a = v.isArray() ? v.toArray() : QJsonArray { v };
    for (const QJsonValue &e : a)
        if (e.isObject())
            lista.append(TGrPasta::FromJson(e.toObject()));
    return lista;
}

// The JSON of a request, or undefined when the answer is not JSON.
QJsonValue jsonOuNada(TFileManagerRequest &req)
{
    // On a VardelError the result is a null value, neither array nor object, so callers end up
    // with an empty list or record and need no handling of their own.
    try {
        return req.JSONValue();
    } catch (const VardelError &) {
        return {};
    }
}

QString textoDe(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    // Codes may come as numbers: 31 becomes "31", ready to be put in a resource path. Other kinds,
    // such as null or a boolean, give an empty text.
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

} // namespace

// ---------------------------------------------------------------- TServer

TServer::TServer()
    : m_pool(std::make_unique<QThreadPool>())
    , m_arquivo(*this)
{
}

TServer::~TServer()
{
    // Tasks hold a reference to the pool and a pointer to m_arquivo, so they must have ended
    // before the members are destroyed.
    m_pool->waitForDone();
    PassagemEntreThreads::recebe(m_pool.get());
}

std::shared_ptr<TServer> TServer::Instance()
{
    QMutexLocker l(&g_mutexServidor);
    if (!g_servidor)
        g_servidor = std::shared_ptr<TServer>(new TServer());
    return g_servidor;
}

void TServer::Release()
{
    // The pointer is taken out under the mutex but the wait happens after it is unlocked,
    // otherwise a task calling Instance() would block on the mutex while Release() waited for that
    // task. The server itself is destroyed when the last shared pointer to it goes, which may be
    // later than this call.
    std::shared_ptr<TServer> servidor;
    {
        QMutexLocker l(&g_mutexServidor);
        servidor.swap(g_servidor);
    }
    if (servidor)
        servidor->AguardaTarefas();
}

void TServer::AguardaTarefas()
{
    m_pool->waitForDone();
    PassagemEntreThreads::recebe(m_pool.get());
}

QString TServer::PastaTemporaria()
{
    QMutexLocker l(&m_mutexTemp);
    // The folder is created on first use and kept for the server's lifetime; QTemporaryDir removes
    // it with its contents when it is destroyed.
    if (!m_temp) {
        m_temp
            = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vardel-arquivos-XXXXXX"));
        if (!m_temp->isValid()) {
            const QString erro = m_temp->errorString();
            // Dropping the failed object makes the next call try again instead of returning the
            // path of a folder that does not exist.
            m_temp.reset();
            throw VardelError(
                QStringLiteral("Não foi possível criar a pasta temporária dos arquivos: %1").arg(erro));
        }
    }
    return m_temp->path();
}

QString TServer::NovoArquivoTemporario(const QString &sufixo)
{
    const QString pasta = PastaTemporaria();
    // The random UUID keeps two files with the same suffix apart, and putting the suffix last
    // preserves an extension, as in "<uuid>-compressed.pdf". Only a path is returned: nothing is
    // created on disk.
    const QString nome = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('-') + sufixo;
    return pasta + QLatin1Char('/') + nome;
}

// ---------------------------------------------------------------- TArquivo

TArquivo::TArquivo(TServer &server)
    : m_server(server)
{
}

qint64 TArquivo::GetMaxFileSize() const
{
    QMutexLocker l(&m_mutex);
    return m_maxFileSize;
}

void TArquivo::SetMaxFileSize(qint64 bytes)
{
    QMutexLocker l(&m_mutex);
    m_maxFileSize = bytes;
}

TGrArquivo TArquivo::GetFile(const QString &id)
{
    auto req = TFileManagerRequest::New();
    req->Resource(QStringLiteral("arquivos/") + id);
    // A failed request, like an answer that is not an object, gives a default record, so the
    // caller has to check what it received.
    if (!req->Get())
        return {};
    const QJsonValue v = jsonOuNada(*req);
    return v.isObject() ? TGrArquivo::FromJson(v.toObject()) : TGrArquivo();
}

QList<TGrArquivo> TArquivo::GetFiles(const QString &idCadastro)
{
    auto req = TFileManagerRequest::New();
    req->Resource(QStringLiteral("cadastros/") + idCadastro + QStringLiteral("/arquivos"));
    if (!req->Get())
        return {};
    return arquivosDe(jsonOuNada(*req));
}

QList<TGrArquivo> TArquivo::GetFolderFiles(const QString &idPasta)
{
    auto req = TFileManagerRequest::New();
    req->Resource(QStringLiteral("pastas/") + idPasta + QStringLiteral("/arquivos"));
    // A 404 is treated as a folder without files. A failed request returns the same empty list, so
    // the result alone does not tell the two apart.
    if (!req->Get(true) || req->Status() == 404)
        return {};
    return arquivosDe(jsonOuNada(*req));
}

bool TArquivo::DeleteFileById(const QString &id)
{
    IResponse r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    req->Resource(QStringLiteral("arquivos/") + id);
    // Both the request's result and the response have to report success.
    return req->Delete() && r->Sucesso();
}

IResponse TArquivo::UploadFile(TGrArquivo &arquivo, IResponse resposta)
{
    if (!resposta)
        resposta = TResponse::New();
    const qint64 maximo = GetMaxFileSize();
    // the size of the file itself counts too: a record that understates it cannot slip by
    const qint64 tamanho = std::max(arquivo.Tamanho, TFunctions::GetFileSize(arquivo.Path));
    // A limit of zero or less means no limit, and a file of exactly the limit passes. With a limit
    // of 1000, a record that says 0 and a file of 1200 bytes, tamanho is 1200 and the upload is
    // refused before any request.
    if (maximo > 0 && maximo < tamanho) {
        resposta->AdicionarErro(
            QStringLiteral("O tamanho máximo permitido é de ") + TFunctions::FormatFileSize(maximo));
        return resposta;
    }
    auto req = TFileManagerRequest::New(resposta);
    req->Clear();
    req->Resource(QStringLiteral("arquivos")).SetFile(arquivo.Path).SetBodyJson(arquivo.ToJsonTexto());
    if (!req->Post())
        return resposta;
    // Sent only when the service says under which code it keeps the file: a 204, an empty
    // body or a sign-in page in a 200 are not that.
    const QString nome = QFileInfo(arquivo.Path).fileName();
    QJsonValue v;
    try {
        v = req->RespostaJson();
    } catch (const VardelError &e) {
        resposta->AdicionarErro(QStringLiteral("O arquivo %1 não foi confirmado pelo serviço de arquivos. %2")
                                    .arg(nome, e.message()));
        return resposta;
    }
    // The record may come alone or as the first element of an array. An empty array yields an
    // undefined value, whose object form has no cod_arq.
    const QJsonValue obj = v.isArray() ? v.toArray().at(0) : v;
    const qint64 id = InteiroDeJson(obj.toObject().value(QStringLiteral("cod_arq")));
    if (id <= 0) {
        resposta->AdicionarErro(QStringLiteral(
            "O arquivo %1 não foi confirmado pelo serviço de arquivos: a resposta não traz o código do "
            "arquivo (HTTP %2).")
                                    .arg(nome)
                                    .arg(req->Status()));
        return resposta;
    }
    // The record gets its Id only at this point, so each earlier return leaves it as the caller
    // passed it.
    arquivo.Id = id;
    return resposta;
}

IResponse TArquivo::UploadFiles(const QList<TGrArquivo *> &arquivos)
{
    IResponse r = TResponse::New();
    // The files share one response: an error in one does not stop the loop, and the messages add
    // up. Null entries are skipped.
    for (TGrArquivo *a : arquivos)
        if (a)
            UploadFile(*a, r);
    return r;
}

IResponse TArquivo::CompressFile(TGrArquivo &arquivo, IResponse resposta)
{
    if (!resposta)
        resposta = TResponse::New();
    try {
        const QString nome = QFileInfo(arquivo.Path).fileName();
        // A compressed copy is read up to the original's size (a larger one is no gain) and
        // never past what an answer may hold in memory.
        const qint64 original = std::max<qint64>(TFunctions::GetFileSize(arquivo.Path), 0);
        // Decides what going over the limit will mean: if the original fits in memory, the limit
        // is its own size and excess means no gain; otherwise the limit is the memory cap and
        // excess is an error.
        const bool cabeNaMemoria = original <= ClienteHttpWendra::kLimiteResposta;
        // The request reports into a response of its own, because its failure may turn out to be
        // just a note. Written straight into resposta, it could have marked the whole operation as
        // failed.
        IResponse tentativa = TResponse::New();
        auto req = TFileManagerRequest::New(tentativa);
        req->Resource(QStringLiteral("arquivos/pdf/compress"))
            .SetFile(arquivo.Path)
            .LimiteResposta(
                cabeNaMemoria ? std::max<qint64>(original, 1) : ClienteHttpWendra::kLimiteResposta);
        if (!req->Post()) {
            // For an original of 300000 bytes the limit is 300000; a longer answer exceeds it, the
            // note is added, and arquivo still points to the original, which can be uploaded as it
            // is.
            if (req->ExcedeuLimite() && cabeNaMemoria)
                resposta->AdicionarNota(QStringLiteral(
                    "A versão comprimida de %1 ficaria maior que o original: o original foi mantido.")
                                            .arg(TFunctions::TextoVisivel(nome)));
            else if (req->ExcedeuLimite())
                resposta->AdicionarErro(QStringLiteral(
                    "O PDF comprimido de %1 passou do limite de %2 MiB: o arquivo não foi comprimido.")
                                            .arg(TFunctions::TextoVisivel(nome))
                                            .arg(ClienteHttpWendra::kLimiteResposta / (1024 * 1024)));
            else
                resposta->AdicionarErro(tentativa->Mensagem());
            return resposta;
        }
        const QByteArray corpo = req->Conteudo();
        // A success status alone is not enough: the body must begin with the PDF signature, so
        // that a web page or an error text is not stored as the document.
        if (req->Status() != 200 || !corpo.startsWith("%PDF-")) {
            resposta->AdicionarErro(
                QStringLiteral("O serviço de arquivos não devolveu o PDF comprimido de %1.")
                    .arg(QFileInfo(arquivo.Path).fileName()));
            return resposta;
        }
        const QString destino = m_server.NovoArquivoTemporario(QStringLiteral("compressed.pdf"));
        QSaveFile saida(destino);
        // The steps run in this order and stop at the first failure. QSaveFile puts the file under
        // its final name only at commit, so a short write leaves no partial PDF there.
        if (!saida.open(QIODevice::WriteOnly) || saida.write(corpo) != corpo.size() || !saida.commit()) {
            resposta->AdicionarErro(
                QStringLiteral("Não foi possível gravar o PDF comprimido: %1").arg(saida.errorString()));
            return resposta;
        }
        // Path and size change together, and only once the copy is on disk. The original file is
        // not touched.
        arquivo.Path = destino;
        arquivo.Tamanho = corpo.size();
    } catch (const VardelError &e) {
        resposta->AdicionarErro(e.message());
    }
    return resposta;
}

QString TArquivo::NomeSeguro(const QString &nome)
{
    QString base = nome;
    // Both separators are handled whatever the platform: "C:\docs\nota.pdf" becomes "nota.pdf",
    // and "a/.." becomes "..", which is then refused. An empty result means that no usable name
    // was left.
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
    if (base.trimmed().isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")
        || base.contains(QChar(0)))
        return {};
    return base;
}

QString TArquivo::EnderecoDownload(qint64 id, bool assinatura)
{
    QString base = TFileManagerConfig::instance().FileServerURL();
    // The slash is added only when the configured base lacks it, so for id 42 the address ends in
    // "/arquivos/42/download" either way.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    base += QStringLiteral("arquivos/") + idTexto(id) + QStringLiteral("/download");
    if (assinatura)
        base += QStringLiteral("?gerar_link_assinatura=S");
    return base;
}

QString TArquivo::NomeLocal(const QString &nome)
{
    QString base = TFunctions::TextoVisivel(NomeSeguro(nome));
    if (base.isEmpty())
        return {};
    // A leading dot would make the file hidden on Unix systems, so ".perfil" is stored as
    // "_perfil".
    if (base.startsWith(QLatin1Char('.')))
        base[0] = QLatin1Char('_');
    constexpr qsizetype kMaximo = 255; // NAME_MAX, in bytes
    if (base.toUtf8().size() <= kMaximo)
        return base;
    // The extension stays (when it is a plausible one); the start gives way.
    const qsizetype ponto = base.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the first character to start an extension. One longer than 32 bytes
    // is not taken as an extension, and the whole name is then shortened from its end.
    QString extensao = ponto > 0 ? base.mid(ponto) : QString();
    if (extensao.toUtf8().size() > 32)
        extensao.clear();
    QString inicio = extensao.isEmpty() ? base : base.left(ponto);
    // The limit counts UTF-8 bytes, not characters. For 300 letters "a" plus ".pdf", cabe is 255 -
    // 4 = 251, so the start is cut to 251 letters and the result has 255 bytes.
    const qsizetype cabe = kMaximo - extensao.toUtf8().size();
    while (!inicio.isEmpty() && inicio.toUtf8().size() > cabe) {
        inicio.chop(1);
        // A character outside the basic plane takes two QChar units. Removing only the second
        // would leave half a character, so the first goes too.
        if (!inicio.isEmpty() && inicio.back().isHighSurrogate())
            inicio.chop(1);
    }
    return inicio + extensao;
}

namespace
{

// Something (a file, a folder, a link, even a dangling one) already has this name.
bool nomeOcupado(const QString &caminho)
{
    struct stat st {
    };
    // lstat examines the link rather than its target. A failure of the call for another reason
    // also reads as a free name, but daNomeSemSubstituir still refuses a taken one at the end.
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0;
}

// Gives the temporary file its final name without replacing anything there; false with errno
// EEXIST when the name was taken.
bool daNomeSemSubstituir(const QString &temporario, const QString &caminho)
{
    const QByteArray de = QFile::encodeName(temporario), para = QFile::encodeName(caminho);
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These three codes say that the call or its flag is not supported here, so the fallback is
    // tried. Any other error, EEXIST included, is final and stays in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // a file system without RENAME_NOREPLACE: a hard link fails on a taken name too
    if (::link(de.constData(), para.constData()) != 0)
        return false;
    ::unlink(de.constData());
    return true;
}

} // namespace

QString TArquivo::DownloadFile(const TGrArquivo &arquivo, const QString &pasta, IResponse resposta,
    const ConsentimentoSubstituir &substituir)
{
    // Without a resposta the message has nowhere to go, and the empty path is the only sign of
    // failure.
    auto falha = [&](const QString &mensagem) {
        if (resposta)
            resposta->AdicionarErro(mensagem);
        return QString();
    };
    const QString nome = NomeLocal(arquivo.Nome());
    if (nome.isEmpty())
        return falha(QStringLiteral("O nome do arquivo %1 recebido do serviço não é válido: \"%2\".")
                         .arg(arquivo.Id)
                         .arg(TFunctions::TextoVisivel(arquivo.Nome())));
    // A blank pasta means "download to open": the file goes to a private temporary folder and is
    // opened at the end. Otherwise it is only saved in the given folder.
    const bool abrir = pasta.trimmed().isEmpty();
    QString alvo;
    if (abrir) {
        // a folder of its own inside the private one: the name stays the service's
        alvo = m_server.NovoArquivoTemporario(QStringLiteral("download"));
        if (!QDir().mkpath(alvo))
            return falha(QStringLiteral("Não foi possível criar a pasta temporária %1.").arg(alvo));
    } else {
        alvo = pasta;
    }
    const QString raiz = QDir::cleanPath(QFileInfo(alvo).absoluteFilePath());
    const QString caminho = QDir::cleanPath(raiz + QLatin1Char('/') + nome);
    // A second barrier after NomeLocal: the cleaned path must still lie directly inside the target
    // folder, neither above it nor in a subfolder.
    if (!caminho.startsWith(raiz + QLatin1Char('/')) || QFileInfo(caminho).absolutePath() != raiz)
        return falha(
            QStringLiteral("O nome do arquivo %1 recebido do serviço sai da pasta de destino: \"%2\".")
                .arg(arquivo.Id)
                .arg(TFunctions::TextoVisivel(arquivo.Nome())));
    if (!QFileInfo(raiz).isDir())
        return falha(QStringLiteral("A pasta de destino %1 não existe.").arg(QDir::toNativeSeparators(raiz)));
    const QString mostrado = TFunctions::TextoVisivel(QDir::toNativeSeparators(caminho));
    // Asked before anything is fetched: the user's file stays unless the user agrees.
    bool podeSubstituir = false;
    if (nomeOcupado(caminho)) {
        // isDir() follows links, so a link to a folder has to be excluded explicitly: the link is
        // a name that can be replaced, a real folder is not.
        if (QFileInfo(caminho).isDir() && !QFileInfo(caminho).isSymLink())
            return falha(QStringLiteral("Já existe uma pasta %1: o arquivo não foi baixado.").arg(mostrado));
        // With no substituir function the answer is no, so an existing file is kept.
        podeSubstituir = substituir && substituir(caminho);
        if (!podeSubstituir)
            return falha(QStringLiteral("O arquivo %1 já existe e não foi substituído: nada foi baixado.")
                             .arg(mostrado));
    }
    const QString nomeDoServico = TFunctions::TextoVisivel(NomeSeguro(arquivo.Nome()));
    // The user is told when the stored name differs from the service's, for instance because it
    // was shortened or its leading dot replaced. A note leaves the response's type alone.
    if (nome != nomeDoServico) {
        const QString nota = QStringLiteral("O arquivo %1 foi gravado como %2.").arg(nomeDoServico, nome);
        if (resposta)
            resposta->AdicionarNota(nota);
        else
            userInterface().notice(nota);
    }

    // A new file of the folder (created exclusively: no link is followed) that takes the
    // name only when the body is whole.
    QTemporaryFile saida(raiz + QStringLiteral("/.vardel-download-XXXXXX"));
    if (!saida.open())
        return falha(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(mostrado, saida.errorString()));
    IResponse r = resposta ? resposta : TResponse::New();
    auto req = TFileManagerRequest::New(r);
    req->Resource(QStringLiteral("arquivos/") + idTexto(arquivo.Id) + QStringLiteral("/download"))
        .SetDestino(&saida);
    // Only a 200 is accepted as carrying the file's content; with another status the temporary
    // file is discarded and the final name stays untouched.
    if (!req->Get() || req->Status() != 200) {
        if (req->Status() == 204 && resposta)
            resposta->AdicionarErro(
                QStringLiteral("O serviço de arquivos não devolveu o conteúdo do arquivo %1.")
                    .arg(arquivo.Id));
        return {};
    }
    // flush empties Qt's buffer into the system and fsync pushes that to the disk. Both come
    // before the rename, so that a crash does not leave the final name on incomplete content.
    if (!saida.flush() || ::fsync(saida.handle()) != 0)
        return falha(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(mostrado, saida.errorString()));
    // QTemporaryFile creates its file for the owner only; this widens it to the usual rw-r--r--.
    saida.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // On Linux, Qt may keep the temporary file without a name until fileName() is called, so the
    // name is obtained before the system calls below use it.
    const QString temporario = saida.fileName();
    saida.close();
    bool deuNome = false;
    if (podeSubstituir) {
        // the name itself is replaced (a link there is not followed)
        deuNome = ::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(caminho).constData())
            == 0;
    } else {
        deuNome = daNomeSemSubstituir(temporario, caminho);
    }
    if (!deuNome) {
        // Saved at once, because building the messages may run calls that change errno.
        const int erro = errno;
        return falha(erro == EEXIST ? QStringLiteral(
                         "O arquivo %1 passou a existir durante o download e não foi substituído: nada "
                         "foi baixado.")
                                          .arg(mostrado)
                                    : QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                          .arg(mostrado, QString::fromLocal8Bit(std::strerror(erro))));
    }
    // The file now has its final name, so the object no longer has a temporary file to remove.
    saida.setAutoRemove(false);
    if (abrir) {
        // the document opens from the interface thread; a worker hands it over without waiting
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            TFunctions::AbreDocumento(caminho);
        else
            QMetaObject::invokeMethod(app,
                PassagemEntreThreads::marcada([caminho] { TFunctions::AbreDocumento(caminho); }),
                Qt::QueuedConnection);
    }
    return caminho;
}

QByteArray TArquivo::DownloadFile(qint64 id, bool assinatura)
{
    auto req = TFileManagerRequest::New();
    req->Resource(QStringLiteral("arquivos/") + idTexto(id) + QStringLiteral("/download")).Transferencia();
    if (assinatura)
        req->AddQueryParam(QStringLiteral("gerar_link_assinatura"), QStringLiteral("S"));
    // The content is returned in memory. An empty array stands for a failed request, another
    // status or an empty file alike.
    if (!req->Get() || req->Status() != 200)
        return {};
    return req->Conteudo();
}

QByteArray TArquivo::DownloadFile(const QString &id, bool assinatura)
{
    bool ok = false;
    // Surrounding spaces are accepted, so " 42 " asks for file 42; a text that is not a whole
    // number returns empty without a request.
    const qint64 n = id.trimmed().toLongLong(&ok);
    return ok ? DownloadFile(n, assinatura) : QByteArray();
}

IResponse TArquivo::DownloadFiles(const QString &idCadastro, const QString &pasta)
{
    IResponse r = TResponse::New();
    // One response gathers the messages of the whole batch, and a file that fails does not stop
    // the next. With a blank pasta, each downloaded file is opened.
    for (const TGrArquivo &a : GetFiles(idCadastro))
        DownloadFile(a, pasta, r);
    return r;
}

// The caller's record (an upload row's) stays the interface's while the task runs: the pool
// works on a copy taken here, and what the service answered is written into the record on the
// context's thread, before the callback.
void TArquivo::UploadFile(std::shared_ptr<TGrArquivo> arquivo, QObject *contexto, RespostaCallback callback)
{
    auto copia = std::make_shared<TGrArquivo>(*arquivo);
    emSegundoPlano(
        m_server.Pool(), contexto, std::move(callback), [this, copia](IResponse r) { UploadFile(*copia, r); },
        [arquivo, copia](IResponse r) {
            // On failure the caller's record stays as it was. This runs before the callback, which
            // can therefore already use the new Id.
            if (r->Sucesso())
                arquivo->Id = copia->Id;
        });
}

void TArquivo::CompressFile(std::shared_ptr<TGrArquivo> arquivo, QObject *contexto, RespostaCallback callback)
{
    auto copia = std::make_shared<TGrArquivo>(*arquivo);
    emSegundoPlano(
        m_server.Pool(), contexto, std::move(callback),
        [this, copia](IResponse r) { CompressFile(*copia, r); },
        [arquivo, copia](IResponse r) {
            // Path and size are copied back as a pair. When compression gave no gain the response
            // is still a success, and the values copied are the unchanged ones.
            if (r->Sucesso()) {
                arquivo->Path = copia->Path;
                arquivo->Tamanho = copia->Tamanho;
            }
        });
}

void TArquivo::DeleteFiles(const QString &id, QObject *contexto, RespostaCallback callback)
{
    // The id is captured by value, since the caller's string may be gone when the task runs. The
    // request reports into the response that the callback receives.
    emSegundoPlano(m_server.Pool(), contexto, std::move(callback), [id](IResponse r) {
        auto req = TFileManagerRequest::New(r);
        req->Resource(QStringLiteral("arquivos/") + id).Delete();
    });
}

void TArquivo::EditFile(std::shared_ptr<TGrArquivo> arquivo, QObject *contexto, RespostaCallback callback)
{
    // A listed file sends what the listing gave and what an edit changes (its description),
    // never defaults in place of what the service holds.
    QByteArray corpo = arquivo->ToJsonTexto();
    if (!arquivo->MembrosCarregados.isEmpty()) {
        QStringList membros = arquivo->MembrosCarregados;
        // The code and the description are added to the loaded members even when the listing did
        // not bring them, since the edit concerns exactly these.
        membros << QStringLiteral("cod_arq") << QStringLiteral("descricao_arq");
        corpo = arquivo->ToJsonTexto(membros);
    }
    // Id and body are fixed here, on the caller's thread, so later changes to the record do not
    // affect the queued request and the task needs no copy of it.
    const QString id = idTexto(arquivo->Id);
    emSegundoPlano(m_server.Pool(), contexto, std::move(callback), [id, corpo](IResponse r) {
        auto req = TFileManagerRequest::New(r);
        req->Resource(QStringLiteral("arquivos/") + id).SetBodyJson(corpo).Put();
    });
}

// ---------------------------------------------------------------- TCadastro

TGrCadastro &TCadastro::CreateRegister(TGrCadastro &cadastro, IResponse resposta)
{
    auto req = TFileManagerRequest::New(resposta);
    req->Resource(QStringLiteral("cadastros")).SetBodyJson(cadastro.ToJsonTexto());
    // The same object is returned whether or not the request worked, so success has to be read
    // from resposta; after a failed request its members are unchanged.
    if (!req->Post())
        return cadastro;
    const QJsonObject o = jsonOuNada(*req).toObject();
    // The record takes over the answer's values, including gaps: a text that the answer lacks
    // becomes empty here.
    cadastro.Id = InteiroDeJson(o.value(QStringLiteral("cod_cad")));
    cadastro.Origem = textoDe(o.value(QStringLiteral("origem_cad")));
    cadastro.Tabela = textoDe(o.value(QStringLiteral("tabela_cad")));
    cadastro.Sistema = textoDe(o.value(QStringLiteral("sistema_cad")));
    // The folder's members may be at the top level or nested. In {"cod_cad":7,"cod_pas":31} the
    // answer itself serves as the folder; without cod_pas there, mainFolder is used.
    const QJsonObject pasta
        = o.contains(QStringLiteral("cod_pas")) ? o : o.value(QStringLiteral("mainFolder")).toObject();
    cadastro.MainFolder.Id = InteiroDeJson(pasta.value(QStringLiteral("cod_pas")));
    cadastro.MainFolder.Descricao = textoDe(pasta.value(QStringLiteral("descr_pas")));
    return cadastro;
}

QList<TGrCadastro> TCadastro::InsertRegisterBatch(const QList<TGrCadastro> &cadastros, IResponse resposta)
{
    QByteArray corpo = "[";
    for (const TGrCadastro &c : cadastros) {
        // A size above 1 means that something follows the opening bracket, so a comma is due. The
        // array is joined as text because a QJsonArray would sort the members of each record; an
        // empty list gives "[]".
        if (corpo.size() > 1)
            corpo += ',';
        corpo += c.ToJsonTexto();
    }
    corpo += ']';
    auto req = TFileManagerRequest::New(resposta);
    req->Resource(QStringLiteral("cadastros/lote")).SetBodyJson(corpo);
    // A failed request returns the input list as it came, so the caller needs resposta to tell it
    // from records the service returned.
    if (!req->Post())
        return cadastros;
    QList<TGrCadastro> lista;
    for (const QJsonValue &v : jsonOuNada(*req).toArray())
        if (v.isObject())
            lista.append(TGrCadastro::FromJson(v.toObject()));
    return lista;
}

IResponse TCadastro::DeleteRegister(const QString &id)
{
    IResponse r = TResponse::New();
    TFileManagerRequest::New(r)->Resource(QStringLiteral("cadastros/") + id).Delete();
    return r;
}

bool TCadastro::HasFiles(const QString &id)
{
    auto req = TFileManagerRequest::New();
    req->Resource(QStringLiteral("cadastros/") + id + QStringLiteral("/possuiarquivos"));
    if (!req->Get())
        return false;
    // Only a JSON true counts. A failed or non-JSON answer also gives false, so false does not
    // prove that the register has no files.
    return jsonOuNada(*req).toObject().value(QStringLiteral("possui_arquivos")).toBool();
}

IResponse TCadastro::MakeRelation(qint64 idFilho, const QList<TGrCadastro> &cadastros)
{
    QByteArray corpo = "[";
    for (const TGrCadastro &c : cadastros) {
        // Builds the array as InsertRegisterBatch does, keeping each record's member order.
        if (corpo.size() > 1)
            corpo += ',';
        corpo += c.ToJsonTexto();
    }
    corpo += ']';
    IResponse r = TResponse::New();
    TFileManagerRequest::New(r)
        ->Resource(QStringLiteral("cadastros/") + idTexto(idFilho) + QStringLiteral("/relacionar"))
        .SetBodyJson(corpo)
        .Post();
    return r;
}

bool TCadastro::RegisterExists(const QString &id)
{
    // A blank id would turn the request into one for "cadastros/" itself, so it is answered
    // without asking the service.
    if (id.trimmed().isEmpty())
        return false;
    return TFileManagerRequest::New()->Resource(QStringLiteral("cadastros/") + id).Get();
}

// ---------------------------------------------------------------- TPasta

IResponse TPasta::DeleteFolder(const QString &id)
{
    IResponse r = TResponse::New();
    TFileManagerRequest::New(r)->Resource(QStringLiteral("pastas/") + id).Delete();
    return r;
}

IResponse TPasta::EditFolder(const QJsonObject &pasta)
{
    IResponse r = TResponse::New();
    // The code for the path comes from the object being sent, as a number or a text, so pasta must
    // contain cod_pas.
    TFileManagerRequest::New(r)
        ->Resource(QStringLiteral("pastas/") + textoDe(pasta.value(QStringLiteral("cod_pas"))))
        .SetBody(pasta)
        .Put();
    return r;
}

IResponse TPasta::MakeRelation(const QString &idCadastroPai, const QString &idPastaFilha)
{
    IResponse r = TResponse::New();
    try {
        // A folder relation needs the parent's folder, not its register, so the register's main
        // folder is looked up first. If none is found, nothing is sent.
        const QString pai = GetMainFolderId(idCadastroPai);
        if (pai.trimmed().isEmpty()) {
            r->AdicionarErro(QStringLiteral("Não foi possível encontrar a pasta pai!"));
            return r;
        }
        // An existing relation counts as success, so repeating the call does not post it twice.
        if (HasRelation(pai, idPastaFilha))
            return r;
        QJsonObject corpo;
        corpo.insert(QStringLiteral("pai_pas_rep"), pai);
        corpo.insert(QStringLiteral("filho_pas_rep"), idPastaFilha);
        TFileManagerRequest::New(r)->Resource(QStringLiteral("relacionamentopastas")).SetBody(corpo).Post();
    } catch (const VardelError &e) {
        r->AdicionarErro(e.message());
    }
    return r;
}

TFolderPermissions TPasta::GetFolderPermisions(const QString &id)
{
    // Starts empty and is returned as it is for a blank id or a failed request, so in doubt
    // nothing is permitted.
    TFolderPermissions p;
    if (id.trimmed().isEmpty())
        return p;
    auto req = TFileManagerRequest::New();
    req->Resource(QStringLiteral("pastas/") + id);
    if (!req->Get())
        return p;
    const QJsonValue v = jsonOuNada(*req);
    const QJsonObject o = v.isArray() ? v.toArray().at(0).toObject() : v.toObject();
    auto marca = [&](const char *membro, TFolderPermission perm) {
        // Only the exact text "S" grants a permission. With alterar_pas "S" and excluir_pas "N"
        // the set holds just UPDATE, and a missing member grants nothing.
        if (o.value(QLatin1String(membro)).toString() == QLatin1String("S"))
            p.insert(perm);
    };
    marca("alterar_pas", TFolderPermission::UPDATE);
    marca("excluir_pas", TFolderPermission::DELETE);
    marca("criar_pas", TFolderPermission::CREATE);
    marca("abrir_pas", TFolderPermission::OPEN);
    marca("upload_pas", TFolderPermission::UPLOAD);
    return p;
}

QString TPasta::GetMainFolderId(const QString &idCadastro)
{
    if (idCadastro.trimmed().isEmpty())
        return {};
    auto req = TFileManagerRequest::New();
    req->Resource(QStringLiteral("cadastros/") + idCadastro + QStringLiteral("/pastas"))
        .AddQueryParam(QStringLiteral("raiz"), QStringLiteral("S"));
    if (!req->Get())
        return {};
    const QJsonValue v = jsonOuNada(*req);
    const QJsonArray a = v.isArray() ? v.toArray() : (v.isObject() ? QJsonArray { v } : QJsonArray {});
    if (a.isEmpty()) // no root folder: no id
        return {};
    // Only the first folder of the answer is used, and its code is returned as text whether it
    // came as a number or a string.
    return textoDe(a.first().toObject().value(QStringLiteral("cod_pas")));
}

bool TPasta::HasRelation(const QString &idPastaPai, const QString &idPastaFilha)
{
    // The answer lies in whether the request succeeds; the body is not read. A request that fails
    // for another reason also reads as "no relation".
    return TFileManagerRequest::New()
        ->Resource(QStringLiteral("pastas/") + idPastaPai + QStringLiteral("/relacionamentopastas/")
            + idPastaFilha + QStringLiteral("/possuirelacionamento"))
        .Get();
}

TGrPasta TPasta::GetFolder(const QString &id)
{
    auto req = TFileManagerRequest::New();
    req->Resource(QStringLiteral("pastas/") + id);
    if (!req->Get())
        return {};
    // A list and a single object are both accepted, and without a folder in the answer a default
    // record is returned.
    const QList<TGrPasta> l = pastasDe(jsonOuNada(*req));
    return l.isEmpty() ? TGrPasta() : l.first();
}

QList<TGrPasta> TPasta::GetSubFolders(const QString &idPasta)
{
    auto req = TFileManagerRequest::New();
    req->Resource(QStringLiteral("pastas/") + idPasta + QStringLiteral("/subpastas"));
    if (!req->Get(true) || req->Status() == 404)
        return {};
    return pastasDe(jsonOuNada(*req));
}

IResponse TPasta::CreateFolder(const QString &idPastaPai, TGrPasta &pasta)
{
    IResponse r = TResponse::New();
    auto req = TFileManagerRequest::New(r);
    req->Resource(QStringLiteral("pastas/") + idPastaPai).SetBodyJson(pasta.ToJsonTexto());
    if (req->Post()) {
        const QList<TGrPasta> l = pastasDe(jsonOuNada(*req));
        // The caller's folder is replaced whole by the service's record, including its new code.
        // If the answer holds no folder, pasta stays as sent although the response may report
        // success.
        if (!l.isEmpty())
            pasta = l.first();
    }
    return r;
}

} // namespace vardel
