/*
 * Checks how a short code plus the installation file's values become a folder or database path,
 * and which folder that file is read from. Most tests are tables: each row writes a fresh
 * Lumet.ini into a temporary program folder, calls RetornaCaminho or DiretorioIni, and compares
 * the returned path, the folders made on disk or the error text. The program folder, the hook and
 * the environment variables are shared by the whole process, so the fixture sets them up and
 * clears the first two after each test. Rows run one after another on the same folder, so several
 * loops clean up what the row before left. The last test feeds random files and codes through the
 * same calls.
 */
#include "environment/base/Errors.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"
#include "support/GuardaVariavel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

using namespace vardel;

namespace
{

using Chaves = std::vector<std::pair<const char *, const char *>>;

// Gives each test its own program folder under a temporary directory, with helpers to write
// installation files there. QTemporaryDir removes the tree when the fixture is destroyed.
class CaminhosTest : public ::testing::Test
{
protected:
    // Tests set these two variables with qputenv, which acts on the whole process. APPDATA is the
    // root of the per-user folder, and USERDOMAIN can add a city folder to it.
    teste::GuardaVariavel appData { "APPDATA", teste::GuardaVariavel::Apagada };
    teste::GuardaVariavel userDomain { "USERDOMAIN", teste::GuardaVariavel::Apagada };
    QTemporaryDir tmp;
    QString programa; // the program's folder, ending with "/"

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on an
        // invalid folder.
        ASSERT_TRUE(tmp.isValid());
        usaPrograma(QStringLiteral("prog"));
    }
    void TearDown() override
    {
        // The hook may hold a reference to a local variable of the test that has just ended, so it
        // must not outlive it.
        definirDiretorioPrograma({});
        definirGanchoDiretorioIni({});
    }

    // Creates the folder, with its parents, and makes it the program's folder. The argument may
    // have several levels, such as "Cidade Alta/prog", as some results depend on the parent's
    // name. It can be called again within a test to move the program.
    void usaPrograma(const QString &relativo)
    {
        programa = tmp.path() + QLatin1Char('/') + relativo + QLatin1Char('/');
        QDir().mkpath(programa);
        definirDiretorioPrograma(programa);
    }

    // "{tmp}" in a text stands for the temporary folder.
    QString comTmp(const char *texto) const
    {
        // Each occurrence is replaced, and a text without the mark comes back unchanged, so the
        // same helper serves Windows paths too.
        return QString::fromUtf8(texto).replace(QLatin1String("{tmp}"), tmp.path());
    }

    // Writes a single [LUMET] section in UTF-8 with the keys in the order given. Opening with
    // WriteOnly truncates, so no key of an earlier case survives.
    void gravaIni(const QString &arquivo, const Chaves &chaves) const
    {
        QByteArray bytes = "[LUMET]\r\n";
        for (const auto &[chave, valor] : chaves)
            bytes += QByteArray(chave) + '=' + comTmp(valor).toUtf8() + "\r\n";
        QFile f(arquivo);
        // In a helper, ASSERT_ leaves only the helper: the failure is recorded but the calling
        // test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The data may sit in the QFile buffer until f is destroyed on return, so the file is
        // complete only once this method has ended.
        f.write(bytes);
    }

    // The name can be given in another spelling, because the lookup must ignore upper and lower
    // case.
    void gravaLumet(const Chaves &chaves, const char *nome = "Lumet.ini") const
    {
        gravaIni(programa + QString::fromLatin1(nome), chaves);
    }
};

// Base values of the layout with a server. Caminho_Base_Dados is the folder as the server sees it,
// and Diretorio_Servidor is the same installation as seen from the workstation.
const Chaves kServidor = {
    { "Ano", "2025" },
    { "Servidor", "srv/3055" },
    { "Caminho_Base_Dados", "C:\\LUMET_8\\" },
    { "Diretorio_Servidor", "L:\\Lumet_8\\Comum\\" },
};

// Returns a copy of base with the extra keys laid over it: an existing key gets the new value in
// place, a new one goes to the end. With kServidor, { "Ano", "abc" } replaces 2025, while {
// "SO_Servidor", "LINUX" } is added. The base is taken by value, so the shared tables stay as they
// are.
Chaves mais(Chaves base, const Chaves &extra)
{
    for (const auto &e : extra) {
        // Without this flag a replaced key would also be appended, and the file would hold it
        // twice.
        bool trocou = false;
        for (auto &b : base)
            if (qstrcmp(b.first, e.first) == 0) {
                b.second = e.second;
                trocou = true;
            }
        if (!trocou)
            base.push_back(e);
    }
    return base;
}

// One row of the path tables: the values to write, the code to ask for and the exact path
// expected. oQue is the label shown when the row fails.
struct CasoCaminho {
    const char *oQue;
    Chaves chaves;
    const char *codigo;
    const char *esperado;
};

