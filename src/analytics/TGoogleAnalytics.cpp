/*
 * Sends usage hits to Google Analytics from background threads. A hit method checks the property
 * id, fills a builder from the factory and runs the command it yields; PrepareParams supplies the
 * common parameters, and SendRequest turns the lists into a URL and queues one task. Ids, session
 * and machine facts sit in a single state shared by all clients, while each client owns its thread
 * pool and cancel mark. At the end, ObtemGoogleAnalytics creates and configures the program-wide
 * client on demand, and LiberaGoogleAnalytics lets it go.
 */
#include "analytics/TGoogleAnalytics.h"

#include "analytics/CodificacaoGA.h"
#include "analytics/ConfiguracaoAnalytics.h"
#include "analytics/EntidadeGA.h"
#include "analytics/IdentificadoresGA.h"
#include "analytics/InfoSistemaGA.h"
#include "analytics/RedeDisponivel.h"
#include "analytics/TGoogleAnalyticsFactory.h"
#include "analytics/TGoogleAnalyticsInvoker.h"
#include "environment/base/Errors.h"
#include "environment/base/PassagemEntreThreads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <atomic>

namespace vardel
{

namespace
{

// The state every client shares (the suite keeps it at unit level). Every read and write
// holds the mutex; hits are built under it.
struct Estado {
    // Not recursive: code that holds it must not call the client's getters or setters, which lock
    // it again and would deadlock.
    QMutex mutex;
    QString tid, cid, uid, uap, uapv, sr, sd, cidade, estado, pais, sid, url, autoridade;
    bool firstOpen = false;
    // Hits prepared since the last Create.
    quint64 seg = 0;
    // Second of the last hit; 0 after Create and EndSession, which makes the next hit carry "_ss"
    // as 1.
    qint64 ultimo = 0;
    // Filled from the start because PrepareParams and SendRequest use the pointer without a null
    // check.
    std::shared_ptr<IGoogleAppInfo> appInfo = std::make_shared<TGoogleAnalyticsFactory>()->AppInfo();
};

Estado &estado()
{
    // Built on first use, so it does not depend on the initialisation order of other globals.
    static Estado e;
    return e;
}

// The request time limit and the program-wide accessor's state.
QMutex g_mutexGlobal;
// Atomic because SendRequest reads it without taking g_mutexGlobal.
std::atomic<int> g_tempoLimite { 10000 };
// Weak, so that New can find a living client without keeping it alive.
std::weak_ptr<TGoogleAnalytics> g_instancia; // the class-level reference of New
std::shared_ptr<IGoogleAnalytics> g_global; // the accessor's interface
// Kept apart from the client so that the user can be set before one exists.
QString g_usuario;
bool g_rotinaFinal = false;

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

// One request on a sender thread: its own access manager and event loop, the time limit, and
// a look every 50 ms at the client's cancel mark. The answer is never read.
class TarefaEnvio : public QRunnable
{
public:
    // fim: marks this task's last step for whoever waits for the pool
    TarefaEnvio(QByteArray url, Cabecalhos cabecalhos, int limite,
        std::shared_ptr<std::atomic<bool>> cancelar, const void *fim)
        : m_url(std::move(url))
        , m_cabecalhos(std::move(cabecalhos))
        , m_limite(limite)
        , m_cancelar(std::move(cancelar))
        , m_fim(fim)
    {
        PassagemEntreThreads::entrega(this); // to the pool's thread
    }
    // The pool deletes a task after run, and clear deletes those never started, so the hand-over
    // happens on early returns too. m_fim serves only as the key that the waiting side passes to
    // recebe.
    ~TarefaEnvio() override { PassagemEntreThreads::entrega(m_fim); }
    TarefaEnvio(const TarefaEnvio &) = delete;
    TarefaEnvio &operator=(const TarefaEnvio &) = delete;

