/*
 * Keeps the client's settings in one process-wide object and fills them in layers: built-in
 * defaults when the object is first used, then the installation file, then environment variables
 * for the service account. One mutex guards the fields, and the accessors take it separately for a
 * single read or write. Two values read one after the other, such as a user and its password, can
 * therefore come from different moments if another thread is writing.
 */
#include "workflow/TWendraConfig.h"

#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"

#include <QMutexLocker>

namespace vardel
{

namespace
{
const QString kSecao = QStringLiteral("LUMET");
const QString kApiPadrao = QStringLiteral("https://api.wendra.com.br/");
const QString kWebPadrao = QStringLiteral("https://app.wendra.com.br/");
} // namespace

TWendraConfig &TWendraConfig::GetInstance()
{
    static TWendraConfig instancia;
    return instancia;
}

TWendraConfig::TWendraConfig()
{
    restaurarPadroes();
}

void TWendraConfig::restaurarPadroes()
{
    // Assigns the members directly because the lock is already held here; the setters lock the
    // same non-recursive mutex and would deadlock.
    QMutexLocker l(&m_mutex);
    m_apiUrl = kApiPadrao;
    m_url = kWebPadrao;
    m_access.clear();
    m_refresh.clear();
    m_callback.clear();
    // The environment is consulted here as well as in carregar, so the service account is
    // available even before an installation file is read. An unset variable gives empty text.
    m_usuario = qEnvironmentVariable("VARDEL_ARQUIVOS_USUARIO");
    m_senha = qEnvironmentVariable("VARDEL_ARQUIVOS_SENHA");
    m_ca.clear();
    m_permiteHttp = false;
}

QString TWendraConfig::urlComBarra(const QString &url)
{
    if (url.isEmpty() || url.endsWith(QLatin1Char('/')))
        return url;
    return url + QLatin1Char('/');
}

// Getters return a copy made under the lock, so callers hold no reference into the shared object.
// The two addresses are written out separately because their setters add the slash.
#define PROPRIEDADE(Tipo, Nome, setNome, membro)                                                             \
    Tipo TWendraConfig::Nome() const                                                                         \
    {                                                                                                        \
        QMutexLocker l(&m_mutex);                                                                            \
        return membro;                                                                                       \
    }                                                                                                        \
    void TWendraConfig::setNome(const Tipo &v)                                                               \
    {                                                                                                        \
        QMutexLocker l(&m_mutex);                                                                            \
        membro = v; /* NOLINT(bugprone-macro-parentheses): a member name, not an expression */               \
    }

PROPRIEDADE(QString, AccessToken, setAccessToken, m_access)
PROPRIEDADE(QString, RefreshToken, setRefreshToken, m_refresh)
PROPRIEDADE(QString, CallbackUrl, setCallbackUrl, m_callback)
PROPRIEDADE(QString, FilesServiceUser, setFilesServiceUser, m_usuario)
PROPRIEDADE(QString, FilesServicePassword, setFilesServicePassword, m_senha)
PROPRIEDADE(QString, CaExtra, setCaExtra, m_ca)
#undef PROPRIEDADE

QString TWendraConfig::WendraApiUrl() const
{
    QMutexLocker l(&m_mutex);
    return m_apiUrl;
}

void TWendraConfig::setWendraApiUrl(const QString &url)
{
    QMutexLocker l(&m_mutex);
    m_apiUrl = urlComBarra(url);
}

QString TWendraConfig::WendraUrl() const
{
    QMutexLocker l(&m_mutex);
    return m_url;
}

void TWendraConfig::setWendraUrl(const QString &url)
{
    QMutexLocker l(&m_mutex);
    m_url = urlComBarra(url);
}

bool TWendraConfig::PermiteHttp() const
{
    QMutexLocker l(&m_mutex);
    return m_permiteHttp;
}

void TWendraConfig::setPermiteHttp(bool permite)
{
    QMutexLocker l(&m_mutex);
    m_permiteHttp = permite;
}

void TWendraConfig::carregar(const IniFile &ini)
{
    // Stores a value only when its key exists, so an absent key keeps the current one. No lock is
    // held around the loading, because the setters take it themselves.
    auto le = [&](const char *chave, auto &&guardar) {
        const QString k = QString::fromLatin1(chave);
        if (ini.keyExists(kSecao, k))
            guardar(ini.readString(kSecao, k));
    };
    le("Wendra_Api_Url", [this](const QString &v) { setWendraApiUrl(v); });
    le("Wendra_Url", [this](const QString &v) { setWendraUrl(v); });
    le("Arquivos_Usuario", [this](const QString &v) { setFilesServiceUser(v); });
    le("Arquivos_Senha", [this](const QString &v) { setFilesServicePassword(v); });
    le("Wendra_CA", [this](const QString &v) { setCaExtra(v); });
    // Case and outer spaces are ignored: " s " enables it, while "Sim" becomes "SIM" and leaves it
    // off.
    le("Wendra_Permite_Http",
        [this](const QString &v) { setPermiteHttp(v.trimmed().toUpper() == QLatin1String("S")); });
    // Must come after the file's keys so that the environment wins. The test is for presence, so a
    // variable set to empty text still replaces the file's value.
    if (qEnvironmentVariableIsSet("VARDEL_ARQUIVOS_USUARIO"))
        setFilesServiceUser(qEnvironmentVariable("VARDEL_ARQUIVOS_USUARIO"));
    if (qEnvironmentVariableIsSet("VARDEL_ARQUIVOS_SENHA"))
        setFilesServicePassword(qEnvironmentVariable("VARDEL_ARQUIVOS_SENHA"));
}

void TWendraConfig::carregarDaInstalacao()
{
    const IniFile ini(
        findFileIgnoringCase(DiretorioIni(QStringLiteral("LUMET.INI")), QStringLiteral("LUMET.INI")));
    carregar(ini);
}

} // namespace vardel
