/*
 * Carries out the operations of the workflow service as HTTP requests and builds the links that
 * open its web pages. Operations with several steps reuse one request object and call recurso
 * between queries. Login gets a key from GerarChave, trades it for two tokens and stores them in
 * the shared TWendraConfig, from which GetFotoUsuario reads the access token. A refused request
 * ends as an empty value, zero, false or a WendraError depending on the method, so callers rely on
 * each one's choice. The Link methods only assemble text and send nothing.
 */
#include "workflow/TWendra.h"

#include "workflow/TWendraConfig.h"
#include "workflow/WendraError.h"
#include "workflow/WendraInterno.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vardel
{

using namespace wendra;

namespace
{

// Left open after "sys=": each link appends its system and continueTo, then substitui fills in
// :KEY.
const QString kChave = QStringLiteral("credentials/login?key=:KEY&sys=");

// A request on which the anonymous sign-in succeeded; the follow-up calls use the same
// object (its cookies carry the session).
WendraRequest loginAnonimo(const QString &fallback)
{
    WendraRequest r = anonimo(QStringLiteral("api/auth/anonymous"));
    if (!r->Get())
        throw WendraError(textoErro(*r, fallback));
    return r;
}

// Points an existing request at another resource. Parameters and body are cleared so that the
// filter or body of the previous step is not sent again with the next one.
void recurso(IWendraRequestContract &r, const QString &resource, const QString &suffix = {})
{
    r.Resource(resource).ResourceSuffix(suffix).ClearParams().ClearBody();
}

// The group of a system: nullopt when a query fails or its answer has no "data".
std::optional<QString> grupoDoSistema(IWendraRequestContract &r, const QString &sistema)
{
    recurso(r, QStringLiteral("api/auth/systems"));
    r.AddParam(QStringLiteral("fields"),
        TFilter::New(QStringLiteral("sigla_sis"), TCondicaoFiltro::IGUAL, sistema).ToParams());
    QJsonArray data;
    if (!r.Get() || !arrayData(r, data))
        return std::nullopt;
    // An answer that arrives with no rows means the system is not registered, which raises an
    // error; a failed query gives nullopt instead. The group query below makes the same
    // distinction.
    if (data.isEmpty())
        throw WendraError(QStringLiteral("Nenhum sistema cadastrado com a sigla ") + sistema);
    // Only the first row is used, and its id becomes the filter of the second query.
    const QString idSistema = textoId(data.first().toObject().value(QStringLiteral("id_sis")));

    recurso(r, QStringLiteral("api/auth/groups"));
    r.AddParam(QStringLiteral("fields"),
        TFilter::New(QStringLiteral("id_sis_grp"), TCondicaoFiltro::IGUAL, idSistema).ToParams());
    if (!r.Get() || !arrayData(r, data))
        return std::nullopt;
    if (data.isEmpty())
        throw WendraError(QStringLiteral("Nenhum grupo de usuário cadastrado para o sistema ") + sistema);
    return textoId(data.first().toObject().value(QStringLiteral("id_grp")));
}

// Fills the placeholders of a link template. A placeholder the template lacks is simply not found,
// so callers leave out the values they do not need; one that is present but given no value becomes
// empty text.
QString substitui(QString t, const QString &chave, const QString &sistema = {}, const QString &fluxo = {},
    const QString &pasta = {})
{
    t.replace(QStringLiteral(":KEY"), chave);
    t.replace(QStringLiteral(":SYS"), sistema);
    t.replace(QStringLiteral(":id_fluxo"), fluxo);
    t.replace(QStringLiteral(":id_folder"), pasta);
    return t;
}

// "&embed=true" at the end; "?embed=true" when the link has no query yet (so that the
// page still opens).
QString comEmbed(QString link, bool embed)
{
    if (embed)
        link += (link.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?"))
            + QStringLiteral("embed=true");
    return link;
}

// The two parts are joined as they are. The paths built here have no leading "/", so the separator
// has to come from WendraUrl().
QString web(const QString &resto)
{
    return TWendraConfig::GetInstance().WendraUrl() + resto;
}

// These pages are reached through the login page, with the target inside continueTo. With page
// "usuarios", system "ABC", key "K" and embed, the path is
// "credentials/login?key=K&sys=ABC&continueTo=%2Fadmin%2Fusuarios&embed=true".
QString linkComSistema(const QString &pagina, const QString &sistema, const QString &chave, bool embed)
{
    return web(comEmbed(
        substitui(kChave + QStringLiteral(":SYS&continueTo=%2Fadmin%2F") + pagina, chave, sistema), embed));
}

// Base64 can contain "+", "/" and "=", which have meanings of their own in a query, so the result
// is percent-encoded as well: "a" becomes "YQ==" and then "YQ%3D%3D".
QString base64NaConsulta(const QString &texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(texto.toUtf8().toBase64())));
}

} // namespace

