// The analytics client against a fake collector on loopback. The expected query strings are
// written out from the hit rules: the common parameters in their order (v, tid, cid, uid, ul,
// sr, uap, uapv, an, ds, geoid, de, sd, gtm, uaw, _s, sid, sct, seg, _ee, _ss), then en and
// the hit's own parameters, then the event parameters as "ep." names.

#include "ColetorTeste.h"
#include "analytics/CodificacaoGA.h"
#include "analytics/TGoogleAnalytics.h"
#include "environment/base/Errors.h"
#include "environment/modulodados/TDM.h"
#include "support/Instalacao.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vardel;
using teste::ColetorTeste;

namespace
{

// Sends hits through a real client to the fake collector and compares what arrives with full query
// strings. Each client test builds a ColetorTeste first, since its constructor sets the clock,
// generator, network probe and program folder the client reads, and being declared first it is
// destroyed last. Hits leave in the background, so a test waits for the client's sends with
// aguarda, then for the collector's count, and only then reads the requests. The helper here makes
// a client named QUIVAN 1.0, which matches the default "an" value of ColetorTeste::comum.
std::shared_ptr<IGoogleAnalytics> cliente(const QString &uid = QStringLiteral("joao"))
{
    auto ga = TGoogleAnalytics::Create(ColetorTeste::kPropriedade, uid);
    ga->AppInfo()->AppName(QStringLiteral("QUIVAN")).AppVersion(QStringLiteral("1.0"));
    return ga;
}

bool aguarda(const std::shared_ptr<IGoogleAnalytics> &ga)
{
    // The wait is called on the concrete class. The static cast checks nothing, so the pointer
    // must really hold a TGoogleAnalytics, as those from Create do.
    return std::static_pointer_cast<TGoogleAnalytics>(ga)->aguardaEnvios(10000);
}

TEST(ListaParametros, ValorVazioRemoveENomeExistenteMantemOLugar)
{
    // "b" is dropped at construction because its value is empty, leaving a=1 and c=3.
    ListaParametros p { { "a", "1" }, { "b", "" }, { "c", "3" } };
    // Names match without regard to case: "A" finds "a", which keeps its spelling and first place
    // and takes the value 9. Then "d" goes to the end and the empty value removes "c", so a=9 and
    // d=4 remain.
    p.set("A", "9");
    p.set("d", "4");
    p.set("c", "");
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p.pares().at(0), (ListaParametros::Par { "a", "9" }));
    EXPECT_EQ(p.pares().at(1), (ListaParametros::Par { "d", "4" }));
}

TEST(CodificacaoGA, SeparadoresDentroDeUmValorECaracteresQueAUrlNaoLeva)
{
    // First of two steps: inside a value, only what would break the query apart is escaped here (&
    // = # + %). The blank and the comma are left as they are.
    EXPECT_EQ(
        codificaValorGA(QStringLiteral("a&b=c#d+e%f g,h")), QStringLiteral("a%26b%3Dc%23d%2Be%25f g,h"));
    // Second step, over the whole address: separators and commas stay, while blanks, control
    // characters, quotes, brackets such as < and { and the UTF-8 bytes of accented letters become
    // %XX. Escaping & or = here would destroy the query, which is why values must pass through
    // codificaValorGA before they are joined.
    EXPECT_EQ(codificaUrlGA(QStringLiteral("http://h:1/g/collect?x=a b&y=São,SP&z=\"<>\\^`{|}\x01")),
        QByteArray("http://h:1/g/collect?x=a%20b&y=S%C3%A3o,SP&z=%22%3C%3E%5C%5E%60%7B%7C%7D%01"));
    // What the value encoding produced passes through unchanged.
    EXPECT_EQ(codificaUrlGA(QStringLiteral("?t=a%26b")), QByteArray("?t=a%26b"));
}

