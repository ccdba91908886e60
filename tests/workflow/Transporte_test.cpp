// The workflow client's transport: settings, filter terms, the request object with its
// token renewal, errors, redirects and TLS.
#include "WendraTeste.h"

#include "environment/instalacao/IniFile.h"
#include "environment/tabelas/MemTable.h"
#include "workflow/TFilter.h"
#include "workflow/TWendraRequest.h"
#include "workflow/WendraError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

using namespace vardel;
using namespace vardel::teste;

// The settings are one object shared by the whole process, so the test ends by putting the
// defaults back. The checks are EXPECT ones, which carry on after a mismatch, so that last step is
// reached even when a comparison fails.
TEST(WendraConfig, EnderecosGanhamUmaBarraEVazioFicaVazio)
{
    TWendraConfig &c = TWendraConfig::GetInstance();
    c.setWendraApiUrl("https://api.exemplo");
    EXPECT_EQ(c.WendraApiUrl(), "https://api.exemplo/");
    c.setWendraApiUrl("https://api.exemplo/v1/");
    EXPECT_EQ(c.WendraApiUrl(), "https://api.exemplo/v1/");
    // An unset address has to stay recognisable as unset. If the slash were added here too, ""
    // would turn into "/".
    c.setWendraApiUrl("");
    EXPECT_EQ(c.WendraApiUrl(), "");
    c.setWendraUrl("https://web.exemplo");
    EXPECT_EQ(c.WendraUrl(), "https://web.exemplo/");
    c.restaurarPadroes();
}

// Loads the same file twice, first without and then with the environment variables, so any
// difference between the two results comes from the environment alone.
TEST(WendraConfig, ContaDeServicoDoLumetIniEVariaveisDeAmbienteVencem)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("Lumet.ini");
    {
        // The inner scope ends the writer's life before another IniFile opens the same path for
        // reading.
        IniFile ini(arquivo);
        ini.writeString("LUMET", "Arquivos_Usuario", "conta-ini");
        ini.writeString("LUMET", "Arquivos_Senha", "senha-ini");
        ini.writeString("LUMET", "Wendra_Api_Url", "https://api.exemplo");
        ini.writeString("LUMET", "Wendra_Permite_Http", "S");
    }
    TWendraConfig &c = TWendraConfig::GetInstance();
    // Variables already set in the shell that runs the tests would win over the file and spoil the
    // first half of the checks.
    qunsetenv("VARDEL_ARQUIVOS_USUARIO");
    qunsetenv("VARDEL_ARQUIVOS_SENHA");
    c.restaurarPadroes();
    c.carregar(IniFile(arquivo));
    EXPECT_EQ(c.FilesServiceUser(), "conta-ini");
    EXPECT_EQ(c.FilesServicePassword(), "senha-ini");
    EXPECT_EQ(c.WendraApiUrl(), "https://api.exemplo/");
    EXPECT_TRUE(c.PermiteHttp());
    // The file still says conta-ini and senha-ini; the second load must give conta-env and
    // senha-env instead.
    qputenv("VARDEL_ARQUIVOS_USUARIO", "conta-env");
    qputenv("VARDEL_ARQUIVOS_SENHA", "senha-env");
    c.carregar(IniFile(arquivo));
    EXPECT_EQ(c.FilesServiceUser(), "conta-env");
    EXPECT_EQ(c.FilesServicePassword(), "senha-env");
    // qputenv changes the whole process, so the variables are taken out again or later tests would
    // see this account.
    qunsetenv("VARDEL_ARQUIVOS_USUARIO");
    qunsetenv("VARDEL_ARQUIVOS_SENHA");
    c.restaurarPadroes();
    EXPECT_EQ(c.FilesServiceUser(), "") << "no built-in service account";
}

// A term is written as field, operator code and values, joined by commas, with the field name in
// lower case: Descr_Pas equal to Anexos gives "descr_pas,eq,Anexos". A term without values stops
// after the operator, as in "ano,nnull".
TEST(Filtro, TextoDosTermos)
{
    struct Caso {
        TFilter termo;
        const char *texto;
    };
    // A command is written with its field id in place of the name: "situacao" does not show up in
    // the text, and the id is 0 until one is set.
    TFilter comando = TFilter::NewCommand("situacao", TCondicaoFiltro::IGUAL, { "1" });
    // Copied before the id is set, so the table can also check that setting 42 on the copy leaves
    // the first term at "0,eq,1".
    TFilter comandoComId = comando;
    comandoComId.setFieldId(42);
    // The id 6000000000 does not fit in 32 bits, so that row fails if a value is narrowed on its
    // way into the text.
    const Caso casos[] = {
        { TFilter::New("Descr_Pas", TCondicaoFiltro::IGUAL, "Anexos"), "descr_pas,eq,Anexos" },
        { TFilter::New("ano", TCondicaoFiltro::INTERVALO, QStringList { "1", "10" }), "ano,gap,1,10" },
        { TFilter::New("ano", TCondicaoFiltro::NAO_NULO), "ano,nnull" },
        { TFilter::New("id", TCondicaoFiltro::MAIOR_IGUAL, qint64(6000000000)), "id,ge,6000000000" },
        { TFilter::New("x", TCondicaoFiltro::ANO_IGUAL, "2025"), "x,yeq,2025" },
        { TFilter::New("x", TCondicaoFiltro::SEQUENCIA_NAO, "a"), "x,nseq,a" },
        { comando, "0,eq,1" },
        { comandoComId, "42,eq,1" },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.termo.ToParams(), u(c.texto));
    // GetValues puts a space after each comma, while ToParams writes the same two values as
    // "1,10".
    EXPECT_EQ(
        TFilter::New("ano", TCondicaoFiltro::INTERVALO, QStringList { "1", "10" }).GetValues(), "1, 10");
}

