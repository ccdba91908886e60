/*
 * Checks the INI reader and writer, and the file lookup that ignores case, against real files in a
 * temporary folder. The fixture turns short names into full paths and handles raw bytes with
 * QFile, so expectations on line ends, encodings and NULs are made on the disk contents and not
 * through the class under test. Reading and writing rules run from tables that rewrite one file
 * row after row. The later tests change, rename or remove files between two reads and expect the
 * next read to follow the folder, so nothing kept from an earlier read may outlive the file it
 * came from.
 */
#include "environment/base/Errors.h"
#include "environment/instalacao/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace vardel;

namespace
{

// gtest builds a new fixture for each test, so a test starts with an empty folder, which is
// deleted with its contents at the end. File names such as t.ini can therefore be used again in
// several tests.
class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;

    // QTemporaryDir::path() ends without a slash, so exactly one is put in. The results of
    // fileName() and findFileIgnoringCase() are compared with this text character by character.
    QString path(const QString &name) const { return tmp.path() + QLatin1Char('/') + name; }

    // WriteOnly alone empties an existing file, so a shorter text leaves no tail of a longer one.
    // The bytes are on disk once f is destroyed at the return. A failed ASSERT_TRUE leaves this
    // helper and not the calling test.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened gives the same empty array as an empty file. The contents
    // expected by the callers are not empty, so a missing file still fails their comparison.
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Bytes of a literal, NULs included.
template <size_t N> QByteArray bytesOf(const char (&s)[N])
{
    // N counts the closing NUL of the literal, which is left out, while the explicit length keeps
    // the NULs inside. "[A]\nX\0Z=3\n" has N = 11 and gives 10 bytes; taken as a plain C string it
    // would stop after the 5 bytes "[A]\nX".
    return QByteArray(s, N - 1);
}

struct ReadCase {
    const char *what;
    QByteArray contents;
    const char *section;
    const char *key;
    // An empty string is not the same as nullptr: the key is there with no value, so the default
    // must not be given.
    const char *expected; // nullptr: the default is given
};

TEST_F(IniFileTest, ReadsLikeTheProfileRoutines)
{
    // Some rows fix less obvious rules. In "[A]\nY=1\n[a]\nX=2" both sections match "A", but the
    // search stays in the first, so X is not found. "[B" without its bracket is an ordinary line,
    // so the X=1 under it still belongs to [A]. NULs at the ends of a value go like blanks, while
    // a NUL inside a name keeps "X" from matching. The byte ED before "p" is not valid UTF-8, so
    // that file is read as Windows-1252; C3 AD gives the same letter from UTF-8.
    const ReadCase cases[] = {
        { "names ignore case", "[LUMET]\r\nAno=2025\r\n", "lumet", "ANO", "2025" },
        { "backslashes stay raw", "[LUMET]\r\nCaminho_Base_Dados=C:\\LUMET_8\\\r\n", "LUMET",
            "Caminho_Base_Dados", "C:\\LUMET_8\\" },
        { "share path stays raw", "[LUMET]\nDiretorio_Servidor=\\\\srv\\n\\t\\\n", "LUMET",
            "Diretorio_Servidor", "\\\\srv\\n\\t\\" },
        { "blanks around trimmed", "[ LUMET ]\n  Servidor  =   srv/3055 \t \n", "LUMET", "Servidor",
            "srv/3055" },
        { "blanks inside kept", "[LUMET]\nX=a  b\n", "LUMET", "X", "a  b" },
        { "empty value", "[LUMET]\nServidor=\n", "LUMET", "Servidor", "" },
        { "only the first = splits", "[LUMET]\nX=a=b\n", "LUMET", "X", "a=b" },
        { "quote pair dropped", "[LUMET]\nX=\" a \"\n", "LUMET", "X", " a " },
        { "lone quote kept", "[LUMET]\nX=\"abc\n", "LUMET", "X", "\"abc" },
        { "first of a repeated key", "[LUMET]\nX=1\nX=2\n", "LUMET", "X", "1" },
        { "first of a repeated section", "[A]\nY=1\n[a]\nX=2\n", "A", "X", nullptr },
        { "key of another section", "[A]\nX=1\n[B]\n", "B", "X", nullptr },
        { "missing section", "[A]\nX=1\n", "C", "X", nullptr },
        { "keys before any section", "X=1\n[A]\n", "A", "X", nullptr },
        { "comment is no key", "[A]\n;X=1\n", "A", ";X", nullptr },
        { "line without =", "[A]\nX\nY=2\n", "A", "X", nullptr },
        { "[ without ] opens no section", "[A]\n[B\nX=1\n", "A", "X", "1" },
        { "CR only line ends", QByteArray("[A]\rX=1\rY=2\r"), "A", "Y", "2" },
        { "NUL bytes", bytesOf("[A]\nX=1\0\0\nY=\0 2\n"), "A", "Y", "2" },
        { "NUL in a name", bytesOf("[A]\nX\0Z=3\n"), "A", "X", nullptr },
        { "empty file", "", "A", "X", nullptr },
        { "UTF-8 byte-order mark", "\xEF\xBB\xBF[A]\nX=1\n", "A", "X", "1" },
        { "Windows-1252 text", "[A]\nX=Munic\xEDpio S\xC3O\n", "A", "X", "Município SÃO" },
        { "UTF-8 text", "[A]\nX=Munic\xC3\xADpio\n", "A", "X", "Município" },
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The same name is written again for each row and read through a new object, so a row also
        // fails if the contents of the row before it are served.
        write(QStringLiteral("t.ini"), c.contents);
        const IniFile ini(path(QStringLiteral("t.ini")));
        const QString got = ini.readString(
            QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<padrão>"));
        EXPECT_EQ(got, c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("<padrão>"));
        // Asked apart from the value because "Servidor=" reads as an empty text and yet the key
        // exists.
        EXPECT_EQ(
            ini.keyExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected != nullptr);
    }
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    const IniFile ini(path(QStringLiteral("nao_existe.ini")));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString(QStringLiteral("LUMET"), QStringLiteral("Ano"), QStringLiteral("x")),
        QStringLiteral("x"));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("LUMET")));

    // Its path does exist, so existence alone is not enough for exists() to be true.
    const IniFile folder(tmp.path()); // a folder is no file
    EXPECT_FALSE(folder.exists());
    EXPECT_EQ(folder.readString(QStringLiteral("A"), QStringLiteral("B")), QString());
}

