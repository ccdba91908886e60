// The workflow service's operations: sign-in, persons, authorisation, processes, inbox and
// the web links.
#include "WendraTeste.h"

#include "workflow/TWendra.h"
#include "workflow/WendraError.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Fixture of the tests below. They script replies by route in rotas or by queue in servico, call
// the client, then read back the requests that servico recorded. Since config is a reference to
// the one instance returned by GetInstance(), tokens and addresses set through it are seen by the
// client on its next call, with no need to build a new one.
class Operacoes : public TesteWendra
{
protected:
    WendraCliente wendra = TWendra::New();
    TWendraConfig &config = TWendraConfig::GetInstance();

    // Runs the call and returns the text of the WendraError it throws. "(nada)" stands for a call
    // that threw nothing, which keeps it distinct from an error with an empty message. Exceptions
    // of unrelated types are not caught and fail the test.
    template <class F> QString mensagem(F &&f)
    {
        try {
            f();
        } catch (const WendraError &e) {
            return e.message();
        }
        return "(nada)";
    }
};

QByteArray semPreenchimento(const QByteArray &json)
{
    // The segments of a JWT are base64url without the trailing "=", so a token put together from
    // this result has the form a real one would have.
    QByteArray b = json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return b;
}

} // namespace

TEST_F(Operacoes, LoginGeraAChaveEGuardaOsTokens)
{
    // Both steps use the same path and are told apart by method alone: the POST yields a key, the
    // GET trades it for the tokens.
    rotas.em("POST /api/auth/login", RespostaFalsa::json(200, R"({"bearer":"Chave K1"})"));
    rotas.em("GET /api/auth/login", RespostaFalsa::json(200, R"({"access":"A1","refresh":"R1"})"));
    const TWendraToken t = wendra->Login("maria", "segredo-da-maria", "LUMET");
    EXPECT_EQ(t.Access(), "A1");
    // The returned token holds the bare "A1", while the configuration keeps it with the "Bearer "
    // prefix, ready to be sent as a header.
    EXPECT_EQ(config.AccessToken(), "Bearer A1");
    EXPECT_EQ(config.RefreshToken(), "Bearer R1");
    const QList<RequisicaoGravada> p = servico.requisicoes();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].metodo, "POST");
    EXPECT_EQ(p[0].corpo, R"({"username":"maria","password":"segredo-da-maria"})");
    EXPECT_EQ(p[1].metodo, "GET");
    // The key travels exactly as the service gave it: "Chave K1" gets no "Bearer " in front,
    // unlike the stored tokens.
    EXPECT_EQ(p[1].cabecalho("Authorization"), "Chave K1");
    EXPECT_EQ(p[1].cabecalho("x-system"), "LUMET");
}

