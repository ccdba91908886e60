/*
 * Runs the real file manager in tests against a recording window and a fake HTTP service in the
 * same process. TesteGerente points the configuration at the service and registers a factory, so
 * each new manager gets a JanelaFalsa, reachable through ultima. Tests invoke the callbacks stored
 * there; requests are answered on the service's thread, and results come back as calls that the
 * window and the upload rows record in public fields. Those calls must arrive on the interface
 * thread, or TearDown fails the test. Background results need running events, which espera
 * provides.
 */
#pragma once
// What the file manager's tests share: a window of our own that implements the manager's
// view interface with plain QObjects (no widgets), upload items of the same kind, a small
// files area served by the fake service on loopback, and a guard that fails a test on any
// Qt warning (a cross-thread warning above all).
#include "environment/base/PassagemEntreThreads.h"
#include "filemanager/IFileControlView.h"
#include "filemanager/TFileManagerConfig.h"
#include "filemanager/TResponse.h"
#include "filemanager/TServer.h"
#include "support/AreaArquivosFalsa.h"
#include "support/AvisosQt.h"
#include "support/ScriptedUserInterface.h"
#include "support/ServicoWendraFalso.h"
#include "workflow/TWendraConfig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QThread>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace vardel::teste
{

// Decodes as UTF-8, so accented literals in the tests compare equal to the manager's texts.
inline QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Counts calls that arrive off the interface thread.
inline std::atomic<int> g_chamadasForaDaInterface { 0 };
// Only counts, so the stray call still runs and the test goes on to TearDown, which demands zero.
// The counter is atomic because the calls it counts come from other threads.
inline void confereThread()
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        ++g_chamadasForaDaInterface;
}

// ---------------------------------------------------------------- an upload row

class ItemFalso : public IUploadItem
{
public:
    // Name and extension are joined for the file name, while the display name and description keep
    // the bare name: "recibo" and ".pdf" give "recibo.pdf" and "recibo". The size is always 10,
    // whatever the file on disk holds.
    ItemFalso(const QString &nome, const QString &extensao, const QString &caminho = {})
        : m_nome(nome)
        , m_arquivo(std::make_shared<TGrArquivo>())
        , m_contexto(std::make_unique<QObject>())
    {
        m_arquivo->Extension = extensao;
        m_arquivo->SetNome(nome + extensao);
        m_arquivo->Descricao = nome;
        m_arquivo->Path = caminho;
        m_arquivo->Tamanho = 10;
    }
    // Hands out the shared object itself, so a test that sets File()->IdPasta changes the row. In
    // this class the getters do not check the thread; the calls that change the row do.
    std::shared_ptr<TGrArquivo> File() const override { return m_arquivo; }
    QString DisplayName() const override { return m_nome; }
    bool Busy() const override { return ocupado; }
    void SetBusy(bool b) override
    {
        confereThread();
        ocupado = b;
    }
    // Drops the previous reason, so an error seen after a retry belongs to that retry.
    void StartUpload() override
    {
        confereThread();
        ++iniciados;
        erro.clear();
    }
    // Appends instead of overwriting: a list with a single true proves that the row ended once and
    // was sent.
    void EndUpload(bool sent) override
    {
        confereThread();
        fins.push_back(sent);
    }
    void ShowError(const QString &message) override
    {
        confereThread();
        erro = message;
    }
    bool FileCompressed() const override { return comprimido; }
    void SetFileCompressed(bool c) override
    {
        confereThread();
        comprimido = c;
    }
    void SetSizeText(const QString &text) override
    {
        confereThread();
        tamanho = text;
    }
    // The row is not destroyed, only counted as removed, so a test can still inspect it. The
    // counter has already gone up when the optional hook runs.
    void DeleteFile() override
    {
        confereThread();
        ++excluido;
        if (aoExcluir)
            aoExcluir(this);
    }
    // Owned by the row: Qt drops connections that use this object as context once the row is
    // destroyed.
    QObject *Context() override { return m_contexto.get(); }

    int iniciados = 0;
    bool ocupado = false;
    std::vector<bool> fins;
    QString erro;
    bool comprimido = false;
    QString tamanho;
    int excluido = 0;
    std::function<void(ItemFalso *)> aoExcluir;

private:
    QString m_nome;
    std::shared_ptr<TGrArquivo> m_arquivo;
    std::unique_ptr<QObject> m_contexto;
};

// ---------------------------------------------------------------- the window