TEST(GoogleAnalytics, CadaTipoDeHitComSuaConsultaExata)
{
    // The "autoridade" setting replaces the collection host in the "authority" header checked at
    // the end of this test.
    ColetorTeste coletor("cidade=S\xc3\xa3o Jo\xc3\xa3o\r\nestado=SP\r\nautoridade=coleta.exemplo\r\n");
    auto ga = cliente();
    const QString cid = ga->ClienteID();
    // The client id is ten digits, the first from 1 to 7 and the others from 0 to 8, then a dot
    // and the clock's seconds, here 1765800000.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-7][0-8]{9}\\.%1$").arg(ColetorTeste::kAgora))
                    .match(cid)
                    .hasMatch())
        << cid.toStdString();

    // The title holds each separator a value may carry; they must arrive as %26, %3D, %23, %2B and
    // %25, while the square brackets arrive unescaped.
    ga->PageView(QStringLiteral("TFrmX"), QStringLiteral("Título & Cia = [1] #2 + 50%"));
    // An empty title leaves "dt" out of the query altogether, as hit 2 below shows.
    ga->FirstVisit(QStringLiteral("Inicio"), QString());
    ga->ScreenView(QStringLiteral("Principal"));
    // "vazio" has no value, so it must not appear in the query; the = and & inside "filtro" must
    // not be taken for separators.
    ga->Event(
        QStringLiteral("exportou"), { { "arquivo", "sisocp" }, { "vazio", "" }, { "filtro", "a=b&c" } });
    // A true flag is sent as ep.fatal=-1 and a false one as 0.
    ga->Exception(QStringLiteral("falhou"), true);
    ga->Exception(QStringLiteral("aviso"), false);
    ga->FormOpen(QStringLiteral("TFrmY"));
    ga->StartSession(QStringLiteral("Inicio"), QStringLiteral("Início")); // first run: + first visit
    ga->EndSession();
    ga->PageView(QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_TRUE(aguarda(ga));
    // Ten calls make eleven requests, because StartSession also sends a first visit while the
    // settings file has no first_open=N.
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(11));

    // Arguments are the hit counter and the _ss mark. The mark is 1 on the client's first hit and
    // on the first after EndSession, and 0 on the others, so hits 1 and 11 carry it.
    const auto c = [&](int seg, int ss) { return ColetorTeste::comum(cid, "joao", seg, ss); };
    const QMap<int, QByteArray> esperado {
        { 1, c(1, 1) + "&en=page_view&dl=TFrmX&dt=T%C3%ADtulo%20%26%20Cia%20%3D%20[1]%20%232%20%2B%2050%25" },
        { 2, c(2, 0) + "&en=first_visit&dl=Inicio" },
        { 3, c(3, 0) + "&en=screen_view&ep.app_name=QUIVAN&ep.screen_name=Principal" },
        { 4, c(4, 0) + "&en=exportou&ep.arquivo=sisocp&ep.filtro=a%3Db%26c" },
        { 5, c(5, 0) + "&en=error&ep.description=falhou&ep.fatal=-1" },
        { 6, c(6, 0) + "&en=error&ep.description=aviso&ep.fatal=0" },
        { 7, c(7, 0) + "&en=page_view&dl=TFrmY" },
        { 8,
            c(8, 0)
                + "&en=session_start&ep.user_city=S%C3%A3o%20Jo%C3%A3o&ep.user_region=SP&ep.user_country="
                  "Brasil"
                  "&ep.app_version=1.0&ep.user_login=joao" },
        { 9, c(9, 0) + "&en=first_visit&dl=Inicio&dt=In%C3%ADcio" }, { 10, c(10, 0) + "&en=session_end" },
        { 11, c(11, 1) + "&en=page_view&dl=A&dt=B" }, // after the session's end: _ss again
    };
    const auto pedidos = coletor.porSeg();
    // The map is keyed by counter, so two hits sharing a number would collapse into one entry and
    // fail this size check.
    ASSERT_EQ(pedidos.size(), esperado.size());
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
        SCOPED_TRACE(it.key());
        const teste::RequisicaoGravada &p = pedidos.value(it.key());
        EXPECT_EQ(p.metodo, "GET");
        EXPECT_EQ(p.caminho, "/g/collect");
        EXPECT_EQ(p.consultaBruta, it.value());
    }

    const teste::RequisicaoGravada &p = pedidos.value(1);
    const QList<QPair<QByteArray, QByteArray>> cabecalhos {
        { "authority", "coleta.exemplo" },
        { "accept", "*/*" },
        { "accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7" },
        { "sec-ch-ua", "\"QUIVAN\";v=\"1.0\"" },
        { "sec-ch-ua-mobile", "?0" },
        { "sec-ch-ua-platform", "\"Windows\"" },
        { "sec-fetch-mode", "no-cors" },
        { "sec-fetch-site", "cross-site" },
    };
    for (const auto &[nome, valor] : cabecalhos)
        EXPECT_EQ(p.cabecalho(nome), valor) << nome.toStdString();
    EXPECT_TRUE(p.corpo.isEmpty());
    // The client is released before the warnings are read, so that any raised while it shuts down
    // are counted too.
    ga.reset();
    EXPECT_TRUE(ColetorTeste::avisos().isEmpty()) << ColetorTeste::avisos().join('\n').toStdString();
}