// Terms for the same query parameter are joined with a semicolon, and names in the exclusion list
// are matched without regard to case. Of the four terms here "Oculto" is dropped by "OCULTO", two
// share "fields" and one goes under "order", which leaves two entries.
TEST(Filtro, AgrupaPorParametroEDeixaDeFora)
{
    // The last term uses the form of New that takes the parameter name first; the others do not
    // name one and land in "fields".
    const std::vector<TFilter> termos { TFilter::New("documento_pes", TCondicaoFiltro::IGUAL, "123"),
        TFilter::New("Oculto", TCondicaoFiltro::IGUAL, "S"),
        TFilter::New("tipo_usr", TCondicaoFiltro::IGUAL, qint64(0)),
        TFilter::New("order", "nome_pes", TCondicaoFiltro::IGUAL, "asc") };
    const QMap<QString, QString> p = FilterParams(termos, { "OCULTO" });
    EXPECT_EQ(p.size(), 2);
    EXPECT_EQ(p.value("fields"), "documento_pes,eq,123;tipo_usr,eq,0");
    EXPECT_EQ(p.value("order"), "nome_pes,eq,asc");
}

// The comma separates values and the semicolon separates terms, so a value holding either would be
// read as more than one. It is refused while the term is being built, before there is any request.
TEST(Filtro, ValorComVirgulaOuPontoEVirgulaERecusado)
{
    for (const char *v : { "a,b", "a;b", ";" }) {
        try {
            TFilter::New("descr_pas", TCondicaoFiltro::IGUAL, v);
            ADD_FAILURE() << v;
        } catch (const WendraError &e) {
            EXPECT_TRUE(e.message().contains("vírgula")) << e.message();
        }
    }
    // AddValue applies the same rule as New, and a refused value leaves the term as it was: the
    // "c" in "a,c" is the operator's code, not a value.
    TFilter t = TFilter::New("a", TCondicaoFiltro::CONTENHA);
    EXPECT_THROW(t.AddValue("x;y"), WendraError);
    EXPECT_EQ(t.ToParams(), "a,c");
}

// Adds no state or set-up of its own; the tests get a suite name and run with what TesteWendra
// prepares.
class Requisicao : public TesteWendra
{
};

// The Authorization header needs both New(true) and a token that is not blank. The raw path is
// compared so that a doubled slash at a joint would show.
TEST_F(Requisicao, TokenSoQuandoHaUmEEnderecoComUmaBarra)
{
    rotas.em("GET /api/x/y", RespostaFalsa::json(200, R"({"ok":true})"));
    TWendraConfig &c = TWendraConfig::GetInstance();
    // A token of spaces counts as none; otherwise the request would carry an Authorization header
    // with nothing in it.
    c.setAccessToken("   ");
    auto r = TWendraRequest::New(true);
    r->BaseURL(c.WendraApiUrl()).Resource("/api/x").ResourceSuffix("/y");
    EXPECT_TRUE(r->Get());
    EXPECT_FALSE(servico.ultima().temCabecalho("Authorization"));
    EXPECT_EQ(servico.ultima().caminhoBruto, "/api/x/y");

    c.setAccessToken("Bearer abc");
    // The extra slash makes the base end in two while the resource starts with none; the joint
    // must still come out as one.
    EXPECT_TRUE(TWendraRequest::New(true)->BaseURL(c.WendraApiUrl() + "/").Resource("api/x/y").Get());
    EXPECT_EQ(servico.ultima().cabecalho("Authorization"), "Bearer abc");
    EXPECT_EQ(servico.ultima().caminhoBruto, "/api/x/y");
    // The token is still set at this point, so the missing header is due to New(false) alone.
    EXPECT_TRUE(TWendraRequest::New(false)->BaseURL(c.WendraApiUrl()).Resource("api/x/y").Get());
    EXPECT_FALSE(servico.ultima().temCabecalho("Authorization"));
}

