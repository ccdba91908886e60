// vardel-cli fluxo: sign-in, unread count, document look-up, uploads and downloads against
// the fake workflow service.
#include "ExecutaCli.h"
#include "support/QtPrinters.h"
#include "support/ServicoWendraFalso.h"
#include "workflow/Wendra.Config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Drives the fluxo subcommands against a fake service whose answers are fixed by method and path
// in SetUp. fluxo() adds the address and runs the command in-process, and the tests compare exit
// code, output, messages and the requests recorded. Signing in uses the password of
// VARDEL_FLUXO_SENHA, while uploads use the account of the two VARDEL_ARQUIVOS variables, so the
// fixture sets both kinds and removes them afterwards.
class ComandoFluxo : public ::testing::Test
{
protected:
    ServicoWendraFalso servico;
    QTemporaryDir dir;

    void SetUp() override
    {
        TWendraConfig::GetInstance().restaurarPadroes();
        qputenv("VARDEL_FLUXO_SENHA", "senha-da-maria");
        qputenv("VARDEL_ARQUIVOS_USUARIO", "conta");
        qputenv("VARDEL_ARQUIVOS_SENHA", "senha-da-conta");
        // The lambda captures nothing, so its answers depend on the request alone. Whatever
        // matches no case falls through to the 404 at the end.
        servico.tratar([](const RequisicaoGravada &r) {
            const QString k = QString::fromLatin1(r.metodo) + ' ' + r.caminho;
            // First step of signing in: the password must be in the body. The access token A comes
            // from the GET on the same path.
            if (k == "POST /api/auth/login") {
                if (!r.corpo.contains("senha-da-maria"))
                    return RespostaFalsa::json(401, R"({"error":"Usuário ou senha inválidos"})");
                return RespostaFalsa::json(200, R"({"bearer":"K"})");
            }
            if (k == "GET /api/auth/login")
                return RespostaFalsa::json(200, R"({"access":"A","refresh":"R"})");
            // Answers the count only to the access token A, so nao-lidos passes only if the
            // command went through the sign-in and used that token, not K.
            if (k == "GET /api/fluxo/inbox/unread")
                return r.cabecalho("Authorization") == "Bearer A" ? RespostaFalsa::json(200, R"({"count":4})")
                                                                  : RespostaFalsa::json(401, "{}");
            if (k == "GET /api/auth/anonymous")
                return RespostaFalsa::json(200, "{}");
            if (k == "GET /api/fluxo/pessoas")
                return RespostaFalsa::json(200, R"({"data":[{"id_pes":3}]})");
            // 6000000000 does not fit in 32 bits (the limit is 4294967295), so a narrowed id would
            // show in the printed line.
            if (k == "GET /api/auth/users")
                return RespostaFalsa::json(200, R"({"data":[{"id_usr":6000000000,"login_usr":"pref.x"}]})");
            // The first part carries the file, and its name decides the answer: ruim.pdf is
            // refused, and the rest share one id. 4294967301 is 2^32 + 5, so cutting it to 32 bits
            // would print 5.
            if (k == "POST /api/files/arquivos") {
                const QList<ParteMultipart> p = partesMultipart(r);
                if (p.size() == 2 && p[0].nomeArquivo == "ruim.pdf")
                    return RespostaFalsa::json(400, R"([{"error":"Arquivo inválido"}])");
                return RespostaFalsa::json(201, R"({"cod_arq":4294967301})");
            }
            if (k == "GET /api/files/arquivos/9/download")
                return RespostaFalsa::texto(200, "conteudo baixado");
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
    // {entrar, --usuario, maria} becomes {fluxo, entrar, --api, URL, --usuario, maria}. An empty
    // list would make the insert at index 2 invalid.
    Saida fluxo(QStringList args)
    {
        args.prepend("fluxo");
        args.insert(2, "--api");
        args.insert(3, servico.url());
        return roda(args);
    }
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
    // The id and login come from the users answer; the id_pes of the pessoas answer is not
    // printed.
    EXPECT_EQ(s.out, "id_usr=6000000000\nlogin_usr=pref.x\n");

    // The variable is read again on each run, so changing it here is enough to make the next
    // sign-in fail with the service's own message.
    qputenv("VARDEL_FLUXO_SENHA", "errada");
    s = fluxo({ "entrar", "--usuario", "maria" });
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.erros, QStringList { QString::fromUtf8("Usuário ou senha inválidos") });
    semSegredos(s);
}

TEST_F(ComandoFluxo, EnviarContinuaDepoisDeUmaFalhaEBaixar)
{
    // The file is closed when the lambda ends, before the upload opens it.
    auto cria = [&](const char *nome) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
        return dir.filePath(nome);
    };
    const QString a = cria("a.pdf"), ruim = cria("ruim.pdf"), b = cria("b.pdf");
    Saida s = fluxo({ "enviar", "--pasta", "12", a, ruim, b });
    EXPECT_EQ(s.codigo, 1);
    // Both good files show the same id because the fake gives one to each accepted upload. The
    // refused one in the middle does not stop b.pdf.
    EXPECT_EQ(s.out, "4294967301 " + a + "\n4294967301 " + b + "\n");
    EXPECT_EQ(s.erros, QStringList { QString::fromUtf8("Arquivo inválido") });
    const QList<RequisicaoGravada> r = servico.requisicoes();
    // Three files, three requests: the uploads go out with Basic credentials and no sign-in before
    // them.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].cabecalho("Authorization"), "Basic " + QByteArray("conta:senha-da-conta").toBase64());
    semSegredos(s);

    const QString saida = dir.filePath("baixado.pdf");
    s = fluxo({ "baixar", "--arquivo", "9", "--saida", saida });
    EXPECT_EQ(s.codigo, 0) << s.err << s.erros.join('\n');
    EXPECT_EQ(s.out, saida + "\n");
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "conteudo baixado");

    // The fake knows only file 9, so this one gets a 404, and a failed download must not leave a
    // file behind.
    s = fluxo({ "baixar", "--arquivo", "10", "--saida", dir.filePath("outro.pdf") });
    EXPECT_EQ(s.codigo, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("outro.pdf")));
}

TEST_F(ComandoFluxo, UsoIncorreto)
{
    // Missing option, folder id that is not a number, no file to send, no output path, unknown
    // subcommand and missing document. These are refused from the arguments alone, without a
    // request.
    for (const QStringList &args : { QStringList { "entrar" }, QStringList { "enviar", "--pasta", "x", "a" },
             QStringList { "enviar", "--pasta", "1" }, QStringList { "baixar", "--arquivo", "1" },
             QStringList { "sumir" }, QStringList { "documento" } }) {
        const Saida s = fluxo(args);
        EXPECT_EQ(s.codigo, 2) << args.join(' ').toStdString();
    }
    EXPECT_TRUE(servico.requisicoes().isEmpty());
    // Run directly because fluxo() needs at least a subcommand.
    EXPECT_EQ(roda({ "fluxo" }).codigo, 2);
}
