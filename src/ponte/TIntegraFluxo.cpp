/*
 * Checks and updates the accounting system's users in SENHA and builds the workflow service's
 * links for them. The constructor opens a connection of its own, sets the database context and
 * loads the settings, so a finished object is ready to use. The methods that touch the database
 * share one query object: its SQL is replaced by the next call, so results are copied out before
 * it is closed. Identifying a user leaves the CPF and status in the object, where the registration
 * link can pick up the CPF later.
 */
#include "ponte/TIntegraFluxo.h"

#include "components/TEvCriptografa.h"
#include "ponte/IdsDescartados.h"
#include "workflow/TWendraConfig.h"
#include "workflow/WendraInterno.h"

namespace vardel
{

namespace
{

// Ends at ON because identificaCPF appends the join condition. A null BLOQUEADO falls to ELSE and
// counts as blocked.
const QString kSqlIdentifica1 = QStringLiteral(
    "SELECT DISTINCT (select pega_numero.numero from pega_numero(S.cpf)) as cpf, CASE S.BLOQUEADO WHEN 'F' "
    "THEN "
    "'ATIVO' WHEN 'T' THEN 'BLOQUEADO' ELSE 'BLOQUEADO' END AS status FROM SENHA S LEFT JOIN DESFOR F ON ");

// The outer parentheses hold the four OR alternatives together, so the login test and the appended
// DB filter apply to them all. The '0' prefix lets a blank number cast to 0, and the <> 0 and <>
// '' tests stop blank columns from matching blank input.
const QString kSqlIdentifica3 = QStringLiteral(
    "    (((CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(S.CPF, F.INSMF, '0')) X)))) AS "
    "BIGINT) = CAST((TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(TRIM('0' || CAST(:CPF AS "
    "VARCHAR(100))), "
    "'0')) X))) AS BIGINT)) "
    "      AND (CAST((TRIM('0' || TRIM((SELECT X.NUMERO FROM PEGA_NUMERO(COALESCE(S.CPF, F.INSMF, '0')) "
    "X)))) AS "
    "BIGINT) <> 0)) "
    "     OR "
    "     ((TRIM(LOWER(COALESCE(F.EMAIL, ''))) = TRIM(LOWER(COALESCE(CAST(:EMAIL AS VARCHAR(100)), '')))) "
    "      AND (TRIM(LOWER(COALESCE(F.EMAIL, ''))) <> '')) "
    "     OR "
    "     ((TRIM(LOWER(COALESCE(F.EMAIL_PESSOAL, ''))) = TRIM(LOWER(COALESCE(CAST(:EMAIL_PESSOAL AS "
    "VARCHAR(100)), '')))) "
    "      AND (TRIM(LOWER(COALESCE(F.EMAIL_PESSOAL, ''))) <> '')) "
    "     OR "
    "     ((TRIM(UPPER(COALESCE(S.LOGIN, ''))) = TRIM(UPPER(COALESCE(CAST(:LOGIN AS VARCHAR(100)), '')))) "
    "      AND (TRIM(UPPER(COALESCE(S.LOGIN, ''))) <> '')) "
    "    ) "
    "AND (TRIM(COALESCE(S.LOGIN, '')) <> '') ");

// The binary form of the cipher as the OCTETS column holds it: one byte per character.
QByteArray formaGravada(const QString &senha)
{
    return TEvCriptografa().TextToCriptoBin(senha).toLatin1();
}

} // namespace

// A negative db means no DB filter. The context is set before any other statement runs, and
// database errors here reach the caller.
TIntegraFluxo::TIntegraFluxo(const QString &baseDados, int db)
    : FDB(db)
{
    m_conexao = std::make_unique<Connection>(parametrosPonte(baseDados));
    m_query = std::make_unique<Query>(*m_conexao);
    m_conexao->open();

    m_query->setSql(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :VALOR);"));
    m_query->param(QStringLiteral("VALOR")) = QString::number(FDB).trimmed();
    m_query->execute();

    // Without a DB number the rows of several entities could not be told apart, so more than one
    // filled CGC raises.
    if (FDB < 0) {
        m_query->setSql(QStringLiteral("select count(CGC) from cadcli "));
        m_query->open();
        const qint64 entidades = m_query->eof() ? 0 : m_query->field(0).toInt();
        m_query->close();
        if (entidades > 1)
            throw VardelError(QStringLiteral(
                "Necessário informar o DB no construtor da classe “TIntegraFluxo” do Projeto!"));
    }
    CarregarConfiguracao();
}

// The query goes first because it was built on the connection.
TIntegraFluxo::~TIntegraFluxo()
{
    if (m_query)
        m_query->close();
    if (m_conexao)
        m_conexao->close();
}

// Starts with AND, so the SQL before it must already have a WHERE condition. With FDB 3 and alias
// "S" it gives " AND S.DB = :DB "; 0 also filters, and a negative FDB gives an empty text.
QString TIntegraFluxo::FiltroDB(const QString &alias) const
{
    if (FDB < 0)
        return {};
    return QStringLiteral(" AND ") + (alias.isEmpty() ? QString() : alias + QLatin1Char('.'))
        + QStringLiteral("DB = :DB ");
}

// Must test FDB just as FiltroDB does, so that the parameter is set exactly when the clause is
// there.
void TIntegraFluxo::bindDb(Query &q) const
{
    if (FDB >= 0)
        q.param(QStringLiteral("DB")) = qint64(FDB);
}

// A failure while reading the settings turns the integration off instead of raising, so the user
// methods stay usable.
void TIntegraFluxo::CarregarConfiguracao()
{
    LWendra = TWendra::New();
    QtdFluxoNaoLido = 0;
    vSiglaSistema = QStringLiteral("LUMET");
    try {
        m_query->setSql(QStringLiteral("select * from integracao where sistema = 'FLUXO' ") + FiltroDB());
        bindDb(*m_query);
        m_query->open();
        QString integrado, urlBase, urlApi;
        for (; !m_query->eof(); m_query->next()) {
            // The field name is matched without regard to case or outer spaces, but values are
            // kept as stored: "s" or "S " leaves the integration off. With duplicate rows the last
            // one wins.
            const QString campo = m_query->field(QStringLiteral("CAMPO")).toString().trimmed().toUpper();
            const QString valor = m_query->field(QStringLiteral("VALOR")).toString();
            if (campo == QLatin1String("INTEGRADO"))
                integrado = valor;
            else if (campo == QLatin1String("URLBASE"))
                urlBase = valor;
            else if (campo == QLatin1String("URLAPI"))
                urlApi = valor;
        }
        VIntegraFluxo = integrado == QLatin1String("S");
        // The URLs go into the shared configuration instance, which is left as it was when the
        // integration is off.
        if (VIntegraFluxo) {
            TWendraConfig::GetInstance().setWendraUrl(urlBase);
            TWendraConfig::GetInstance().setWendraApiUrl(urlApi);
        }
    } catch (const std::exception &) {
        VIntegraFluxo = false;
    }
    m_query->close();
}

// Tries one typed text as CPF, e-mail, personal e-mail and login at once, and keeps the first row
// found. The join key depends on whether a DB filter is in use. Errors go to the caller.
QString TIntegraFluxo::identificaCPF(const QString &login)
{
    const QString juncao = FiltroDB().isEmpty() ? QStringLiteral("F.CODIF = S.CODIF")
                                                : QStringLiteral("F.PK_DESFOR = S.FK_DESFOR");
    m_query->setSql(kSqlIdentifica1 + juncao + QStringLiteral(" ") + QStringLiteral("WHERE ")
        + kSqlIdentifica3 + FiltroDB(QStringLiteral("S")));
    // Underscores are dropped for the CPF comparison alone, since a login or e-mail may contain
    // them.
    QString cpf = login;
    cpf.remove(QLatin1Char('_'));
    m_query->param(QStringLiteral("CPF")) = cpf;
    m_query->param(QStringLiteral("EMAIL")) = login;
    m_query->param(QStringLiteral("EMAIL_PESSOAL")) = login;
    m_query->param(QStringLiteral("LOGIN")) = login;
    bindDb(*m_query);
    m_query->open();
    if (!m_query->eof()) {
        vCpfUsuario = m_query->field(QStringLiteral("CPF")).toString().trimmed();
        vStatusUsuario = m_query->field(QStringLiteral("STATUS")).toString().trimmed();
    } else {
        // Overwrites the previous user's data, so a failed search cannot leave that CPF or an
        // active status behind.
        vCpfUsuario.clear();
        vStatusUsuario = QStringLiteral("BLOQUEADO");
    }
    m_query->close();
    return vCpfUsuario;
}

// Sets the state identificaCPF would set, but without a query: "123.456.789-09" is kept as
// "12345678909".
void TIntegraFluxo::AtivarUsuarioIdentificadoAPI(const QString &cpf)
{
    vCpfUsuario = cpf.trimmed();
    vCpfUsuario.remove(QLatin1Char('.'));
    vCpfUsuario.remove(QLatin1Char('-'));
    vStatusUsuario = QStringLiteral("ATIVO");
}

// Encrypts the typed password and compares it with the stored form in the SQL, so it depends on
// the same cipher form atualizaSenha writes. A failing query gives false, just like a wrong
// password.
bool TIntegraFluxo::ValidaUsuarioLUMET(const QString &login, const QString &senha)
{
    try {
        const QByteArray cifrada = formaGravada(senha);
        m_query->setSql(
            QStringLiteral("SELECT LOGIN FROM SENHA WHERE UPPER(LOGIN) = :login and SENHA = :SENHA ")
            + FiltroDB());
        m_query->param(QStringLiteral("LOGIN")) = login.toUpper();
        m_query->param(QStringLiteral("SENHA")) = cifrada;
        bindDb(*m_query);
        m_query->open();
        const bool achou = !m_query->eof();
        m_query->close();
        return achou;
    } catch (const std::exception &) {
        m_query->close();
        return false;
    }
}

// The column passes through pega_numero but the argument does not, so cpf must come in the form
// that procedure returns.
bool TIntegraFluxo::CPFExiste(const QString &cpf, QString &mensagem)
{
    bool existe = false;
    try {
        m_query->setSql(
            QStringLiteral("SELECT FIRST 1 CPF, NOME FROM SENHA where (select pega_numero.numero from "
                           "pega_numero(senha.cpf)) = :cpf ")
            + FiltroDB());
        m_query->param(QStringLiteral("CPF")) = cpf;
        bindDb(*m_query);
        m_query->open();
        if (!m_query->eof()) {
            mensagem = QStringLiteral("CPF ") + cpf + QStringLiteral(" já existe para o usuário ")
                + m_query->field(QStringLiteral("NOME")).toString();
            existe = true;
        } else {
            mensagem.clear();
        }
    } catch (const VardelError &e) {
        mensagem = QStringLiteral("Erro: ") + e.message();
        // An error counts as existing, so a CPF that could not be checked is not taken as free;
        // mensagem tells the two cases apart.
        existe = true;
    } catch (const std::exception &e) {
        mensagem = QStringLiteral("Erro: ") + QString::fromLocal8Bit(e.what());
        existe = true;
    }
    m_query->close();
    return existe;
}

// A login that matches no row changes nothing and is not reported; a database error raises.
void TIntegraFluxo::salvaCPF(const QString &login, const QString &cpf)
{
    m_query->setSql(QStringLiteral("UPDATE SENHA SET CPF = :cpf WHERE UPPER(LOGIN) = :login ") + FiltroDB());
    m_query->param(QStringLiteral("CPF")) = cpf;
    m_query->param(QStringLiteral("LOGIN")) = login.toUpper();
    bindDb(*m_query);
    m_query->execute();
}

void TIntegraFluxo::atualizaSenha(const QString &login, const QString &novaSenha)
{
    const QByteArray cifrada = formaGravada(novaSenha);
    m_query->setSql(
        QStringLiteral("UPDATE SENHA SET SENHA = :senha WHERE UPPER(LOGIN) = :login ") + FiltroDB());
    m_query->param(QStringLiteral("SENHA")) = cifrada;
    m_query->param(QStringLiteral("LOGIN")) = login.toUpper();
    bindDb(*m_query);
    m_query->execute();
}

// With enviarCpf, call identificaCPF or AtivarUsuarioIdentificadoAPI first, because the CPF comes
// from the state they leave.
QString TIntegraFluxo::montaLinkCadastro(const QString &login, const QString &senha, bool enviarCpf)
{
    return LWendra->LinkSolicitarAcessoFormulario(login, senha, enviarCpf ? vCpfUsuario : QString());
}

// Pass a QString as cpf: a plain string literal converts to bool first and would select the other
// overload.
QString TIntegraFluxo::montaLinkCadastro(const QString &login, const QString &senha, const QString &cpf)
{
    return LWendra->LinkSolicitarAcessoFormulario(login, senha, cpf);
}

QString TIntegraFluxo::montaLinkLoginFluxo(const QString &loginFluxo, const QString &senhaFluxo)
{
    // Trimming serves the test alone; GerarChave gets both texts unchanged. A login with a
    // password of only spaces takes NovaChaveLogin.
    const QString chave = loginFluxo.trimmed().isEmpty() || senhaFluxo.trimmed().isEmpty()
        ? LWendra->NovaChaveLogin()
        : LWendra->GerarChave(loginFluxo, senhaFluxo);
    return LWendra->LinkCaixaEntrada(false, chave);
}

// Needs no signed-in user. Any status other than 200, or an exception, counts as no connection.
bool TIntegraFluxo::conexaoServidor()
{
    try {
        WendraRequest r = wendra::anonimo(QStringLiteral("api/auth/ping"));
        r->Get();
        return r->StatusCode() == 200;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace vardel