// An HTTP error status is an answer, not an exception: Get returns false and the object keeps the
// status, reason and body. JSONValue is undefined when the body is no JSON.
TEST_F(Requisicao, StatusDeErroEResposta)
{
    servico.enfileirar(RespostaFalsa::texto(500, "quebrou", "Falha Muito Particular"));
    auto r = TWendraRequest::New(false);
    r->BaseURL(servico.url())
        .Resource("api/q")
        .AddParam("fields", "documento_pes,eq,1;tipo_usr,eq,0")
        .AddParam("vazio", " ");
    EXPECT_FALSE(r->Get());
    EXPECT_EQ(r->StatusCode(), 500);
    EXPECT_EQ(r->ReasonPhrase(), "Falha Muito Particular");
    EXPECT_EQ(r->Content(), "quebrou");
    EXPECT_TRUE(r->JSONValue().isUndefined());
    // Compared fully decoded because the commas and semicolons may travel percent-encoded in the
    // query.
    EXPECT_EQ(servico.ultima().parametros.queryItemValue("fields", QUrl::FullyDecoded),
        "documento_pes,eq,1;tipo_usr,eq,0");
    // A parameter whose value is blank is left out of the query altogether, not sent as an empty
    // one.
    EXPECT_FALSE(servico.ultima().parametros.hasQueryItem("vazio"));

    // the same object again: parameters and body stay set
    servico.enfileirar(RespostaFalsa::json(201, R"([{"a":1}])"));
    r->AddBody(QJsonObject { { "nome", u("João") } });
    EXPECT_TRUE(r->Post());
    EXPECT_TRUE(r->JSONValue().isArray());
    // The body is compact JSON in UTF-8, so the accented name is compared as bytes.
    EXPECT_EQ(servico.ultima().corpo, u(R"({"nome":"João"})").toUtf8());
    EXPECT_EQ(servico.ultima().cabecalho("Content-Type"), "application/json");
    EXPECT_TRUE(servico.ultima().parametros.hasQueryItem("fields"));

    servico.enfileirar(RespostaFalsa::json(200, "{}"));
    EXPECT_TRUE(r->Patch());
    EXPECT_EQ(servico.ultima().metodo, "PATCH");
}

TEST_F(Requisicao, SoAJuncaoDaBaseComOCaminhoEhCorrigida)
{
    rotas.em("GET /api/a", RespostaFalsa::json(200, "{}"));
    auto r = TWendraRequest::New(false);
    // Base and resource bring four slashes to the joint and one remains, so the path asked for is
    // "/api//a", which has no route.
    r->BaseURL(servico.url() + "/").Resource("//api//a");
    // only the joint is mended; a "//" inside the resource is the caller's and the fake refuses it
    EXPECT_FALSE(r->Get());
    EXPECT_EQ(r->StatusCode(), 404);
    // Setting the resource again replaces the earlier one; were it appended, the route would not
    // match and Get would return false.
    r->Resource("/api/a");
    EXPECT_TRUE(r->Get());
}

// With no HTTP answer at all there is no status to return, so Get raises, and the kind tells a
// connection that was dropped from one that was refused.
TEST_F(Requisicao, ConexaoDerrubadaEServidorAusenteLevantam)
{
    // every attempt dropped (the HTTP layer tries a dropped request again by itself)
    rotas.em("GET /api/x", RespostaFalsa::conexaoDerrubada());
    auto r = TWendraRequest::New(false);
    r->BaseURL(servico.url()).Resource("api/x");
    try {
        r->Get();
        ADD_FAILURE();
    } catch (const WendraTransportError &e) {
        EXPECT_EQ(e.tipo(), WendraTransportError::Tipo::ConexaoEncerrada) << e.message();
    }
    quint16 porta;
    {
        // Borrows a port from a fake service that is destroyed at the end of this block, so
        // nothing should be listening there. A fixed number could belong to some running program.
        ServicoWendraFalso outro;
        porta = outro.porta();
    }
    auto s = TWendraRequest::New(false);
    s->BaseURL(QStringLiteral("http://127.0.0.1:%1/").arg(porta)).Resource("api/x");
    try {
        s->Get();
        ADD_FAILURE();
    } catch (const WendraTransportError &e) {
        EXPECT_EQ(e.tipo(), WendraTransportError::Tipo::ConexaoRecusada) << e.message();
    }
    EXPECT_THROW(TWendraRequest::New(false)->BaseURL("").Resource("api/x").Get(), WendraError);
}