WendraCliente TWendra::New()
{
    return std::make_shared<TWendra>();
}

TWendra::TWendra()
    : m_files(TWendraFiles::New())
{
}

// Returns the document of the first company listed. A refused sign-in raises WendraError, but a
// refused query or an empty list gives an empty string.
QString TWendra::GetCNPJPrefeitura()
{
    WendraRequest r = loginAnonimo(QStringLiteral("Erro ao fazer login anonymous [GetCNPJPrefeitura]."));
    recurso(*r, QStringLiteral("api/fluxo/empresas"));
    QJsonArray data;
    if (!r->Get() || !arrayData(*r, data) || data.isEmpty())
        return {};
    return data.first().toObject().value(QStringLiteral("documento_pes")).toString();
}

// The tolerant form of ContarNaoLidos: an unknown host, a refusal or an unusable count gives 0.
// Other transport failures still reach the caller, so 0 does not always mean that nothing is
// unread.
qint64 TWendra::GetQtdNaoLidos()
{
    try {
        return ContarNaoLidos();
    } catch (const WendraTransportError &e) {
        if (e.tipo() == WendraTransportError::Tipo::HostNaoEncontrado)
            return 0;
        throw;
    } catch (const WendraError &) {
        return 0;
    }
}

qint64 TWendra::ContarNaoLidos()
{
    WendraRequest r = comToken(QStringLiteral("api/fluxo/inbox/unread"));
    if (!r->Get())
        throw WendraError(textoErro(*r,
            QStringLiteral("O Wendra recusou a consulta dos processos não lidos (%1).")
                .arg(statusDaResposta(*r))));
    const QJsonValue n = r->JSONValue().toObject().value(QStringLiteral("count"));
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,18}$"));
    // Accepts a whole number of zero or more, or a string of 1 to 18 digits, a length that always
    // fits in qint64. toInteger gives 0 for a fraction, so 2.5 differs from it and is refused; a
    // missing count is neither number nor string and is refused too.
    if (!(n.isDouble() && n.toDouble() >= 0 && n.toDouble() == double(n.toInteger()))
        && !(n.isString() && digitos.match(n.toString().trimmed()).hasMatch()))
        throw WendraError(dadosInvalidos(*r));
    return idJson(n);
}

