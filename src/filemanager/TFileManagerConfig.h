#pragma once
// Process-wide settings of the file-server client: the two tokens (the "Authorization" values
// of a request and of a renewal), the base addresses of the files area and of the
// authentication service, and the two display switches of the file manager.
//
// Token rule: a blank value is ignored (the old value stays); a value that, lower-cased,
// starts with "bearer" is stored unchanged; any other value is stored as "bearer " + value.
//
// Thread-safe: every property is read and written under a lock. RenovacaoMutex() is the
// lock that lets one token renewal run at a time (the request object takes it).

#include <QMutex>
#include <QString>

namespace vardel
{

class TFileManagerConfig
{
public:
    static TFileManagerConfig &instance();

    QString AccessToken() const;
    void SetAccessToken(const QString &token);
    QString RefreshToken() const;
    void SetRefreshToken(const QString &token);
    QString FileServerURL() const;
    void SetFileServerURL(const QString &url);
    QString AuthServerURL() const;
    void SetAuthServerURL(const QString &url);
    bool ShowNovaPasta() const;
    void SetShowNovaPasta(bool show);
    bool ShowSubPastas() const;
    void SetShowSubPastas(bool show);

    // One renewal at a time across threads.
    QMutex &RenovacaoMutex() { return m_renovacao; }

    // Back to the initial values (tests).
    void Reset();

    static QString AplicaRegraBearer(const QString &token);

private:
    TFileManagerConfig() = default;
    mutable QMutex m_mutex;
    QMutex m_renovacao;
    QString m_access, m_refresh, m_fileServer, m_authServer;
    bool m_showNovaPasta = true;
    bool m_showSubPastas = true;
};

} // namespace vardel