// Each row queues its answers in the order they are used up: the first request, the renewal, then
// the repeated request. With 403, access "novo" and 200, that makes three requests and true; when
// the renewal fails there is no third one.
TEST_F(Requisicao, Renovacao403)
{
    TWendraConfig &c = TWendraConfig::GetInstance();
    struct Caso {
        const char *nome;
        QList<RespostaFalsa> respostas;
        bool resultado;
        // Three means the request was repeated after a renewal; two means the renewal gave no new
        // token and the first 403 stands.
        int pedidos;
        // The renewal answers with the bare token; it is stored with "Bearer " in front, so "novo"
        // ends as "Bearer novo".
        const char *tokenFinal;
    };
    const auto r403 = RespostaFalsa::json(403, R"({"error":"expirado"})");
    const auto ok = RespostaFalsa::json(200, R"({"data":[{"n":1}]})");
    const QList<Caso> casos {
        { "renova uma vez", { r403, RespostaFalsa::json(200, R"({"access":"novo"})"), ok }, true, 3,
            "Bearer novo" },
        { "403 sempre: uma renovação por execução",
            { r403, RespostaFalsa::json(200, R"({"access":"novo"})"), r403 }, false, 3, "Bearer novo" },
        { "renovação sem access", { r403, RespostaFalsa::json(200, R"({"refresh":"x"})") }, false, 2,
            "Bearer velho" },
        { "renovação recusada", { r403, RespostaFalsa::json(401, R"({"error":"x"})") }, false, 2,
            "Bearer velho" },
        { "renovação também com 403", { r403, r403 }, false, 2, "Bearer velho" },
    };
    // In the last row the renewal itself gets a 403. That must not start another renewal, or the
    // calls would go round for as long as the service refuses.
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        servico.limparRequisicoes();
        c.setAccessToken("Bearer velho");
        c.setRefreshToken("Bearer renova");
        for (const RespostaFalsa &x : k.respostas)
            servico.enfileirar(x);
        // Declared before the request, which is given its address, so the table is destroyed after
        // it.
        MemTable t;
        auto r = TWendraRequest::New(true);
        r->BaseURL(c.WendraApiUrl()).Resource("api/fluxo/inbox/unread").DataSetAdapter(&t);
        EXPECT_EQ(r->Get(), k.resultado);
        const QList<RequisicaoGravada> pedidos = servico.requisicoes();
        // A fatal check, because the lines below index into the list and would run past its end if
        // a request were missing.
        ASSERT_EQ(pedidos.size(), k.pedidos);
        EXPECT_EQ(pedidos[0].cabecalho("Authorization"), "Bearer velho");
        EXPECT_EQ(pedidos[1].caminho, "/api/auth/refresh");
        EXPECT_EQ(pedidos[1].cabecalho("Authorization"), "Bearer renova");
        if (k.pedidos == 3) {
            EXPECT_EQ(pedidos[2].cabecalho("Authorization"), "Bearer novo");
        }
        EXPECT_EQ(c.AccessToken(), u(k.tokenFinal));
        // Holds in every row, even the one whose renewal answer brings a "refresh" of its own but
        // no "access".
        EXPECT_EQ(c.RefreshToken(), "Bearer renova");
        // The table is loaded only by a successful final answer, with its one row. isOpen comes
        // first so that the count is not asked of a table that was never opened.
        EXPECT_EQ(t.isOpen() && t.recordCount() == 1, k.resultado);
    }
    // no refresh token: no renewal request at all
    servico.limparRequisicoes();
    c.setRefreshToken("");
    servico.enfileirar(r403);
    EXPECT_FALSE(TWendraRequest::New(true)->BaseURL(c.WendraApiUrl()).Resource("api/x").Get());
    EXPECT_EQ(servico.requisicoes().size(), 1);
}

// The adapter takes its rows from the "data" array when the body is an object, or from the body
// itself when that is an array. Each execution replaces the rows: two after the first answer, one
// after the second.
TEST_F(Requisicao, AdaptadorCarregaDataOuCorpo)
{
    MemTable t;
    auto r = TWendraRequest::New(false);
    r->BaseURL(servico.url()).Resource("api/p").DataSetAdapter(&t);
    servico.enfileirar(RespostaFalsa::json(
        200, R"({"data":[{"id_pes":5000000000,"nome_pes":"A"},{"id_pes":2,"nome_pes":"B"}]})"));
    EXPECT_TRUE(r->Get());
    ASSERT_EQ(t.recordCount(), 2);
    // 5000000000 is past 32 bits, so a narrowed id would show. The column is asked for in capitals
    // though the JSON has it in lower case.
    EXPECT_EQ(t.value("ID_PES").toInt(), 5000000000LL);
    servico.enfileirar(RespostaFalsa::json(200, R"([{"id_pes":7,"nome_pes":"C"}])"));
    EXPECT_TRUE(r->Get());
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.value("nome_pes").toString(), "C");
}

// The credentials go with the first request instead of waiting for a 401, which is why exactly one
// request is expected.
TEST_F(Requisicao, BasicComOPrimeiroPedidoESegredoNaoVaiPorHttpAberto)
{
    rotas.em("GET /api/files/cadastros", RespostaFalsa::json(200, "[]"));
    auto r = TWendraRequest::New(false);
    r->BaseURL(servico.url())
        .Resource("api/files/cadastros")
        .BasicAuthentication("servico", "senha-do-servico");
    EXPECT_TRUE(r->Get());
    ASSERT_EQ(servico.requisicoes().size(), 1);
    EXPECT_EQ(servico.ultima().cabecalho("Authorization"),
        "Basic " + QByteArray("servico:senha-do-servico").toBase64());

    // a host that is not loopback over http: refused before anything is sent
    auto longe = TWendraRequest::New(false);
    // Names under .invalid are reserved and never resolve, so the kind checked below separates a
    // refusal by the client from a mere failure to find the host.
    longe->BaseURL("http://wendra.exemplo.invalid/")
        .Resource("api/files/cadastros")
        .BasicAuthentication("u", "senha-do-servico");
    try {
        longe->Get();
        ADD_FAILURE();
    } catch (const WendraTransportError &e) {
        EXPECT_EQ(e.tipo(), WendraTransportError::Tipo::Inseguro);
        EXPECT_TRUE(e.message().contains("https://")) << e.message();
        // The message may reach a screen or a log, so it must not carry the password.
        EXPECT_FALSE(e.message().contains("senha-do-servico"));
    }
    // LevaSegredo marks a request as secret when it has no credentials in a header; it then meets
    // the same refusal over plain http.
    auto cert = TWendraRequest::New(false);
    cert->BaseURL("http://10.1.2.3/").Resource("api/x").LevaSegredo();
    EXPECT_THROW(cert->Post(), WendraTransportError);
}

