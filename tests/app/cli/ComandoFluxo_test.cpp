// vardel-cli fluxo: sign-in, unread count, document look-up, uploads and downloads against
// the fake workflow service.
#include "ExecutaCli.h"
#include "support/QtPrinters.h"
#include "support/ServicoWendraFalso.h"
#include "workflow/TWendraConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Each test runs the command against its own servico, whose handler picks the reply from method
// and path and records the requests for later checks. The settings in TWendraConfig and the
// environment variables belong to the whole process, so SetUp and TearDown both put the settings
// back and the variables are removed at the end.
class ComandoFluxo : public ::testing::Test
{
protected:
    ServicoWendraFalso servico;
    QTemporaryDir dir;

    void SetUp() override
    {
        TWendraConfig::GetInstance().restaurarPadroes();
        // The passwords reach the command through the environment. VARDEL_FLUXO_SENHA signs the
        // user in, while the two VARDEL_ARQUIVOS variables form the account used for uploads.
        qputenv("VARDEL_FLUXO_SENHA", "senha-da-maria");
        qputenv("VARDEL_ARQUIVOS_USUARIO", "conta");
        qputenv("VARDEL_ARQUIVOS_SENHA", "senha-da-conta");
        // Default replies, keyed as "METHOD path". A test may call tratar again with a handler of
        // its own.
        servico.tratar([](const RequisicaoGravada &r) {
            const QString k = QString::fromLatin1(r.metodo) + ' ' + r.caminho;
            if (k == "POST /api/auth/login") {
                // Only a body with the right password gets the bearer, which lets a test provoke
                // the 401 just by changing the variable.
                if (!r.corpo.contains("senha-da-maria"))
                    return RespostaFalsa::json(401, R"({"error":"Usuário ou senha inválidos"})");
                return RespostaFalsa::json(200, R"({"bearer":"K"})");
            }
            if (k == "GET /api/auth/login")
                return RespostaFalsa::json(200, R"({"access":"A","refresh":"R"})");
            // Sign-in takes two steps: the POST gives bearer K, the GET gives access token A. The
            // count is given only for A, so a command that sent K on would get a 401 instead of 4.
            if (k == "GET /api/fluxo/inbox/unread")
                return r.cabecalho("Authorization") == "Bearer A" ? RespostaFalsa::json(200, R"({"count":4})")
                                                                  : RespostaFalsa::json(401, "{}");
            if (k == "GET /api/auth/anonymous")
                return RespostaFalsa::json(200, "{}");
            if (k == "GET /api/fluxo/pessoas")
                return RespostaFalsa::json(200, R"({"data":[{"id_pes":3}]})");
            // The id 6000000000 is above 4294967295, the largest unsigned 32-bit number, so it
            // would come out changed if it were narrowed anywhere on the way.
            if (k == "GET /api/auth/users")
                return RespostaFalsa::json(200, R"({"data":[{"id_usr":6000000000,"login_usr":"pref.x"}]})");
            if (k == "POST /api/files/arquivos") {
                const QList<ParteMultipart> p = partesMultipart(r);
                // The file is expected as the first of two parts. Its name alone decides between
                // refusal and success.
                if (p.size() == 2 && p[0].nomeArquivo == "ruim.pdf")
                    return RespostaFalsa::json(400, R"([{"error":"Arquivo inválido"}])");
                // 4294967301 is 2^32 + 5; cut to 32 bits it would be printed as 5.
                return RespostaFalsa::json(201, R"({"cod_arq":4294967301})");
            }
            if (k == "GET /api/files/arquivos/9/download")
                return RespostaFalsa::texto(200, "conteudo baixado");
            // Whatever has no reply above ends here, such as the download of file 10.
            return RespostaFalsa::json(404, R"({"error":"não encontrado"})");
        });
    }
    void TearDown() override
    {
        qunsetenv("VARDEL_FLUXO_SENHA");
        qunsetenv("VARDEL_ARQUIVOS_USUARIO");
        qunsetenv("VARDEL_ARQUIVOS_SENHA");
        TWendraConfig::GetInstance().restaurarPadroes();
    }
    // Puts the address of the fake service right after the subcommand: { "nao-lidos", "--usuario",
    // "maria" } becomes fluxo nao-lidos --api URL --usuario maria. args must hold at least the
    // subcommand, or the insertion at index 2 would be past the end.
    Saida fluxo(QStringList args)
    {
        args.prepend("fluxo");
        args.insert(2, "--api");
        args.insert(3, servico.url());
        return roda(args);
    }
    // Looks for both passwords and the word Bearer in all three places where the command can
    // write, the collected error messages included.
    void semSegredos(const Saida &s)
    {
        for (const char *segredo : { "senha-da-maria", "senha-da-conta", "Bearer" }) {
            EXPECT_FALSE(s.out.contains(segredo)) << segredo;
            EXPECT_FALSE(s.err.contains(segredo)) << segredo;
            EXPECT_FALSE(s.erros.join('\n').contains(segredo)) << segredo;
        }
    }
};

} // namespace