// Reads id_photo from the payload of a JWT, the second of its dot-separated pieces. Whatever
// cannot be split, decoded or parsed gives an empty string and no error, which GetFotoUsuario
// takes as having no photo.
QString TWendra::idFotoDoToken(const QString &accessToken)
{
    QString token = accessToken.trimmed();
    // The tokens stored by Login carry this prefix; the 7 is the length of "Bearer " with its
    // space.
    if (token.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        token = token.mid(7).trimmed();
    const QStringList pecas = token.split(QLatin1Char('.'));
    if (pecas.size() < 2 || pecas[1].isEmpty())
        return {};
    QByteArray carga = pecas[1].toLatin1();
    // JWTs use the base64url alphabet and drop the padding, while the decoder's default alphabet
    // expects "+" and "/" and would stop at "-" or "_". Padding is restored to a multiple of 4: 10
    // characters receive two "=".
    carga.replace('-', '+').replace('_', '/');
    while (carga.size() % 4)
        carga += '=';
    const auto decodificado = QByteArray::fromBase64Encoding(carga, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado)
        return {};
    QJsonParseError erro {};
    const QJsonDocument doc = QJsonDocument::fromJson(*decodificado, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QString id = textoId(doc.object().value(QStringLiteral("id_photo")));
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,18}$"));
    // The id becomes part of a request path in GetFotoUsuario, so text that is not a number is
    // turned into an empty string here.
    return digitos.match(id).hasMatch() ? id : QString();
}

// Writes the photo of the token's user into the stream. Without an id in the token no request is
// made. After a short write the result is false, and the stream may already hold part of the
// image.
bool TWendra::GetFotoUsuario(QIODevice &stream)
{
    const QString id = idFotoDoToken(TWendraConfig::GetInstance().AccessToken());
    if (id.isEmpty())
        return false;
    WendraRequest r = comToken(QStringLiteral("api/files/arquivos/") + id + QStringLiteral("/download"));
    if (!r->Get() || r->RawBytes().isEmpty())
        return false;
    const QByteArray bytes = r->RawBytes();
    if (stream.write(bytes) != bytes.size())
        return false;
    // Goes back to the start so that the caller can read the image at once; a sequential device
    // has no position to return to.
    if (!stream.isSequential())
        stream.seek(0);
    return true;
}

// nullopt means that the request was refused. An answer that is not a JSON object still counts as
// success and gives an empty object.
std::optional<QJsonObject> TWendra::GetFluxo(qint64 id)
{
    WendraRequest r = comToken(QStringLiteral("api/fluxo/fluxos"));
    r->ResourceSuffix(QString::number(id));
    if (!r->Get())
        return std::nullopt;
    return r->JSONValue().toObject();
}

// filtros may be null, which sends only the paging and folder parameters.
std::optional<QJsonObject> TWendra::GetMeusFluxos(const std::vector<TFilter> *filtros, int limit, int offset)
{
    WendraRequest r = comToken(QStringLiteral("api/fluxo/me/fluxos"));
    r->AddParam(QStringLiteral("limit"), QString::number(limit));
    r->AddParam(QStringLiteral("all-my-folders"), QStringLiteral("S"));
    r->AddParam(QStringLiteral("offset"), QString::number(offset));
    if (filtros) {
        // Terms of the same parameter have to travel as one value: two terms on "fields" become a
        // single "a,eq,1;b,eq,2".
        const QMap<QString, QString> params = FilterParams(*filtros);
        for (auto it = params.begin(); it != params.end(); ++it)
            r->AddParam(it.key(), it.value());
    }
    if (!r->Get())
        return std::nullopt;
    return r->JSONValue().toObject();
}

// Returns the id of the new process, or 0 when the service refuses it.
qint64 TWendra::CriarFluxo(const TWendraFluxo &fluxo)
{
    WendraRequest r = comToken(QStringLiteral("api/fluxo/fluxos"));
    r->AddBody(fluxo.toJson());
    if (!r->Post())
        return 0;
    return idJson(r->JSONValue().toObject().value(QStringLiteral("id_fxo")));
}

bool TWendra::IncluirTramite(const TWendraTramite *tramite)
{
    // Both checks come before the request is created, because the process id forms part of its
    // path; false is thus left to mean that the service refused.
    if (!tramite)
        throw WendraError(QStringLiteral("Trâmite não instanciado"));
    if (tramite->Fluxo <= 0)
        throw WendraError(QStringLiteral("Identificador de processo inválido"));
    WendraRequest r = comToken(QStringLiteral("api/fluxo/inbox/fluxos/%1/tramites").arg(tramite->Fluxo));
    r->AddBody(tramite->toJson());
    return r->Post();
}

bool TWendra::AlterarSenha(const QString &novaSenha, qint64 usuario)
{
    WendraRequest r = comToken(QStringLiteral("api/auth/users/") + QString::number(usuario));
    r->LevaSegredo();
    r->AddBody(QJsonObject { { QStringLiteral("senha_usr"), novaSenha } });
    // Success takes a 204 exactly; a PUT accepted with another status returns false.
    return r->Put() && r->StatusCode() == 204;
}

// Removes the user from the group of the system in three steps: find the group, read the user's
// groups, then send back the matching entry marked as deleted. A user who is not in the group
// gives false without a PUT; an unregistered system raises WendraError from grupoDoSistema.
bool TWendra::DesautorizarUsuario(const QString &sistema, qint64 usuario)
{
    WendraRequest r = comToken();
    const std::optional<QString> grupo = grupoDoSistema(*r, sistema);
    if (!grupo)
        return false;
    recurso(*r, QStringLiteral("api/auth/users"), QString::number(usuario));
    if (!r->Get())
        return false;
    const QJsonArray grupos = r->JSONValue().toObject().value(QStringLiteral("grupos")).toArray();
    for (const QJsonValue &g : grupos) {
        const QJsonObject o = g.toObject();
        // Two ids are in play: id_grp_gru is compared with the group, while id_gru names the entry
        // to delete. For group 7 and an entry with id_gru 31 and id_grp_gru 7, the body carries
        // 31.
        if (textoId(o.value(QStringLiteral("id_grp_gru"))) != *grupo)
            continue;
        // The address is the same as in the read above, but the request is reset before it takes
        // the body of the PUT.
        recurso(*r, QStringLiteral("api/auth/users"), QString::number(usuario));
        r->AddBody(QJsonObject { { QStringLiteral("grupos"),
            QJsonArray {
                QJsonObject { { QStringLiteral("id_gru"), textoId(o.value(QStringLiteral("id_gru"))) },
                    { QStringLiteral("object_state"), QStringLiteral("DELETED") } } } } });
        return r->Put();
    }
    return false;
}

// Finds a person by document, then that person's user, with all three requests on one signed-in
// object. An empty result at either search is an error, so a returned TWendraPessoa comes from a
// match in both. A document holding "," or ";" is refused by TFilter::New.
TWendraPessoa TWendra::ConsultarDocumento(const QString &documento)
{
    auto falha = [&](const IWendraRequestContract &r, const char *texto) {
        return WendraError(textoErro(r, QString::fromUtf8(texto) + documento));
    };
    WendraRequest r = anonimo(QStringLiteral("api/auth/anonymous"));
    if (!r->Get())
        throw falha(*r, "Erro ao fazer login anonymous [ConsultarDocumento] ");

    recurso(*r, QStringLiteral("api/fluxo/pessoas"));
    r->AddParam(QStringLiteral("fields"),
        TFilter::New(QStringLiteral("documento_pes"), TCondicaoFiltro::IGUAL, documento).ToParams());
    if (!r->Get())
        throw falha(*r, "Erro ao localizar pessoa pelo documento [ConsultarDocumento] ");
    QJsonArray data;
    if (!arrayData(*r, data))
        throw WendraError(QStringLiteral("Erro ao extrair pessoas [ConsultarDocumento] ") + documento);
    if (data.isEmpty())
        throw WendraError(
            QStringLiteral("Nenhuma pessoa localizada com o documento informado [ConsultarDocumento] ")
            + documento);
    TWendraPessoa pessoa = TWendraPessoa::fromJson(data.first().toObject());

    recurso(*r, QStringLiteral("api/auth/users"));
    // Both conditions go in one "fields" value, for example "id_pes_usr,eq,12;tipo_usr,eq,0". The
    // cast picks the qint64 overload: a bare 0 converts equally well to const char * and would be
    // ambiguous.
    r->AddParam(QStringLiteral("fields"),
        TFilter::New(QStringLiteral("id_pes_usr"), TCondicaoFiltro::IGUAL, pessoa.Id).ToParams()
            + QLatin1Char(';')
            + TFilter::New(QStringLiteral("tipo_usr"), TCondicaoFiltro::IGUAL, qint64(0)).ToParams());
    if (!r->Get())
        throw falha(*r, "Erro ao localizar usuário pela pessoa [ConsultarDocumento] ");
    if (!arrayData(*r, data))
        throw WendraError(QStringLiteral("Erro ao extrair usuários [ConsultarDocumento] ") + documento);
    if (data.isEmpty())
        throw WendraError(
            QStringLiteral("Nenhum usuário interno localizado para a pessoa informada [ConsultarDocumento] ")
            + documento);
    const QJsonObject usuario = data.first().toObject();
    // These two fields come from the user's row and complete the record read from the person's
    // row.
    pessoa.IdUsuario = idJson(usuario.value(QStringLiteral("id_usr")));
    pessoa.Login = usuario.value(QStringLiteral("login_usr")).toString();
    return pessoa;
}

// Signs in with two calls to the same resource: GerarChave posts the user and password and returns
// a key, then a GET with that key as Authorization brings the tokens.
TWendraToken TWendra::Login(const QString &usuario, const QString &senha, const QString &sistema)
{
    const QString falha = QStringLiteral("Não foi possível fazer o login pelo componente do Wendra!");
    WendraRequest r = comToken(QStringLiteral("api/auth/login"));
    r->AddHeader(QStringLiteral("x-system"), sistema);
    const QString chave = GerarChave(usuario, senha);
    r->AddHeader(QStringLiteral("Authorization"), chave);
    if (!r->Get())
        throw WendraError(textoErro(*r, falha));
    const TWendraToken token = TWendraToken::fromJson(r->JSONValue().toObject());
    // Both tokens are required before either is stored, so a failed login leaves the earlier pair
    // in TWendraConfig untouched.
    if (token.Access().trimmed().isEmpty() || token.Refresh().trimmed().isEmpty())
        throw WendraError(falha);
    TWendraConfig &config = TWendraConfig::GetInstance();
    config.setAccessToken(QStringLiteral("Bearer ") + token.Access());
    config.setRefreshToken(QStringLiteral("Bearer ") + token.Refresh());
    return token;
}

// An empty string means the request was refused or the answer had no "bearer" text.
QString TWendra::NovaChaveLogin()
{
    WendraRequest r = comToken(QStringLiteral("api/auth/login/keys/new"));
    if (!r->Get())
        return {};
    return r->JSONValue().toObject().value(QStringLiteral("bearer")).toString();
}

QString TWendra::GerarChave(const QString &usuario, const QString &senha)
{
    const QString falha = QStringLiteral("Erro ao gerar a chave com usuário e senha.");
    WendraRequest r = comToken(QStringLiteral("api/auth/login"));
    r->LevaSegredo();
    // JsonOrdenado keeps "username" ahead of "password"; a QJsonObject would sort them the other
    // way round.
    r->AddBodyJson(JsonOrdenado()
                       .add(QStringLiteral("username"), usuario)
                       .add(QStringLiteral("password"), senha)
                       .texto());
    if (!r->Post())
        throw WendraError(textoErro(*r, falha));
    const QString chave = r->JSONValue().toObject().value(QStringLiteral("bearer")).toString();
    if (chave.trimmed().isEmpty())
        throw WendraError(falha);
    return chave;
}

bool TWendra::IsUsuarioAutorizado(const QString &sistema, qint64 usuario)
{
    WendraRequest r = loginAnonimo(QStringLiteral("Erro ao fazer login anonymous [IsUsuarioAutorizado]."));
    recurso(*r, QStringLiteral("api/auth/users/%1/authorized-systems").arg(usuario));
    r->AddParam(QStringLiteral("fields"),
        TFilter::New(QStringLiteral("sigla_sis"), TCondicaoFiltro::IGUAL, sistema).ToParams());
    // A refused query and an empty list both read as not authorized; only a failed anonymous
    // sign-in raises an error.
    return r->Get() && !arrayResposta(*r).isEmpty();
}

// Adds the user to the system's group with an entry marked INSERTED, which names the group by
// id_grp_gru. The user's present groups are not read first. False covers both a failed group query
// and a refused PUT.
bool TWendra::AutorizarUsuario(const QString &sistema, qint64 usuario)
{
    WendraRequest r = loginAnonimo(QStringLiteral("Erro ao fazer login anonymous [AutorizarUsuario]."));
    const std::optional<QString> grupo = grupoDoSistema(*r, sistema);
    if (!grupo)
        return false;
    recurso(*r, QStringLiteral("api/auth/users"), QString::number(usuario));
    r->AddBody(QJsonObject { { QStringLiteral("grupos"),
        QJsonArray { QJsonObject { { QStringLiteral("id_grp_gru"), *grupo },
            { QStringLiteral("object_state"), QStringLiteral("INSERTED") } } } } });
    return r->Put();
}

QString TWendra::LinkCaixaEntrada(bool embed, const QString &chave)
{
    // Without a key the link opens the page directly; with one it goes through the login page,
    // which receives the target percent-encoded in continueTo.
    const QString t = chave.isEmpty()
        ? QStringLiteral("admin/inbox")
        : substitui(kChave + QStringLiteral("ZOV&continueTo=%2Fadmin%2Finbox"), chave);
    return web(comEmbed(t, embed));
}

QString TWendra::LinkNovoFluxo(bool embed, const QString &chave, const QString &pasta, bool usarCallback)
{
    // Both forms already contain a "?", so whatever follows can be joined with "&": folder "5"
    // with embed and no key gives "admin/inbox/send?folderId=5&embed=true".
    QString t = chave.isEmpty()
        ? QStringLiteral("admin/inbox/send?")
        : substitui(kChave + QStringLiteral("ZOV&continueTo=%2Fadmin%2Finbox%2Fsend%3F"), chave);
    if (!pasta.isEmpty())
        t += QStringLiteral("folderId=") + pasta;
    t = comEmbed(t, embed);
    const QString callback = TWendraConfig::GetInstance().CallbackUrl();
    if (usarCallback && !callback.isEmpty())
        t += QStringLiteral("&callback=") + callback;
    return web(t);
}

QString TWendra::LinkAbrirFluxo(const QString &fluxo, bool embed, const QString &chave)
{
    // In the login form "?" and "=" are written %3F and %3D so that openFlux stays inside
    // continueTo. Process 42 gives "admin/inbox?openFlux=42" directly and
    // "%2Fadmin%2Finbox%3FopenFlux%3D42" as the target.
    const QString t = chave.isEmpty()
        ? substitui(QStringLiteral("admin/inbox?openFlux=:id_fluxo"), chave, {}, fluxo)
        : substitui(kChave + QStringLiteral("ZOV&continueTo=%2Fadmin%2Finbox%3FopenFlux%3D:id_fluxo"), chave,
            {}, fluxo);
    return web(comEmbed(t, embed));
}

QString TWendra::LinkEnviarFluxoTipo1(
    const QString &fluxo, const QString &pasta, bool embed, const QString &chave)
{
    // The %26 before folderId keeps it within continueTo, where a plain "&" would start a new
    // parameter of the login page. The "&embed=true" added afterwards does belong to the login
    // page's own query.
    const QString t = chave.isEmpty()
        ? substitui(
            QStringLiteral("admin/inbox/send/:id_fluxo?type=1&folderId=:id_folder"), chave, {}, fluxo, pasta)
        : substitui(kChave
                + QStringLiteral(
                    "ZOV&continueTo=%2Fadmin%2Finbox%2Fsend/%2F:id_fluxo%3Ftype=1%26folderId=:id_folder"),
            chave, {}, fluxo, pasta);
    return web(comEmbed(t, embed));
}

QString TWendra::LinkEnviarFluxoTipo0(
    const QString &fluxo, const QString &pasta, bool embed, const QString &chave)
{
    // Differs from LinkEnviarFluxoTipo1 only in sending type=0: process 42 and folder 5 without a
    // key give "admin/inbox/send/42?type=0&folderId=5".
    const QString t = chave.isEmpty()
        ? substitui(
            QStringLiteral("admin/inbox/send/:id_fluxo?type=0&folderId=:id_folder"), chave, {}, fluxo, pasta)
        : substitui(kChave
                + QStringLiteral(
                    "ZOV&continueTo=%2Fadmin%2Finbox%2Fsend/%2F:id_fluxo%3Ftype=0%26folderId=:id_folder"),
            chave, {}, fluxo, pasta);
    return web(comEmbed(t, embed));
}

QString TWendra::LinkDashboard(int numero, const QString &sistema, const QString &chave, bool embed)
{
    QString t = chave.isEmpty()
        ? QStringLiteral("admin/dashboard")
        : substitui(kChave + QStringLiteral(":SYS&continueTo=%2Fadmin%2Fdashboard"), chave, sistema);
    if (numero > 0)
        t += QStringLiteral("%2F") + QString::number(numero);
    return web(comEmbed(t, embed));
}

QString TWendra::LinkDashboardGerente(const QString &sistema, const QString &chave, bool embed)
{
    return linkComSistema(QStringLiteral("dashboard-manager"), sistema, chave, embed);
}

QString TWendra::LinkSolicitarAcessoFormulario(
    const QString &usuario, const QString &senha, const QString &documento)
{
    // User and password go through base64NaConsulta, so "ana" appears as user=YW5h, while the
    // document is added as given and left out when empty.
    QString t = QStringLiteral("credentials/solicitar-acesso-form?internal=S&user=")
        + base64NaConsulta(usuario) + QStringLiteral("&password=") + base64NaConsulta(senha);
    if (!documento.isEmpty())
        t += QStringLiteral("&document=") + documento;
    return web(t);
}

QString TWendra::LinkGruposUsuario(const QString &sistema, const QString &chave, bool embed)
{
    return linkComSistema(QStringLiteral("grupos-usuario"), sistema, chave, embed);
}

QString TWendra::LinkUsuarios(const QString &sistema, const QString &chave, bool embed)
{
    return linkComSistema(QStringLiteral("usuarios"), sistema, chave, embed);
}

QString TWendra::LinkGraficos(const QString &sistema, const QString &chave, bool embed)
{
    return linkComSistema(QStringLiteral("graficos"), sistema, chave, embed);
}

QString TWendra::LinkEmail(const QString &sistema, const QString &chave, bool embed)
{
    return linkComSistema(QStringLiteral("email"), sistema, chave, embed);
}

bool TWendra::PermiteEncaminhar(const QString &fluxo)
{
    try {
        WendraRequest r = comToken(
            QStringLiteral("api/fluxo/inbox/0/fluxos/") + segmento(fluxo) + QStringLiteral("/permissoes"));
        if (!r->Get())
            return false;
        // toBool gives false for a missing field and for anything but a JSON boolean, so a
        // permission sent as text or as a number counts as not granted.
        return r->JSONValue().toObject().value(QStringLiteral("permite_encaminhar")).toBool();
    } catch (const WendraTransportError &e) {
        // As in GetQtdNaoLidos, an unknown host gives the quiet answer and other transport
        // failures go on to the caller.
        if (e.tipo() == WendraTransportError::Tipo::HostNaoEncontrado)
            return false;
        throw;
    }
}

QString TWendra::LinkRecuperarSenha()
{
    return web(QStringLiteral("credentials/recover"));
}

QString TWendra::LinkSolicitarAcesso()
{
    return web(QStringLiteral("credentials/solicitar-acesso?internal=S"));
}

} // namespace vardel