TEST_F(Operacoes, LoginFalhaComTextoDoServicoOuOTextoPadrao)
{
    struct Caso {
        RespostaFalsa chave, login;
        const char *mensagem;
    };
    const auto chaveOk = RespostaFalsa::json(200, R"({"bearer":"K"})");
    // The first three rows break the key step and the last three the token step. Text in "error"
    // is passed on to the user; a null error, or a body that is not JSON, gives the default
    // message of that step. Status 200 is not enough: a reply without "bearer", or with "access"
    // but no "refresh", also counts as a failed sign-in.
    const Caso casos[] = {
        { RespostaFalsa::json(401, R"({"error":"Usuário ou senha inválidos"})"), chaveOk,
            "Usuário ou senha inválidos" },
        { RespostaFalsa::json(500, R"({"error":null})"), chaveOk,
            "Erro ao gerar a chave com usuário e senha." },
        { RespostaFalsa::json(200, R"({})"), chaveOk, "Erro ao gerar a chave com usuário e senha." },
        { chaveOk, RespostaFalsa::json(403, R"({"error":"Sem acesso ao sistema"})"),
            "Sem acesso ao sistema" },
        { chaveOk, RespostaFalsa::texto(500, "oops"),
            "Não foi possível fazer o login pelo componente do Wendra!" },
        { chaveOk, RespostaFalsa::json(200, R"({"access":"A"})"),
            "Não foi possível fazer o login pelo componente do Wendra!" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Cleared in every round, so that the check for an empty token below judges this sign-in
        // and not an earlier one.
        config.setAccessToken("");
        config.setRefreshToken("");
        // Registering a route again replaces its reply; each round relies on that.
        rotas.em("POST /api/auth/login", c.chave);
        rotas.em("GET /api/auth/login", c.login);
        const QString m = mensagem([&] { wendra->Login("maria", "segredo-da-maria", "LUMET"); });
        EXPECT_EQ(m, u(c.mensagem));
        // The password must not leak into a message that may be shown or logged.
        EXPECT_FALSE(m.contains("segredo"));
        EXPECT_EQ(config.AccessToken(), "") << "nothing stored after a failed sign-in";
    }
}

TEST_F(Operacoes, ConsultarDocumentoNaMesmaSessaoAnonima)
{
    RespostaFalsa anon = RespostaFalsa::json(200, "{}");
    // The anonymous session lives in this cookie. Later requests must return only "sessao=s123",
    // without the Path attribute.
    anon.cabecalhos.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("sessao=s123; Path=/")));
    rotas.em("GET /api/auth/anonymous", anon);
    // The ids are larger than 32 bits on purpose: 8589934593 is 2^33 + 1 and 4294967299 is 2^32 +
    // 3, so a cut to 32 bits would turn them into 1 and 3.
    rotas.em("GET /api/fluxo/pessoas",
        RespostaFalsa::json(200,
            R"({"data":[{"id_pes":8589934593,"tipo_pes":2,"documento_pes":"123","nome_pes":"Prefeitura"}]})"));
    rotas.em("GET /api/auth/users",
        RespostaFalsa::json(200, R"({"data":[{"id_usr":4294967299,"login_usr":"pref"}]})"));
    const TWendraPessoa p = wendra->ConsultarDocumento("123");
    EXPECT_EQ(p.Id, 8589934593LL);
    EXPECT_EQ(p.Nome, "Prefeitura");
    EXPECT_EQ(p.IdUsuario, 4294967299LL);
    EXPECT_EQ(p.Login, "pref");
    const QList<RequisicaoGravada> r = servico.requisicoes();
    ASSERT_EQ(r.size(), 3);
    // A filter is written as field,operator,value, and several are joined with ";". The person id
    // from this second reply becomes the value in the filter of the third request.
    EXPECT_EQ(r[1].consulta, "fields=documento_pes,eq,123");
    EXPECT_EQ(r[2].consulta, "fields=id_pes_usr,eq,8589934593;tipo_usr,eq,0");
    EXPECT_EQ(r[1].cabecalho("Cookie"), "sessao=s123");
    EXPECT_EQ(r[2].cabecalho("Cookie"), "sessao=s123");
    EXPECT_FALSE(r[0].temCabecalho("Authorization"));
}