TEST_F(ComandoFluxo, EntrarNaoLidosEDocumento)
{
    Saida s = fluxo({ "entrar", "--usuario", "maria" });
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, "Login efetuado\n");
    semSegredos(s);
    s = fluxo({ "nao-lidos", "--usuario", "maria" });
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, "4\n");
    s = fluxo({ "documento", "12345678000199" });
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, "id_usr=6000000000\nlogin_usr=pref.x\n");

    // The variable is read again on each run, so the change takes effect without a new fixture.
    qputenv("VARDEL_FLUXO_SENHA", "errada");
    s = fluxo({ "entrar", "--usuario", "maria" });
    EXPECT_EQ(s.codigo, 1);
    // The text is the one from the "error" field of the service's 401 reply.
    EXPECT_EQ(s.erros, QStringList { QString::fromUtf8("Usuário ou senha inválidos") });
    semSegredos(s);
}

TEST_F(ComandoFluxo, EnviarContinuaDepoisDeUmaFalhaEBaixar)
{
    // Writes a small file and returns its path. The QFile is destroyed on return, which closes it,
    // so the content is on disk before the upload reads it.
    auto cria = [&](const char *nome) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
        return dir.filePath(nome);
    };
    const QString a = cria("a.pdf"), ruim = cria("ruim.pdf"), b = cria("b.pdf");
    // The refused file stands between two good ones: b must still be sent, and the one failure is
    // enough for exit code 1.
    Saida s = fluxo({ "enviar", "--pasta", "12", a, ruim, b });
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "4294967301 " + a + "\n4294967301 " + b + "\n");
    EXPECT_EQ(s.erros, QStringList { QString::fromUtf8("Arquivo inválido") });
    const QList<RequisicaoGravada> r = servico.requisicoes();
    // One request for each file, the refused one included, and no sign-in before them. The
    // assertion also guards the access to r[0].
    ASSERT_EQ(r.size(), 3);
    // Uploads identify themselves with the account from the environment by Basic authentication,
    // not with the token of a user.
    EXPECT_EQ(r[0].cabecalho("Authorization"), "Basic " + QByteArray("conta:senha-da-conta").toBase64());
    semSegredos(s);

    const QString saida = dir.filePath("baixado.pdf");
    s = fluxo({ "baixar", "--arquivo", "9", "--saida", saida });
    EXPECT_EQ(s.codigo, 0) << s.err << s.erros.join('\n');
    EXPECT_EQ(s.out, saida + "\n");
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "conteudo baixado");

    // The service answers 404 for file 10, and the failed download must not leave an output file
    // behind, not even an empty one.
    s = fluxo({ "baixar", "--arquivo", "10", "--saida", dir.filePath("outro.pdf") });
    EXPECT_EQ(s.codigo, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("outro.pdf")));
}