// The path is /api/a, then /api/b on the same service, then /api/c on the other one. The token
// follows the first redirect and is dropped at the second, where the origin changes.
TEST_F(Requisicao, RedirecionamentoParaOutraOrigemPerdeAutorizacao)
{
    // A second service listens on a port of its own, and a different port is enough to make a
    // different origin.
    ServicoWendraFalso outro;
    outro.enfileirar(RespostaFalsa::json(200, "{}"));
    servico.enfileirar(RespostaFalsa::redirecionar("/api/b"));
    servico.enfileirar(RespostaFalsa::redirecionar(outro.urlLocalhost().toUtf8() + "api/c"));
    TWendraConfig::GetInstance().setAccessToken("Bearer segredo");
    auto r = TWendraRequest::New(true);
    r->BaseURL(servico.url()).Resource("api/a");
    EXPECT_TRUE(r->Get());
    const QList<RequisicaoGravada> aqui = servico.requisicoes();
    ASSERT_EQ(aqui.size(), 2);
    EXPECT_EQ(aqui[1].caminho, "/api/b");
    EXPECT_EQ(aqui[1].cabecalho("Authorization"), "Bearer segredo") << "same origin keeps it";
    ASSERT_EQ(outro.requisicoes().size(), 1);
    EXPECT_EQ(outro.ultima().caminho, "/api/c");
    EXPECT_FALSE(outro.ultima().temCabecalho("Authorization"));
}

