/*
 * Holds one shared set of client settings behind a single mutex. Getters hand out copies, so a
 * caller can keep a value while another thread replaces it, but two getter calls in a row are not
 * one snapshot. The token setters filter and normalise what they store, while the address setters
 * keep the text as given, empty included.
 */
#include "filemanager/TFileManagerConfig.h"

#include <QMutexLocker>

namespace vardel
{

TFileManagerConfig &TFileManagerConfig::instance()
{
    static TFileManagerConfig config;
    return config;
}

QString TFileManagerConfig::AplicaRegraBearer(const QString &token)
{
    if (token.toLower().startsWith(QLatin1String("bearer")))
        return token;
    return QStringLiteral("bearer ") + token;
}

QString TFileManagerConfig::AccessToken() const
{
    QMutexLocker l(&m_mutex);
    return m_access;
}

void TFileManagerConfig::SetAccessToken(const QString &token)
{
    // A blank token leaves the stored one in place, so emptying it takes Reset.
    if (token.trimmed().isEmpty())
        return;
    QMutexLocker l(&m_mutex);
    m_access = AplicaRegraBearer(token);
}

QString TFileManagerConfig::RefreshToken() const
{
    QMutexLocker l(&m_mutex);
    return m_refresh;
}

void TFileManagerConfig::SetRefreshToken(const QString &token)
{
    if (token.trimmed().isEmpty())
        return;
    QMutexLocker l(&m_mutex);
    m_refresh = AplicaRegraBearer(token);
}

QString TFileManagerConfig::FileServerURL() const
{
    QMutexLocker l(&m_mutex);
    return m_fileServer;
}

void TFileManagerConfig::SetFileServerURL(const QString &url)
{
    QMutexLocker l(&m_mutex);
    m_fileServer = url;
}

QString TFileManagerConfig::AuthServerURL() const
{
    QMutexLocker l(&m_mutex);
    return m_authServer;
}

void TFileManagerConfig::SetAuthServerURL(const QString &url)
{
    QMutexLocker l(&m_mutex);
    m_authServer = url;
}

bool TFileManagerConfig::ShowNovaPasta() const
{
    QMutexLocker l(&m_mutex);
    return m_showNovaPasta;
}

void TFileManagerConfig::SetShowNovaPasta(bool show)
{
    QMutexLocker l(&m_mutex);
    m_showNovaPasta = show;
}

bool TFileManagerConfig::ShowSubPastas() const
{
    QMutexLocker l(&m_mutex);
    return m_showSubPastas;
}

void TFileManagerConfig::SetShowSubPastas(bool show)
{
    QMutexLocker l(&m_mutex);
    m_showSubPastas = show;
}

void TFileManagerConfig::Reset()
{
    // Fields are assigned directly because the mutex is not recursive: calling a setter here would
    // deadlock, and the token setters would ignore an empty value anyway.
    QMutexLocker l(&m_mutex);
    m_access.clear();
    m_refresh.clear();
    m_fileServer.clear();
    m_authServer.clear();
    m_showNovaPasta = true;
    m_showSubPastas = true;
}

} // namespace vardel
