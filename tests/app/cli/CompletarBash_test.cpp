// The bash completion of vardel-cli (packaging/vardel-cli.bash-completion), sourced in bash:
// commands, operations, options and the values with a fixed range.
#include "app/cli/Cli.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// What bash offers for the words (the last one is the word being completed).
QStringList completa(const QStringList &palavras, const QString &pasta = QString())
{
    // After the shift, "$@" holds only the command line, so COMP_WORDS starts at vardel-cli and
    // COMP_CWORD points at the last word: for "sis", $# is 2 and COMP_CWORD is 1.
    QString script
        = QStringLiteral("source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _vardel_cli; "
                         "printf '%s\\n' \"${COMPREPLY[@]}\"");
    QProcess bash;
    if (!pasta.isEmpty())
        bash.setWorkingDirectory(pasta);
    // The argument after the script becomes $0, which makes the completion file $1. The words
    // travel as separate arguments, so they need no quoting and an empty QString arrives as an
    // empty word, as when the cursor follows a space.
    bash.start(QStringLiteral("bash"),
        QStringList { QStringLiteral("-c"), script, QStringLiteral("bash"),
            QStringLiteral(VARDEL_TEST_SOURCE_DIR "/packaging/vardel-cli.bash-completion"),
            QStringLiteral("vardel-cli") }
            + palavras);
    // Also false when bash cannot start. The empty list returned here could match a case that
    // expects no offers, so the failure is recorded first.
    if (!bash.waitForFinished(10000) || bash.exitCode() != 0) {
        ADD_FAILURE() << bash.readAllStandardError().toStdString();
        return {};
    }
    // With nothing to offer, printf still writes one newline; skipping empty parts turns that into
    // an empty list.
    QStringList r
        = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.sort();
    return r;
}

// Sorted like the result of completa, so order does not matter but a repeated offer does. An empty
// text means no offers.
QStringList lista(const char *palavras)
{
    QStringList r = QString::fromLatin1(palavras).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    r.sort();
    return r;
}

} // namespace

TEST(CompletarBash, CompletaComandosOpcoesEValores)
{
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        GTEST_SKIP() << "bash não está instalado";
    struct Caso {
        QStringList palavras;
        const char *esperado;
    };
    // An option's value must not be taken for the command: "/x" is skipped and fluxo still gets
    // its operations. An option already given, as --semestre in the fourth case, is offered again.
    const Caso casos[] = {
        { { QStringLiteral("sis") }, "sisadi sisocp" },
        { { QStringLiteral("--") }, "--help --instalacao --sim --version" },
        { { QStringLiteral("sisocp"), QStringLiteral("--semestre"), QString() }, "1 2" },
        { { QStringLiteral("quebras"), QStringLiteral("--semestre"), QStringLiteral("2"),
              QStringLiteral("--") },
            "--acima --help --pdf --semestre" },
        { { QStringLiteral("anexo1"), QStringLiteral("--mes"), QStringLiteral("1") }, "1 10 11 12" },
        { { QStringLiteral("--instalacao"), QStringLiteral("/x"), QStringLiteral("fluxo"), QString() },
            "baixar conectar documento entrar enviar nao-lidos" },
        { { QStringLiteral("arquivos"), QStringLiteral("enviar"), QStringLiteral("--c") }, "--comprimir" },
        { { QStringLiteral("sisadi"), QStringLiteral("--elaborador"), QString() }, "" },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(completa(c.palavras), lista(c.esperado)) << c.palavras.join(QLatin1Char(' ')).toStdString();

    // Every command of the program is offered.
    const QStringList comandos = completa({ QString() });
    // The names come from the program's own table, so a command added there without its completion
    // fails here.
    for (const cli::Command &c : cli::commands())
        EXPECT_TRUE(comandos.contains(QLatin1String(c.name))) << c.name;
}

TEST(CompletarBash, CompletaNomesDeArquivoEPastas)
{
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        GTEST_SKIP() << "bash não está instalado";
    // One folder and one file share the prefix "s", which shows whether an argument accepts both
    // or folders only.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("saidas")));
    QFile f(dir.filePath(QStringLiteral("sisadi.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(
        completa({ QStringLiteral("sisocp"), QStringLiteral("--saida"), QStringLiteral("s") }, dir.path()),
        lista("saidas sisadi.txt"));
    // Only a folder fits here, so sisadi.txt is left out.
    EXPECT_EQ(
        completa({ QStringLiteral("criar-base-demo"), QStringLiteral("s") }, dir.path()), lista("saidas"));
    // The 3 belongs to --pasta; the word after it is a file to send.
    EXPECT_EQ(completa({ QStringLiteral("fluxo"), QStringLiteral("enviar"), QStringLiteral("--pasta"),
                           QStringLiteral("3"), QStringLiteral("s") },
                  dir.path()),
        lista("saidas sisadi.txt"));
}