TEST_F(ComandoFluxo, UsoIncorreto)
{
    // In order: no user, a folder that is not a number, no file to send, no output path, an
    // unknown subcommand, and no document number.
    for (const QStringList &args : { QStringList { "entrar" }, QStringList { "enviar", "--pasta", "x", "a" },
             QStringList { "enviar", "--pasta", "1" }, QStringList { "baixar", "--arquivo", "1" },
             QStringList { "sumir" }, QStringList { "documento" } }) {
        const Saida s = fluxo(args);
        EXPECT_EQ(s.codigo, 2) << args.join(' ').toStdString();
    }
    // Wrong usage is found before the service is contacted.
    EXPECT_TRUE(servico.requisicoes().isEmpty());
    // Calls roda directly because the fluxo helper needs a subcommand to place --api after.
    EXPECT_EQ(roda({ "fluxo" }).codigo, 2);
}

TEST_F(ComandoFluxo, NaoLidosQueOServicoNaoDeuNaoSaiComoZero)
{
    // One way for the unread count to fail, with the replies in the order they are served and the
    // single message expected.
    struct Caso {
        const char *nome;
        QList<RespostaFalsa> respostas; // for GET /api/fluxo/inbox/unread, then the renewal
        QString mensagem;
    } casos[] = {
        { "500", { RespostaFalsa::texto(500, "pane", "Internal Server Error") },
            u8"O Wendra recusou a consulta dos processos não lidos (HTTP 500 Internal Server Error)." },
        { "401", { RespostaFalsa::json(401, R"({"error":"Token expirado"})") }, "Token expirado" },
        { "JSON quebrado", { RespostaFalsa::json(200, "{\"count\":") },
            u8"O serviço respondeu com dados inválidos: {\"count\":" },
        { "403 depois da renovação",
            { RespostaFalsa::json(403, R"({"error":"Sem acesso"})"), RespostaFalsa::json(403, "{}") },
            "Sem acesso" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A copy, since c is const and the handler takes replies off the list. The lambda is
        // mutable for the same reason.
        QList<RespostaFalsa> fila = c.respostas;
        servico.tratar([fila](const RequisicaoGravada &r) mutable {
            const QString k = QString::fromLatin1(r.metodo) + ' ' + r.caminho;
            if (k == "POST /api/auth/login")
                return RespostaFalsa::json(200, R"({"bearer":"K"})");
            if (k == "GET /api/auth/login")
                return RespostaFalsa::json(200, R"({"access":"A","refresh":"R"})");
            // Any request other than the two sign-in steps takes the next reply. In the last case
            // the first 403 goes to the count and the second to the renewal, and the message shown
            // must still be "Sem acesso" from the first.
            if (!fila.isEmpty())
                return fila.takeFirst();
            return RespostaFalsa::json(404, R"({"error":"não encontrado"})");
        });
        const Saida s = fluxo({ "nao-lidos", "--usuario", "maria" });
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.out, "") << "no count the service did not give";
        EXPECT_EQ(s.erros, QStringList { c.mensagem });
        semSegredos(s);
    }
}

TEST_F(ComandoFluxo, BaixarCortadoDeixaOArquivoAnterior)
{
    const QString saida = dir.filePath("baixado.pdf");
    {
        // The inner block closes the file before the command works on the same path.
        QFile f(saida);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("arquivo bom");
    }
    const QByteArray gz = gzipar(QByteArray(50000, 'p'));
    // Two damaged bodies. The first loses its last 8 bytes, the gzip trailer with checksum and
    // length, so the data is there but its end cannot be confirmed. The second has zero bytes from
    // the middle on, which breaks the compressed data itself.
    for (const RespostaFalsa &r : { RespostaFalsa::gzip(200, gz.left(gz.size() - 8), "application/pdf"),
             RespostaFalsa::gzip(200,
                 gz.left(gz.size() / 2) + QByteArray(100, '\0') + gz.mid(gz.size() / 2 + 100),
                 "application/pdf") }) {
        servico.tratar([r](const RequisicaoGravada &) { return r; });
        const Saida s = fluxo({ "baixar", "--arquivo", "9", "--saida", saida });
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.out, "");
        EXPECT_EQ(s.erros.size(), 1);
        QFile f(saida);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The earlier content must survive both failures, so the target may not be overwritten
        // before the download has proved complete.
        EXPECT_EQ(f.readAll(), "arquivo bom");
    }
    // No other file may remain in the folder, so a partial download kept beside the target would
    // fail here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "baixado.pdf" });
}