TEST_F(Operacoes, ConsultarDocumentoMensagens)
{
    struct Caso {
        RespostaFalsa anon, pessoas, usuarios;
        const char *mensagem;
    };
    // An object without "data" and an empty "data" list are different failures: the first gives
    // "Erro ao extrair", the second "Nenhuma" or "Nenhum".
    const auto ok = RespostaFalsa::json(200, "{}");
    const auto pessoa = RespostaFalsa::json(200, R"({"data":[{"id_pes":1}]})");
    const auto vazio = RespostaFalsa::json(200, R"({"data":[]})");
    // Rows follow the order of the three requests, each failing one step later than the steps that
    // succeed before it. The service's own error text wins when there is one; otherwise the
    // message names the step, the operation and the document, here 99.
    const Caso casos[] = {
        { RespostaFalsa::texto(500, "x"), ok, ok, "Erro ao fazer login anonymous [ConsultarDocumento] 99" },
        { RespostaFalsa::json(401, R"({"error":"Anônimo desativado"})"), ok, ok, "Anônimo desativado" },
        { ok, RespostaFalsa::json(500, "{}"), ok,
            "Erro ao localizar pessoa pelo documento [ConsultarDocumento] 99" },
        { ok, ok, ok, "Erro ao extrair pessoas [ConsultarDocumento] 99" },
        { ok, vazio, ok, "Nenhuma pessoa localizada com o documento informado [ConsultarDocumento] 99" },
        { ok, pessoa, RespostaFalsa::json(400, R"({"error":"Filtro inválido"})"), "Filtro inválido" },
        { ok, pessoa, RespostaFalsa::json(500, "[]"),
            "Erro ao localizar usuário pela pessoa [ConsultarDocumento] 99" },
        { ok, pessoa, ok, "Erro ao extrair usuários [ConsultarDocumento] 99" },
        { ok, pessoa, vazio,
            "Nenhum usuário interno localizado para a pessoa informada [ConsultarDocumento] 99" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        rotas.em("GET /api/auth/anonymous", c.anon)
            .em("GET /api/fluxo/pessoas", c.pessoas)
            .em("GET /api/auth/users", c.usuarios);
        EXPECT_EQ(mensagem([&] { wendra->ConsultarDocumento("99"); }), u(c.mensagem));
    }
    EXPECT_THROW(wendra->ConsultarDocumento("1,2"), WendraError) << "a value that would split the filter";
}

TEST_F(Operacoes, CnpjNaoLidosFluxosESenha)
{
    config.setAccessToken("Bearer T");
    // One set of routes serves the whole test. The count 5000000000 does not fit in 32 bits, and
    // the id 4294967296 is 2^32, which a cut to 32 bits would turn into 0. That id also arrives as
    // text, so both forms of number must be read.
    rotas.em("GET /api/auth/anonymous", RespostaFalsa::json(200, "{}"))
        .em("GET /api/fluxo/empresas",
            RespostaFalsa::json(200, R"({"data":[{"documento_pes":"12345678000199"}]})"))
        .em("GET /api/fluxo/inbox/unread", RespostaFalsa::json(200, R"({"count":5000000000})"))
        .em("GET /api/fluxo/fluxos/7", RespostaFalsa::json(200, R"({"id_fxo":7,"titulo":"X"})"))
        .em("GET /api/fluxo/me/fluxos", RespostaFalsa::json(200, R"({"data":[],"total":0})"))
        .em("POST /api/fluxo/fluxos", RespostaFalsa::json(201, R"({"id_fxo":"4294967296"})"))
        .em("POST /api/fluxo/inbox/fluxos/9/tramites", RespostaFalsa::json(201, "{}"))
        .em("GET /api/auth/login/keys/new", RespostaFalsa::json(200, R"({"bearer":"K9"})"))
        .em("GET /api/fluxo/inbox/0/fluxos/7/permissoes",
            RespostaFalsa::json(200, R"({"permite_encaminhar":true})"));
    EXPECT_EQ(wendra->GetCNPJPrefeitura(), "12345678000199");
    EXPECT_EQ(wendra->GetQtdNaoLidos(), 5000000000LL);
    EXPECT_EQ(servico.ultima().cabecalho("Authorization"), "Bearer T");
    EXPECT_EQ(wendra->GetFluxo(7)->value("titulo").toString(), "X");
    // No route exists for 8, so a failed lookup has to come back as an empty optional and not as
    // an exception.
    EXPECT_FALSE(wendra->GetFluxo(8).has_value());
    // The vector is passed by pointer, so it must outlive the call. IGUAL is sent as "eq" and
    // DIFERENTE as "ne".
    const std::vector<TFilter> filtros { TFilter::New("ano", TCondicaoFiltro::IGUAL, "2025"),
        TFilter::New("status", TCondicaoFiltro::DIFERENTE, "3") };
    EXPECT_TRUE(wendra->GetMeusFluxos(&filtros, 20, 40).has_value());
    const QUrlQuery q = servico.ultima().parametros;
    EXPECT_EQ(q.queryItemValue("limit"), "20");
    EXPECT_EQ(q.queryItemValue("offset"), "40");
    EXPECT_EQ(q.queryItemValue("all-my-folders"), "S");
    // Decoded fully before comparing, so the check does not depend on which separators were
    // percent-encoded.
    EXPECT_EQ(q.queryItemValue("fields", QUrl::FullyDecoded), "ano,eq,2025;status,ne,3");
    TWendraFluxo fluxo;
    fluxo.Dados = QJsonObject { { "titulo_fxo", "Novo" } };
    EXPECT_EQ(wendra->CriarFluxo(fluxo), 4294967296LL);
    EXPECT_EQ(servico.ultima().corpo, R"({"titulo_fxo":"Novo"})");
    EXPECT_EQ(wendra->NovaChaveLogin(), "K9");
    EXPECT_TRUE(wendra->PermiteEncaminhar("7"));
    EXPECT_FALSE(wendra->PermiteEncaminhar("8"));
    EXPECT_EQ(servico.ultima().caminho, "/api/fluxo/inbox/0/fluxos/8/permissoes");
    // An id is one path segment whatever it contains: its slashes go out as %2F, so "../../x"
    // cannot climb to another endpoint. The raw path is checked because a decoded one would hide
    // the difference.
    EXPECT_FALSE(wendra->PermiteEncaminhar("../../x"));
    EXPECT_EQ(servico.ultima().caminhoBruto, "/api/fluxo/inbox/0/fluxos/..%2F..%2Fx/permissoes");

    // Emptied here so that the later check proves that neither rejected call reached the service.
    servico.limparRequisicoes();
    EXPECT_EQ(mensagem([&] { wendra->IncluirTramite(nullptr); }), u("Trâmite não instanciado"));
    // A default tramite carries no usable process id and is refused before a request is made;
    // setting Fluxo to 9 below makes it valid.
    TWendraTramite tramite;
    EXPECT_EQ(mensagem([&] { wendra->IncluirTramite(&tramite); }), u("Identificador de processo inválido"));
    EXPECT_TRUE(servico.requisicoes().isEmpty());
    tramite.Fluxo = 9;
    tramite.Dados = QJsonObject { { "obs", "ok" } };
    EXPECT_TRUE(wendra->IncluirTramite(&tramite));

    // No route is registered for this PUT, so its reply comes from the queue, one entry for each
    // call.
    servico.enfileirar(RespostaFalsa::json(200, "{}"));
    EXPECT_FALSE(wendra->AlterarSenha("nova-senha", 12)) << "only 204 is success";
    EXPECT_EQ(servico.ultima().metodo, "PUT");
    EXPECT_EQ(servico.ultima().caminho, "/api/auth/users/12");
    EXPECT_EQ(servico.ultima().corpo, R"({"senha_usr":"nova-senha"})");
    servico.enfileirar(RespostaFalsa::json(204, ""));
    EXPECT_TRUE(wendra->AlterarSenha("nova-senha", 12));

    // An HTTP error is swallowed and becomes a count of 0, in contrast to the transport failures
    // further down.
    rotas.em("GET /api/fluxo/inbox/unread", RespostaFalsa::json(500, "{}"));
    EXPECT_EQ(wendra->GetQtdNaoLidos(), 0);

    // only a name that does not resolve gives 0 and false; other transport failures pass on
    quint16 porta;
    {
        // Opens a service just to obtain a port and closes it at the end of the scope, leaving a
        // port where nothing listens. The number has to be copied out before that. The connection
        // is then refused, a transport failure that involves no name lookup.
        ServicoWendraFalso fechado;
        porta = fechado.porta();
    }
    config.setWendraApiUrl(QStringLiteral("http://127.0.0.1:%1/").arg(porta));
    EXPECT_THROW(wendra->GetQtdNaoLidos(), WendraTransportError);
    EXPECT_THROW(wendra->PermiteEncaminhar("7"), WendraTransportError);
}

TEST_F(Operacoes, AutorizacaoPorSistemaEGrupo)
{
    // The lookups form a chain: the sigla gives system 6000000001, that id filters the groups, and
    // group 77 is what gets linked to user 15.
    rotas.em("GET /api/auth/anonymous", RespostaFalsa::json(200, "{}"))
        .em("GET /api/auth/systems", RespostaFalsa::json(200, R"({"data":[{"id_sis":6000000001}]})"))
        .em("GET /api/auth/groups", RespostaFalsa::json(200, R"({"data":[{"id_grp":77}]})"))
        .em("PUT /api/auth/users/15", RespostaFalsa::json(200, "{}"))
        .em("GET /api/auth/users/15",
            RespostaFalsa::json(
                200, R"({"grupos":[{"id_gru":1,"id_grp_gru":5},{"id_gru":6000000002,"id_grp_gru":77}]})"))
        .em("GET /api/auth/users/15/authorized-systems",
            RespostaFalsa::json(200, R"({"data":[{"sigla_sis":"LUMET"}]})"));
    EXPECT_TRUE(wendra->AutorizarUsuario("LUMET", 15));
    QList<RequisicaoGravada> r = servico.requisicoes();
    // Anonymous sign-in, system, group and the final PUT make the four requests.
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[1].consulta, "fields=sigla_sis,eq,LUMET");
    EXPECT_EQ(r[2].consulta, "fields=id_sis_grp,eq,6000000001");
    // Bodies are compared as parsed objects, so key order and spacing do not matter. The group id
    // goes out as text, "77", and object_state tells the service what to do with the entry.
    EXPECT_EQ(QJsonDocument::fromJson(r[3].corpo).object(),
        QJsonDocument::fromJson(R"({"grupos":[{"id_grp_gru":"77","object_state":"INSERTED"}]})").object());
    EXPECT_TRUE(r[3].consulta.isEmpty());

    servico.limparRequisicoes();
    config.setAccessToken("Bearer T");
    EXPECT_TRUE(wendra->DesautorizarUsuario("LUMET", 15));
    r = servico.requisicoes();
    // Again four, but now the user's groups are read too, because removal needs the id of the
    // link. That leaves no room for an anonymous sign-in; the stored token is sent instead.
    ASSERT_EQ(r.size(), 4);
    // The link is found by its group: the entry whose id_grp_gru is 77 has id_gru 6000000002, and
    // that id, not 77, is marked DELETED.
    EXPECT_EQ(QJsonDocument::fromJson(r[3].corpo).object(),
        QJsonDocument::fromJson(R"({"grupos":[{"id_gru":"6000000002","object_state":"DELETED"}]})").object());
    EXPECT_EQ(r[3].cabecalho("Authorization"), "Bearer T");

    EXPECT_TRUE(wendra->IsUsuarioAutorizado("LUMET", 15));
    EXPECT_EQ(servico.ultima().consulta, "fields=sigla_sis,eq,LUMET");

    // From here the replies are broken from the last step back to the first. Replaced routes stay
    // in place, so this order is needed: a failure in an early step would hide those in later
    // ones.
    rotas.em("GET /api/auth/groups", RespostaFalsa::json(200, R"({"data":[]})"));
    EXPECT_EQ(mensagem([&] { wendra->AutorizarUsuario("LUMET", 15); }),
        u("Nenhum grupo de usuário cadastrado para o sistema LUMET"));
    rotas.em("GET /api/auth/systems", RespostaFalsa::json(200, R"({"data":[]})"));
    EXPECT_EQ(mensagem([&] { wendra->DesautorizarUsuario("XYZ", 15); }),
        u("Nenhum sistema cadastrado com a sigla XYZ"));
    // An error status on the system lookup gives false, even with text in "error", whereas an
    // empty list throws.
    rotas.em("GET /api/auth/systems", RespostaFalsa::json(500, R"({"error":"x"})"));
    EXPECT_FALSE(wendra->AutorizarUsuario("LUMET", 15));
    // A failed anonymous sign-in does throw, and the message names the operation that asked for
    // it.
    rotas.em("GET /api/auth/anonymous", RespostaFalsa::json(503, "{}"));
    EXPECT_EQ(mensagem([&] { wendra->AutorizarUsuario("LUMET", 15); }),
        u("Erro ao fazer login anonymous [AutorizarUsuario]."));
    EXPECT_EQ(mensagem([&] { wendra->IsUsuarioAutorizado("LUMET", 15); }),
        u("Erro ao fazer login anonymous [IsUsuarioAutorizado]."));
    EXPECT_EQ(mensagem([&] { wendra->GetCNPJPrefeitura(); }),
        u("Erro ao fazer login anonymous [GetCNPJPrefeitura]."));
}

