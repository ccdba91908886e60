/*
 * Decides whether the lock file beside a workbook still belongs to a running office. A lock is
 * first read from disk into its fields; its state is then worked out by comparing the profile
 * folder it names with that of each candidate soffice.bin process found under /proc. Both sides
 * pass through the same folder normalisation, so that they compare as plain strings. Doubt counts
 * as in use: a lock is called abandoned only when no candidate matches and the profile of each one
 * could be told.
 */
#include "exports/planilha/TravaPlanilha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>
#include <optional>
#include <pwd.h>

namespace vardel
{

namespace
{

// The fields of the lock's line: separated by ",", ended by ";", with "\" before a ",", a
// ";" or a "\" that belongs to a field.
QStringList camposDaTrava(const QString &linha)
{
    // For example, `Silva\, Ana,ana,pc1;` gives "Silva, Ana", "ana" and "pc1". Text after the
    // first unescaped ";" is dropped, and a lone "\" at the end of the line is kept as it is. The
    // list always has at least one item, which is empty for an empty line.
    QStringList campos;
    QString campo;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (c == QLatin1Char('\\') && i + 1 < linha.size()) {
            campo += linha.at(++i);
        } else if (c == QLatin1Char(',')) {
            campos << campo;
            campo.clear();
        } else if (c == QLatin1Char(';')) {
            break;
        } else {
            campo += c;
        }
    }
    campos << campo;
    return campos;
}

// The NUL-separated items of a /proc file (command line, environment); empty when it cannot
// be read.
std::optional<QList<QByteArray>> itensDoProcesso(qint64 processo, const char *arquivo)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(processo).arg(QLatin1String(arquivo)));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    // An empty read without an error is a valid answer, kept apart from a failed one.
    if (bytes.isEmpty() && f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.split('\0');
}