TEST_F(CaminhosTest, CodigosDoLeiauteServidor)
{
    // A after the letter goes back in years and P or S goes forward, by 1 unless a number follows:
    // from 2025, BA2 gives 2023 and BS3 gives 2028. In B2A to B5A the number stands before the A.
    // B codes carry the server prefix, BK codes give the same folder without it, and D codes start
    // from Diretorio_Servidor. SO_Servidor sets the separator of server paths only; workstation
    // paths follow the one already in their folder. A photo path ending in .fdb is a file, but
    // "E:\F.FDB\" is a folder.
    const CasoCaminho casos[] = {
        { "B", kServidor, "B", "srv/3055:C:\\LUMET_8\\ARQ2025\\" },
        { "BA", kServidor, "BA", "srv/3055:C:\\LUMET_8\\ARQ2024\\" },
        { "code in lower case", kServidor, "ba", "srv/3055:C:\\LUMET_8\\ARQ2024\\" },
        { "LINUX server", mais(kServidor, { { "SO_Servidor", "LINUX" } }), "B",
            "srv/3055:C:\\LUMET_8\\ARQ2025/" },
        { "linux is not LINUX", mais(kServidor, { { "SO_Servidor", "linux" } }), "B",
            "srv/3055:C:\\LUMET_8\\ARQ2025\\" },
        { "BA2", kServidor, "BA2", "srv/3055:C:\\LUMET_8\\ARQ2023\\" },
        { "BP", kServidor, "BP", "srv/3055:C:\\LUMET_8\\ARQ2026\\" },
        { "BP2", kServidor, "BP2", "srv/3055:C:\\LUMET_8\\ARQ2027\\" },
        { "BS", kServidor, "BS", "srv/3055:C:\\LUMET_8\\ARQ2026\\" },
        { "BS3", kServidor, "BS3", "srv/3055:C:\\LUMET_8\\ARQ2028\\" },
        { "B2A", kServidor, "B2A", "srv/3055:C:\\LUMET_8\\ARQ2023\\" },
        { "B3A ignores the rest", kServidor, "B3AXYZ", "srv/3055:C:\\LUMET_8\\ARQ2022\\" },
        { "B4A", kServidor, "B4A", "srv/3055:C:\\LUMET_8\\ARQ2021\\" },
        { "B5A", kServidor, "B5A", "srv/3055:C:\\LUMET_8\\ARQ2020\\" },
        { "D", kServidor, "D", "L:\\Lumet_8\\Comum\\ARQ2025\\" },
        { "DA", kServidor, "DA", "L:\\Lumet_8\\Comum\\ARQ2024\\" },
        { "DA3", kServidor, "DA3", "L:\\Lumet_8\\Comum\\ARQ2022\\" },
        { "DS", kServidor, "DS", "L:\\Lumet_8\\Comum\\ARQ2026\\" },
        { "DS2", kServidor, "DS2", "L:\\Lumet_8\\Comum\\ARQ2027\\" },
        { "D on a LINUX server keeps the workstation separator",
            mais(kServidor, { { "SO_Servidor", "LINUX" } }), "D", "L:\\Lumet_8\\Comum\\ARQ2025\\" },
        { "D copies a year that is no number", mais(kServidor, { { "Ano", "abc" } }), "D",
            "L:\\Lumet_8\\Comum\\ARQabc\\" },
        { "B copies a year that is no number", mais(kServidor, { { "Ano", "abc" } }), "B",
            "srv/3055:C:\\LUMET_8\\ARQabc\\" },
        { "BK", kServidor, "BK", "C:\\LUMET_8\\ARQ2025\\" },
        { "BKA", kServidor, "BKA", "C:\\LUMET_8\\ARQ2024\\" },
        { "BKT", mais(kServidor, { { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", "/srv/lumet_8/" } }),
            "BKT", "/srv/lumet_8/ARQ2025/TEMP/" },
        { "AP", kServidor, "AP", "L:\\Lumet_8\\Comum\\" },
        { "EXE cuts at LUMET_8", kServidor, "EXE", "L:\\LUMET_8\\" },
        { "EXE without LUMET_8", mais(kServidor, { { "Diretorio_Servidor", "\\\\srv\\dados" } }), "EXE",
            "\\\\srv\\dados\\" },
        { "EXE already ending with the separator",
            mais(kServidor, { { "Diretorio_Servidor", "\\\\srv\\dados\\" } }), "EXE", "\\\\srv\\dados\\" },
        { "TB under the database root", kServidor, "TB", "srv/3055:C:\\LUMET_8\\TABDEF\\" },
        { "TB with its own server and folder",
            mais(kServidor,
                { { "ServidorTABDEF", "tab/3050" }, { "Caminho_Base_Dados_TABDEF", "D:\\TAB\\" } }),
            "TB", "tab/3050:D:\\TAB\\TABDEF\\" },
        { "TB adds the missing separator", mais(kServidor, { { "Caminho_Base_Dados_TABDEF", "D:\\TAB" } }),
            "TB", "srv/3055:D:\\TAB\\TABDEF\\" },
        { "TB on a LINUX server",
            mais(kServidor, { { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados_TABDEF", "/opt/tab/" } }),
            "TB", "srv/3055:/opt/tab/TABDEF/" },
        { "BF with a folder",
            mais(kServidor, { { "ServidorFOTOS", "fotos" }, { "Caminho_Base_Fotos", "E:\\F\\" } }), "BF",
            "fotos:E:\\F\\FOTOS\\LUMETFOTOS.FDB" },
        { "BF with the database file",
            mais(kServidor, { { "ServidorFOTOS", "fotos" }, { "Caminho_Base_Fotos", "E:\\F\\x.fdb" } }), "BF",
            "fotos:E:\\F\\x.fdb" },
        { "BF without a photo server", mais(kServidor, { { "Caminho_Base_Fotos", "E:\\F.FDB\\" } }), "BF",
            ":E:\\F.FDB\\FOTOS\\LUMETFOTOS.FDB" },
        { "BKF", mais(kServidor, { { "Caminho_Base_Fotos", "E:\\F\\" } }), "BKF",
            "E:\\F\\FOTOS\\LUMETFOTOS.FDB" },
        { "BKF with the database file",
            mais(kServidor, { { "Caminho_Base_Fotos", "E:\\F\\LumetFotos.Fdb" } }), "BKF",
            "E:\\F\\LumetFotos.Fdb" },
        { "DF falls back on Diretorio_Servidor", kServidor, "DF", "L:\\Lumet_8\\Comum\\FOTOS\\" },
        { "DF with its own folder", mais(kServidor, { { "Diretorio_Servidor_FOTOS", "M:\\Fotos\\" } }), "DF",
            "M:\\Fotos\\FOTOS\\" },
        { "unknown code", kServidor, "XYZ", "" },
        { "empty code", kServidor, "", "" },
        { "workstation folder written with /", mais(kServidor, { { "Diretorio_Servidor", "/mnt/lumet/" } }),
            "DA2", "/mnt/lumet/ARQ2023/" },
        { "workstation EXE written with /",
            mais(kServidor, { { "Diretorio_Servidor", "/mnt/Lumet_8/comum/" } }), "EXE", "/mnt/LUMET_8/" },
    };
    for (const CasoCaminho &c : casos) {
        SCOPED_TRACE(c.oQue);
        // The file changes between calls in the same process, so values remembered from an earlier
        // call would make later rows fail.
        gravaLumet(c.chaves);
        EXPECT_EQ(RetornaCaminho(QString::fromUtf8(c.codigo)), QString::fromUtf8(c.esperado));
    }
}

TEST_F(CaminhosTest, CodigosDoLeiauteLocal)
{
    // With no Servidor key the databases are local: paths have no server prefix, and B, D and BK
    // give the same folder. Without SO_Servidor the separator is the backslash.
    const Chaves windows = { { "Ano", "2025" }, { "Caminho_Base_Dados", "d:\\dados\\lumet_8\\bases\\" } };
    const Chaves linux
        = { { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", "/srv/Lumet_8/bases/" } };
    // EXE and TB cut the root after lumet_8, found in any case and written back in capitals:
    // "d:\dados\lumet_8\bases\" becomes "d:\dados\LUMET_8\". A code this layout does not know
    // gives the TABDEF folder, not the empty text of the server layout; B5A, BP2 and BKA are among
    // them. With no values at all the root is empty, so only its added separator remains in
    // "\TABDEF\".
    const CasoCaminho casos[] = {
        { "B", windows, "B", "d:\\dados\\lumet_8\\bases\\ARQ2025\\" },
        { "D is B", windows, "d", "d:\\dados\\lumet_8\\bases\\ARQ2025\\" },
        { "BK is B", windows, "BK", "d:\\dados\\lumet_8\\bases\\ARQ2025\\" },
        { "BA", windows, "BA", "d:\\dados\\lumet_8\\bases\\ARQ2024\\" },
        { "DA2", windows, "DA2", "d:\\dados\\lumet_8\\bases\\ARQ2023\\" },
        { "B2A", windows, "B2A", "d:\\dados\\lumet_8\\bases\\ARQ2023\\" },
        { "B4A", windows, "B4A", "d:\\dados\\lumet_8\\bases\\ARQ2021\\" },
        { "AP", windows, "AP", "d:\\dados\\lumet_8\\bases\\" },
        { "EXE at the database root", windows, "EXE", "d:\\dados\\LUMET_8\\" },
        { "TB is the TABDEF folder under the root", windows, "TB", "d:\\dados\\LUMET_8\\TABDEF\\" },
        { "unknown code", windows, "XYZ", "d:\\dados\\LUMET_8\\TABDEF\\" },
        { "B5A is not local", windows, "B5A", "d:\\dados\\LUMET_8\\TABDEF\\" },
        { "BP is not local", windows, "BP2", "d:\\dados\\LUMET_8\\TABDEF\\" },
        { "BKA is not local", windows, "BKA", "d:\\dados\\LUMET_8\\TABDEF\\" },
        { "B with a year that is no number", mais(windows, { { "Ano", "x" } }), "B",
            "d:\\dados\\lumet_8\\bases\\ARQx\\" },
        { "LINUX", linux, "B", "/srv/Lumet_8/bases/ARQ2025/" },
        { "LINUX TB", linux, "TB", "/srv/LUMET_8/TABDEF/" },
        { "LINUX EXE", linux, "EXE", "/srv/LUMET_8/" },
        { "root already ending with the separator",
            { { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", "/srv/" } }, "TD", "/srv/TABDEF/" },
        { "no installation file values", {}, "B", "ARQ\\" },
        { "no installation file values, unknown code", {}, "XYZ", "\\TABDEF\\" },
    };
    for (const CasoCaminho &c : casos) {
        SCOPED_TRACE(c.oQue);
        gravaLumet(c.chaves);
        EXPECT_EQ(RetornaCaminho(QString::fromUtf8(c.codigo)), QString::fromUtf8(c.esperado));
    }
}

TEST_F(CaminhosTest, SemArquivoDeInstalacao)
{
    // A missing file acts like one without values. B copies the empty year as it is, but BA has to
    // calculate with it, and empty text is no number.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), QStringLiteral("ARQ\\"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("TB")), QStringLiteral("\\TABDEF\\"));
    EXPECT_THROW(RetornaCaminho(QStringLiteral("BA")), ConversionError);
}

TEST_F(CaminhosTest, NomeDoArquivoSemDiferencaDeCaixa)
{
    for (const char *nome : { "LUMET.INI", "lumet.ini", "Lumet.Ini" }) {
        SCOPED_TRACE(nome);
        // On a file system that tells case apart, the earlier spelling would stay beside the new
        // one and could be the one found. The call removes the folder itself too, so it has to be
        // made again.
        QDir(programa).removeRecursively();
        QDir().mkpath(programa);
        gravaLumet(kServidor, nome);
        EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), QStringLiteral("srv/3055:C:\\LUMET_8\\ARQ2025\\"));
    }
}

// Like CasoCaminho, with the folder that the call must leave on disk. "{tmp}" is replaced in the
// expected texts as well as in the values.
struct CasoPasta {
    const char *oQue;
    Chaves chaves;
    const char *codigo;
    const char *esperado;
    const char *criada; // nullptr: nothing is created under {tmp}
};

TEST_F(CaminhosTest, PastasCriadas)
{
    // The server's own folder is a path this machine does not have, while Diretorio_Servidor lies
    // under the temporary folder, so the two views can be told apart.
    const Chaves servidor = { { "Ano", "2025" }, { "Servidor", "srv" },
        { "Caminho_Base_Dados", "C:\\LUMET_8\\" }, { "Diretorio_Servidor", "{tmp}/comum/" } };
    const Chaves servidorLinux = { { "Ano", "2025" }, { "Servidor", "srv" }, { "SO_Servidor", "LINUX" },
        { "Caminho_Base_Dados", "/bases/" }, { "Diretorio_Servidor", "{tmp}/comum/" } };
    // Here Caminho_Base_Dados is itself a folder of this machine, and LINUX is needed for the "/"
    // separators that let the folders be made.
    const Chaves local
        = { { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", "{tmp}/lumet_8/" } };
    // BKAB and TPB return the path as the server sees it, but create the folder through the
    // workstation's path. BKAD and TPD use the workstation's path for both. The TABDEF row with
    // its own folder is cut at Lumet_8 and written in capitals, so the folder made is LUMET_8 and
    // "x" is dropped.
    const CasoPasta casos[] = {
        { "BKAD", servidor, "BKAD", "{tmp}/comum/ARQ2025/BCK/", "{tmp}/comum/ARQ2025/BCK" },
        { "BKAB returns the server's view", servidor, "BKAB", "C:\\LUMET_8\\ARQ2025\\BCK\\",
            "{tmp}/comum/ARQ2025/BCK" },
        { "BKAB on a LINUX server", servidorLinux, "BKAB", "/bases/ARQ2025/BCK/", "{tmp}/comum/ARQ2025/BCK" },
        { "TPD", servidor, "TPD", "{tmp}/comum/ARQ2025/TEMP/", "{tmp}/comum/ARQ2025/TEMP" },
        { "TPB returns the server's view", servidor, "TPB", "C:\\LUMET_8\\ARQ2025\\TEMP\\",
            "{tmp}/comum/ARQ2025/TEMP" },
        { "DE", servidor, "DE", "{tmp}/comum/ARQ2025/EXPORTA/", "{tmp}/comum/ARQ2025/EXPORTA" },
        { "DI", servidor, "DI", "{tmp}/comum/ARQ2025/IMPORTA/", "{tmp}/comum/ARQ2025/IMPORTA" },
        { "RTM", servidor, "RTM", "{tmp}/comum/RTM/", "{tmp}/comum/RTM" },
        { "TD under Diretorio_Servidor", servidor, "TD", "{tmp}/comum/TABDEF/", "{tmp}/comum/TABDEF" },
        { "TD under its own LUMET_8 folder",
            mais(servidor, { { "Diretorio_Servidor_TABDEF", "{tmp}/Lumet_8/x/" } }), "TD",
            "{tmp}/LUMET_8/TABDEF/", "{tmp}/LUMET_8/TABDEF" },
        { "D creates nothing", servidor, "D", "{tmp}/comum/ARQ2025/", nullptr },
        { "local BKAD", local, "BKAD", "{tmp}/lumet_8/ARQ2025/BCK/", "{tmp}/lumet_8/ARQ2025/BCK" },
        { "local BKAB", local, "BKAB", "{tmp}/lumet_8/ARQ2025/BCK/", "{tmp}/lumet_8/ARQ2025/BCK" },
        { "local TPB", local, "TPB", "{tmp}/lumet_8/ARQ2025/TEMP/", "{tmp}/lumet_8/ARQ2025/TEMP" },
        { "local DE", local, "DE", "{tmp}/lumet_8/ARQ2025/EXPORTA/", "{tmp}/lumet_8/ARQ2025/EXPORTA" },
        { "local DI", local, "DI", "{tmp}/lumet_8/ARQ2025/IMPORTA/", "{tmp}/lumet_8/ARQ2025/IMPORTA" },
        { "local RTM", local, "RTM", "{tmp}/lumet_8/RTM/", "{tmp}/lumet_8/RTM" },
        { "local TB creates nothing", local, "TB", "{tmp}/LUMET_8/TABDEF/", nullptr },
        { "local D creates nothing", local, "D", "{tmp}/lumet_8/ARQ2025/", nullptr },
    };
    for (const CasoPasta &c : casos) {
        SCOPED_TRACE(c.oQue);
        gravaLumet(c.chaves);
        EXPECT_EQ(RetornaCaminho(QString::fromUtf8(c.codigo)), comTmp(c.esperado));
        // Listed after the call and before the cleanup below, so it holds whatever the call has
        // created.
        const QStringList antes = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (c.criada) {
            EXPECT_TRUE(QFileInfo(comTmp(c.criada)).isDir());
            // Asking again finds the folder there.
            EXPECT_EQ(RetornaCaminho(QString::fromUtf8(c.codigo)), comTmp(c.esperado));
        } else {
            // Nothing but the program's folder may be there when the code creates no folder.
            EXPECT_EQ(antes, QStringList({ QStringLiteral("prog") }));
        }
        // Folders left by this row could satisfy the isDir check of a later row, or break the
        // check that nothing was created. The program's folder has to stay for the next file.
        for (const QString &e : antes)
            if (e != QLatin1String("prog"))
                QDir(tmp.path() + QLatin1Char('/') + e).removeRecursively();
    }
}

TEST_F(CaminhosTest, PastaQueNaoPodeSerCriada)
{
    // A plain file stands where a parent folder would have to be, which makes creation fail
    // whatever rights the user has.
    QFile arquivo(tmp.path() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    // pasta is the folder named in the error. For BKAB that is the workstation's path that could
    // not be made, not the server's path it would have returned. The last two rows are refused for
    // their form: backslashes after a "/" root, and a path that is not absolute.
    const struct {
        const char *oQue;
        Chaves chaves;
        const char *codigo;
        const char *pasta;
    } casos[] = {
        { "below a file",
            { { "Ano", "2025" }, { "Servidor", "s" }, { "Diretorio_Servidor", "{tmp}/arquivo/" } }, "DE",
            "{tmp}/arquivo/ARQ2025/EXPORTA/" },
        { "BKAB below a file",
            { { "Ano", "2025" }, { "Servidor", "s" }, { "Diretorio_Servidor", "{tmp}/arquivo/" } }, "BKAB",
            "{tmp}/arquivo/ARQ2025/BCK/" },
        { "local below a file",
            { { "Ano", "2025" }, { "SO_Servidor", "LINUX" }, { "Caminho_Base_Dados", "{tmp}/arquivo/" } },
            "RTM", "{tmp}/arquivo/RTM/" },
        // A Windows folder is no folder of this workstation: no stray folder is made here.
        { "Windows drive",
            { { "Ano", "2025" }, { "Servidor", "s" }, { "Diretorio_Servidor", "L:\\LUMET_8\\" } }, "DI",
            "L:\\LUMET_8\\ARQ2025\\IMPORTA\\" },
        { "local Windows separator", { { "Ano", "2025" }, { "Caminho_Base_Dados", "{tmp}/lumet_8/" } }, "DE",
            "{tmp}/lumet_8/ARQ2025\\EXPORTA\\" },
        { "relative folder",
            { { "Ano", "2025" }, { "Servidor", "s" }, { "Diretorio_Servidor", "relativa/" } }, "TPD",
            "relativa/ARQ2025/TEMP/" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.oQue);
        gravaLumet(c.chaves);
        // ConversionError is a kind of VardelError, so its handler must come first; the general
        // one would otherwise take it and hide the wrong error type.
        try {
            RetornaCaminho(QString::fromUtf8(c.codigo));
            ADD_FAILURE() << "no error";
        } catch (const ConversionError &) {
            ADD_FAILURE() << "conversion error";
        } catch (const VardelError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Não é possível criar o diretório: ") + comTmp(c.pasta));
        }
    }
    // A relative path would have been created under the current directory, so that is where this
    // looks.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relativa")));
    // Neither a folder with backslashes in its name nor "lumet_8" may be left. entryList sorts by
    // name, hence arquivo before prog.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({ QStringLiteral("arquivo"), QStringLiteral("prog") }));
}

TEST_F(CaminhosTest, AnoOuNumeroInvalido)
{
    // With this year, codes that calculate fail. Plain B and D only copy the year and would not.
    const Chaves anoRuim = mais(kServidor, { { "Ano", "20x5" } });
    const Chaves semAno = { { "Servidor", "srv" } };
    // The error quotes just the part that is no number: the year from the file, or all that
    // follows the letters of the code. "BA1X" reports "1X", and "BS 2 3" keeps its leading blank.
    // A missing year is quoted as empty text.
    const struct {
        Chaves chaves;
        const char *codigo;
        const char *texto; // the text that is no number
    } casos[] = {
        { anoRuim, "BA", "20x5" },
        { anoRuim, "DA", "20x5" },
        { anoRuim, "DS2", "20x5" },
        { anoRuim, "BP", "20x5" },
        { anoRuim, "BS", "20x5" },
        { anoRuim, "B2A", "20x5" },
        { anoRuim, "B5A", "20x5" },
        { anoRuim, "BKA", "20x5" },
        { semAno, "BA", "" },
        { kServidor, "DAX", "X" },
        { kServidor, "BA1X", "1X" },
        { kServidor, "BS 2 3", " 2 3" },
        { kServidor, "BPÇ", "Ç" },
        { mais(anoRuim, { { "Servidor", "" } }), "BA", "20x5" },
        { mais(kServidor, { { "Servidor", "" } }), "DAA", "A" },
        { mais(anoRuim, { { "Servidor", "" } }), "B3A", "20x5" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        gravaLumet(c.chaves);
        try {
            RetornaCaminho(QString::fromUtf8(c.codigo));
            ADD_FAILURE() << "no error";
        } catch (const ConversionError &e) {
            // Only ConversionError is caught; any other exception would end the test as a failure.
            EXPECT_EQ(e.message(),
                QStringLiteral("'%1' não é um número inteiro válido.").arg(QString::fromUtf8(c.texto)));
        }
    }
}

// ---- DiretorioIni ----

TEST_F(CaminhosTest, DiretorioIniSemServicosDeTerminal)
{
    gravaLumet(kServidor);
    EXPECT_EQ(DiretorioIni(QStringLiteral("LUMET.INI")), programa);
    // A user folder alone changes nothing: without TERMINAL_SERVICES, or with it set to N, the
    // program's folder is used and nothing is created under APPDATA.
    qputenv("APPDATA", comTmp("{tmp}/appdata").toUtf8());
    EXPECT_EQ(DiretorioIni(QStringLiteral("LUMET.INI")), programa);
    gravaLumet(mais(kServidor, { { "TERMINAL_SERVICES", "N" } }));
    EXPECT_EQ(DiretorioIni(QStringLiteral("LUMET.INI")), programa);
    EXPECT_FALSE(QFileInfo::exists(comTmp("{tmp}/appdata")));
}

TEST_F(CaminhosTest, DiretorioIniChamaOGancho)
{
    // DiretorioIni runs the hook once, and so does one call to RetornaCaminho, which brings the
    // count to 2.
    int chamadas = 0;
    definirGanchoDiretorioIni([&chamadas] { ++chamadas; });
    DiretorioIni(QStringLiteral("LUMET.INI"));
    EXPECT_EQ(chamadas, 1);
    RetornaCaminho(QStringLiteral("B"));
    EXPECT_EQ(chamadas, 2);
    // An error thrown by the hook must not reach the caller, and the folder returned stays the
    // same.
    definirGanchoDiretorioIni([] { throw VardelError(QStringLiteral("falha")); });
    EXPECT_EQ(DiretorioIni(QStringLiteral("LUMET.INI")), programa);
}

// One row for terminal services, with the program's location and the two environment variables it
// depends on.
struct CasoTerminal {
    const char *oQue;
    const char *programa; // under {tmp}
    Chaves chaves; // besides TERMINAL_SERVICES=S
    const char *appData; // nullptr: unset
    const char *userDomain;
    // With nullptr no per-user folder can be used, and the program's folder is expected instead.
    const char *esperado;
};

TEST_F(CaminhosTest, DiretorioIniComServicosDeTerminal)
{
    // The S and the domain name count without their surrounding blanks, and the domain in any
    // case. That domain adds a city folder, taken from the program's parent with blanks turned
    // into underscores: "Cidade Alta" becomes "Cidade_Alta". The per-installation key adds one
    // without the domain. When APPDATA is blank, unset or cannot be used as a folder, the result
    // falls back on the program's folder without an error.
    const CasoTerminal casos[] = {
        { "per-user copy", "prog", {}, "{tmp}/appdata", nullptr, "{tmp}/appdata/Kesh/LUMET_8/" },
        { "S with blanks", "prog", { { "TERMINAL_SERVICES", "  S " } }, "{tmp}/appdata", nullptr,
            "{tmp}/appdata/Kesh/LUMET_8/" },
        { "RIREZE domain", "Cidade Alta/prog", {}, "{tmp}/appdata", " rireze ",
            "{tmp}/appdata/Kesh/Cidade_Alta/LUMET_8/" },
        { "another domain", "Cidade Alta/prog", {}, "{tmp}/appdata", "OUTRO", "{tmp}/appdata/Kesh/LUMET_8/" },
        { "per-installation mode", "kesh/Recife/prog",
            { { "TERMINAL_SERVICES_INSTALL_KESH_CIDADE_LUMET_EXES", "S" } }, "{tmp}/appdata", nullptr,
            "{tmp}/appdata/Kesh/Recife/LUMET_8/" },
        { "blank APPDATA", "prog", {}, "   ", "RIREZE", nullptr },
        { "no APPDATA", "prog", {}, nullptr, nullptr, nullptr },
        { "APPDATA below a file", "prog", {}, "{tmp}/arquivo/x", nullptr, nullptr },
        { "APPDATA of Windows", "prog", {}, "C:\\Users\\ana\\AppData\\Roaming", nullptr, nullptr },
    };
    QFile arquivo(tmp.path() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    for (const CasoTerminal &c : casos) {
        SCOPED_TRACE(c.oQue);
        // An existing user copy is not overwritten, so one left by the row before would differ
        // from this row's file and fail the comparison below.
        QDir(comTmp("{tmp}/appdata")).removeRecursively();
        usaPrograma(QString::fromUtf8(c.programa));
        // TERMINAL_SERVICES=S is the base, so a row can replace it with its own value, such as "
        // S ". The capital name matches the one opened for the comparison further down.
        gravaLumet(mais({ { "TERMINAL_SERVICES", "S" } }, mais(kServidor, c.chaves)), "LUMET.INI");
        // The variable keeps the value of the previous row unless it is set or removed here; an
        // empty value would be a different case from an unset one.
        if (c.appData)
            qputenv("APPDATA", comTmp(c.appData).toUtf8());
        else
            qunsetenv("APPDATA");
        if (c.userDomain)
            qputenv("USERDOMAIN", c.userDomain);
        else
            qunsetenv("USERDOMAIN");

        const QString esperado = c.esperado ? comTmp(c.esperado) : programa;
        EXPECT_EQ(DiretorioIni(QStringLiteral("LUMET.INI")), esperado);
        if (c.esperado) {
            // The user's file must be a byte-for-byte copy of the program's.
            QFile copia(esperado + QStringLiteral("LUMET.INI"));
            QFile original(programa + QStringLiteral("LUMET.INI"));
            ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            EXPECT_EQ(copia.readAll(), original.readAll());
        }
    }
    // Where the backslash is an ordinary character, that whole text would be one folder name in
    // the current directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("C:\\Users\\ana\\AppData\\Roaming")));
}

TEST_F(CaminhosTest, CopiaDoUsuarioNuncaESobrescrita)
{
    qputenv("APPDATA", comTmp("{tmp}/appdata").toUtf8());
    // The program's file is spelled Lumet.ini, but the copy takes the name that was asked for,
    // LUMET.INI, as checked below.
    gravaLumet(mais(kServidor, { { "TERMINAL_SERVICES", "S" } }), "Lumet.ini");
    const QString usuario = comTmp("{tmp}/appdata/Kesh/LUMET_8/");
    // This first call also makes the user's copy that the rest of the test relies on.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), QStringLiteral("srv/3055:C:\\LUMET_8\\ARQ2025\\"));
    ASSERT_TRUE(QFileInfo(usuario + QStringLiteral("LUMET.INI")).isFile());

    // Later edits in the program's folder are not seen by this user.
    gravaLumet(mais(kServidor, { { "TERMINAL_SERVICES", "S" }, { "Ano", "2030" } }), "Lumet.ini");
    EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), QStringLiteral("srv/3055:C:\\LUMET_8\\ARQ2025\\"));

    // A copy already there under another spelling is the user's copy.
    QDir(usuario).removeRecursively();
    QDir().mkpath(usuario);
    // Year 2019 exists only in this copy, so BA giving ARQ2018 shows that it is the file being
    // read.
    gravaIni(usuario + QStringLiteral("lumet.ini"), mais(kServidor, { { "Ano", "2019" } }));
    EXPECT_EQ(DiretorioIni(QStringLiteral("LUMET.INI")), usuario);
    EXPECT_EQ(RetornaCaminho(QStringLiteral("BA")), QStringLiteral("srv/3055:C:\\LUMET_8\\ARQ2018\\"));
    // No second file in capitals may appear beside the one already there.
    EXPECT_EQ(QDir(usuario).entryList(QDir::Files), QStringList(QStringLiteral("lumet.ini")));
}

TEST_F(CaminhosTest, SemArquivoNaPastaDoPrograma)
{
    // Terminal services cannot be on without the program's file: nothing is copied.
    qputenv("APPDATA", comTmp("{tmp}/appdata").toUtf8());
    EXPECT_EQ(DiretorioIni(QStringLiteral("LUMET.INI")), programa);
    EXPECT_FALSE(QFileInfo::exists(comTmp("{tmp}/appdata")));
}

// ---- Malformed input ----

// Random installation files (raw bytes, or "[LUMET]" with random keys and values) and
// random codes: only VardelError and ConversionError may come out, and a value written
// with IniFile reads back.
TEST_F(CaminhosTest, EntradaAleatoriaNaoDerruba)
{
    // The fixed seed repeats the same inputs on the next run of the same build, so a failing
    // iteration can be found again.
    std::mt19937 gerador(20250307);
    // Gives 0 to n - 1; n must be above 0, as the remainder by zero is undefined.
    auto sorteio = [&gerador](int n) { return int(gerador() % unsigned(n)); };
    const char *const chaves[] = { "Ano", "Servidor", "ServidorFOTOS", "ServidorTABDEF", "SO_Servidor",
        "Caminho_Base_Dados", "Caminho_Base_Fotos", "Diretorio_Servidor", "Caminho_Base_Dados_TABDEF",
        "Diretorio_Servidor_TABDEF", "Diretorio_Servidor_FOTOS", "TERMINAL_SERVICES",
        "TERMINAL_SERVICES_INSTALL_KESH_CIDADE_LUMET_EXES" };
    const char *const codigos[]
        = { "B", "D", "DF", "BF", "DA", "DS", "BA", "BP", "BS", "B2A", "B3A", "B4A", "B5A", "TD", "TB", "BK",
              "BKF", "BKA", "BKT", "BKAD", "BKAB", "AP", "TPD", "TPB", "DE", "DI", "RTM", "EXE", "" };
    // Pieces that path and key handling cuts at, mixed with bytes that break decoding: FF never
    // occurs in UTF-8, and a lone C3 is half a character. The zero byte needs its length given, or
    // the array would be empty.
    const QByteArray pedacos[]
        = { "\\", "/", ":", "LUMET_8", "lumet_8", "ARQ", ".FDB", " ", "\t", "=", "[", "]", "\"", "0", "7",
              "2025", "-", "+", "x", "S", "LINUX", QByteArray(1, '\0'), "\xFF", "\xC3\xA9", "\xC3" };
    // The one place where random values may create folders. APPDATA points below it too, so a
    // random TERMINAL_SERVICES=S writes there.
    const QString raizSegura = tmp.path() + QStringLiteral("/f");
    qputenv("APPDATA", (raizSegura + QStringLiteral("/appdata")).toUtf8());
    const QString arquivo = programa + QStringLiteral("Lumet.ini");
    // Taken before the loop and compared at the end, to notice folders made from relative or
    // Windows paths.
    const QStringList aqui
        = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes;
        if (i % 3 == 0) {
            // This branch sees multiples of 3, so the large size comes up when i is a multiple of
            // 300: seven times in the 2000 rounds.
            const int n = sorteio(i % 100 == 0 ? 200000 : 300);
            for (int k = 0; k < n; ++k)
                bytes += char(sorteio(256));
        } else {
            // About one file in four gets a header that is never closed and is in lower case.
            bytes = sorteio(4) ? "[LUMET]\r\n" : "[lumet\r\n";
            const int linhas = sorteio(12);
            for (int l = 0; l < linhas; ++l) {
                QByteArray valor;
                const int partes = sorteio(6);
                for (int p = 0; p < partes; ++p)
                    valor += pedacos[sorteio(int(std::size(pedacos)))];
                // Folders of this machine only under the temporary folder.
                qsizetype inicio = 0;
                // Blanks and control bytes are skipped because a reader that trims the value would
                // still find the "/" behind them.
                while (inicio < valor.size() && uchar(valor.at(inicio)) <= 0x20)
                    ++inicio;
                // An absolute path is moved below the safe folder: "/ARQ" becomes "{tmp}/f/ARQ".
                // Otherwise a code that creates folders could make them at the root of this
                // machine.
                if (valor.mid(inicio).startsWith('/'))
                    valor = raizSegura.toUtf8() + valor.mid(inicio);
                // About one line in five lacks the "=" after its key, and line ends are mixed at
                // random.
                bytes += QByteArray(chaves[sorteio(int(std::size(chaves)))]) + (sorteio(5) ? "=" : "") + valor
                    + (sorteio(2) ? "\r\n" : "\n");
            }
        }
        {
            // The inner block closes the file, so all bytes are written before RetornaCaminho
            // reads it.
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QString codigo = QString::fromLatin1(codigos[sorteio(int(std::size(codigos)))]);
        // About a third of the codes get a random piece at the end, to reach the suffix handling
        // and unknown codes.
        if (sorteio(3) == 0)
            codigo += QString::fromLatin1(pedacos[sorteio(int(std::size(pedacos)))]);
        try {
            RetornaCaminho(codigo);
        } catch (const VardelError &) {
            // The only failures allowed (ConversionError is one of them).
        }

        if (i % 10)
            continue; // a write waits for the disk: one in ten is enough
        // IniFile has to cope with the same random file. The lists of sections and keys are not
        // checked, as the calls just have to return without an error.
        IniFile ini(arquivo);
        ini.sections();
        ini.keys(QStringLiteral("LUMET"));
        const QString chave = QStringLiteral("Chave%1").arg(sorteio(5));
        // The value mixes backslashes, a blank, an accented letter and a slash, which must all
        // come back unchanged from a file whose other bytes may be malformed.
        const QString valor = QStringLiteral("C:\\LUMET_8\\%1 é/%2").arg(i).arg(sorteio(1000));
        ini.writeString(QStringLiteral("LUMET"), chave, valor);
        EXPECT_EQ(ini.readString(QStringLiteral("LUMET"), chave), valor) << "iteration " << i;
    }
    // Nothing was created beside the program's folder but the safe corner, nor here.
    const QStringList criados = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Only the program's folder and the safe folder may exist under the temporary one.
    for (const QString &e : criados)
        EXPECT_TRUE(e == QLatin1String("prog") || e == QLatin1String("f")) << e.toStdString();
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), aqui);
}

} // namespace