TEST_F(Operacoes, FotoDoUsuarioPeloToken)
{
    // Only photo 31 exists.
    rotas.em("GET /api/files/arquivos/31/download", RespostaFalsa::texto(200, "JPEGDATA"));
    struct Caso {
        QString token;
        bool resultado;
    };
    // The photo id is read from the middle segment of the token, the claims of a JWT. "cab" and
    // "ass" merely fill the other two places, so a result of true needs neither a real header nor
    // a valid signature here.
    const QByteArray bom = semPreenchimento(R"({"sub":"1","id_photo":"31"})");
    // The id may be text or a number. Each broken stage gives false without an exception: no
    // segments, an empty one, characters outside base64url, claims that are not JSON, an id that
    // is not a number, a missing photo and no token at all.
    const Caso casos[] = {
        { "Bearer cab." + QString::fromLatin1(bom) + ".ass", true },
        { "Bearer cab." + QString::fromLatin1(semPreenchimento(R"({"id_photo":31})")) + ".ass", true },
        { "Bearer semPontos", false },
        { "Bearer cab..ass", false },
        { "Bearer cab.%%%%.ass", false },
        { "Bearer cab." + QString::fromLatin1(semPreenchimento("nao json")) + ".ass", false },
        { "Bearer cab." + QString::fromLatin1(semPreenchimento(R"({"id_photo":"../../auth/x"})")) + ".ass",
            false },
        { "Bearer cab." + QString::fromLatin1(semPreenchimento(R"({"id_photo":"32"})")) + ".ass",
            false }, // 404
        { "", false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.token.toStdString());
        config.setAccessToken(c.token);
        QBuffer foto;
        // The photo is written into the caller's device, which has to be open for writing
        // beforehand.
        foto.open(QIODevice::ReadWrite);
        EXPECT_EQ(wendra->GetFotoUsuario(foto), c.resultado);
        if (c.resultado) {
            // The device is handed back rewound, so the caller can read the image straight away.
            EXPECT_EQ(foto.pos(), 0);
            EXPECT_EQ(foto.data(), "JPEGDATA");
        }
    }
}