TEST(GoogleAnalytics, VersaoEPlaceVaziosDaoNomeComUmBrancoEGeoidDeDuasVirgulas)
{
    // The keys are present but empty, and an empty "pais" stays empty. With the key absent, as in
    // the default settings, the country becomes Brasil.
    ColetorTeste coletor("cidade=\r\nestado=\r\npais=\r\n");
    auto ga = TGoogleAnalytics::Create(ColetorTeste::kPropriedade, QStringLiteral("joao"));
    ga->AppInfo()->AppName(QStringLiteral("QUIVAN"));
    ga->PageView(QStringLiteral("P"), QString());
    ASSERT_TRUE(aguarda(ga));
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(1));
    const teste::RequisicaoGravada p = coletor.servico.requisicoes().at(0);
    // Name and version are joined by a blank even when the version is empty, hence "QUIVAN%20";
    // the three empty places leave just their two commas.
    EXPECT_EQ(p.consultaBruta,
        ColetorTeste::comum(ga->ClienteID(), "joao", 1, 1, "QUIVAN%20", ",,") + "&en=page_view&dl=P");
    EXPECT_EQ(p.cabecalho("sec-ch-ua"), "\"QUIVAN\";v=\"\"");
    // Without a setting the "authority" header names the collection host.
    EXPECT_EQ(p.cabecalho("authority"), "127.0.0.1");
}

TEST(GoogleAnalytics, SemUsuarioOuMasterNadaSaiMasOContadorAvanca)
{
    ColetorTeste coletor;
    auto ga = cliente(QString());
    // Four page views that must stay here: no user, MASTER, MASTER between blanks, and blanks
    // alone. They use up counters 1 to 4.
    for (const QString &uid :
        { QString(), QStringLiteral("MASTER"), QStringLiteral("  MASTER "), QStringLiteral("   ") }) {
        ga->UserID(uid);
        ga->PageView(QStringLiteral("P"), QStringLiteral("T"));
    }
    // Without network nothing leaves either.
    ga->UserID(QStringLiteral("joao"));
    // The probe reads this flag when asked. It is true again right after the call, so hit 5 is
    // held back only if the network is checked while PageView runs, not later by a sender.
    coletor.rede = false;
    ga->PageView(QStringLiteral("P"), QStringLiteral("T"));
    coletor.rede = true;
    ga->PageView(QStringLiteral("P"), QStringLiteral("T"));
    ASSERT_TRUE(aguarda(ga));
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(1));
    const auto pedidos = coletor.servico.requisicoes();
    ASSERT_EQ(pedidos.size(), 1);
    // The one request carries seg=6, after the five held back, and _ss=0, because the first of
    // those had already spent the session mark.
    EXPECT_EQ(pedidos.at(0).consultaBruta,
        ColetorTeste::comum(ga->ClienteID(), "joao", 6, 0) + "&en=page_view&dl=P&dt=T");
}