namespace
{

// A certificate authority and a server certificate for localhost signed by it, made with
// openssl in dir; false when openssl is missing.
bool criaCertificados(const QString &dir)
{
    // True only when openssl started, ended within a minute, did not crash and returned zero.
    // waitForFinished gives false when the program could not be started, which covers a machine
    // without it.
    auto roda = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.start("openssl", args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    // The server certificate gets its host names from this file: TLS clients match the address
    // against subjectAltName, so a certificate without "localhost" there would be refused for its
    // name, not its authority.
    QFile ext(dir + "/ext.cnf");
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    // Closed before openssl runs, since the text may still be in the buffer until then.
    ext.close();
    // The order matters: the third command signs srv.csr from the second with ca.key and ca.pem
    // from the first. The && stops at the first one that fails.
    return roda({ "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
               "/CN=Autoridade de Teste", "-keyout", "ca.key", "-out", "ca.pem" })
        && roda({ "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout", "srv.key",
            "-out", "srv.csr" })
        && roda({ "x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-days", "1", "-extfile", "ext.cnf", "-out", "srv.pem" });
}

// Gives an empty array when the file cannot be opened.
QByteArray le(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// One server is tried three times: with its authority unknown, with that authority's file in the
// settings, and with a settings file that does not exist. Only the second try may succeed.
TEST_F(Requisicao, TlsComAutoridadePropriaSoComOArquivoDaConfiguracao)
{
    QTemporaryDir dir;
    if (!criaCertificados(dir.path()))
        GTEST_SKIP() << "openssl indisponível";
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(le(dir.filePath("srv.pem"))));
    tls.setPrivateKey(QSslKey(le(dir.filePath("srv.key")), QSsl::Rsa));
    // This configuration goes to the server alone, where it means that no certificate is asked of
    // the client. The client's own checking is untouched.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    ServicoWendraFalso seguro(tls);
    seguro.tratar([](const RequisicaoGravada &) { return RespostaFalsa::json(200, R"({"ok":1})"); });

    // the server drops the refused handshake; the warning it may print is not ours
    auto r = TWendraRequest::New(false);
    r->BaseURL(seguro.urlLocalhost()).Resource("api/x");
    try {
        r->Get();
        ADD_FAILURE() << "certificado de autoridade desconhecida aceito";
    } catch (const WendraTransportError &e) {
        EXPECT_EQ(e.tipo(), WendraTransportError::Tipo::Tls) << e.message();
    }
    // The handshake fails before any HTTP is sent, so the server has no request on record.
    EXPECT_TRUE(seguro.requisicoes().isEmpty());

    TWendraConfig::GetInstance().setCaExtra(dir.filePath("ca.pem"));
    auto r2 = TWendraRequest::New(false);
    r2->BaseURL(seguro.urlLocalhost()).Resource("api/x");
    EXPECT_TRUE(r2->Get());
    EXPECT_EQ(seguro.requisicoes().size(), 1);

    // A configured file that cannot be read ends the call; it is not quietly ignored.
    TWendraConfig::GetInstance().setCaExtra(dir.filePath("nao-existe.pem"));
    EXPECT_THROW(TWendraRequest::New(false)->BaseURL(seguro.urlLocalhost()).Resource("api/x").Get(),
        WendraTransportError);
    // The search is case-sensitive, hence both spellings of SSL.
    avisosQt.esquece(
        [](const QString &a) { return a.contains("QSslSocket") || a.contains("SSL") || a.contains("ssl"); });
}

namespace
{

// The failure of an execution: its kind and message, or nothing when it did not raise.
struct Falha {
    // Look at this first: tipo starts as Outro, so that value alone does not tell a failure from a
    // run that raised nothing.
    bool houve = false;
    WendraTransportError::Tipo tipo = WendraTransportError::Tipo::Outro;
    QString mensagem;
};

// Catches transport errors only; an exception of another type passes through and fails the test.
template <class F> Falha falhaDe(F &&f)
{
    Falha r;
    try {
        f();
    } catch (const WendraTransportError &e) {
        r = { true, e.tipo(), e.message() };
    }
    return r;
}

} // namespace

// A body counts only if it arrives and unpacks whole. A stream that stops early is
// ConexaoEncerrada, even when the connection closes in good order; one that is corrupt or in an
// encoding the client does not read is RespostaInvalida.
TEST_F(Requisicao, RespostasCompactadasSoInteiras)
{
    const QByteArray json = R"({"count":3,"texto":")" + QByteArray(20000, 'x') + R"("})";
    const QByteArray gz = gzipar(json);
    QByteArray estragado = gz;
    // Inverts eight bytes in the middle and keeps the length, so the body is complete in size and
    // only its content is wrong.
    for (qsizetype i = gz.size() / 2; i < gz.size() / 2 + 8; ++i)
        estragado[i] = char(~estragado[i]);
    auto cortada = [&](const QByteArray &corpo, qint64 apos) {
        RespostaFalsa r = RespostaFalsa::gzip(200, corpo);
        r.cortarApos = apos;
        return r;
    };
    // A cut of -1 means none, which lets the same helper build both the whole and the broken
    // chunked answers.
    auto emPedacos = [&](RespostaFalsa r, qint64 cortar) {
        r.emPedacos = true;
        r.cortarApos = cortar;
        return r;
    };
    // "br" is not among the encodings the client offers in Accept-Encoding, so a service that uses
    // it anyway gets an error instead of having its bytes taken for JSON.
    RespostaFalsa brotli = RespostaFalsa::json(200, json);
    brotli.cabecalhos.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("br")));
    // qCompress puts a four-byte length before the zlib stream; dropping it leaves the zlib format
    // that HTTP calls "deflate".
    RespostaFalsa deflate = RespostaFalsa::json(200, qCompress(json).mid(4));
    deflate.cabecalhos.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    using T = WendraTransportError::Tipo;
    // A gzip stream may consist of several members, so a reader that stopped after the first would
    // return just 100 bytes in the second row. The trailer is the last eight bytes, checksum and
    // length, without which the end of the data cannot be confirmed.
    struct Caso {
        const char *nome;
        RespostaFalsa resposta;
        bool inteira;
        // Read only when inteira is false; the whole answers carry Outro as a filler.
        T tipo;
    } casos[] = {
        { "gzip inteiro", RespostaFalsa::gzip(200, gz), true, T::Outro },
        { "gzip em dois membros", RespostaFalsa::gzip(200, gzipar(json.left(100)) + gzipar(json.mid(100))),
            true, T::Outro },
        { "deflate inteiro", deflate, true, T::Outro },
        { "em pedaços inteiro", emPedacos(RespostaFalsa::json(200, json), -1), true, T::Outro },
        { "gzip em pedaços inteiro", emPedacos(RespostaFalsa::gzip(200, gz), -1), true, T::Outro },
        // the connection closes in good order after a stream without its trailer
        { "gzip sem o trailer", RespostaFalsa::gzip(200, gz.left(gz.size() - 8)), false,
            T::ConexaoEncerrada },
        { "gzip cortado pela conexão", cortada(gz, gz.size() / 2), false, T::ConexaoEncerrada },
        { "gzip corrompido", RespostaFalsa::gzip(200, estragado), false, T::RespostaInvalida },
        { "gzip em pedaços cortado", emPedacos(RespostaFalsa::gzip(200, gz), gz.size() / 2), false,
            T::ConexaoEncerrada },
        { "codificação que não lê", brotli, false, T::RespostaInvalida },
    };
    // Each case asks for a path of its own and is answered by that path: after a drop the
    // network layer may try once more by itself, and that retry must get its own case's
    // answer, not the next one's.
    const RespostaFalsa erroCompactado = RespostaFalsa::gzip(500, gzipar(R"({"error":"quebrou"})"));
    servico.tratar([&casos, &erroCompactado](const RequisicaoGravada &req) {
        // Cases are numbered from one because toInt gives 0 when the query has no "caso", and 0
        // must fall through to the compressed error below.
        const int n = req.parametros.queryItemValue(QStringLiteral("caso")).toInt();
        if (n >= 1 && n <= int(std::size(casos)))
            return casos[n - 1].resposta;
        return req.caminho == QStringLiteral("/api/x")
            ? erroCompactado
            : RespostaFalsa::texto(404, "sem resposta", "Not Found");
    });
    int numero = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        servico.limparRequisicoes();
        auto r = TWendraRequest::New(false);
        r->BaseURL(servico.url()).Resource(QStringLiteral("api/fluxo/inbox/unread?caso=%1").arg(numero));
        bool ok = false;
        const Falha f = falhaDe([&] { ok = r->Get(); });
        QList<RequisicaoGravada> doCaso;
        // Keeps this case's requests only, since a late retry from an earlier case may be recorded
        // after the list was cleared. For the same reason the check below asks for at least one,
        // not exactly one.
        for (const RequisicaoGravada &q : servico.requisicoes()) {
            if (q.parametros.queryItemValue(QStringLiteral("caso")).toInt() == numero)
                doCaso.append(q);
        }
        ASSERT_GE(doCaso.size(), 1);
        EXPECT_EQ(doCaso.first().cabecalho("Accept-Encoding"), "gzip, deflate");
        if (c.inteira) {
            EXPECT_FALSE(f.houve) << f.mensagem;
            EXPECT_TRUE(ok);
            // Compared inside EXPECT_TRUE so that a mismatch prints the size and not twenty
            // thousand characters.
            EXPECT_TRUE(r->RawBytes() == json) << r->RawBytes().size();
            EXPECT_EQ(r->JSONValue().toObject().value("count").toInt(), 3);
        } else {
            EXPECT_TRUE(f.houve) << "a body cut short or corrupt is no answer";
            EXPECT_EQ(f.tipo, c.tipo) << f.mensagem;
            EXPECT_TRUE(f.mensagem.contains(servico.url().mid(7).chopped(1))) << f.mensagem;
        }
    }
    // an error status with a compressed body is still an answer, its body readable
    auto r = TWendraRequest::New(false);
    r->BaseURL(servico.url()).Resource("api/x");
    EXPECT_FALSE(r->Get());
    EXPECT_EQ(r->Content(), R"({"error":"quebrou"})");
    servico.tratar({}); // it reads this test's cases
}