class JanelaFalsa : public IFileControlView
{
public:
    // One entry of the list, a folder or a file according to pasta. A folder fills objeto and
    // cbPasta, a file fills arquivo and cbArquivo, and arquivo stays null for a folder. The
    // handle's address is the frame's identity for the manager.
    struct Quadro {
        std::unique_ptr<QObject> handle;
        bool pasta = false;
        QJsonObject objeto;
        std::unique_ptr<TGrArquivo> arquivo;
        FolderFrameCallbacks cbPasta;
        FileFrameCallbacks cbArquivo;
        QString nome() const { return handle->objectName(); }
        QString texto() const
        {
            return pasta ? objeto.value(QStringLiteral("descr_pas")).toString() : arquivo->Descricao;
        }
    };

    // The window created last. A test reads it after TFileManager::New, which does not hand the
    // window out.
    inline static JanelaFalsa *ultima = nullptr;
    JanelaFalsa() { ultima = this; }
    ~JanelaFalsa() override
    {
        // Cleared only by the window it points to, so destroying an older window does not lose a
        // newer one.
        if (ultima == this)
            ultima = nullptr;
    }

    void SetCallbacks(const FileControlCallbacks &c) override
    {
        confereThread();
        callbacks = c;
    }
    void SetFilePermissions(const TFilePermissions &p) override
    {
        confereThread();
        permissoes = p;
    }
    void SetUploadWaitAll(bool w) override
    {
        confereThread();
        esperaTodos = w;
    }
    void SetUploadFileViewMode(TViewMode m) override
    {
        confereThread();
        modo = m;
    }
    void SetCanRefresh(bool c) override
    {
        confereThread();
        podeAtualizar = c;
    }
    void ClearList() override
    {
        confereThread();
        // Destroys the frames from last to first. Pointers obtained earlier from quadro dangle
        // afterwards.
        while (!quadros.empty())
            quadros.pop_back();
    }
    void SetUploadVisible(bool v) override
    {
        confereThread();
        envioVisivel = v;
    }
    void SetNovaPastaVisible(bool v) override
    {
        confereThread();
        novaPastaVisivel = v;
    }
    void SetFolderOpen(bool v) override
    {
        confereThread();
        pastaAberta = v;
    }
    FrameHandle AddFolderFrame(
        const QString &name, const QJsonObject &folder, const FolderFrameCallbacks &cb) override
    {
        confereThread();
        auto q = std::make_unique<Quadro>();
        q->handle = std::make_unique<QObject>();
        q->handle->setObjectName(name);
        q->pasta = true;
        q->objeto = folder;
        q->cbPasta = cb;
        quadros.push_back(std::move(q));
        // The handle lives on the heap, so the pointer stays valid while the vector grows, until
        // the frame is removed or the list cleared.
        return quadros.back()->handle.get();
    }
    FrameHandle AddFileFrame(
        const QString &name, std::unique_ptr<TGrArquivo> file, const FileFrameCallbacks &cb) override
    {
        confereThread();
        auto q = std::make_unique<Quadro>();
        q->handle = std::make_unique<QObject>();
        q->handle->setObjectName(name);
        // The frame takes ownership of the file, so a test that wants to edit it has to copy it.
        q->arquivo = std::move(file);
        q->cbArquivo = cb;
        quadros.push_back(std::move(q));
        return quadros.back()->handle.get();
    }
    void RemoveFrame(FrameHandle frame) override
    {
        confereThread();
        // Matches by handle address. An unknown handle removes nothing; a known one frees the
        // whole Quadro with its callbacks.
        std::erase_if(
            quadros, [frame](const std::unique_ptr<Quadro> &q) { return q->handle.get() == frame; });
    }
    QString PathText() const override
    {
        confereThread();
        return caminho;
    }
    void SetPathText(const QString &t) override
    {
        confereThread();
        caminho = t;
    }
    void SetBackVisible(bool v) override
    {
        confereThread();
        voltarVisivel = v;
    }
    bool HandleResponse(const IResponse &r) override
    {
        confereThread();
        // Keeps type and text in order of arrival, so tests can look at the last answer or search
        // them all. The return value tells the caller whether the response was a success.
        respostas.push_back({ r->Tipo(), r->Mensagem() });
        return r->Sucesso();
    }
    bool Confirm(const QString &q) override
    {
        confereThread();
        perguntas << q;
        return respostaSim;
    }
    std::optional<QString> InputDescription(const QString &title, const QString &initial) override
    {
        confereThread();
        // Title and initial text are joined with a bar, so one string shows both what was asked
        // and what was offered.
        titulosEntrada << title + QLatin1Char('|') + initial;
        // With no scripted entry the dialog counts as cancelled. A nullopt placed in the queue
        // cancels one dialog and leaves the later entries for the next ones.
        if (entradas.empty())
            return std::nullopt;
        auto v = entradas.front();
        entradas.pop_front();
        return v;
    }
    // Runs the work on a thread of its own and returns when it is over. Meanwhile the local loop
    // delivers events here, so work that passes calls to the interface thread does not deadlock.
    void RunWait(const QString &title, std::function<void()> work) override
    {
        confereThread();
        titulosEspera << title;
        std::exception_ptr erro;
        QEventLoop laco;
        QThread *t = QThread::create([&] {
            try {
                work();
            } catch (...) {
                // An exception must not leave the thread's function, as that would end the
                // program. It is kept here and thrown again on the caller's thread.
                erro = std::current_exception();
            }
        });
        // Connected before the start so the signal cannot be missed. It is emitted on the other
        // thread, so quit is queued and still arrives if the work ends before exec begins.
        QObject::connect(t, &QThread::finished, &laco, &QEventLoop::quit);
        PassagemEntreThreads::acompanhaFim(t);
        t->start();
        laco.exec();
        // The finished signal comes slightly before the thread has really ended, and deleting a
        // QThread that is still running aborts the program. The end is awaited first, and erro is
        // read after it.
        PassagemEntreThreads::aguardaFim(t);
        delete t;
        if (erro)
            std::rethrow_exception(erro);
    }
    void ShowModal() override
    {
        confereThread();
        // Returns at once instead of blocking, so a test can go on while the window counts as
        // shown.
        ++mostrada;
    }
    QObject *Context() override { return &contexto; }