TEST_F(ComandoFluxo, SemEnderecoDoServicoNaoContataNenhum)
{
    QTemporaryDir instalacao;
    // Rewrites Lumet.ini from the start on each call, so the second call below replaces the file
    // without an address.
    auto escreveIni = [&](const QByteArray &chaves) {
        QFile f(instalacao.filePath("Lumet.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[LUMET]\r\nAno=2025\r\n" + chaves);
    };
    const QString mensagem = u8"Informe --api URL ou Wendra_Api_Url no Lumet.ini.";
    escreveIni("");
    const QString arquivo = dir.filePath("a.pdf");
    // Creates an empty file, so that enviar has something that exists and only the address is
    // lacking.
    QFile(arquivo).open(QIODevice::WriteOnly);
    for (const QStringList &args :
        { QStringList { "entrar", "--usuario", "maria" }, QStringList { "nao-lidos", "--usuario", "maria" },
            QStringList { "documento", "123" }, QStringList { "enviar", "--pasta", "1", arquivo },
            QStringList { "baixar", "--arquivo", "9", "--saida", dir.filePath("b.pdf") },
            QStringList { "entrar", "--usuario", "maria", "--api", "" } }) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // Not the fluxo helper, which would supply the very --api that has to be absent.
        const Saida s = roda(QStringList { "--instalacao", instalacao.path(), "fluxo" } + args);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_EQ(s.out, "");
        EXPECT_TRUE(s.err.contains(mensagem)) << s.err.toStdString();
    }
    // The fake service is running, but none of these commands had a way to learn its address.
    EXPECT_TRUE(servico.requisicoes().isEmpty());

    // the address of the installation file is enough
    escreveIni("Wendra_Api_Url=" + servico.url().toUtf8() + "\r\n");
    const Saida s = roda({ "--instalacao", instalacao.path(), "fluxo", "entrar", "--usuario", "maria" });
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString() << s.erros.join('\n').toStdString();
    EXPECT_EQ(s.out, "Login efetuado\n");
}

// A device, a FIFO or a folder is refused at once, as `arquivos enviar` refuses it; the other
// files still go.
TEST_F(ComandoFluxo, EnviarRecusaOQueNaoEhArquivoComum)
{
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. A command
    // that tried to read them would hang here instead of failing.
    const QString fifo = dir.filePath("fila");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile f(dir.filePath("a.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
    // Closed by hand because f stays in scope for its name, and the content must be written out
    // before the upload.
    f.close();
    const Saida s = fluxo({ "enviar", "--pasta", "12", "/dev/zero", fifo, dir.path(), f.fileName() });
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "4294967301 " + f.fileName() + "\n");
    // One message for each refused path, in the order of the arguments. A folder has a wording of
    // its own.
    EXPECT_EQ(s.erros,
        (QStringList {
            QString::fromUtf8(
                "/dev/zero: não é um arquivo comum (dispositivo, FIFO ou socket) e não pode ser enviado."),
            fifo
                + QString::fromUtf8(
                    ": não é um arquivo comum (dispositivo, FIFO ou socket) e não pode ser enviado."),
            dir.path() + QString::fromUtf8(": é uma pasta, não um arquivo.") }));
    // Only a.pdf reached the service; the three others were refused locally.
    EXPECT_EQ(servico.requisicoes().size(), 1);
}