// The size limit applies to the body as unpacked and to error answers as well as good ones. The
// time limit is separate and covers the whole call.
TEST_F(Requisicao, RespostaAlemDoLimiteEPrazoTotal)
{
    const QString excedeu = u("A resposta do serviço excedeu o limite de 16 MiB.");
    RespostaFalsa enorme;
    enorme.status = 500;
    enorme.corpoGerado = 100 * 1024 * 1024;
    RespostaFalsa jsonGrande = RespostaFalsa::json(200, {});
    // One byte past the limit, the smallest answer that must be refused; the same object is used
    // again below with exactly the limit.
    jsonGrande.corpoGerado = ClienteHttpWendra::kLimiteResposta + 1;
    // a few hundred kilobytes that unpack past the limit
    const RespostaFalsa bomba
        = RespostaFalsa::gzip(200, gzipar(QByteArray(ClienteHttpWendra::kLimiteResposta + 10, ' ')));
    for (const RespostaFalsa &x : { enorme, jsonGrande, bomba }) {
        servico.enfileirar(x);
        auto r = TWendraRequest::New(false);
        r->BaseURL(servico.url()).Resource("api/x");
        const Falha f = falhaDe([&] { r->Get(); });
        EXPECT_TRUE(f.houve);
        EXPECT_EQ(f.tipo, WendraTransportError::Tipo::RespostaInvalida);
        EXPECT_EQ(f.mensagem, excedeu);
        EXPECT_TRUE(r->RawBytes().isEmpty()) << "nothing of it is held";
    }
    // exactly the limit is still an answer
    jsonGrande.corpoGerado = ClienteHttpWendra::kLimiteResposta;
    servico.enfileirar(jsonGrande);
    auto r = TWendraRequest::New(false);
    r->BaseURL(servico.url()).Resource("api/x");
    EXPECT_TRUE(r->Get());
    EXPECT_EQ(r->RawBytes().size(), ClienteHttpWendra::kLimiteResposta);

    // a service that keeps sending a byte now and then never lets the time without progress
    // run out; the overall limit, counted from the start, ends the call
    RespostaFalsa gotas = RespostaFalsa::json(200, QByteArray(400, ' ') + "{}");
    gotas.gotaMs = 20;
    servico.enfileirar(gotas);
    auto lenta = TWendraRequest::New(false);
    lenta->BaseURL(servico.url()).Resource("api/x").Timeout(400);
    const Falha f = falhaDe([&] { lenta->Get(); });
    EXPECT_TRUE(f.houve) << "an answer of 8 s came whole within a limit of 0.4 s";
    EXPECT_EQ(f.tipo, WendraTransportError::Tipo::TempoEsgotado) << f.mensagem;
}

TEST_F(Requisicao, MensagemCitaSoUmTrechoDoCorpo)
{
    const QString longo = QString(100000, QLatin1Char('e'));
    // Room for 300 characters and the ellipsis that marks the cut.
    EXPECT_LE(ClienteHttpWendra::trecho(longo).size(), 301);
    EXPECT_TRUE(ClienteHttpWendra::trecho(longo).endsWith(QChar(0x2026)));
    // The escape character becomes "?" so that quoting a body cannot send control sequences to a
    // terminal, while the line break stays.
    EXPECT_EQ(ClienteHttpWendra::trecho(QByteArray("curto\x1b[2J\r\nfim")), u("curto?[2J\r\nfim"));
}