    // The frame named / showing `texto`.
    Quadro *quadro(const QString &texto)
    {
        // The first match in list order, or nullptr. The pointer lasts until that frame is removed
        // or the list is cleared.
        for (auto &q : quadros)
            if (q->texto() == texto)
                return q.get();
        return nullptr;
    }
    // Names are those the manager gave the frames, not the texts they show.
    QStringList nomesQuadros() const
    {
        QStringList l;
        for (auto &q : quadros)
            l << q->nome();
        return l;
    }
    // Texts in list order, prefixed "P:" for a folder and "A:" for a file, so a folder and a file
    // with the same text stay distinct.
    QStringList textosQuadros() const
    {
        QStringList l;
        for (auto &q : quadros)
            l << (q->pasta ? u("P:") : u("A:")) + q->texto();
        return l;
    }

    FileControlCallbacks callbacks;
    TFilePermissions permissoes;
    bool esperaTodos = false;
    TViewMode modo = TViewMode::LARGE;
    bool podeAtualizar = false;
    bool envioVisivel = false;
    bool novaPastaVisivel = false;
    bool pastaAberta = false;
    bool voltarVisivel = false;
    // The path starts at its root text; opening a folder extends it, as in "Arquivos > Notas".
    QString caminho = u("Arquivos");
    std::vector<std::unique_ptr<Quadro>> quadros;
    std::vector<std::pair<TResponseType, QString>> respostas;
    QStringList perguntas;
    // The answer Confirm gives to each question; set it to false to play a user who declines.
    bool respostaSim = true;
    std::deque<std::optional<QString>> entradas;
    QStringList titulosEntrada;
    QStringList titulosEspera;
    int mostrada = 0;
    QObject contexto;
};

// ---------------------------------------------------------------- the files area

