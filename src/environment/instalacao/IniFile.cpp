#include "environment/instalacao/IniFile.h"

#include "environment/base/ErroSistema.h"
#include "environment/base/Errors.h"
#include "environment/texto/Regional.h"
#include "environment/texto/Rotinas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <time.h>

namespace vardel
{

namespace
{

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of the file as the profile routines see it.
struct Line {
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name; // section or key name, trimmed
    QString value; // key value, trimmed, a matching pair of quotes removed
};

Line parseLine(const QString &text)
{
    Line line;
    const QString t = trimControl(text);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return line;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = Line::Section;
            line.name = trimControl(t.mid(1, close - 1));
            return line;
        }
        // "[" without "]" is no section header: it is read like any other line.
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    line.name = trimControl(t.left(eq));
    if (line.name.isEmpty())
        return line;
    line.kind = Line::Key;
    QString value = trimControl(t.mid(eq + 1));
    // The profile routines drop one pair of quotes around a value.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    line.value = value;
    return line;
}

struct Contents {
    QStringList texts;
    QList<Line> lines;

    // Index of the header of the first section named section, -1 when absent.
    qsizetype findSection(const QString &section) const
    {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).kind == Line::Section && sameName(lines.at(i).name, section))
                return i;
        return -1;
    }
    // End (exclusive) of the section whose header is at header.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < lines.size() && lines.at(i).kind != Line::Section)
            ++i;
        return i;
    }
    qsizetype findKey(const QString &section, const QString &key) const
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return -1;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (lines.at(i).kind == Line::Key && sameName(lines.at(i).name, key))
                return i;
        return -1;
    }
};

Contents parseText(const QString &text)
{
    Contents c;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
            ++i;
        c.texts.append(text.mid(start, i - start));
        if (i < n && text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    c.lines.reserve(c.texts.size());
    for (const QString &t : c.texts)
        c.lines.append(parseLine(t));
    return c;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// What identifies a version of a file: a file replaced (a new inode), rewritten (another
// size or change time) or touched reads as another version.
struct Versao {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    off_t tamanho = 0;
    timespec modificado {};
    timespec alterado {};

    bool operator==(const Versao &o) const
    {
        return dispositivo == o.dispositivo && inode == o.inode && tamanho == o.tamanho
            && modificado.tv_sec == o.modificado.tv_sec && modificado.tv_nsec == o.modificado.tv_nsec
            && alterado.tv_sec == o.alterado.tv_sec && alterado.tv_nsec == o.alterado.tv_nsec;
    }
};

std::optional<Versao> versaoDe(const QString &caminho)
{
    struct stat info;
    if (::stat(QFile::encodeName(caminho).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Versao { info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim };
}

// The contents of the files read, by path and version: the installation file is read a dozen
// times as the program starts. A file changed in the last seconds is not kept: the clock
// that stamps the files may not tell two writes of the same second apart.
class LeituraRecente
{
public:
    std::optional<Contents> busca(const QString &caminho, const Versao &versao)
    {
        std::lock_guard<std::mutex> trava(m_trava);
        const auto it = m_lidos.constFind(caminho);
        if (it == m_lidos.cend() || !(it->versao == versao))
            return std::nullopt;
        return it->conteudo;
    }
    void guarda(const QString &caminho, const Versao &versao, const Contents &conteudo)
    {
        timespec agora {};
        clock_gettime(CLOCK_REALTIME, &agora);
        const bool recente = versao.modificado.tv_sec + kSegurancaSegundos >= agora.tv_sec
            || versao.alterado.tv_sec + kSegurancaSegundos >= agora.tv_sec;
        std::lock_guard<std::mutex> trava(m_trava);
        if (recente)
            m_lidos.remove(caminho);
        else
            m_lidos.insert(caminho, { versao, conteudo });
    }
    void esquece(const QString &caminho)
    {
        std::lock_guard<std::mutex> trava(m_trava);
        m_lidos.remove(caminho);
    }

private:
    static constexpr time_t kSegurancaSegundos = 2;
    struct Lido {
        Versao versao;
        Contents conteudo;
    };
    std::mutex m_trava;
    QHash<QString, Lido> m_lidos;
};

LeituraRecente &leituras()
{
    static LeituraRecente l;
    return l;
}

} // namespace

struct IniFile::Data {
    QString path; // as given
    // The file of another case found last, while no file has the exact name: looked for again
    // only when it is gone (a folder is read to find it, and the keys are read one by one).
    mutable QString outroCaso;

    QString resolved() const
    {
        const QFileInfo info(path);
        if (info.exists())
            return path;
        if (!outroCaso.isEmpty() && QFileInfo::exists(outroCaso))
            return outroCaso;
        const QString achado = findFileIgnoringCase(info.path(), info.fileName());
        outroCaso = achado == path ? QString() : achado;
        return achado;
    }

    // The file's contents now; a missing or unreadable file is an empty one.
    Contents load() const
    {
        const QString caminho = resolved();
        const std::optional<Versao> versao = versaoDe(caminho);
        if (!versao)
            return {};
        if (std::optional<Contents> guardado = leituras().busca(caminho, *versao))
            return *guardado;
        QFile file(caminho);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        Contents c = parseText(decodificaTexto(file.readAll()));
        // Kept only when the file did not change while it was read.
        if (versaoDe(caminho) == versao)
            leituras().guarda(caminho, *versao, c);
        return c;
    }
};

IniFile::IniFile(const QString &path)
    : d(std::make_unique<Data>())
{
    d->path = path;
}

IniFile::~IniFile() = default;

QString IniFile::fileName() const
{
    return d->resolved();
}

bool IniFile::exists() const
{
    return QFileInfo(d->resolved()).isFile();
}

QString IniFile::defeito(const QString &secao) const
{
    const QString caminho = d->resolved();
    struct stat info;
    if (::stat(QFile::encodeName(caminho).constData(), &info) != 0)
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("é uma pasta, não um arquivo");
    QFile file(caminho);
    if (!file.open(QIODevice::ReadOnly)) {
        const int erro = errno;
        return QStringLiteral("não pode ser lido: ") + descricaoErroSistema(erro);
    }
    const QByteArray bytes = file.readAll();
    if (std::all_of(
            bytes.cbegin(), bytes.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }))
        return QStringLiteral("está vazio");
    // Notepad's "Unicode": UTF-16 with its mark, or without it, a zero byte beside each letter.
    const auto utf16 = [&bytes] {
        if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
            return true;
        qsizetype zerosPares = 0, zerosImpares = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (bytes.at(i) == '\0')
                ++(i % 2 == 0 ? zerosPares : zerosImpares);
        const qsizetype metade = bytes.size() / 2;
        return metade > 0 && (zerosPares * 10 >= metade * 9 || zerosImpares * 10 >= metade * 9);
    };
    if (utf16())
        return QStringLiteral(
            "está gravado em UTF-16 (Unicode); grave-o como texto ANSI (Windows-1252) ou UTF-8");
    // Text has no control characters but tab, line ends, form feed and the old end-of-file mark.
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != '\f' && b != 0x1a)
            return QStringLiteral("não é um arquivo de texto");
    }
    if (parseText(decodificaTexto(bytes)).findSection(secao) < 0)
        return QStringLiteral("não tem a seção [%1]").arg(secao);
    return {};
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Contents c = d->load();
    const qsizetype i = c.findKey(section, key);
    return i < 0 ? defaultValue : c.lines.at(i).value;
}