TEST_F(Operacoes, LinksDaAplicacaoWeb)
{
    // Given without a final slash; the expected links below have exactly one between the address
    // and the path.
    config.setWendraUrl("https://web.exemplo");
    config.setCallbackUrl("https://volta.exemplo/ok");
    struct Caso {
        QString link;
        const char *esperado;
    };
    // Without a key most links point straight at the page. With one they go through
    // credentials/login, and the page is percent-encoded into continueTo: "?openFlux=5" becomes
    // "%3FopenFlux%3D5", so it stays part of that value. embed=true stays outside it.
    // LinkDashboardGerente takes the login route even with an empty key. For the access form, user
    // and password are base64 and then percent-encoded: "jo?" gives "am8/", sent as "am8%2F", and
    // "a>b" gives "YT5i".
    const Caso casos[] = {
        { wendra->LinkCaixaEntrada(false, ""), "admin/inbox" },
        { wendra->LinkCaixaEntrada(true, "K"),
            "credentials/login?key=K&sys=ZOV&continueTo=%2Fadmin%2Finbox&embed=true" },
        { wendra->LinkCaixaEntrada(true, ""), "admin/inbox?embed=true" },
        { wendra->LinkNovoFluxo(true, "", "12", true),
            "admin/inbox/send?folderId=12&embed=true&callback=https://volta.exemplo/ok" },
        { wendra->LinkNovoFluxo(false, "K", "", false),
            "credentials/login?key=K&sys=ZOV&continueTo=%2Fadmin%2Finbox%2Fsend%3F" },
        { wendra->LinkAbrirFluxo("5", false, ""), "admin/inbox?openFlux=5" },
        { wendra->LinkAbrirFluxo("5", true, "K"),
            "credentials/login?key=K&sys=ZOV&continueTo=%2Fadmin%2Finbox%3FopenFlux%3D5&embed=true" },
        { wendra->LinkEnviarFluxoTipo1("5", "6", false, ""), "admin/inbox/send/5?type=1&folderId=6" },
        { wendra->LinkEnviarFluxoTipo0("5", "6", false, "K"),
            "credentials/login?key=K&sys=ZOV&continueTo=%2Fadmin%2Finbox%2Fsend/%2F5%3Ftype=0%26folderId=6" },
        { wendra->LinkDashboard(3, "LUMET", "K", true),
            "credentials/login?key=K&sys=LUMET&continueTo=%2Fadmin%2Fdashboard%2F3&embed=true" },
        { wendra->LinkDashboard(0, "LUMET", "", false), "admin/dashboard" },
        { wendra->LinkDashboardGerente("LUMET", "", false),
            "credentials/login?key=&sys=LUMET&continueTo=%2Fadmin%2Fdashboard-manager" },
        { wendra->LinkGruposUsuario("S", "K", false),
            "credentials/login?key=K&sys=S&continueTo=%2Fadmin%2Fgrupos-usuario" },
        { wendra->LinkUsuarios("S", "K", false),
            "credentials/login?key=K&sys=S&continueTo=%2Fadmin%2Fusuarios" },
        { wendra->LinkGraficos("S", "K", false),
            "credentials/login?key=K&sys=S&continueTo=%2Fadmin%2Fgraficos" },
        { wendra->LinkEmail("S", "K", true),
            "credentials/login?key=K&sys=S&continueTo=%2Fadmin%2Femail&embed=true" },
        { wendra->LinkSolicitarAcessoFormulario("jo?", "a>b", "123"),
            "credentials/solicitar-acesso-form?internal=S&user=am8%2F&password=YT5i&document=123" },
        { wendra->LinkRecuperarSenha(), "credentials/recover" },
        { wendra->LinkSolicitarAcesso(), "credentials/solicitar-acesso?internal=S" },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.link, "https://web.exemplo/" + u(c.esperado));
    // Building a link is pure text work and must not contact the service.
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

TEST_F(Operacoes, NaoLidosSoComUmaContagemDoServico)
{
    config.setAccessToken("Bearer T");
    const QString invalidos = u("O serviço respondeu com dados inválidos: ");
    // Only a non-negative number in "count", as a number or as text, is accepted with status 200.
    // Anything else is an error, so that a login page or a broken body is never taken for an empty
    // inbox.
    struct Caso {
        const char *nome;
        RespostaFalsa resposta;
        QString mensagem; // empty: the count 7
        // When false, only the start of the message is compared, leaving the quoted remainder
        // open.
        bool exata;
    } casos[] = {
        { "contagem", RespostaFalsa::json(200, R"({"count":7})"), {}, true },
        { "contagem em texto", RespostaFalsa::json(200, R"({"count":"7"})"), {}, true },
        { "contagem compactada", RespostaFalsa::gzip(200, gzipar(R"({"count":7})")), {}, true },
        { "erro do serviço", RespostaFalsa::json(401, R"({"error":"Token inválido"})"), u("Token inválido"),
            true },
        { "erro sem texto", RespostaFalsa::texto(500, "pane", "Internal Server Error"),
            u("O Wendra recusou a consulta dos processos não lidos (HTTP 500 Internal Server Error)."),
            true },
        { "JSON quebrado", RespostaFalsa::json(200, R"({"count":)"), invalidos + R"({"count":)", true },
        { "página de login", RespostaFalsa::html(200, "<html>Entrar</html>"),
            invalidos + "<html>Entrar</html>", true },
        { "sem count", RespostaFalsa::json(200, R"({"total":7})"), invalidos, false },
        { "count negativo", RespostaFalsa::json(200, R"({"count":-2})"), invalidos, false },
        { "count em palavras", RespostaFalsa::json(200, R"({"count":"sete"})"), invalidos, false },
        { "corpo vazio", RespostaFalsa::json(200, ""), invalidos + u("resposta vazia."), true },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        rotas.em("GET /api/fluxo/inbox/unread", c.resposta);
        const bool conta = c.mensagem.isEmpty();
        // the operation of the service keeps its 0 for callers; the asking one says why
        EXPECT_EQ(wendra->GetQtdNaoLidos(), conta ? 7 : 0);
        // A new client needs no setup of its own, since the token was set in the shared
        // configuration.
        TWendra t;
        // The inner check runs only if the call returns. If it throws instead, mensagem() catches
        // the error and the comparisons below show its text.
        const QString m = mensagem([&] { EXPECT_EQ(t.ContarNaoLidos(), 7); });
        if (conta)
            EXPECT_EQ(m, "(nada)");
        else if (c.exata)
            EXPECT_EQ(m, c.mensagem);
        else
            EXPECT_TRUE(m.startsWith(c.mensagem)) << m;
    }
    // an error body of any size is quoted only in part
    rotas.em("GET /api/fluxo/inbox/unread",
        RespostaFalsa::json(500, R"({"error":")" + QByteArray(100000, 'e') + "\"}"));
    TWendra t;
    EXPECT_LT(mensagem([&] { t.ContarNaoLidos(); }).size(), 400);
}