// Register 42 with the main folder 10 "Arquivos" holding the folders Notas (11) and Docs2
// (12), Docs2 holding Docs (13); folder 10 lists two files, one of them filed under another
// folder (99). Creating registers gives 77 with main folder 70. An upload whose name holds
// "falha" is refused; compressions answer a small PDF.
class AreaFalsa
{
public:
    // Runs on the service's thread. The first matching route wins, so exact paths must stay above
    // the general ones: the 404 for any other listing would otherwise hide folder 14, and a
    // request that matches nothing ends in the last line.
    RespostaFalsa responde(const RequisicaoGravada &r)
    {
        const QString c = r.caminho;
        const QByteArray m = r.metodo;
        auto pasta = [](qint64 id, const char *nome, qint64 cad, const char *raiz = "N") {
            return QJsonObject { { "cod_pas", id }, { "descr_pas", u(nome) }, { "cod_cad_pas", cad },
                { "raiz_pas", raiz }, { "alterar_pas", "S" }, { "excluir_pas", "S" }, { "abrir_pas", "S" },
                { "criar_pas", "S" }, { "upload_pas", "S" }, { "file_size_pas", 5 },
                { "dta_inc_pas", "2024-03-05T10:00:00" } };
        };
        auto json = [](const QJsonValue &v) {
            return RespostaFalsa::json(200,
                v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        };
        if (m == "GET" && c == "/api/files/cadastros/42")
            return json(QJsonObject { { "cod_cad", 42 }, { "origem_cad", "1" }, { "tabela_cad", "EMPENHO" },
                { "sistema_cad", "LUMET" } });
        if (m == "GET" && c == "/api/files/cadastros/42/pastas")
            return json(QJsonArray { pasta(10, "Arquivos", 42, "S") });
        if (m == "GET" && c == "/api/files/cadastros/77/pastas")
            return json(QJsonArray { pasta(70, "Principal", 77, "S") });
        if (m == "POST" && c == "/api/files/cadastros")
            return json(QJsonObject { { "cod_cad", 77 }, { "origem_cad", "9" }, { "tabela_cad", "EMPENHO" },
                { "sistema_cad", "LUMET" }, { "cod_pas", 70 }, { "descr_pas", "Principal" } });
        // Four slashes mean a folder itself: "/api/files/pastas/12" has four, and section 4 is
        // "12". A path such as "pastas/12/subpastas" has five and goes on to the routes below.
        if (m == "GET" && c.startsWith(u("/api/files/pastas/")) && c.count(QLatin1Char('/')) == 4)
            return json(pasta(c.section(QLatin1Char('/'), 4).toLongLong(), "x", 42));
        if (m == "GET" && c == "/api/files/pastas/10/subpastas")
            return json(QJsonArray { pasta(11, "Notas", 42), pasta(12, "Docs2", 42) });
        if (m == "GET" && c == "/api/files/pastas/12/subpastas")
            return json(QJsonArray { pasta(13, "Docs", 42) });
        if (m == "GET" && c == "/api/files/pastas/10/arquivos")
            return json(QJsonArray { arquivo(1, 10, "nota fiscal.pdf"), arquivo(2, 99, "de outra pasta.txt"),
                arquivo(3, 10, "planilha.xlsx") });
        // Folder 14 fails on its subfolders while its files can be listed, which gives tests a
        // folder that loads in part.
        if (m == "GET" && c == "/api/files/pastas/14/subpastas")
            return RespostaFalsa::json(500, R"({"error":"Falha ao ler as pastas"})");
        if (m == "GET" && c == "/api/files/pastas/14/arquivos")
            return json(QJsonArray { arquivo(4, 14, "recibo.pdf") });
        if (m == "GET" && c == "/api/files/arquivos/1/download") {
            RespostaFalsa pdf = RespostaFalsa::texto(200, "%PDF-1.4 nota");
            pdf.cabecalhos = { { "Content-Type", "application/pdf" } };
            return pdf;
        }
        // A folder with nothing listed above answers 404, not an empty array, so a manager must
        // read this as an empty folder.
        if (m == "GET" && (c.endsWith(u("/subpastas")) || c.endsWith(u("/arquivos"))))
            return RespostaFalsa::json(404, R"({"error":"Nenhum registro encontrado"})");
        if (m == "POST" && c == "/api/files/relacionamentopastas")
            return RespostaFalsa::json(200, "{}");
        if (m == "POST" && c == "/api/files/pastas/10")
            return json(pasta(20, "Nova", 42));
        if (m == "DELETE" && c.startsWith(u("/api/files/pastas/")))
            return RespostaFalsa::json(200, "{}");
        if (m == "POST" && c == "/api/files/arquivos") {
            {
                // The lock covers the counter alone and is released before the delay, so a test
                // can read the total while a request is being held.
                QMutexLocker l(&mutex);
                ++envios;
            }
            // Holds the answer back for atraso milliseconds, which keeps an upload in progress
            // long enough to be observed.
            if (atraso > 0)
                QThread::msleep(atraso);
            // Looks through the whole body, so the word in the file's content refuses it too.
            // Refused uploads have already been counted.
            if (r.corpo.contains("falha"))
                return RespostaFalsa::json(400, R"({"error":"Arquivo duplicado"})");
            return json(QJsonObject { { "cod_arq", 500 } });
        }
        if (m == "POST" && c == "/api/files/arquivos/pdf/compress") {
            {
                QMutexLocker l(&mutex);
                ++compressoes;
            }
            if (atraso > 0)
                QThread::msleep(atraso);
            RespostaFalsa pdf = RespostaFalsa::texto(200, "%PDF-1.4 comprimido");
            pdf.cabecalhos = { { "Content-Type", "application/pdf" } };
            return pdf;
        }
        return RespostaFalsa::json(404, R"({"error":"não encontrado"})");
    }

    static QJsonObject arquivo(qint64 id, qint64 pasta, const char *nome)
    {
        // The size is above 2147483647, so reading it into a signed 32-bit integer would spoil it.
        // Download and change are allowed, deletion is not.
        return QJsonObject { { "cod_arq", id }, { "cod_pas_arq", pasta },
            { "content_type_arq", "application/pdf" }, { "nome_arq", u(nome) }, { "descricao_arq", u(nome) },
            { "tamanho_arq", 3000000000.0 }, { "download_arq", "S" }, { "alterar_arq", "S" },
            { "excluir_arq", "N" }, { "dta_inc_arq", "2024-03-05T13:00:00Z" } };
    }

    int totalEnvios()
    {
        QMutexLocker l(&mutex);
        return envios;
    }
    int totalCompressoes()
    {
        QMutexLocker l(&mutex);
        return compressoes;
    }
    // The counters are the service thread's: changed under its lock.
    void zeraCompressoes()
    {
        QMutexLocker l(&mutex);
        compressoes = 0;
    }

    // Guards the two counters, which the service's thread raises and tests read. The delay is
    // atomic instead, so it can be changed without the lock.
    QMutex mutex;
    int envios = 0;
    int compressoes = 0;
    std::atomic<int> atraso { 0 };
};

// ---------------------------------------------------------------- the fixture

class TesteGerente : public ::testing::Test
{
protected:
    AreaFalsa area; // before the service, which calls it until it stops
    // Declared before the service for the same reason as the other area: members are destroyed in
    // reverse order, so the service goes first.
    AreaArquivosFalsa areaReal; // the stateful one, for whole flows
    ServicoWendraFalso servico;
    ScopedScriptedInterface ui;

