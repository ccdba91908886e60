#pragma once
// INI files with the semantics of the Windows profile routines the suite relies on:
// section and key names compare without regard to case; values are taken raw (no
// escapes: C:\LUMET_8\ stays as typed) with blanks around them trimmed; a missing file
// or key gives the default; writing a key keeps every other line (sections, keys,
// comments) in place. Read as UTF-8 when the bytes are valid UTF-8, as Windows-1252
// otherwise; written in Windows-1252 with CR LF.

#include <QString>
#include <QStringList>
#include <memory>

namespace vardel
{

class IniFile
{
public:
    // Opens path; when no file of that exact name exists, an existing file of the same
    // folder whose name differs only in case is used (see findFileIgnoringCase).
    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    // The file actually used.
    QString fileName() const;
    bool exists() const;
    // What keeps the file from serving as one that holds section secao, in Portuguese and
    // without the file's name: "é uma pasta, não um arquivo", "está vazio", "não é um
    // arquivo de texto", "está gravado em UTF-16 ...", "não tem a seção [LUMET]", "não pode
    // ser lido: Permissão negada". Empty when it serves, and when there is no file (a missing
    // file reads as empty values, for its readers to report).
    QString defeito(const QString &secao) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool keyExists(const QString &section, const QString &key) const;
    bool sectionExists(const QString &section) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Writes the key at once (creating the file, section or key as needed). Throws
    // VardelError when the file cannot be written; the old file is then left untouched.
    void writeString(const QString &section, const QString &key, const QString &value);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Path of an existing file in dir whose name equals name without regard to case; when
// there is none, dir + name (the name as given). dir may end with a separator or not.
QString findFileIgnoringCase(const QString &dir, const QString &name);

} // namespace vardel