TEST(GoogleAnalytics, PrimeiraExecucaoMandaPrimeiraVisitaEMarcaOArquivo)
{
    // There is no "cidade" here, so the city stays empty and the file's defaults can be seen being
    // filled in.
    ColetorTeste coletor("estado=SP\r\n");
    {
        // The inner block releases this client before the second one is created, which stands for
        // a new run of the program on the same settings file.
        auto ga = cliente();
        ga->StartSession(QStringLiteral("Inicio"), QStringLiteral("Inicio"));
        ga->StartSession(QStringLiteral("Inicio"), QStringLiteral("Inicio")); // the flag is spent
        ASSERT_TRUE(aguarda(ga));
    }
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(3));
    auto pedidos = coletor.porSeg();
    ASSERT_EQ(pedidos.size(), 3);
    EXPECT_TRUE(pedidos.value(1).consultaBruta.contains("&en=session_start&"));
    EXPECT_TRUE(pedidos.value(2).consultaBruta.endsWith("&en=first_visit&dl=Inicio&dt=Inicio"));
    EXPECT_TRUE(pedidos.value(3).consultaBruta.contains("&en=session_start&"));
    // The city is left empty without an entity record; the country is written once.
    EXPECT_TRUE(pedidos.value(1).consultaBruta.contains("&geoid=,SP,Brasil&"));
    const QString ini = coletor.ini();
    EXPECT_TRUE(ini.contains(QStringLiteral("first_open=N"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("pais=Brasil")));

    // The next run: only the session start.
    {
        auto ga = cliente();
        ga->StartSession(QStringLiteral("Inicio"), QStringLiteral("Inicio"));
        ASSERT_TRUE(aguarda(ga));
    }
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(4));
    pedidos = coletor.porSeg();
    EXPECT_EQ(coletor.servico.requisicoes().size(), 4);
    // The new client counts from 1 again, so porSeg would mix its hit with the first run's.
    // Arrival order is used instead: the first three requests had already arrived before this
    // client existed, so index 3 is its hit.
    EXPECT_TRUE(coletor.servico.requisicoes().at(3).consultaBruta.contains("&seg=1&"));
    EXPECT_TRUE(coletor.servico.requisicoes().at(3).consultaBruta.contains("&en=session_start&"));
}

TEST(GoogleAnalytics, SemPropriedadeOHitParaComAMensagemENadaSai)
{
    ColetorTeste coletor;
    // A property id of blanks counts as missing.
    auto ga = TGoogleAnalytics::Create(QStringLiteral("  "), QStringLiteral("joao"));
    try {
        ga->PageView(QStringLiteral("P"), QStringLiteral("T"));
        FAIL() << "sem erro";
    } catch (const VardelError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Google Property ID \"TID\" não informado!"));
    }
    EXPECT_THROW(ga->StartSession("P", "T"), VardelError);
    ga->GooglePropertyID(ColetorTeste::kPropriedade);
    ga->PageView(QStringLiteral("P"), QStringLiteral("T"));
    ASSERT_TRUE(aguarda(ga));
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(1));
    // The two refused calls did not move the counter: the first hit with a property id is still
    // number 1. This differs from hits held back for lack of user or network, which do use up a
    // number.
    EXPECT_TRUE(coletor.servico.requisicoes().at(0).consultaBruta.contains("&seg=1&"));
}

TEST(GoogleAnalytics, ColetorQueFalhaOuNaoRespondeNaoPrendeOPrograma)
{
    ColetorTeste coletor;
    definirTempoLimiteGA(60000); // the stalled request ends by the client's release, not its limit
    // Three kinds of failure for three page views: an HTTP 500, a dropped connection and no answer
    // at all. Which hit meets which is not fixed, since senders may deliver in any order.
    coletor.servico.enfileirar(teste::RespostaFalsa::texto(500, "erro"));
    coletor.servico.enfileirar(teste::RespostaFalsa::conexaoDerrubada());
    coletor.servico.enfileirar(teste::RespostaFalsa::semResposta());
    coletor.servico.tratar(
        [](const teste::RequisicaoGravada &) { return teste::RespostaFalsa::semResposta(); });
    auto ga = cliente();
    for (int i = 0; i < 3; ++i)
        ga->PageView(QStringLiteral("P"), QString::number(i));
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(3, 10000));
    QElapsedTimer relogio;
    relogio.start();
    ga.reset(); // waits half a second, then cancels what is still in flight
    // Five seconds is far below the 60000 limit set above, so a release that waited for the
    // stalled request to time out would fail here.
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_TRUE(ColetorTeste::avisos().isEmpty()) << ColetorTeste::avisos().join('\n').toStdString();
}

TEST(GoogleAnalytics, UmPedidoParadoTerminaNoTempoLimite)
{
    ColetorTeste coletor;
    // The limit must stay well below the 10000 that aguarda waits; otherwise the wait could give
    // up before the stalled request is ended.
    definirTempoLimiteGA(300);
    coletor.servico.tratar(
        [](const teste::RequisicaoGravada &) { return teste::RespostaFalsa::semResposta(); });
    auto ga = cliente();
    ga->PageView(QStringLiteral("P"), QStringLiteral("T"));
    EXPECT_TRUE(aguarda(ga));
}

