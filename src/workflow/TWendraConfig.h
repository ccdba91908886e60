#pragma once
// Process-wide settings of the workflow client: the service's API and web addresses, the
// token pair of the signed-in user (each stored with its "Bearer " scheme), the callback
// address of the new-process link and the files-area service account, plus the transport's
// security settings.
//
// Installation settings ("Lumet.ini", section [LUMET]; carregar() reads them):
//   Wendra_Api_Url        API base address (default https://api.wendra.com.br/)
//   Wendra_Url            web application base address (default https://app.wendra.com.br/)
//   Arquivos_Usuario      files-area service account; VARDEL_ARQUIVOS_USUARIO wins
//   Arquivos_Senha        its password; VARDEL_ARQUIVOS_SENHA wins (never logged or shown)
//   Wendra_CA             a PEM file of further certificate authorities to trust (a service
//                         with its own authority); the system's authorities stay trusted
//   Wendra_Permite_Http   "S" lets passwords, Basic credentials and certificates go over
//                         plain http:// to hosts other than loopback (default "N")
//
// Thread-safe: every property is read and written under a lock.

#include <QMutex>
#include <QString>

namespace vardel
{

class IniFile;

class TWendraConfig
{
public:
    static TWendraConfig &GetInstance();

    QString WendraApiUrl() const;
    // Stores the value with a trailing "/" added when missing; an empty value stays empty.
    void setWendraApiUrl(const QString &url);
    QString WendraUrl() const;
    void setWendraUrl(const QString &url);
    // "Bearer " followed by the token, or empty.
    QString AccessToken() const;
    void setAccessToken(const QString &token);
    QString RefreshToken() const;
    void setRefreshToken(const QString &token);
    QString CallbackUrl() const;
    void setCallbackUrl(const QString &url);
    QString FilesServiceUser() const;
    void setFilesServiceUser(const QString &user);
    QString FilesServicePassword() const;
    void setFilesServicePassword(const QString &password);
    QString CaExtra() const;
    void setCaExtra(const QString &arquivoPem);
    bool PermiteHttp() const;
    void setPermiteHttp(bool permite);

    // Reads the settings above from the installation file and the environment; keys that
    // are absent leave the current values.
    void carregar(const IniFile &ini);
    // The same from the installation file of DiretorioIni.
    void carregarDaInstalacao();
    // Back to the initial values (tests).
    void restaurarPadroes();

    static QString urlComBarra(const QString &url);

private:
    TWendraConfig();
    mutable QMutex m_mutex;
    QString m_apiUrl, m_url, m_access, m_refresh, m_callback, m_usuario, m_senha, m_ca;
    bool m_permiteHttp = false;
};

} // namespace vardel