    void run() override
    {
        PassagemEntreThreads::recebe(this);
        // A task that starts after cancellation ends without opening a connection.
        if (*m_cancelar)
            return;
        try {
            // The bytes are already percent-encoded by codificaUrlGA, hence fromEncoded.
            const QUrl url = QUrl::fromEncoded(m_url);
            if (!url.isValid())
                return;
            // Created here and not in the constructor, because these Qt objects belong to the
            // thread that creates them and the constructor runs on the caller's.
            QNetworkAccessManager rede;
            QNetworkRequest pedido(url);
            // Limits the time without any bytes moving, not the whole duration; when it expires
            // the reply finishes and the loop ends.
            pedido.setTransferTimeout(m_limite);
            for (const auto &[nome, valor] : std::as_const(m_cabecalhos))
                pedido.setRawHeader(nome, valor);
            // Declared after the access manager, so the reply is destroyed first.
            std::unique_ptr<QNetworkReply> resposta(rede.get(pedido));
            QEventLoop laco;
            QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
            QTimer vigia;
            vigia.setInterval(50);
            QObject::connect(&vigia, &QTimer::timeout, &laco, [&] {
                // abort makes the reply emit finished, so cancelling leaves the loop by the same
                // way as a normal end.
                if (*m_cancelar)
                    resposta->abort();
            });
            vigia.start();
            // A reply that has already finished will not emit the signal again, and the loop would
            // never quit.
            if (!resposta->isFinished())
                laco.exec();
        } catch (...) {
            // A hit that fails is dropped.
        }
    }

private:
    QByteArray m_url;
    Cabecalhos m_cabecalhos;
    int m_limite;
    std::shared_ptr<std::atomic<bool>> m_cancelar;
    const void *m_fim;
};

} // namespace

// ---- Seams

void definirTempoLimiteGA(int milissegundos)
{
    // Zero or a negative number restores the 10 seconds. Tasks already queued keep the limit they
    // were created with.
    g_tempoLimite = milissegundos > 0 ? milissegundos : 10000;
}

// ---- The client

struct TGoogleAnalytics::Envios {
    QThreadPool pool;
    // Shared with every task, which keeps the mark alive on its own account.
    std::shared_ptr<std::atomic<bool>> cancelar = std::make_shared<std::atomic<bool>>(false);
};

TGoogleAnalytics::TGoogleAnalytics()
    : m_envios(std::make_unique<Envios>())
{
    // At most two requests run at once; further hits wait in the pool's queue.
    m_envios->pool.setMaxThreadCount(2);
}

TGoogleAnalytics::~TGoogleAnalytics()
{
    // Requests in flight get half a second; then the rest are cancelled (each sender looks
    // at the mark every 50 ms) and the pool is joined.
    m_envios->pool.waitForDone(500);
    *m_envios->cancelar = true;
    // Removes the tasks not yet started, so the last wait covers only the running ones. The mark
    // must be set before that wait, or it could last as long as the requests' time limit.
    m_envios->pool.clear();
    m_envios->pool.waitForDone();
    // Pairs with the entrega in each task's destructor, and so must come after the pool is empty.
    PassagemEntreThreads::recebe(m_envios.get());
}

bool TGoogleAnalytics::aguardaEnvios(int ms)
{
    const bool terminaram = m_envios->pool.waitForDone(ms);
    // When the wait runs out, tasks have still to hand over, so nothing is received yet.
    if (terminaram)
        PassagemEntreThreads::recebe(m_envios.get());
    return terminaram;
}

// Starts a new session. It overwrites the state all clients share, so a client created earlier
// also reports the new ids from then on. The clock, machine facts, settings file and entity are
// read before the lock, which keeps slow work and replaceable functions outside it.
std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::Create(
    const QString &AGooglePropertyID, const QString &AUserID)
{
    std::shared_ptr<TGoogleAnalytics> cliente(new TGoogleAnalytics());
    const qint64 agora = segundosGA();
    const InfoSistemaGA info = InfoSistemaGA::atual();
    const ConfiguracaoAnalytics config = ConfiguracaoAnalytics::ler();
    const RegistroInstalacaoGA registro = RegistroInstalacaoGA::lerGravando(EntidadeGA::doModuloDados());

    const QString cid = clienteIdGA(agora);
    Estado &e = estado();
    QMutexLocker trava(&e.mutex);
    e.tid = AGooglePropertyID;
    e.uid = AUserID;
    e.cid = cid;
    // The session id is the creation second, the same number that ends the client id: at
    // 1700000000 the latter finishes in ".1700000000".
    e.sid = QString::number(agora);
    e.uap = info.uap;
    e.uapv = info.uapv;
    e.sr = info.sr;
    e.sd = info.sd;
    e.seg = 0;
    e.ultimo = 0;
    e.cidade = registro.cidade;
    e.estado = registro.estado;
    e.pais = registro.pais;
    e.firstOpen = registro.firstOpen;
    e.url = config.enderecoBase + QStringLiteral("/g/collect");
    e.autoridade = config.autoridade;
    // Code that kept the pointer from an earlier AppInfo() now holds an object that this state no
    // longer uses.
    e.appInfo = TGoogleAnalyticsFactory().AppInfo();
    return cliente;
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::New(
    const QString &AGooglePropertyID, const QString &AUserID)
{
    QMutexLocker trava(&g_mutexGlobal);
    if (auto existente = g_instancia.lock()) {
        trava.unlock();
        // Reuse changes the property and the user only; client id, session and hit counter
        // continue.
        existente->GooglePropertyID(AGooglePropertyID);
        existente->UserID(AUserID);
        return existente;
    }
    // Create reads files and locks the shared state, so the global mutex is not held across it.
    trava.unlock();
    auto novo = std::static_pointer_cast<TGoogleAnalytics>(Create(AGooglePropertyID, AUserID));
    trava.relock();
    g_instancia = novo;
    return novo;
}

namespace
{

// Reads one field, chosen by a pointer to member. The copy is made while the lock is held, so
// callers get no reference into the shared state.
template <class T> T le(T Estado::*campo)
{
    Estado &e = estado();
    QMutexLocker trava(&e.mutex);
    return e.*campo;
}

void grava(QString Estado::*campo, const QString &valor)
{
    Estado &e = estado();
    QMutexLocker trava(&e.mutex);
    e.*campo = valor;
}

} // namespace

QString TGoogleAnalytics::GooglePropertyID() const
{
    return le(&Estado::tid);
}

IGoogleAnalytics &TGoogleAnalytics::GooglePropertyID(const QString &Value)
{
    grava(&Estado::tid, Value);
    return *this;
}

QString TGoogleAnalytics::ClienteID() const
{
    return le(&Estado::cid);
}

IGoogleAnalytics &TGoogleAnalytics::ClienteID(const QString &Value)
{
    grava(&Estado::cid, Value);
    return *this;
}

QString TGoogleAnalytics::UserID() const
{
    return le(&Estado::uid);
}

IGoogleAnalytics &TGoogleAnalytics::UserID(const QString &Value)
{
    grava(&Estado::uid, Value);
    return *this;
}

QString TGoogleAnalytics::SystemPlatform() const
{
    return le(&Estado::uap);
}

QString TGoogleAnalytics::ScreenResolution() const
{
    return le(&Estado::sr);
}

QString TGoogleAnalytics::URL() const
{
    return le(&Estado::url);
}

IGoogleAnalytics &TGoogleAnalytics::URL(const QString &Value)
{
    // Replaces the whole address, path included; "/g/collect" is not appended here.
    grava(&Estado::url, Value);
    return *this;
}

std::shared_ptr<IGoogleAppInfo> TGoogleAnalytics::AppInfo() const
{
    // The lock covers the pointer only: calls on the returned object run outside it.
    return le(&Estado::appInfo);
}

void TGoogleAnalytics::verificaPropriedade() const
{
    // Blanks alone count as missing. The hit methods call this first, so a refused hit leaves the
    // counter and the time of the last hit untouched.
    if (GooglePropertyID().trimmed().isEmpty())
        throw VardelError(QStringLiteral("Google Property ID \"TID\" não informado!"));
}

void TGoogleAnalytics::executa(const std::shared_ptr<ICommand> &comando)
{
    TGoogleAnalyticsInvoker invoker;
    invoker.Add(comando).Execute();
}

void TGoogleAnalytics::marcaUltimoEnvio()
{
    // Read before locking, since a replacement clock is outside code and might use the client.
    const qint64 agora = segundosGA();
    Estado &e = estado();
    QMutexLocker trava(&e.mutex);
    e.ultimo = agora;
}

IGoogleAnalytics &TGoogleAnalytics::Event(const QString &AAction, const ListaParametros &AParams)
{
    // The other hit methods follow these same steps. The time is marked last, so that this hit is
    // compared with the one before it and not with itself.
    verificaPropriedade();
    auto evento = TGoogleAnalyticsFactory().Event(shared_from_this());
    evento->Action(AAction).EventParams(AParams);
    executa(evento->Send());
    marcaUltimoEnvio();
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::Exception(const QString &ADescription, bool AIsFatal)
{
    verificaPropriedade();
    auto erro = TGoogleAnalyticsFactory().Exception(shared_from_this());
    erro->Description(ADescription).isFatal(AIsFatal);
    executa(erro->Send());
    marcaUltimoEnvio();
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::ScreenView(const QString &AScreenName)
{
    verificaPropriedade();
    auto tela = TGoogleAnalyticsFactory().ScreeView(shared_from_this());
    tela->ScreenName(AScreenName);
    executa(tela->Send());
    marcaUltimoEnvio();
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::PageView(const QString &APage, const QString &ATitle)
{
    verificaPropriedade();
    auto pagina = TGoogleAnalyticsFactory().PageView(shared_from_this());
    pagina->Page(APage).Title(ATitle);
    executa(pagina->Send());
    marcaUltimoEnvio();
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::FirstVisit(const QString &APage, const QString &ATitle)
{
    verificaPropriedade();
    auto visita = TGoogleAnalyticsFactory().FirstVisit(shared_from_this());
    visita->Page(APage).Title(ATitle);
    executa(visita->Send());
    marcaUltimoEnvio();
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::FormOpen(const QString &pFormName)
{
    verificaPropriedade();
    auto pagina = TGoogleAnalyticsFactory().PageView(shared_from_this());
    // A form opening is reported as a page view: the form's name is the page, the application's
    // name stands as host, and the title is empty.
    pagina->DocumentHostName(AppInfo()->AppName()).Page(pFormName).Title(QString());
    executa(pagina->Send());
    marcaUltimoEnvio();
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::StartSession(const QString &APage, const QString &ATitle)
{
    verificaPropriedade();
    ListaParametros corpo;
    bool primeiraVisita;
    {
        // Taken before the lock, because AppInfo() locks the same mutex.
        const QString versao = AppInfo()->AppVersion();
        Estado &e = estado();
        QMutexLocker trava(&e.mutex);
        // set ignores empty values, so an unknown city, region or user is left out of the event.
        corpo.set(QStringLiteral("user_city"), e.cidade);
        corpo.set(QStringLiteral("user_region"), e.estado);
        corpo.set(QStringLiteral("user_country"), e.pais);
        corpo.set(QStringLiteral("app_version"), versao);
        corpo.set(QStringLiteral("user_login"), e.uid);
        // Copied here because FirstVisit locks the state itself and must be called without the
        // lock.
        primeiraVisita = e.firstOpen;
    }
    auto evento = TGoogleAnalyticsFactory().Event(shared_from_this());
    evento->Action(QStringLiteral("session_start")).EventParams(corpo);
    executa(evento->Send());
    marcaUltimoEnvio();
    if (primeiraVisita) {
        FirstVisit(APage, ATitle);
        Estado &e = estado();
        QMutexLocker trava(&e.mutex);
        // Cleared only once FirstVisit has returned; if it throws, the next StartSession tries
        // again. Later sessions of this run send no first visit.
        e.firstOpen = false;
    }
    return *this;
}

IGoogleAnalytics &TGoogleAnalytics::EndSession()
{
    verificaPropriedade();
    auto evento = TGoogleAnalyticsFactory().Event(shared_from_this());
    evento->Action(QStringLiteral("session_end"));
    executa(evento->Send());
    Estado &e = estado();
    QMutexLocker trava(&e.mutex);
    // Takes the place of marcaUltimoEnvio: with 0 here the next hit is marked as starting a
    // session.
    e.ultimo = 0;
    return *this;
}

void TGoogleAnalytics::PrepareParams(ListaParametros &Params)
{
    const qint64 agora = segundosGA();
    Estado &e = estado();
    QMutexLocker trava(&e.mutex);
    // Advanced before use, so the first hit after Create carries "seg" as 1.
    ++e.seg;
    Params.set(QStringLiteral("v"), QStringLiteral("2"));
    Params.set(QStringLiteral("tid"), e.tid);
    Params.set(QStringLiteral("cid"), e.cid);
    // With no user the parameter is absent rather than empty, by the rule of ListaParametros::set.
    Params.set(QStringLiteral("uid"), e.uid);
    Params.set(QStringLiteral("ul"), QStringLiteral("pt-br"));
    Params.set(QStringLiteral("sr"), e.sr);
    Params.set(QStringLiteral("uap"), e.uap);
    Params.set(QStringLiteral("uapv"), e.uapv);
    // Runs with the state locked, so an implementation must not call back into the client.
    e.appInfo->PrepareParams(Params);
    Params.set(QStringLiteral("ds"), QStringLiteral("app"));
    // The commas make this non-empty even when all three parts are missing, so it is sent as ",,";
    // a full one looks like "Campinas,SP,Brasil".
    Params.set(QStringLiteral("geoid"), e.cidade + QLatin1Char(',') + e.estado + QLatin1Char(',') + e.pais);
    Params.set(QStringLiteral("de"), QStringLiteral("UTF-8"));
    Params.set(QStringLiteral("sd"), e.sd);
    Params.set(QStringLiteral("gtm"), QStringLiteral("2oeb90"));
    Params.set(QStringLiteral("uaw"), QStringLiteral("0"));
    Params.set(QStringLiteral("_s"), QStringLiteral("1"));
    Params.set(QStringLiteral("sid"), e.sid);
    Params.set(QStringLiteral("sct"), QStringLiteral("1"));
    Params.set(QStringLiteral("seg"), QString::number(e.seg));
    Params.set(QStringLiteral("_ee"), QStringLiteral("1"));
    // With the last hit at second 1700000100, another in that same second gives 0 and one a second
    // later gives 1.
    Params.set(QStringLiteral("_ss"), agora > e.ultimo ? QStringLiteral("1") : QStringLiteral("0"));
}

// Takes pParams by value because the event parameters are merged into it. Returning or catching
// silently is the rule here: analytics must not disturb the caller.
void TGoogleAnalytics::SendRequest(ListaParametros pParams, const ListaParametros &pBody)
{
    try {
        // An offline hit is dropped, not kept for later.
        if (!RedeDisponivel())
            return;
        QString uid, url, autoridade;
        std::shared_ptr<IGoogleAppInfo> appInfo;
        {
            // Copies what is needed, so the lock is not held while the text is built and queued.
            Estado &e = estado();
            QMutexLocker trava(&e.mutex);
            uid = e.uid;
            url = e.url;
            autoridade = e.autoridade;
            appInfo = e.appInfo;
        }
        const QString usuario = uid.trimmed();
        // Without a user, or for exactly "MASTER" after trimming, nothing is sent. The test is
        // case-sensitive.
        if (usuario.isEmpty() || usuario == QLatin1String("MASTER"))
            return;

        const Cabecalhos cabecalhos {
            { "authority", valorCabecalhoGA(autoridade) },
            { "accept", "*/*" },
            { "accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7" },
            { "content-length", "0" },
            { "sec-ch-ua",
                valorCabecalhoGA(
                    QStringLiteral("\"%1\";v=\"%2\"").arg(appInfo->AppName(), appInfo->AppVersion())) },
            { "sec-ch-ua-mobile", "?0" },
            { "sec-ch-ua-platform", "\"Windows\"" },
            { "sec-fetch-mode", "no-cors" },
            { "sec-fetch-site", "cross-site" },
        };
        // "arquivo" goes out as "ep.arquivo"; the prefix keeps event parameters from replacing
        // common ones such as "sid".
        for (const auto &[nome, valor] : pBody.pares())
            pParams.set(QStringLiteral("ep.") + nome, valor);

        QString texto = url;
        if (!pParams.isEmpty()) {
            QStringList pares;
            // Each piece is escaped before joining, so only the "=" and "&" added here act as
            // separators: the value "a&b" travels as "a%26b".
            for (const auto &[nome, valor] : pParams.pares())
                pares << codificaValorGA(nome) + QLatin1Char('=') + codificaValorGA(valor);
            texto += QLatin1Char('?') + pares.join(QLatin1Char('&'));
        }
        // The pool owns the task and deletes it. The task gets copies and the shared mark, not a
        // pointer to the client it would have to dereference.
        m_envios->pool.start(new TarefaEnvio(
            codificaUrlGA(texto), cabecalhos, g_tempoLimite, m_envios->cancelar, m_envios.get()));
    } catch (...) {
        // A hit that cannot be built or handed over is dropped.
    }
}

// ---- The program-wide accessor

std::shared_ptr<IGoogleAnalytics> ObtemGoogleAnalytics()
{
    try {
        // Read on every call: clearing the id makes this return nullptr even while a client
        // exists, but a changed id does not reach that client.
        const ConfiguracaoAnalytics config = ConfiguracaoAnalytics::ler();
        if (config.idPropriedade.trimmed().isEmpty())
            return nullptr;
        std::shared_ptr<IGoogleAnalytics> cliente;
        QString usuario;
        {
            QMutexLocker trava(&g_mutexGlobal);
            cliente = g_global;
            usuario = g_usuario;
        }
        if (!cliente) {
            // Called without g_mutexGlobal, which New locks itself.
            cliente = TGoogleAnalytics::New(config.idPropriedade, QString());
            QMutexLocker trava(&g_mutexGlobal);
            g_global = cliente;
            // Released while the application object still exists, so that no sender
            // outlives it.
            if (!g_rotinaFinal && QCoreApplication::instance()) {
                // Qt runs the routine while destroying the application object. The flag avoids a
                // second registration when a client is created again after a release.
                qAddPostRoutine(LiberaGoogleAnalytics);
                g_rotinaFinal = true;
            }
        }
        cliente->AppInfo()->AppName(QStringLiteral("QUIVAN"));
        try {
            // A user set through definirUsuarioGoogleAnalytics reaches the shared state here.
            // Until one is set the user is empty, and SendRequest drops the hits.
            cliente->UserID(usuario);
        } catch (...) {
            cliente->UserID(QString());
        }
        return cliente;
    } catch (...) {
        return nullptr;
    }
}

void definirUsuarioGoogleAnalytics(const QString &usuario)
{
    QMutexLocker trava(&g_mutexGlobal);
    // Only stores the name; hits use it after the next ObtemGoogleAnalytics.
    g_usuario = usuario;
}

void LiberaGoogleAnalytics()
{
    std::shared_ptr<IGoogleAnalytics> cliente;
    {
        QMutexLocker trava(&g_mutexGlobal);
        // Leaves the global empty, so a later ObtemGoogleAnalytics starts anew. If other code
        // still holds the client, it lives until that reference goes.
        cliente.swap(g_global);
    }
    // The client (and its wait for the senders) goes here, outside the lock.
}

} // namespace vardel
