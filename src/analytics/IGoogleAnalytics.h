#pragma once
// The usage-analytics client's interfaces (Google Analytics 4, measurement protocol: every hit
// is one HTTP GET to "<base>/g/collect" with all its data in the query string).
//
// Objects are shared through their interfaces (std::shared_ptr); setters return the same
// interface so that calls chain. Builders keep a weak reference to their client.
//
//   auto ga = ObtemGoogleAnalytics();          // nullptr when no property id is configured
//   if (ga) ga->PageView("TFrmX", "TFrmX");
//   ga->Event("exportou", {{"arquivo", "sisocp"}});

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace vardel
{

// An ordered name=value list with the rule that shapes every hit: setting a name to an empty
// value removes it (or never adds it); setting an existing name (compared without regard to
// case) replaces its value in place. Names keep the order in which they were first set.
class ListaParametros
{
public:
    using Par = QPair<QString, QString>;

    ListaParametros() = default;
    ListaParametros(std::initializer_list<Par> pares);

    void set(const QString &nome, const QString &valor);
    QString value(const QString &nome) const;
    bool contains(const QString &nome) const;
    const QList<Par> &pares() const { return m_pares; }
    qsizetype size() const { return m_pares.size(); }
    bool isEmpty() const { return m_pares.isEmpty(); }
    void clear() { m_pares.clear(); }

private:
    qsizetype indice(const QString &nome) const;
    QList<Par> m_pares;
};

class ICommand
{
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
};

class IInvoker
{
public:
    virtual ~IInvoker() = default;
    virtual IInvoker &Add(std::shared_ptr<ICommand> Value) = 0;
    virtual void Execute() = 0;
};

class IGoogleAppInfo
{
public:
    virtual ~IGoogleAppInfo() = default;
    virtual QString AppName() const = 0;
    virtual IGoogleAppInfo &AppName(const QString &Value) = 0;
    virtual QString AppVersion() const = 0;
    virtual IGoogleAppInfo &AppVersion(const QString &Value) = 0;
    virtual QString AppID() const = 0;
    virtual IGoogleAppInfo &AppID(const QString &Value) = 0;
    virtual QString AppInstalerID() const = 0;
    virtual IGoogleAppInfo &AppInstalerID(const QString &Value) = 0;
    virtual QString AppLicense() const = 0;
    virtual IGoogleAppInfo &AppLicense(const QString &Value) = 0;
    virtual QString AppEdition() const = 0;
    virtual IGoogleAppInfo &AppEdition(const QString &Value) = 0;
    // "an" = application name, a blank, application version.
    virtual void PrepareParams(ListaParametros &Params) const = 0;
};

class IGoogleEvent : public ICommand
{
public:
    virtual QString Action() const = 0;
    virtual IGoogleEvent &Action(const QString &Value) = 0;
    virtual ListaParametros EventParams() const = 0;
    virtual IGoogleEvent &EventParams(const ListaParametros &Value) = 0;
    virtual IGoogleEvent &EventParam(const QString &Name, const QString &Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleException : public ICommand
{
public:
    virtual QString Description() const = 0;
    virtual IGoogleException &Description(const QString &Value) = 0;
    virtual bool isFatal() const = 0;
    virtual IGoogleException &isFatal(bool Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

// Page view and first visit. The document host name is kept, not sent.
class IGooglePageView : public ICommand
{
public:
    virtual QString DocumentHostName() const = 0;
    virtual IGooglePageView &DocumentHostName(const QString &Value) = 0;
    virtual QString Page() const = 0;
    virtual IGooglePageView &Page(const QString &Value) = 0;
    virtual QString Title() const = 0;
    virtual IGooglePageView &Title(const QString &Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleFirstVisit : public IGooglePageView
{
};

class IGoogleScreenView : public ICommand
{
public:
    virtual QString ScreenName() const = 0;
    virtual IGoogleScreenView &ScreenName(const QString &Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleAnalytics
{
public:
    virtual ~IGoogleAnalytics() = default;

    virtual QString GooglePropertyID() const = 0;
    virtual IGoogleAnalytics &GooglePropertyID(const QString &Value) = 0;
    virtual QString ClienteID() const = 0;
    virtual IGoogleAnalytics &ClienteID(const QString &Value) = 0;
    virtual QString UserID() const = 0;
    virtual IGoogleAnalytics &UserID(const QString &Value) = 0;
    virtual QString SystemPlatform() const = 0;
    virtual QString ScreenResolution() const = 0;
    virtual QString URL() const = 0;
    virtual IGoogleAnalytics &URL(const QString &Value) = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppInfo() const = 0;

    // Hits. Each throws VardelError "Google Property ID \"TID\" não informado!" when the
    // property id is blank; otherwise it builds the hit at once and hands it to the client's
    // senders, and never waits for the answer.
    virtual IGoogleAnalytics &Event(const QString &AAction, const ListaParametros &AParams) = 0;
    virtual IGoogleAnalytics &Exception(const QString &ADescription, bool AIsFatal) = 0;
    virtual IGoogleAnalytics &ScreenView(const QString &AScreenName) = 0;
    virtual IGoogleAnalytics &PageView(const QString &APage, const QString &ATitle) = 0;
    virtual IGoogleAnalytics &FirstVisit(const QString &APage, const QString &ATitle) = 0;
    virtual IGoogleAnalytics &FormOpen(const QString &pFormName) = 0;
    virtual IGoogleAnalytics &StartSession(const QString &APage, const QString &ATitle) = 0;
    virtual IGoogleAnalytics &EndSession() = 0;

    // The common parameters of a hit (advances the hit counter).
    virtual void PrepareParams(ListaParametros &Params) = 0;
    // Sends one hit: pParams the query parameters, pBody the event parameters ("ep." names).
    virtual void SendRequest(ListaParametros pParams, const ListaParametros &pBody) = 0;
};

class IGoogleAnalyticsFactory
{
public:
    virtual ~IGoogleAnalyticsFactory() = default;
    virtual std::shared_ptr<IGoogleAppInfo> AppInfo() = 0;
    virtual std::shared_ptr<IGoogleScreenView> ScreeView(const std::shared_ptr<IGoogleAnalytics> &AParent)
        = 0;
    virtual std::shared_ptr<IGooglePageView> PageView(const std::shared_ptr<IGoogleAnalytics> &AParent) = 0;
    virtual std::shared_ptr<IGoogleFirstVisit> FirstVisit(const std::shared_ptr<IGoogleAnalytics> &AParent)
        = 0;
    virtual std::shared_ptr<IGoogleEvent> Event(const std::shared_ptr<IGoogleAnalytics> &AParent) = 0;
    virtual std::shared_ptr<IGoogleException> Exception(const std::shared_ptr<IGoogleAnalytics> &AParent) = 0;
};

} // namespace vardel
