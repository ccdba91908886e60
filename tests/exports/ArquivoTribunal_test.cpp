// Court files that cannot be written: the system's reason in Portuguese (a full disk, a
// read-only file system, a folder this user may not write), and the old file left as it was.
#include "environment/base/ErroSistema.h"
#include "exports/ArquivoTribunal.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vardel;

namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Runs passo in a child process and returns what it answered; nullopt when the child could
// not prepare its case (no rights to mount a file system or to take another identity). The
// child's mounts live in a mount namespace of its own and vanish with it.
std::optional<QString> noFilho(const std::function<std::optional<QString>()> &passo)
{
    int canal[2];
    if (::pipe(canal) != 0)
        return std::nullopt;
    const pid_t filho = ::fork();
    if (filho < 0)
        return std::nullopt;
    if (filho == 0) {
        ::close(canal[0]);
        std::optional<QString> resposta;
        try {
            resposta = passo();
        } catch (const std::exception &e) {
            resposta = QStringLiteral("exceção: ") + QString::fromUtf8(e.what());
        }
        const QByteArray bytes = resposta ? resposta->toUtf8() : QByteArray();
        const bool escreveu = ::write(canal[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::_exit(resposta && escreveu ? 0 : 3);
    }
    ::close(canal[1]);
    QByteArray bytes;
    char bloco[4096];
    for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(bloco, n);
    }
    ::close(canal[0]);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

// A small file system of the child's own at pasta (size in KiB; read-only when asked).
bool montaSistemaArquivos(const QString &pasta, int kib, bool somenteLeitura)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const QByteArray opcoes = "size=" + QByteArray::number(kib) + "k";
    return ::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", somenteLeitura ? MS_RDONLY : 0,
               opcoes.constData())
        == 0;
}

// Writes a court file of linhas lines at caminho; the error's text, or "gravado".
QString gravaArquivo(const QString &caminho, int linhas)
{
    try {
        ArquivoTribunal arquivo(caminho);
        for (int i = 0; i < linhas; ++i)
            arquivo.escreveLinha(
                QStringLiteral("%1,Fornecedor de teste com um nome bem comprido,1234,56").arg(i));
        arquivo.commit();
        return QStringLiteral("gravado");
    } catch (const VardelError &e) {
        return e.message();
    }
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(não lido)");
}

} // namespace

TEST(ArquivoTribunalErros, TextosDoSistemaEmPortugues)
{
    const struct {
        int erro;
        const char *texto;
    } casos[] = {
        { ENOSPC, "Não há espaço livre no disco" },
        { EROFS, "Sistema de arquivos somente para leitura" },
        { EACCES, "Permissão negada" },
        { EDQUOT, "Cota de disco excedida" },
        { EIO, "Erro de leitura ou gravação no dispositivo" },
        { 4242, "Erro do sistema número 4242" },
    };
    for (const auto &c : casos)
        EXPECT_EQ(descricaoErroSistema(c.erro), u(c.texto)) << c.erro;
}

// A disk that fills up while the file is written, and a file system mounted read-only: the
// system's own reason, the old file as it was and nothing left beside it.
TEST(ArquivoTribunalErros, DiscoCheioESistemaSomenteLeitura)
{
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("disco"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString arquivo = pasta + QStringLiteral("/SisAdi_LUMET.txt");

    const std::optional<QString> cheio = noFilho([&]() -> std::optional<QString> {
        if (!montaSistemaArquivos(pasta, 64, false))
            return std::nullopt;
        QFile antigo(arquivo);
        if (!antigo.open(QIODevice::WriteOnly) || antigo.write("antigo\r\n") != 8)
            return std::nullopt;
        antigo.close();
        const QString mensagem = gravaArquivo(arquivo, 5000); // about 300 KiB
        return mensagem + QLatin1Char('|') + QString::fromLatin1(conteudo(arquivo)) + QLatin1Char('|')
            + QDir(pasta).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(','));
    });
    if (!cheio)
        GTEST_SKIP() << "a file system of the test's own cannot be mounted here";
    EXPECT_EQ(*cheio,
        u("Não foi possível gravar o arquivo \"") + arquivo
            + u("\": Não há espaço livre no disco|antigo\r\n|SisAdi_LUMET.txt"));

    const std::optional<QString> somenteLeitura = noFilho([&]() -> std::optional<QString> {
        if (!montaSistemaArquivos(pasta, 64, true))
            return std::nullopt;
        return gravaArquivo(arquivo, 10);
    });
    ASSERT_TRUE(somenteLeitura.has_value());
    EXPECT_EQ(*somenteLeitura,
        u("Não foi possível criar o arquivo \"") + arquivo
            + u("\": Sistema de arquivos somente para leitura"));
    EXPECT_TRUE(QDir(pasta).isEmpty()); // the child's file systems went with it
}

// A folder this user may not write into (root writes anywhere: the case runs as "nobody").
TEST(ArquivoTribunalErros, PastaSemPermissaoDeGravacao)
{
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("fechada"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString arquivo = pasta + QStringLiteral("/Imp_LUMET.txt");
    ASSERT_EQ(gravaArquivo(arquivo, 1), QStringLiteral("gravado"));
    ASSERT_TRUE(QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(
        pasta, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const QByteArray antes = conteudo(arquivo);

    const std::optional<QString> resposta = noFilho([&]() -> std::optional<QString> {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::nullopt;
        return gravaArquivo(arquivo, 3);
    });
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(resposta.has_value());
    EXPECT_EQ(*resposta, u("Não foi possível criar o arquivo \"") + arquivo + u("\": Permissão negada"));
    EXPECT_EQ(conteudo(arquivo), antes);
}
