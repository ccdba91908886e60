#pragma once
// The usage-analytics client (Google Analytics 4 measurement protocol).
//
// An installation opts in: without a property id in its settings (ConfiguracaoAnalytics.h),
// ObtemGoogleAnalytics gives no client and nothing is ever sent. The entity (EntidadeGA), the
// machine's facts (InfoSistemaGA), the clock and ids (IdentificadoresGA.h) and the encodings
// of a hit (CodificacaoGA.h) have their own files.
//
// Threads: a hit is built on the calling thread, under the lock of the program-wide state
// (counter, last-hit time, ids), and only the HTTP request goes to the client's own pool of
// sender threads, with a time limit; its answer is never read and a failure is dropped.
// Releasing the client waits briefly for requests in flight and then cancels the rest.
// The user id and the URLs are personal data: they are never logged.

#include "analytics/IGoogleAnalytics.h"

#include <QString>
#include <memory>

namespace vardel
{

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

// A request's time limit (10 s), a seam for tests.
void definirTempoLimiteGA(int milissegundos);

} // namespace vardel