TEST_F(IniFileTest, ListsSectionsAndKeysOnce)
{
    // "ano" repeats "Ano" and [lumet] repeats [LUMET], so each is listed once, in file order and
    // in its first spelling. Z stands under the second [lumet] and is not among the keys, in line
    // with readString, which looks in the first section of a name.
    write(QStringLiteral("t.ini"), "[LUMET]\nAno=1\nano=2\nDLL=x\n[analytics]\nCidade=y\n[lumet]\nZ=1\n");
    const IniFile ini(path(QStringLiteral("t.ini")));
    EXPECT_EQ(ini.sections(), QStringList({ QStringLiteral("LUMET"), QStringLiteral("analytics") }));
    EXPECT_EQ(
        ini.keys(QStringLiteral("Lumet")), QStringList({ QStringLiteral("Ano"), QStringLiteral("DLL") }));
    EXPECT_TRUE(ini.keys(QStringLiteral("outra")).isEmpty());
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("ANALYTICS")));
}

TEST_F(IniFileTest, FileNamesIgnoreCase)
{
    write(QStringLiteral("LUMET.INI"), "[LUMET]\nAno=2025\n");
    for (const char *name : { "lumet.ini", "Lumet.ini", "LUMET.INI" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(
            findFileIgnoringCase(tmp.path(), QString::fromLatin1(name)), path(QStringLiteral("LUMET.INI")));
        // A folder given with its closing slash must not come back with two of them.
        EXPECT_EQ(findFileIgnoringCase(tmp.path() + QLatin1Char('/'), QString::fromLatin1(name)),
            path(QStringLiteral("LUMET.INI")));
        const IniFile ini(path(QString::fromLatin1(name)));
        // The object was built with another spelling, yet it names the file as it is on disk.
        EXPECT_EQ(ini.fileName(), path(QStringLiteral("LUMET.INI")));
        EXPECT_EQ(ini.readString(QStringLiteral("LUMET"), QStringLiteral("Ano")), QStringLiteral("2025"));
    }
    // With no match, or with no folder at all, the answer is still a full path, made from the name
    // as it was asked for.
    EXPECT_EQ(
        findFileIgnoringCase(tmp.path(), QStringLiteral("Param.ini")), path(QStringLiteral("Param.ini")));
    EXPECT_EQ(findFileIgnoringCase(tmp.path() + QStringLiteral("/nao/existe"), QStringLiteral("x.ini")),
        tmp.path() + QStringLiteral("/nao/existe/x.ini"));

    // Writing through another spelling changes the one file, never makes a second.
    IniFile(path(QStringLiteral("lumet.ini")))
        .writeString(QStringLiteral("LUMET"), QStringLiteral("Ano"), QStringLiteral("2026"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList(QStringLiteral("LUMET.INI")));
    // The file was written with LF and comes back with CR LF: a change of one value rewrites all
    // the line ends.
    EXPECT_EQ(read(QStringLiteral("LUMET.INI")), QByteArray("[LUMET]\r\nAno=2026\r\n"));
}

struct WriteCase {
    const char *what;
    // A null array stands for "no file yet", as in the row that gives {}; an empty array that is
    // not null would mean an empty file.
    QByteArray before;
    const char *section;
    const char *key;
    const char *value;
    QByteArray after;
};

TEST_F(IniFileTest, WritingKeepsEveryOtherLine)
{
    // Holds what a careless rewrite would lose: a comment ahead of the first section, a key with
    // blanks around it, an empty line between sections and a comment inside one.
    const QByteArray base = "; instalacao\r\n"
                            "[LUMET]\r\n"
                            "Ano=2024\r\n"
                            "  Servidor = srv \r\n"
                            "\r\n"
                            "[Analytics]\r\n"
                            "; cidade\r\n"
                            "Cidade=Recife\r\n";
    // A new key goes after the last line of its section that is not empty: DLL lands below "
    // Servidor = srv " and the empty line before [Analytics] stays where it was. A new section
    // after other text gets an empty line ahead of it, while a new file begins with the section
    // itself. The whole file is encoded again, so "São" in a line nobody asked to change goes from
    // C3 A3 to E3. The euro sign has the Windows-1252 byte 80; the ideograph has none and becomes
    // "?".
    const WriteCase cases[] = {
        { "replaces in place keeping the key's spelling", base, "lumet", "ANO", "2025",
            "; instalacao\r\n[LUMET]\r\nAno=2025\r\n  Servidor = srv \r\n\r\n[Analytics]\r\n; "
            "cidade\r\nCidade=Recife\r\n" },
        { "new key after the section's last line", base, "LUMET", "DLL", "dbxfb.dll",
            "; instalacao\r\n[LUMET]\r\nAno=2024\r\n  Servidor = srv "
            "\r\nDLL=dbxfb.dll\r\n\r\n[Analytics]\r\n; cidade\r\n"
            "Cidade=Recife\r\n" },
        { "new key in the last section", base, "analytics", "Estado", "PE",
            "; instalacao\r\n[LUMET]\r\nAno=2024\r\n  Servidor = srv \r\n\r\n[Analytics]\r\n; "
            "cidade\r\nCidade=Recife\r\n"
            "Estado=PE\r\n" },
        { "new section at the end", base, "Param", "X", "C:\\LUMET_8\\",
            "; instalacao\r\n[LUMET]\r\nAno=2024\r\n  Servidor = srv \r\n\r\n[Analytics]\r\n; "
            "cidade\r\nCidade=Recife\r\n"
            "\r\n[Param]\r\nX=C:\\LUMET_8\\\r\n" },
        { "LF file comes back as CR LF", "[A]\nX=1\nY=2\n", "A", "X", "3", "[A]\r\nX=3\r\nY=2\r\n" },
        { "new file", {}, "A", "X", "1", "[A]\r\nX=1\r\n" },
        { "Windows-1252 bytes", "[A]\nX=1\n", "A", "X", "Município", "[A]\r\nX=Munic\xEDpio\r\n" },
        { "UTF-8 file comes back as Windows-1252", "[A]\nN=S\xC3\xA3o\n", "A", "X", "1",
            "[A]\r\nN=S\xE3o\r\nX=1\r\n" },
        { "a character without a Windows-1252 form", "[A]\n", "A", "X", "a\xE2\x82\xAC\xE4\xB8\xAD",
            "[A]\r\nX=a\x80?\r\n" },
        { "key under a [ without ]", "[A]\n[B\n", "A", "X", "1", "[A]\r\n[B\r\nX=1\r\n" },
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The row before left its file here, and the row without earlier contents must start with
        // none.
        QFile::remove(path(QStringLiteral("w.ini")));
        if (!c.before.isNull())
            write(QStringLiteral("w.ini"), c.before);
        IniFile ini(path(QStringLiteral("w.ini")));
        ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        EXPECT_EQ(read(QStringLiteral("w.ini")), c.after);
        // Read through the object that wrote, which must see its own change. The ideograph was
        // stored as "?", so the expected text gets the same replacement; in the other rows
        // replace() finds nothing.
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
            QString::fromUtf8(c.value).replace(QString::fromUtf8("\xE4\xB8\xAD"), QStringLiteral("?")));
    }
    // Nothing but the file itself is left in the folder (the temporary file was renamed).
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("w.ini")));
}