TEST(ObtemGoogleAnalytics, SemPropriedadeNaoHaClienteNemArquivoAlterado)
{
    // The [analytics] section holds the collector's address and no property id.
    ColetorTeste coletor("", false);
    const QString antes = coletor.ini();
    EXPECT_EQ(ObtemGoogleAnalytics(), nullptr);
    // Asking for the client must not write defaults such as "pais" into the file when there is no
    // client to use them.
    EXPECT_EQ(coletor.ini(), antes);
}

TEST(ObtemGoogleAnalytics, ClienteUnicoComONomeDoProgramaEOUsuarioDoPrograma)
{
    ColetorTeste coletor;
    auto ga = ObtemGoogleAnalytics();
    ASSERT_NE(ga, nullptr);
    EXPECT_EQ(ga->GooglePropertyID(), ColetorTeste::kPropriedade);
    EXPECT_EQ(ga->AppInfo()->AppName(), QStringLiteral("QUIVAN"));
    EXPECT_TRUE(ga->UserID().isEmpty());
    EXPECT_EQ(ga->URL(), coletor.endereco() + QStringLiteral("/g/collect"));
    // Although it is held back, this hit takes counter 1 and the session mark, so the one sent at
    // the end has seg=2 and _ss=0.
    ga->PageView(QStringLiteral("P"), QStringLiteral("T")); // no user: nothing leaves

    definirUsuarioGoogleAnalytics(QStringLiteral("maria"));
    // The user was set after the client was created; asking again gives the same object with the
    // new user in place.
    auto outro = ObtemGoogleAnalytics();
    EXPECT_EQ(outro, ga);
    EXPECT_EQ(outro->UserID(), QStringLiteral("maria"));
    // New gives the same client while it lives.
    EXPECT_EQ(TGoogleAnalytics::New(QStringLiteral("G-OUTRA"), QStringLiteral("x")), ga);
    // New does not make a second client, but its property id replaces the one in the shared
    // client. The id and the user are therefore set back before the next hit.
    EXPECT_EQ(ga->GooglePropertyID(), QStringLiteral("G-OUTRA"));
    ga->GooglePropertyID(ColetorTeste::kPropriedade).UserID(QStringLiteral("maria"));
    ga->PageView(QStringLiteral("P"), QStringLiteral("T"));
    ASSERT_TRUE(aguarda(ga));
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(1));
    EXPECT_EQ(coletor.servico.requisicoes().size(), 1);
    EXPECT_EQ(coletor.servico.requisicoes().at(0).consultaBruta,
        ColetorTeste::comum(ga->ClienteID(), "maria", 2, 0, "QUIVAN%20") + "&en=page_view&dl=P&dt=T");
}

} // namespace

namespace
{

// With the data module running, the city and the state come from the entity record and are
// written into [analytics] once; a value already there is kept.
TEST(GoogleAnalytics, CidadeEEstadoDaEntidade)
{
    ColetorTeste coletor;
    // This must follow ColetorTeste, whose constructor points the program at its own folder; built
    // the other way round, the collector's folder would replace this installation's.
    teste::Instalacao inst;
    inst.criaAnual();
    {
        QFile f(inst.programa + "Lumet.ini");
        ASSERT_TRUE(f.open(QIODevice::Append));
        // "cidade" is left out so that it must come from the entity, and "estado" has a value the
        // entity must not overwrite. The property id is not needed in the file because cliente
        // passes it to Create.
        f.write("[analytics]\r\nendereco_coleta=" + coletor.endereco().toUtf8() + "\r\nestado=XX\r\n");
    }
    TDM dm;
    auto ga = cliente();
    ga->PageView(QStringLiteral("P"), QString());
    ASSERT_TRUE(aguarda(ga));
    ASSERT_TRUE(coletor.servico.esperarRequisicoes(1));
    // The city comes from the entity record and XX from the file, in the same geoid.
    EXPECT_TRUE(
        coletor.servico.requisicoes().at(0).consultaBruta.contains("&geoid=S%C3%A3o%20Jo%C3%A3o,XX,Brasil&"));
    QFile f(inst.programa + "Lumet.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Latin-1 and Windows-1252 share the code of the letter ã (E3), so this reading is enough for
    // the comparison below.
    const QString ini = QString::fromLatin1(f.readAll()); // written in Windows-1252
    EXPECT_TRUE(ini.contains(QString::fromLatin1("cidade=S\xe3o Jo\xe3o"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("estado=XX")));
}

} // namespace