bool IniFile::keyExists(const QString &section, const QString &key) const
{
    return d->load().findKey(section, key) >= 0;
}

bool IniFile::sectionExists(const QString &section) const
{
    return d->load().findSection(section) >= 0;
}

QStringList IniFile::sections() const
{
    const Contents c = d->load();
    QStringList result;
    for (const Line &line : c.lines)
        if (line.kind == Line::Section && !result.contains(line.name, Qt::CaseInsensitive))
            result.append(line.name);
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    const Contents c = d->load();
    QStringList result;
    const qsizetype header = c.findSection(section);
    if (header < 0)
        return result;
    const qsizetype end = c.sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line &line = c.lines.at(i);
        if (line.kind == Line::Key && !result.contains(line.name, Qt::CaseInsensitive))
            result.append(line.name);
    }
    return result;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString target = d->resolved();
    const QString sectionName = trimControl(section);
    const QString keyName = trimControl(key);
    // Names and values that would not read back as written are refused.
    if (sectionName.isEmpty() || hasLineBreak(section) || sectionName.contains(QLatin1Char(']')))
        throw VardelError(
            QStringLiteral("Nome de seção inválido para o arquivo %1: \"%2\"").arg(target, section));
    if (keyName.isEmpty() || hasLineBreak(key) || keyName.contains(QLatin1Char('='))
        || keyName.startsWith(QLatin1Char('[')) || keyName.startsWith(QLatin1Char(';')))
        throw VardelError(
            QStringLiteral("Nome de chave inválido para o arquivo %1: \"%2\"").arg(target, key));
    if (hasLineBreak(value))
        throw VardelError(QStringLiteral("O valor da chave \"%1\" não pode ter quebra de linha (arquivo %2)")
                              .arg(key, target));

    Contents c = d->load();
    const QString newLine = keyName + QLatin1Char('=') + value;
    const qsizetype header = c.findSection(sectionName);
    if (header < 0) {
        if (!c.texts.isEmpty() && !trimControl(c.texts.last()).isEmpty())
            c.texts.append(QString());
        c.texts.append(QLatin1Char('[') + sectionName + QLatin1Char(']'));
        c.texts.append(newLine);
    } else if (const qsizetype at = c.findKey(sectionName, keyName); at >= 0) {
        c.texts[at] = c.lines.at(at).name + QLatin1Char('=') + value;
    } else {
        // After the section's last non-blank line, before the blank lines that separate it
        // from the next section.
        qsizetype insertAt = c.sectionEnd(header);
        while (insertAt > header + 1 && trimControl(c.texts.at(insertAt - 1)).isEmpty())
            --insertAt;
        c.texts.insert(insertAt, newLine);
    }

    QByteArray bytes;
    for (const QString &t : c.texts) {
        bytes += paraWindows1252(t);
        bytes += "\r\n";
    }
    // The new contents go to a temporary file beside the old one, which replaces it only
    // when complete: a failed write leaves the old file as it was.
    QSaveFile file(target);
    leituras().esquece(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VardelError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target, file.errorString()));
}

QString findFileIgnoringCase(const QString &dir, const QString &name)
{
    QString prefix = dir;
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')) && !prefix.endsWith(QLatin1Char('\\')))
        prefix += QLatin1Char('/');
    const QString exact = prefix + name;
    struct stat info;
    if (name.isEmpty() || ::stat(QFile::encodeName(exact).constData(), &info) == 0)
        return exact;
    // The folder's entries as they come, without a look at each: of several names that
    // differ only in case, the first in name order.
    DIR *folder = ::opendir(QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir).constData());
    if (!folder)
        return exact;
    QString found;
    while (const dirent *entry = ::readdir(folder)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (entryName == QLatin1String(".") || entryName == QLatin1String(".."))
            continue;
        if (sameName(entryName, name) && (found.isEmpty() || entryName < found))
            found = entryName;
    }
    ::closedir(folder);
    return found.isEmpty() ? exact : prefix + found;
}

} // namespace vardel
