#pragma once
// The usage-analytics client (Google Analytics 4 measurement protocol).
//
// An installation opts in: without a property id in its settings, ObtemGoogleAnalytics gives
// no client and nothing is ever sent. The settings, section [analytics] of Lumet.ini (an
// environment variable, when set, wins):
//   "id_propriedade"   VARDEL_GA_ID_PROPRIEDADE  measurement id ("G-" and ten letters or digits)
//   "endereco_coleta"  VARDEL_GA_ENDERECO        base address of the collection host
//                                                (default https://www.google-analytics.com)
//   "autoridade"       VARDEL_GA_AUTORIDADE      host name of the "authority" header
//                                                (default: the base address's host)
// Besides these the client keeps "cidade", "estado", "pais" and "first_open" there.
//
// Threads: a hit is built on the calling thread, under the lock of the program-wide state
// (counter, last-hit time, ids), and only the HTTP request goes to the client's own pool of
// sender threads, with a time limit; its answer is never read and a failure is dropped.
// Releasing the client waits briefly for requests in flight and then cancels the rest.
// The user id and the URLs are personal data: they are never logged.

#include "analytics/IGoogleAnalytics.h"

#include <QString>
#include <functional>
#include <memory>

class QRandomGenerator;

namespace vardel
{

struct ConfiguracaoAnalytics {
    QString idPropriedade;
    QString enderecoBase;
    QString autoridade;

    // From the installation file's [analytics] section and the environment.
    static ConfiguracaoAnalytics ler();
};

// Facts of the machine that go with every hit.
struct InfoSistemaGA {
    QString uap; // operating-system name
    QString uapv; // operating-system version
    QString sr; // primary screen, "<width>x<height>"
    QString sd; // colour depth, "<bits>-bits"
    static InfoSistemaGA doSistema();
};

class TGoogleAnalytics : public IGoogleAnalytics, public std::enable_shared_from_this<TGoogleAnalytics>
{
public:
    // A new client: resets the program-wide state, makes a new client and session id, reads
    // the [analytics] section (writing "cidade", "estado" and "pais" when missing, and
    // "first_open=N" on the first run). cidade/estado come from the entity record when the
    // data module exists.
    static std::shared_ptr<IGoogleAnalytics> Create(const QString &AGooglePropertyID, const QString &AUserID);
    // The client that exists (its property id and user id set to these), or a new one.
    static std::shared_ptr<IGoogleAnalytics> New(const QString &AGooglePropertyID, const QString &AUserID);

    ~TGoogleAnalytics() override;

    QString GooglePropertyID() const override;
    IGoogleAnalytics &GooglePropertyID(const QString &Value) override;
    QString ClienteID() const override;
    IGoogleAnalytics &ClienteID(const QString &Value) override;
    QString UserID() const override;
    IGoogleAnalytics &UserID(const QString &Value) override;
    QString SystemPlatform() const override;
    QString ScreenResolution() const override;
    QString URL() const override;
    IGoogleAnalytics &URL(const QString &Value) override;
    std::shared_ptr<IGoogleAppInfo> AppInfo() const override;

    IGoogleAnalytics &Event(const QString &AAction, const ListaParametros &AParams) override;
    IGoogleAnalytics &Exception(const QString &ADescription, bool AIsFatal) override;
    IGoogleAnalytics &ScreenView(const QString &AScreenName) override;
    IGoogleAnalytics &PageView(const QString &APage, const QString &ATitle) override;
    IGoogleAnalytics &FirstVisit(const QString &APage, const QString &ATitle) override;
    IGoogleAnalytics &FormOpen(const QString &pFormName) override;
    IGoogleAnalytics &StartSession(const QString &APage, const QString &ATitle) override;
    IGoogleAnalytics &EndSession() override;

    void PrepareParams(ListaParametros &Params) override;
    void SendRequest(ListaParametros pParams, const ListaParametros &pBody) override;

    // Waits up to ms for the requests handed to the senders (tests; the release waits 500 ms).
    bool aguardaEnvios(int ms);

private:
    TGoogleAnalytics();
    void verificaPropriedade() const;
    void executa(const std::shared_ptr<ICommand> &comando);
    void marcaUltimoEnvio();

    struct Envios;
    std::unique_ptr<Envios> m_envios;
};

// The program-wide client: nullptr when no property id is configured (no client, no hit, no
// error). Otherwise the client, created once with New, its application name "QUIVAN" and
// its user id the program-wide user text (definirUsuarioGoogleAnalytics). Never throws.
std::shared_ptr<IGoogleAnalytics> ObtemGoogleAnalytics();
// The user the hits are reported for; empty (the default) means no hit leaves the program.
void definirUsuarioGoogleAnalytics(const QString &usuario);
// Drops the program-wide client (the application's end; tests).
void LiberaGoogleAnalytics();

// Seams for tests. Seconds: the local clock reading taken as UTC, as the hits count them.
qint64 segundosGA();
void definirRelogioGA(std::function<qint64()> relogio); // empty: the clock
void definirGeradorGA(QRandomGenerator *gerador); // nullptr: QRandomGenerator::global()
void definirInfoSistemaGA(std::function<InfoSistemaGA()> info); // empty: InfoSistemaGA::doSistema
void definirTempoLimiteGA(int milissegundos); // a request's time limit (10 s)

// The query text of a hit as it goes out: each name and value with "%", "&", "=", "#" and "+"
// percent-encoded, the pairs joined by "&", and the whole URL then encoded keeping the
// separators (characters a URL cannot carry become UTF-8 "%XX"; commas stay).
QString codificaValorGA(const QString &valor);
QByteArray codificaUrlGA(const QString &url);

} // namespace vardel