TEST_F(IniFileTest, RefusesWhatWouldNotReadBack)
{
    const QByteArray before = "[A]\r\nX=1\r\n";
    write(QStringLiteral("w.ini"), before);
    IniFile ini(path(QStringLiteral("w.ini")));
    // Written as they are, these would come back as something else. The key "X=Y" with the value 1
    // gives the line X=Y=1, which reads as X with the value "Y=1"; ";X" becomes a comment, a blank
    // key is trimmed to nothing, and the line break in the last but one row would open a section
    // [B].
    const char *const bad[][3] = {
        { "", "X", "1" },
        { "A", "", "1" },
        { "A", " ", "1" },
        { "A", "X=Y", "1" },
        { "A", "[X", "1" },
        { "A", ";X", "1" },
        { "A\n", "X", "1" },
        { "A]", "X", "1" },
        { "A", "X", "1\r\n[B]" },
        { "A", "X\n", "1" },
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(QString::fromUtf8("%1|%2|%3").arg(b[0], b[1], b[2]).toStdString());
        EXPECT_THROW(
            ini.writeString(QString::fromUtf8(b[0]), QString::fromUtf8(b[1]), QString::fromUtf8(b[2])),
            VardelError);
    }
    // Compared once after all the rows, so a refusal that had already touched the file would show
    // here.
    EXPECT_EQ(read(QStringLiteral("w.ini")), before);
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFile)
{
    // Nothing can be created beside a file of /proc, not even by root.
    IniFile ini(QStringLiteral("/proc/version"));
    ASSERT_TRUE(ini.exists());
    QFile f(ini.fileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_THROW(ini.writeString(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("1")), VardelError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A folder that does not exist.
    IniFile semPasta(path(QStringLiteral("nao/existe.ini")));
    // Building the object over a missing folder is no error; it is the write that reports it.
    EXPECT_THROW(
        semPasta.writeString(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("1")), VardelError);
}

TEST_F(IniFileTest, HugeLinesAndBinaryDoNotBreakTheRest)
{
    // The "[" line has no closing bracket, so it opens no section. FF cannot occur in UTF-8, so
    // the file is read as Windows-1252. The run of 0 to 255 contains LF, CR, "=" and both
    // brackets, and so breaks into several odd lines. Whatever they are taken for, [B] begins a
    // line of its own and must be found.
    QByteArray bytes = "[A]\n";
    bytes += QByteArray(2 * 1024 * 1024, 'x'); // one line of 2 MB without "="
    bytes += "\n[";
    bytes += QByteArray(100000, '\xFF');
    bytes += "\n";
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    bytes += "\n[B]\nX=";
    bytes += QByteArray(300000, 'y');
    bytes += "\nZ=fim\n";
    write(QStringLiteral("b.ini"), bytes);
    IniFile ini(path(QStringLiteral("b.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("Z")), QStringLiteral("fim"));
    EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("X")).size(), 300000);
    ini.writeString(QStringLiteral("B"), QStringLiteral("Z"), QStringLiteral("novo"));
    EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("Z")), QStringLiteral("novo"));
    // The long value stands ahead of Z in the same section, so the rewrite of Z had to carry all
    // 300000 characters across.
    EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("X")).size(), 300000);
}

} // namespace