bool mesmoComputador(const QString &computador)
{
    const QString local = QSysInfo::machineHostName();
    if (computador.compare(local, Qt::CaseInsensitive) == 0)
        return true;
    // One of them may carry the domain.
    const QString a = computador.section(QLatin1Char('.'), 0, 0);
    // Only the first labels are compared, so "pc1.rede.local" matches "PC1".
    const QString b = local.section(QLatin1Char('.'), 0, 0);
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString TravaPlanilha::arquivoDe(const QString &planilha)
{
    const QFileInfo info(planilha);
    // For /dados/a.ods this gives /dados/.~lock.a.ods#.
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#');
}

TravaPlanilha TravaPlanilha::de(const QString &planilha)
{
    TravaPlanilha t;
    t.m_arquivo = arquivoDe(planilha);
    QFile f(t.m_arquivo);
    if (!f.exists())
        return t;
    t.m_existe = true;
    if (!f.open(QIODevice::ReadOnly))
        return t; // unreadable: its fields stay empty and it counts as in use
    const QStringList campos = camposDaTrava(QString::fromUtf8(f.read(64 * 1024)).trimmed());
    // A short or damaged line gives empty fields instead of an index out of range.
    const auto campo = [&](int i) { return i < campos.size() ? campos.at(i).trimmed() : QString(); };
    t.m_nome = campo(0);
    t.m_usuario = campo(1);
    t.m_computador = campo(2);
    t.m_desde = campo(3);
    t.m_perfil = campo(4);
    return t;
}

QString TravaPlanilha::pastaDoPerfil(const QString &url)
{
    const QUrl u(url);
    if (!u.isLocalFile())
        return {};
    const QString pasta = QDir::cleanPath(u.toLocalFile());
    // Resolves symbolic links, so two routes to one folder compare equal. The result is empty for
    // a folder that does not exist, and the cleaned path then stands in.
    const QString canonica = QFileInfo(pasta).canonicalFilePath();
    return canonica.isEmpty() ? pasta : canonica;
}

QString TravaPlanilha::perfilDoProcesso(qint64 processo)
{
    const QByteArray chave = QByteArrayLiteral("UserInstallation=");
    const auto argumentos = itensDoProcesso(processo, "cmdline");
    if (!argumentos)
        return {};
    // The argument must be looked at before the environment, as it takes precedence; the 5 skips
    // "-env:".
    for (const QByteArray &a : *argumentos)
        if (a.startsWith("-env:" + chave))
            return pastaDoPerfil(QString::fromUtf8(a.mid(5 + chave.size())));
    // Without the argument, the environment's; without it, the user's default profile
    // ($XDG_CONFIG_HOME, else ~/.config, then libreoffice/4).
    const auto ambiente = itensDoProcesso(processo, "environ");
    if (!ambiente)
        return {};
    QString home, config;
    for (const QByteArray &v : *ambiente) {
        if (v.startsWith(chave))
            return pastaDoPerfil(QString::fromUtf8(v.mid(chave.size())));
        if (v.startsWith("HOME="))
            home = QFile::decodeName(v.mid(5));
        else if (v.startsWith("XDG_CONFIG_HOME="))
            config = QFile::decodeName(v.mid(16));
    }
    if (config.isEmpty() && !home.isEmpty())
        config = home + QStringLiteral("/.config");
    if (config.isEmpty())
        return {};
    return pastaDoPerfil(QUrl::fromLocalFile(config + QStringLiteral("/libreoffice/4")).toString());
}

TravaPlanilha::Estado TravaPlanilha::estado(qint64 *processo) const
{
    // Set before any return, so the caller reads 0 unless a holder is found.
    if (processo)
        *processo = 0;
    if (!m_existe)
        return Estado::Livre;
    // Another computer's office (a workbook on a shared folder) cannot be looked at from here.
    const QString perfilDaTrava = pastaDoPerfil(m_perfil);
    // /proc shows only this machine's processes, so this must come before the search. An
    // unreadable lock also ends here, since its profile is empty.
    if (!mesmoComputador(m_computador) || perfilDaTrava.isEmpty())
        return Estado::EmUso;
    // The lock names the system user of the office that wrote it: another user's process
    // cannot be the holder.
    std::optional<uint> dono;
    // For an account unknown here the owner stays unset, and processes of any user are then
    // considered.
    if (const passwd *conta = getpwnam(m_usuario.toLocal8Bit().constData()))
        dono = conta->pw_uid;
    bool incerto = false;
    const QStringList entradas = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entrada : entradas) {
        bool ok = false;
        const qint64 pid = entrada.toLongLong(&ok);
        if (!ok)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "soffice.bin")
            continue;
        if (dono && QFileInfo(QStringLiteral("/proc/%1").arg(pid)).ownerId() != *dono)
            continue;
        const QString perfil = perfilDoProcesso(pid);
        if (perfil.isEmpty()) {
            // The search goes on, as a later process may still match exactly and give its number.
            incerto = true; // another user's office: it might be the holder
            continue;
        }
        if (perfil == perfilDaTrava) {
            if (processo)
                *processo = pid;
            return Estado::EmUso;
        }
    }
    return incerto ? Estado::EmUso : Estado::Abandonada;
}

QString TravaPlanilha::descricao(qint64 processo) const
{
    QString texto = QStringLiteral("LibreOffice");
    // The name and the user appear together only when both are present and differ; otherwise one
    // of them is enough.
    if (!m_nome.isEmpty() && !m_usuario.isEmpty() && m_nome != m_usuario)
        texto += QStringLiteral(" de %1 (%2)").arg(m_nome, m_usuario);
    else if (!m_nome.isEmpty() || !m_usuario.isEmpty())
        texto += QStringLiteral(" de ") + (m_nome.isEmpty() ? m_usuario : m_nome);
    if (!m_computador.isEmpty())
        texto += QStringLiteral(" no computador ") + m_computador;
    if (!m_desde.isEmpty())
        texto += QStringLiteral(", desde ") + m_desde;
    if (processo > 0)
        texto += QStringLiteral(", processo %1").arg(processo);
    return texto;
}

bool TravaPlanilha::remove() const
{
    // A lock that is already gone counts as removed, for instance when its office deleted it in
    // the meantime.
    return QFile::remove(m_arquivo) || !QFile::exists(m_arquivo);
}

} // namespace vardel