    void SetUp() override
    {
        // Started before the rest, so that warnings raised during the setup count too.
        avisosQt.inicia();
        g_chamadasForaDaInterface = 0;
        // Drops the instance an earlier test may have left. The configuration is then reset before
        // it is filled; the other way round the reset would wipe the service's address.
        TServer::Release();
        TWendraConfig::GetInstance().restaurarPadroes();
        TWendraConfig::GetInstance().setWendraApiUrl(servico.url());
        TFileManagerConfig::instance().Reset();
        TFileManagerConfig::instance().SetFileServerURL(servico.url() + u("api/files"));
        TFileManagerConfig::instance().SetAuthServerURL(servico.url() + u("api/auth"));
        TFileManagerConfig::instance().SetAccessToken(u("token-de-teste"));
        // The default handler. Tests that need stored state replace it with areaReal's.
        servico.tratar([this](const RequisicaoGravada &r) { return area.responde(r); });
        // Runs for each manager created, so every one gets a window of its own.
        RegisterFileControlViewFactory([] { return std::make_unique<JanelaFalsa>(); });
    }
    void TearDown() override
    {
        // Released before the warnings are checked, so those raised while it shuts down are still
        // caught.
        TServer::Release();
        RegisterFileControlViewFactory({});
        avisosQt.confere();
        EXPECT_EQ(g_chamadasForaDaInterface.load(), 0) << "a janela foi chamada fora da thread da interface";
        // Both configurations are shared by the whole process; without this a later test would
        // inherit this service's address and token.
        TFileManagerConfig::instance().Reset();
        TWendraConfig::GetInstance().restaurarPadroes();
    }
    // "METHOD /path?query" of every request.
    QStringList pedidos() const
    {
        QStringList out;
        // The question mark is added only when there is a query, so a plain request reads like
        // "GET /api/files/pastas/10/subpastas".
        for (const RequisicaoGravada &r : servico.requisicoes())
            out << QString::fromLatin1(r.metodo) + QLatin1Char(' ') + r.caminho
                    + (r.consulta.isEmpty() ? QString() : QLatin1Char('?') + r.consulta);
        return out;
    }
    // Runs the interface thread's events until the condition holds (false after 10 s).
    static bool espera(const std::function<bool()> &condicao)
    {
        // The condition is tested first, so one that already holds returns without running any
        // event. A test that needs pending events delivered must run them itself.
        QDeadlineTimer prazo(10000);
        while (!condicao()) {
            if (prazo.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents returns at once when nothing is pending, so the short sleep keeps the
            // loop from taking a whole core while other threads work.
            QThread::msleep(5);
        }
        return true;
    }

    AvisosQt avisosQt;
};

} // namespace vardel::teste