// A line break inside a value would end the header and start a new one of the value's choosing, so
// the request is refused before it leaves, whether the value comes from AddHeader or from the
// token.
TEST_F(Requisicao, CabecalhoComQuebraDeLinhaNaoSai)
{
    TWendraConfig &c = TWendraConfig::GetInstance();
    rotas.em("GET /api/x", RespostaFalsa::json(200, "{}"));
    auto sistema = TWendraRequest::New(false);
    sistema->BaseURL(servico.url()).Resource("api/x").AddHeader("x-system", "LUMET\r\nX-Injetado: 1");
    try {
        sistema->Get();
        ADD_FAILURE();
    } catch (const WendraError &e) {
        EXPECT_TRUE(e.message().contains("x-system")) << e.message();
        EXPECT_FALSE(e.message().contains("Injetado")) << "the value is not repeated";
    }
    // A line feed alone is enough to be refused, with no carriage return before it; the next token
    // shows the same for another control character.
    c.setAccessToken("Bearer abc\nX-Injetado: 1");
    EXPECT_THROW(TWendraRequest::New(true)->BaseURL(servico.url()).Resource("api/x").Get(), WendraError);
    c.setAccessToken("Bearer abc\x01");
    EXPECT_THROW(TWendraRequest::New(true)->BaseURL(servico.url()).Resource("api/x").Get(), WendraError);
    // The route exists and would have answered 200, so an empty list shows that the client itself
    // stopped these calls.
    EXPECT_TRUE(servico.requisicoes().isEmpty());

    // a tab is allowed inside a value
    c.setAccessToken("Bearer abc");
    auto tab = TWendraRequest::New(true);
    tab->BaseURL(servico.url()).Resource("api/x").AddHeader("x-system", "LU\tMET");
    EXPECT_TRUE(tab->Get());
}

TEST_F(Requisicao, ArquivoComQuebraDeLinhaNoNomeNaoCriaCabecalho)
{
    rotas.em("POST /api/files/arquivos", RespostaFalsa::json(201, R"({"cod_arq":1})"));
    // Declared before the request, which reads from it by pointer, and opened for reading first.
    QBuffer dados;
    dados.setData("conteudo");
    ASSERT_TRUE(dados.open(QIODevice::ReadOnly));
    auto r = TWendraRequest::New(false);
    r->BaseURL(servico.url())
        .Resource("api/files/arquivos")
        .AddFile(u("nota\r\nX-Injetado: 1\".pdf"), &dados);
    EXPECT_TRUE(r->Post());
    const QList<ParteMultipart> partes = partesMultipart(servico.ultima());
    ASSERT_EQ(partes.size(), 1);
    // Carriage return, line feed and double quote become %0D, %0A and %22, which keeps the name
    // inside its quotes on a single line. The colon and the space can stay.
    EXPECT_EQ(partes[0].nomeArquivo, "nota%0D%0AX-Injetado: 1%22.pdf");
    EXPECT_EQ(partes[0].corpo, "conteudo");
    for (const auto &h : partes[0].cabecalhos)
        EXPECT_NE(h.first.toLower(), "x-injetado");
    // Accents and spaces are not escaped; the name goes out as UTF-8.
    EXPECT_EQ(
        ClienteHttpWendra::nomeArquivoMultipart(u("relatório final.pdf")), u("relatório final.pdf").toUtf8());
}

// Here the token from the settings makes the request secret by itself, without LevaSegredo.
// Without a token, or with setPermiteHttp, the same address is let through.
TEST_F(Requisicao, TokensNaoVaoPorHttpAbertoAOutroServidor)
{
    TWendraConfig &c = TWendraConfig::GetInstance();
    c.setAccessToken("Bearer segredo");
    c.setRefreshToken("Bearer renova");
    auto comToken = TWendraRequest::New(true);
    comToken->BaseURL("http://10.1.2.3/").Resource("api/fluxo/inbox/unread");
    const Falha f = falhaDe([&] { comToken->Get(); });
    EXPECT_TRUE(f.houve);
    EXPECT_EQ(f.tipo, WendraTransportError::Tipo::Inseguro) << f.mensagem;
    EXPECT_FALSE(f.mensagem.contains("segredo"));

    // The renewal is a static call that takes its address from the settings, so the plain http
    // address is put there.
    c.setWendraApiUrl("http://10.1.2.3/");
    const Falha renovacao = falhaDe([] { TWendraRequest::RefreshAccessToken(); });
    EXPECT_TRUE(renovacao.houve);
    EXPECT_EQ(renovacao.tipo, WendraTransportError::Tipo::Inseguro) << renovacao.mensagem;

    // without a token the same address is no secret's concern
    c.setAccessToken("");
    auto semToken = TWendraRequest::New(true);
    // This call really tries the network, so the short timeout bounds the wait. What comes of it
    // depends on the machine, and the check only rules out Inseguro; a call that raised nothing
    // gives Outro and passes too.
    semToken->BaseURL("http://10.1.2.3/").Resource("api/x").Timeout(200);
    EXPECT_NE(falhaDe([&] { semToken->Get(); }).tipo, WendraTransportError::Tipo::Inseguro);
    // and the setting lets a token go in a trusted network
    c.setAccessToken("Bearer segredo");
    c.setPermiteHttp(true);
    auto permitido = TWendraRequest::New(true);
    permitido->BaseURL("http://10.1.2.3/").Resource("api/x").Timeout(200);
    EXPECT_NE(falhaDe([&] { permitido->Get(); }).tipo, WendraTransportError::Tipo::Inseguro);
}