// A file read once and kept is read again whatever way it changes: written in place with the
// same size and its modification time put back, replaced by another file, written again
// within the same second, written through writeString, removed. The files are first left
// alone for a few seconds, as an installation's files are.
TEST_F(IniFileTest, AChangedFileIsReadAgain)
{
    write(QStringLiteral("A.ini"), "[LUMET]\nAno=2025\n");
    write(QStringLiteral("B.ini"), "[LUMET]\nAno=2025\n");
    write(QStringLiteral("C.ini"), "[LUMET]\nAno=2027\n");
    // One wait serves the three files: C.ini needs an old time as well, since it takes the place
    // of B.ini further down.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // Each call builds a new object, so contents kept between two calls can only live outside the
    // objects.
    const auto ano = [this](const char *nome) {
        return IniFile(path(QString::fromLatin1(nome)))
            .readString(QStringLiteral("LUMET"), QStringLiteral("Ano"));
    };
    EXPECT_EQ(ano("A.ini"), QStringLiteral("2025"));
    EXPECT_EQ(ano("B.ini"), QStringLiteral("2025"));

    // In place, the same size, the old modification time set again.
    const QDateTime modificado = QFileInfo(path(QStringLiteral("A.ini"))).lastModified();
    // Both texts have 17 bytes, so the size tells nothing about the change.
    write(QStringLiteral("A.ini"), "[LUMET]\nAno=2026\n");
    {
        // The time is set once write() has closed the file, since writing moves it to the present.
        // ReadWrite keeps the contents, where WriteOnly would empty them. Only the modification
        // time goes back; on Unix the status-change time still moves on.
        QFile f(path(QStringLiteral("A.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modificado, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(ano("A.ini"), QStringLiteral("2026"));

    // Replaced by another file of the same size and age.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("B.ini"))));
    // QFile::rename does not replace an existing file, hence the removal just before it.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("C.ini")), path(QStringLiteral("B.ini"))));
    EXPECT_EQ(ano("B.ini"), QStringLiteral("2027"));

    // Written again and again, as fast as the file system stamps it.
    for (const char *valor : { "2028", "2029", "2030" }) {
        write(QStringLiteral("A.ini"), QByteArray("[LUMET]\nAno=") + valor + "\n");
        // Reading after each write makes every value the kept one for the next turn: a reader that
        // went by size and a coarse time would still give 2028 when the file says 2029.
        EXPECT_EQ(ano("A.ini"), QString::fromLatin1(valor));
    }

    IniFile(path(QStringLiteral("A.ini")))
        .writeString(QStringLiteral("LUMET"), QStringLiteral("Ano"), QStringLiteral("2031"));
    EXPECT_EQ(ano("A.ini"), QStringLiteral("2031"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("A.ini"))));
    // Contents kept from the last read must not stand in for a file that is gone; the empty
    // default is given.
    EXPECT_EQ(ano("A.ini"), QString());
}

// Of several names that differ only in case, the first in name order; the exact name first.
TEST_F(IniFileTest, AmongSpellingsTheFirstInNameOrder)
{
    // These can stand side by side only on a file system that tells upper from lower case.
    for (const char *nome : { "lumet.ini", "LUMET.INI", "Lumet.INI" })
        write(QString::fromLatin1(nome), "[LUMET]\n");
    // Name order goes by character code, where "U" comes before "u": LUMET.INI, then Lumet.INI,
    // then lumet.ini.
    EXPECT_EQ(
        findFileIgnoringCase(tmp.path(), QStringLiteral("LuMeT.iNi")), path(QStringLiteral("LUMET.INI")));
    EXPECT_EQ(
        findFileIgnoringCase(tmp.path(), QStringLiteral("lumet.ini")), path(QStringLiteral("lumet.ini")));
    QDir().mkdir(path(QStringLiteral("PASTA")));
    // The lookup finds folders by the same rule, so it can serve for any step of a path.
    EXPECT_EQ(findFileIgnoringCase(tmp.path(), QStringLiteral("pasta")), path(QStringLiteral("PASTA")));
}

// One object reads its file of another spelling key after key: when that file is gone, or a
// file of the exact name appears, the next key is read from what is there now.
TEST_F(IniFileTest, AnotherSpellingFollowsTheFolder)
{
    write(QStringLiteral("LUMET.INI"), "[LUMET]\nAno=2025\n");
    // This one object is asked to the end of the test, so the spelling it finds at first must not
    // be fixed for good.
    const IniFile ini(path(QStringLiteral("lumet.ini")));
    const auto ano = [&ini] { return ini.readString(QStringLiteral("LUMET"), QStringLiteral("Ano")); };
    EXPECT_EQ(ano(), QStringLiteral("2025"));
    // Asked twice with nothing changed in between, so that the later steps start from an object
    // that has already repeated a read.
    EXPECT_EQ(ano(), QStringLiteral("2025"));

    ASSERT_TRUE(QFile::rename(path(QStringLiteral("LUMET.INI")), path(QStringLiteral("Lumet.ini"))));
    // The new value tells a read of the renamed file from contents kept under the old spelling.
    write(QStringLiteral("Lumet.ini"), "[LUMET]\nAno=2026\n");
    EXPECT_EQ(ini.fileName(), path(QStringLiteral("Lumet.ini")));
    EXPECT_EQ(ano(), QStringLiteral("2026"));

    write(QStringLiteral("lumet.ini"), "[LUMET]\nAno=2027\n");
    // Both spellings are there now, and the exact name wins although Lumet.ini comes first in name
    // order.
    EXPECT_EQ(ini.fileName(), path(QStringLiteral("lumet.ini")));
    EXPECT_EQ(ano(), QStringLiteral("2027"));

    ASSERT_TRUE(QFile::remove(path(QStringLiteral("lumet.ini"))));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Lumet.ini"))));
    // With no spelling left, the name is again the one the object was built with.
    EXPECT_EQ(ini.fileName(), path(QStringLiteral("lumet.ini")));
    EXPECT_EQ(ano(), QString());
}
