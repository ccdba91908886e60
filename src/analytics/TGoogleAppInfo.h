#pragma once
// Application info of the analytics client: six texts, empty at creation. Only the name and
// the version reach a hit ("an").

#include "analytics/IGoogleAnalytics.h"

#include <QMutex>

namespace vardel
{

class TGoogleAppInfo : public IGoogleAppInfo
{
public:
    QString AppName() const override { return le(m_appName); }
    IGoogleAppInfo &AppName(const QString &Value) override { return grava(m_appName, Value); }
    QString AppVersion() const override { return le(m_appVersion); }
    IGoogleAppInfo &AppVersion(const QString &Value) override { return grava(m_appVersion, Value); }
    QString AppID() const override { return le(m_appID); }
    IGoogleAppInfo &AppID(const QString &Value) override { return grava(m_appID, Value); }
    QString AppInstalerID() const override { return le(m_appInstalerID); }
    IGoogleAppInfo &AppInstalerID(const QString &Value) override { return grava(m_appInstalerID, Value); }
    QString AppLicense() const override { return le(m_appLicense); }
    IGoogleAppInfo &AppLicense(const QString &Value) override { return grava(m_appLicense, Value); }
    QString AppEdition() const override { return le(m_appEdition); }
    IGoogleAppInfo &AppEdition(const QString &Value) override { return grava(m_appEdition, Value); }
    void PrepareParams(ListaParametros &Params) const override;

private:
    QString le(const QString &campo) const;
    IGoogleAppInfo &grava(QString &campo, const QString &valor);

    // The info is shared by every hit; callers may set it from any thread.
    mutable QMutex m_mutex;
    QString m_appName, m_appVersion, m_appID, m_appInstalerID, m_appLicense, m_appEdition;
};

} // namespace vardel
