/*
 * Plays the server side of a file storage service in memory, so that client code can be tested
 * over requests and replies. Registers own folders, folders own files, and each record is kept as
 * the JSON object the service would return, under an id from one shared counter. tratador hands
 * out the handler; atende then settles token renewal, programmed failures and authorization before
 * atendeArquivos routes the request and changes the maps. Tests prepare and inspect the same maps
 * through the other methods. m_mutex guards all this state: the setters, the getters and atende
 * take it, and the private helpers expect it to be held already.
 */
#include "support/AreaArquivosFalsa.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

namespace vardel::teste
{

namespace
{

// Anything that is not an array is written as an object, so a bare string or number would come out
// as {}.
QByteArray texto(const QJsonValue &v)
{
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

RespostaFalsa ok(const QJsonValue &v)
{
    return RespostaFalsa::json(200, texto(v));
}

// Errors have the body {"error": message}, whatever the status.
RespostaFalsa erro(int status, const QString &mensagem)
{
    return RespostaFalsa::json(status, texto(QJsonObject { { QStringLiteral("error"), mensagem } }));
}

// Ids may arrive as JSON numbers or as strings, so "12" and 12 compare equal. A missing or
// unreadable value gives 0.
qint64 numero(const QJsonValue &v)
{
    if (v.isString())
        return v.toString().toLongLong();
    return v.toInteger();
}

// Qt::ISODate leaves out the milliseconds, so a date read back can differ from the one given by
// less than a second.
QString iso(const QDateTime &d)
{
    return d.toUTC().toString(Qt::ISODate);
}

// The folder members a client may set, on creation and by PUT alike. A flag added here takes
// effect in both places.
const char *const kFlagsPasta[]
    = { "alterar_pas", "excluir_pas", "abrir_pas", "criar_pas", "upload_pas", "oculto_pas" };

} // namespace

// Both prefixes are given without a trailing slash, because atende appends the slash itself before
// comparing.
AreaArquivosFalsa::AreaArquivosFalsa(const QString &prefixoArquivos, const QString &prefixoAuth)
    : m_prefixo(prefixoArquivos)
    , m_prefixoAuth(prefixoAuth)
{
}

// The handler captures this, so the object must outlive the service that calls it.
ServicoWendraFalso::Tratador AreaArquivosFalsa::tratador()
{
    return [this](const RequisicaoGravada &r) { return atende(r); };
}

QString AreaArquivosFalsa::tokenAcesso() const
{
    QMutexLocker l(&m_mutex);
    return m_acesso;
}

QString AreaArquivosFalsa::tokenRenovacao() const
{
    QMutexLocker l(&m_mutex);
    return m_renovacao;
}

void AreaArquivosFalsa::definirContaServico(const QString &usuario, const QString &senha)
{
    QMutexLocker l(&m_mutex);
    m_usuario = usuario;
    m_senha = senha;
}

void AreaArquivosFalsa::exigirAutenticacao(bool exigir)
{
    QMutexLocker l(&m_mutex);
    m_exigir = exigir;
}

int AreaArquivosFalsa::renovacoes() const
{
    QMutexLocker l(&m_mutex);
    return m_renovacoes;
}

// Replaces the valid access token, so a client with the old one gets 403 until it renews through
// /refresh. Requests with Basic credentials are not affected, nor are any while authentication is
// not required.
void AreaArquivosFalsa::falhar403UmaVez()
{
    QMutexLocker l(&m_mutex);
    m_acesso = QStringLiteral("acesso-vencido-%1").arg(++m_geracaoToken); // nobody holds it
}

// Refuses requests even after a successful renewal, since /refresh is answered before this switch
// is looked at.
void AreaArquivosFalsa::falhar403Sempre(bool ligar)
{
    QMutexLocker l(&m_mutex);
    m_403Sempre = ligar;
}

void AreaArquivosFalsa::falhar500Html(bool ligar)
{
    QMutexLocker l(&m_mutex);
    m_500 = ligar;
}

// A positive vezes limits the error to that many requests and a negative one keeps it on. Zero for
// either status or vezes turns it off.
void AreaArquivosFalsa::erroJson(int status, const QString &mensagem, int vezes)
{
    QMutexLocker l(&m_mutex);
    m_erroStatus = status;
    m_erroMensagem = mensagem;
    m_erroVezes = vezes;
}

// Makes empty lists come back as 404 instead of an empty array with 200.
void AreaArquivosFalsa::listaVaziaEm404(bool ligar)
{
    QMutexLocker l(&m_mutex);
    m_vazio404 = ligar;
}

void AreaArquivosFalsa::compressao400(bool ligar)
{
    QMutexLocker l(&m_mutex);
    m_comp400 = ligar;
}

void AreaArquivosFalsa::compressaoNaoPdf(bool ligar)
{
    QMutexLocker l(&m_mutex);
    m_compNaoPdf = ligar;
}

void AreaArquivosFalsa::respostaCrua(
    const QByteArray &metodo, const QString &caminho, const RespostaFalsa &resposta, int vezes)
{
    // caminho is relative to the file prefix and has no leading slash, as in "pastas/5". Replies
    // for the same method and path are used in the order they were added. One with vezes of 0 or
    // less does not run out, so those added after it for the same request are not reached.
    QMutexLocker l(&m_mutex);
    m_cruas.append({ metodo, caminho, resposta, vezes });
}

// ---- state

qint64 AreaArquivosFalsa::criarPastaSemTrava(
    qint64 cadastro, qint64 pai, const QString &descricao, bool raiz, const QJsonObject &flags)
{
    // The caller must hold m_mutex. A pai of 0 means that the folder has no parent. Permissions
    // start as "S" and oculto_pas as "N".
    const qint64 id = ++m_proximo;
    QJsonObject p { { QStringLiteral("cod_pas"), id }, { QStringLiteral("descr_pas"), descricao },
        { QStringLiteral("cod_cad_pas"), cadastro }, { QStringLiteral("raiz_pas"), raiz ? "S" : "N" },
        { QStringLiteral("alterar_pas"), "S" }, { QStringLiteral("excluir_pas"), "S" },
        { QStringLiteral("abrir_pas"), "S" }, { QStringLiteral("criar_pas"), "S" },
        { QStringLiteral("upload_pas"), "S" }, { QStringLiteral("file_size_pas"), 0 },
        { QStringLiteral("dta_inc_pas"), "2025-03-07T13:20:30Z" }, { QStringLiteral("oculto_pas"), "N" },
        { QStringLiteral("pai"), pai } };
    // Only string values replace a default. This lets a whole request body be passed as flags:
    // other members and other types are ignored.
    for (const char *f : kFlagsPasta)
        if (flags.value(QLatin1String(f)).isString())
            p.insert(QLatin1String(f), flags.value(QLatin1String(f)));
    if (flags.contains(QStringLiteral("file_size_pas")))
        p.insert(QStringLiteral("file_size_pas"), flags.value(QStringLiteral("file_size_pas")));
    m_pastas.insert(id, p);
    return id;
}

qint64 AreaArquivosFalsa::criarCadastro(
    const QString &tabela, const QString &origem, const QString &descricaoPasta)
{
    // Creates the root folder along with the register. The result is the register's id; the
    // folder's id comes from pastaPrincipal.
    QMutexLocker l(&m_mutex);
    const qint64 id = ++m_proximo;
    m_cadastros.insert(id,
        QJsonObject { { QStringLiteral("cod_cad"), id }, { QStringLiteral("tabela_cad"), tabela },
            { QStringLiteral("sistema_cad"), "LUMET" }, { QStringLiteral("origem_cad"), origem } });
    criarPastaSemTrava(id, 0, descricaoPasta, true, {});
    return id;
}

// Looks for the folder of this register that is marked as root and returns 0 when there is none.
qint64 AreaArquivosFalsa::pastaPrincipal(qint64 cadastro) const
{
    QMutexLocker l(&m_mutex);
    for (auto it = m_pastas.begin(); it != m_pastas.end(); ++it)
        if (numero(it->value(QStringLiteral("cod_cad_pas"))) == cadastro
            && it->value(QStringLiteral("raiz_pas")) == "S")
            return it.key();
    return 0;
}

// The new folder takes its register from the parent, so pastaPai has to be an existing folder.
qint64 AreaArquivosFalsa::criarPasta(qint64 pastaPai, const QString &descricao, const QJsonObject &flags)
{
    QMutexLocker l(&m_mutex);
    const qint64 cadastro = numero(m_pastas.value(pastaPai).value(QStringLiteral("cod_cad_pas")));
    return criarPastaSemTrava(cadastro, pastaPai, descricao, false, flags);
}

qint64 AreaArquivosFalsa::criarArquivo(qint64 pasta, const QString &nome, const QByteArray &conteudo,
    const QString &descricao, const QDateTime &inclusao)
{
    QMutexLocker l(&m_mutex);
    const qint64 id = ++m_proximo;
    // The extension keeps its dot and its case: "nota.v2.PDF" gives ".PDF". A name without a dot
    // has none. Only the content type test below ignores case.
    const QString ext
        = nome.contains(QLatin1Char('.')) ? nome.mid(nome.lastIndexOf(QLatin1Char('.'))) : QString();
    m_arquivos.insert(id,
        QJsonObject { { QStringLiteral("cod_arq"), id }, { QStringLiteral("cod_pas_arq"), pasta },
            { QStringLiteral("content_type_arq"),
                ext.toLower() == ".pdf" ? "application/pdf" : "application/octet-stream" },
            { QStringLiteral("nome_arq"), nome },
            { QStringLiteral("descricao_arq"), descricao.isEmpty() ? nome : descricao },
            { QStringLiteral("tamanho_arq"), qint64(conteudo.size()) },
            { QStringLiteral("download_arq"), "S" }, { QStringLiteral("alterar_arq"), "S" },
            { QStringLiteral("excluir_arq"), "S" }, { QStringLiteral("dta_inc_arq"), iso(inclusao) },
            { QStringLiteral("status_arq"), 0 }, { QStringLiteral("extension"), ext } });
    // Record and bytes live in two maps under the same id and have to be added and removed
    // together.
    m_conteudos.insert(id, conteudo);
    return id;
}

void AreaArquivosFalsa::renomearArquivo(qint64 arquivo, const QString &nome)
{
    QMutexLocker l(&m_mutex);
    // The test is needed because operator[] would create an empty record for an unknown id.
    // Description and extension stay as they were.
    if (m_arquivos.contains(arquivo))
        m_arquivos[arquivo].insert(QStringLiteral("nome_arq"), nome);
}

// Merges any member given, including pai or cod_cad_pas, which a PUT request cannot change.
void AreaArquivosFalsa::alterarPasta(qint64 pasta, const QJsonObject &membros)
{
    QMutexLocker l(&m_mutex);
    if (!m_pastas.contains(pasta))
        return;
    for (auto it = membros.begin(); it != membros.end(); ++it)
        m_pastas[pasta].insert(it.key(), it.value());
}

std::optional<QJsonObject> AreaArquivosFalsa::arquivo(qint64 id) const
{
    QMutexLocker l(&m_mutex);
    if (!m_arquivos.contains(id))
        return std::nullopt;
    return m_arquivos.value(id);
}

// An unknown id gives an empty array, just like an empty file; arquivo() tells the two apart.
QByteArray AreaArquivosFalsa::conteudo(qint64 id) const
{
    QMutexLocker l(&m_mutex);
    return m_conteudos.value(id);
}

std::optional<QJsonObject> AreaArquivosFalsa::pasta(qint64 id) const
{
    QMutexLocker l(&m_mutex);
    if (!m_pastas.contains(id))
        return std::nullopt;
    return m_pastas.value(id);
}

std::optional<QJsonObject> AreaArquivosFalsa::cadastro(qint64 id) const
{
    QMutexLocker l(&m_mutex);
    if (!m_cadastros.contains(id))
        return std::nullopt;
    return m_cadastros.value(id);
}

QList<qint64> AreaArquivosFalsa::arquivosDaPasta(qint64 pasta) const
{
    QMutexLocker l(&m_mutex);
    QList<qint64> ids;
    for (auto it = m_arquivos.begin(); it != m_arquivos.end(); ++it)
        if (numero(it->value(QStringLiteral("cod_pas_arq"))) == pasta)
            ids.append(it.key());
    return ids;
}

// Joins the real children with the folders linked through m_relacoes. A folder that is both is
// listed once, and links to folders that no longer exist are left out.
QList<qint64> AreaArquivosFalsa::subpastas(qint64 pasta) const
{
    QMutexLocker l(&m_mutex);
    QList<qint64> ids;
    for (auto it = m_pastas.begin(); it != m_pastas.end(); ++it)
        if (numero(it->value(QStringLiteral("pai"))) == pasta)
            ids.append(it.key());
    for (const auto &r : m_relacoes)
        if (r.first == pasta && !ids.contains(r.second) && m_pastas.contains(r.second))
            ids.append(r.second);
    return ids;
}

QList<QPair<qint64, qint64>> AreaArquivosFalsa::relacoesPastas() const
{
    QMutexLocker l(&m_mutex);
    return m_relacoes;
}

// The ids are kept as text and come from two places: fatherRegisters at creation and the later
// relacionar request.
QStringList AreaArquivosFalsa::paisDoCadastro(qint64 cadastro) const
{
    QMutexLocker l(&m_mutex);
    return m_pais.value(cadastro);
}

// Counts compression requests, refused ones included, whereas envios counts only accepted uploads.
int AreaArquivosFalsa::compressoes() const
{
    QMutexLocker l(&m_mutex);
    return m_compressoes;
}

int AreaArquivosFalsa::envios() const
{
    QMutexLocker l(&m_mutex);
    return m_envios;
}

// Takes no lock, so the caller must hold it. The ids are copied into a list, which lets the caller
// delete folders while going through them.
QList<qint64> AreaArquivosFalsa::pastasDoCadastro(qint64 cadastro) const
{
    QList<qint64> ids;
    for (auto it = m_pastas.begin(); it != m_pastas.end(); ++it)
        if (numero(it->value(QStringLiteral("cod_cad_pas"))) == cadastro)
            ids.append(it.key());
    return ids;
}

// Adds the root folder's id and description to a copy, so the stored register stays without them.
// The scan repeats pastaPrincipal because that method takes the lock itself.
QJsonObject AreaArquivosFalsa::cadastroJson(qint64 id) const
{
    QJsonObject c = m_cadastros.value(id);
    for (auto it = m_pastas.begin(); it != m_pastas.end(); ++it)
        if (numero(it->value(QStringLiteral("cod_cad_pas"))) == id
            && it->value(QStringLiteral("raiz_pas")) == "S") {
            c.insert(QStringLiteral("cod_pas"), it.key());
            c.insert(QStringLiteral("descr_pas"), it->value(QStringLiteral("descr_pas")));
            break;
        }
    return c;
}

// Deletes the whole tree below the folder, with files and contents. Folders attached only through
// m_relacoes survive and lose just the link.
void AreaArquivosFalsa::apagarPasta(qint64 id)
{
    // The children are collected first because the recursive calls remove entries from m_pastas,
    // which must not happen while it is being iterated.
    QList<qint64> filhas;
    for (auto it = m_pastas.begin(); it != m_pastas.end(); ++it)
        if (numero(it->value(QStringLiteral("pai"))) == id)
            filhas.append(it.key());
    for (qint64 f : filhas)
        apagarPasta(f);
    // The loop header does not advance: erase returns the next position, and the else branch steps
    // on otherwise.
    for (auto it = m_arquivos.begin(); it != m_arquivos.end();) {
        if (numero(it->value(QStringLiteral("cod_pas_arq"))) == id) {
            m_conteudos.remove(it.key());
            it = m_arquivos.erase(it);
        } else {
            ++it;
        }
    }
    // Links are dropped in both directions, so none is left pointing at the removed id.
    m_relacoes.removeIf([id](const auto &r) { return r.first == id || r.second == id; });
    m_pastas.remove(id);
}

// ---- answers

bool AreaArquivosFalsa::autorizado(const RequisicaoGravada &r) const
{
    if (!m_exigir)
        return true;
    const QByteArray a = r.cabecalho("Authorization").trimmed();
    // "bearer" is matched in any case and has six letters, so mid(6) of "Bearer abc" leaves "
    // abc", which is then trimmed.
    if (a.toLower().startsWith("bearer"))
        return a.mid(6).trimmed() == m_acesso.toUtf8();
    // "Basic " is also six characters, space included. The rest must decode to exactly
    // user:password.
    if (a.startsWith("Basic "))
        return QByteArray::fromBase64(a.mid(6)) == (m_usuario + QLatin1Char(':') + m_senha).toUtf8();
    return false;
}

// The order of the checks is part of the behaviour: renewal, address, the 500 page, authorization,
// raw replies, programmed errors and then the real routes. An earlier switch hides the later ones,
// so a raw reply, for instance, is given only to an authorized request.
RespostaFalsa AreaArquivosFalsa::atende(const RequisicaoGravada &r)
{
    QMutexLocker l(&m_mutex);
    // Stands ahead of the failure switches, so renewal keeps working while they are on. It wants
    // the renewal token as the bearer, not the access token.
    if (r.caminho == m_prefixoAuth + QStringLiteral("/refresh") && r.metodo == "GET") {
        const QByteArray a = r.cabecalho("Authorization").trimmed();
        if (!a.toLower().startsWith("bearer") || a.mid(6).trimmed() != m_renovacao.toUtf8())
            return erro(401, QStringLiteral("Token de renovação inválido"));
        // Each renewal issues a new access token and so ends the previous one. The renewal token
        // stays the same.
        m_acesso = QStringLiteral("acesso-%1").arg(++m_geracaoToken);
        ++m_renovacoes;
        return ok(QJsonObject { { QStringLiteral("access"), m_acesso } });
    }
    // The raw path is checked as well, so an address joined with a doubled slash gets 404 instead
    // of being accepted.
    if (!r.caminho.startsWith(m_prefixo + QLatin1Char('/')) || r.caminhoBruto.contains("//"))
        return erro(404, QStringLiteral("Endereço desconhecido"));
    if (m_500) {
        // The body is HTML, not the usual JSON error, so the client has to cope with a reply it
        // cannot parse.
        RespostaFalsa h
            = RespostaFalsa::texto(500, "<html><body><h1>Internal Server Error</h1></body></html>");
        h.cabecalhos = { { "Content-Type", "text/html; charset=utf-8" } };
        return h;
    }
    if (m_403Sempre || !autorizado(r))
        return erro(403, QStringLiteral("Token inválido ou expirado"));
    const QString relativo = r.caminho.mid(m_prefixo.size() + 1);
    for (qsizetype i = 0; i < m_cruas.size(); ++i) {
        Crua &c = m_cruas[i];
        if (c.metodo != r.metodo || c.caminho != relativo)
            continue;
        // Copied before removeAt, because c refers to the element that is about to go. With vezes
        // = 2 the first request leaves 1 and the second brings it to 0 and removes the entry.
        const RespostaFalsa resposta = c.resposta;
        if (c.vezes > 0 && --c.vezes == 0)
            m_cruas.removeAt(i);
        return resposta;
    }
    // Only a positive count is used up; a negative one stays as it is and the error goes on.
    if (m_erroStatus != 0 && m_erroVezes != 0) {
        if (m_erroVezes > 0)
            --m_erroVezes;
        return erro(m_erroStatus, m_erroMensagem);
    }
    const QStringList p = r.caminho.mid(m_prefixo.size() + 1).split(QLatin1Char('/'));
    return atendeArquivos(r, p);
}

// Runs under the lock taken by atende. p holds the path parts after the prefix: the resource,
// usually an id, then an action. Reading them with value() gives an empty string past the end, so
// short paths need no separate check.
RespostaFalsa AreaArquivosFalsa::atendeArquivos(const RequisicaoGravada &r, const QStringList &p)
{
    const QByteArray m = r.metodo;
    const auto lista = [this](const QJsonArray &a) {
        if (a.isEmpty() && m_vazio404)
            return erro(404, QStringLiteral("Nenhum registro encontrado"));
        return ok(a);
    };
    const QJsonObject corpo = QJsonDocument::fromJson(r.corpo).object();
    // Words such as "lote" or "pdf" in this place give 0. Routes using them must therefore be
    // tried before the checks that the id exists.
    const qint64 id = p.size() > 1 ? p.at(1).toLongLong() : 0;

    if (p.value(0) == QLatin1String("ping") && m == "GET")
        return ok(QJsonObject { { QStringLiteral("status"), "ok" } });
    if (p.value(0) == QLatin1String("configuracoes") && p.value(1) == QLatin1String("conexao") && m == "GET")
        return ok(QJsonObject { { QStringLiteral("server"), "127.0.0.1" },
            { QStringLiteral("database"), "/dados/LUMET2025.FDB" }, { QStringLiteral("port"), 3050 } });

    if (p.value(0) == QLatin1String("cadastros")) {
        // Shared by the single and the batch request, so both create the register, its root folder
        // and its parent links in the same way.
        const auto cria = [this](const QJsonObject &c) {
            const qint64 novo = ++m_proximo;
            m_cadastros.insert(novo,
                QJsonObject { { QStringLiteral("cod_cad"), novo },
                    { QStringLiteral("tabela_cad"), c.value(QStringLiteral("tabela_cad")) },
                    { QStringLiteral("sistema_cad"), c.value(QStringLiteral("sistema_cad")) },
                    { QStringLiteral("origem_cad"), c.value(QStringLiteral("origem_cad")) } });
            const QJsonObject principal = c.value(QStringLiteral("mainFolder")).toObject();
            // The folder's description is taken from the request itself, then from mainFolder,
            // then from the fixed "Arquivos". The permissions come only from mainFolder.
            QString descr = c.value(QStringLiteral("descr_pas")).toString();
            if (descr.isEmpty())
                descr = principal.value(QStringLiteral("descr_pas")).toString();
            if (descr.isEmpty())
                descr = QStringLiteral("Arquivos");
            criarPastaSemTrava(novo, 0, descr, true, principal);
            for (const QJsonValue &pai : c.value(QStringLiteral("fatherRegisters")).toArray())
                m_pais[novo].append(pai.toString());
            return cadastroJson(novo);
        };
        if (p.size() == 1 && m == "POST")
            return ok(cria(corpo));
        // The body is an array here, so it is parsed again: corpo is empty for anything but an
        // object. The replies keep the order of the request.
        if (p.size() == 2 && p.at(1) == QLatin1String("lote") && m == "POST") {
            QJsonArray a;
            for (const QJsonValue &c : QJsonDocument::fromJson(r.corpo).array())
                a.append(cria(c.toObject()));
            return ok(a);
        }
        if (!m_cadastros.contains(id))
            return erro(404, QStringLiteral("Cadastro não encontrado"));
        if (p.size() == 2 && m == "GET")
            return ok(cadastroJson(id));
        if (p.size() == 2 && m == "DELETE") {
            // The list holds the subfolders too, and deleting the root already removes them. The
            // test skips those that are gone by the time the loop gets to them.
            for (qint64 pasta : pastasDoCadastro(id))
                if (m_pastas.contains(pasta))
                    apagarPasta(pasta);
            m_cadastros.remove(id);
            return ok(QJsonObject {});
        }
        const QString sub = p.value(2);
        // Looks in all folders of the register, not only in the root.
        if (sub == QLatin1String("possuiarquivos") && m == "GET") {
            bool possui = false;
            for (qint64 pasta : pastasDoCadastro(id))
                for (auto it = m_arquivos.begin(); it != m_arquivos.end(); ++it)
                    possui = possui || numero(it->value(QStringLiteral("cod_pas_arq"))) == pasta;
            return ok(QJsonObject { { QStringLiteral("possui_arquivos"), possui } });
        }
        if (sub == QLatin1String("relacionar") && m == "POST") {
            for (const QJsonValue &c : QJsonDocument::fromJson(r.corpo).array())
                m_pais[id].append(QString::number(numero(c.toObject().value(QStringLiteral("cod_cad")))));
            return ok(QJsonObject {});
        }
        // raiz=S limits the list to the root folder; without it the subfolders are included.
        if (sub == QLatin1String("pastas") && m == "GET") {
            const bool raiz = r.parametros.queryItemValue(QStringLiteral("raiz")) == QLatin1String("S");
            QJsonArray a;
            for (qint64 pasta : pastasDoCadastro(id))
                if (!raiz || m_pastas.value(pasta).value(QStringLiteral("raiz_pas")) == "S")
                    a.append(m_pastas.value(pasta));
            return lista(a);
        }
        if (sub == QLatin1String("arquivos") && m == "GET") {
            QJsonArray a;
            const QList<qint64> pastas = pastasDoCadastro(id);
            for (auto it = m_arquivos.begin(); it != m_arquivos.end(); ++it)
                if (pastas.contains(numero(it->value(QStringLiteral("cod_pas_arq")))))
                    a.append(*it);
            return lista(a);
        }
        return erro(404, QStringLiteral("Endereço desconhecido"));
    }

    if (p.value(0) == QLatin1String("relacionamentopastas") && p.size() == 1 && m == "POST") {
        const qint64 pai = numero(corpo.value(QStringLiteral("pai_pas_rep")));
        const qint64 filho = numero(corpo.value(QStringLiteral("filho_pas_rep")));
        // Both ends must exist before the link is stored. The child keeps its own parent, so a
        // link adds a second place where it is listed.
        if (!m_pastas.contains(pai) || !m_pastas.contains(filho))
            return erro(404, QStringLiteral("Pasta não encontrada"));
        m_relacoes.append({ pai, filho });
        return ok(QJsonObject {
            { QStringLiteral("pai_pas_rep"), pai }, { QStringLiteral("filho_pas_rep"), filho } });
    }

    if (p.value(0) == QLatin1String("pastas")) {
        // One check covers all the folder routes below, which can then read m_pastas with this id.
        if (!m_pastas.contains(id))
            return erro(404, QStringLiteral("Pasta não encontrada"));
        if (p.size() == 2) {
            if (m == "GET")
                return ok(m_pastas.value(id));
            if (m == "DELETE") {
                apagarPasta(id);
                return ok(QJsonObject {});
            }
            if (m == "PUT") {
                // A reference into the map, so the inserts change the stored folder. Only the
                // description and the listed flags can change, and members missing from the body
                // keep their values.
                QJsonObject &pasta = m_pastas[id];
                if (corpo.value(QStringLiteral("descr_pas")).isString())
                    pasta.insert(QStringLiteral("descr_pas"), corpo.value(QStringLiteral("descr_pas")));
                for (const char *f : kFlagsPasta)
                    if (corpo.value(QLatin1String(f)).isString())
                        pasta.insert(QLatin1String(f), corpo.value(QLatin1String(f)));
                return ok(pasta);
            }
            // POST on an existing folder creates a subfolder. It inherits the register, and the
            // body doubles as the set of flags.
            if (m == "POST") {
                const qint64 cad = numero(m_pastas.value(id).value(QStringLiteral("cod_cad_pas")));
                const qint64 nova = criarPastaSemTrava(
                    cad, id, corpo.value(QStringLiteral("descr_pas")).toString(), false, corpo);
                return ok(m_pastas.value(nova));
            }
        }
        const QString sub = p.value(2);
        if (sub == QLatin1String("subpastas") && m == "GET") {
            QJsonArray a;
            for (auto it = m_pastas.begin(); it != m_pastas.end(); ++it)
                if (numero(it->value(QStringLiteral("pai"))) == id)
                    a.append(*it);
            for (const auto &rel : m_relacoes)
                if (rel.first == id && m_pastas.contains(rel.second))
                    a.append(m_pastas.value(rel.second));
            return lista(a);
        }
        if (sub == QLatin1String("arquivos") && m == "GET") {
            QJsonArray a;
            for (auto it = m_arquivos.begin(); it != m_arquivos.end(); ++it)
                if (numero(it->value(QStringLiteral("cod_pas_arq"))) == id)
                    a.append(*it);
            return lista(a);
        }
        if (sub == QLatin1String("relacionamentopastas")
            && p.value(4) == QLatin1String("possuirelacionamento") && m == "GET") {
            // The path is pastas/{id}/relacionamentopastas/{filho}/possuirelacionamento. A direct
            // child counts as related just as a linked folder does.
            const qint64 filho = p.value(3).toLongLong();
            const bool relacionada = m_relacoes.contains(qMakePair(id, filho))
                || numero(m_pastas.value(filho).value(QStringLiteral("pai"))) == id;
            if (relacionada)
                return ok(QJsonObject { { QStringLiteral("possui_relacionamento"), true } });
            // No relation is answered with 404, not with a false value.
            return erro(404, QStringLiteral("Relacionamento não encontrado"));
        }
        return erro(404, QStringLiteral("Endereço desconhecido"));
    }

    if (p.value(0) == QLatin1String("arquivos")) {
        if (p.size() == 1 && m == "POST") {
            // The upload has two parts, told apart by name and accepted in either order: "file"
            // with the bytes and "json" with the record.
            const QList<ParteMultipart> partes = partesMultipart(r);
            QByteArray bytes, tipo;
            QByteArray nomeParte;
            QJsonObject registro;
            bool temArquivo = false;
            for (const ParteMultipart &parte : partes) {
                if (parte.nome == "file") {
                    bytes = parte.corpo;
                    tipo = parte.cabecalho("Content-Type");
                    nomeParte = parte.nomeArquivo;
                    temArquivo = true;
                } else if (parte.nome == "json") {
                    registro = QJsonDocument::fromJson(parte.corpo).object();
                }
            }
            // A separate flag is used because bytes is also empty for an empty file, which is
            // accepted.
            if (!temArquivo)
                return erro(400, QStringLiteral("Arquivo não enviado"));
            const qint64 pasta = numero(registro.value(QStringLiteral("cod_pas_arq")));
            if (!m_pastas.contains(pasta))
                return erro(400, QStringLiteral("Pasta não encontrada"));
            // Counted only after the checks, so a refused upload does not show up in envios().
            ++m_envios;
            const qint64 novo = ++m_proximo;
            // Id, size and content type are set here, over whatever the client sent in the json
            // part. The name is filled in from the file part only when the record has none.
            registro.insert(QStringLiteral("cod_arq"), novo);
            registro.insert(QStringLiteral("tamanho_arq"), qint64(bytes.size()));
            registro.insert(QStringLiteral("content_type_arq"), QString::fromLatin1(tipo));
            if (registro.value(QStringLiteral("nome_arq")).toString().isEmpty())
                registro.insert(QStringLiteral("nome_arq"), QString::fromUtf8(nomeParte));
            // Both tests are needed: a missing member reads as undefined, for which isNull() is
            // false, while an explicit null is present and passes contains().
            if (registro.value(QStringLiteral("dta_inc_arq")).isNull()
                || !registro.contains(QStringLiteral("dta_inc_arq")))
                registro.insert(QStringLiteral("dta_inc_arq"), iso(QDateTime::currentDateTimeUtc()));
            m_arquivos.insert(novo, registro);
            m_conteudos.insert(novo, bytes);
            return ok(registro);
        }
        if (p.size() == 3 && p.at(1) == QLatin1String("pdf") && p.at(2) == QLatin1String("compress")
            && m == "POST") {
            // Counted before the checks, so failed attempts are included.
            ++m_compressoes;
            const QList<ParteMultipart> partes = partesMultipart(r);
            // Takes the first part whatever its name.
            const QByteArray pdf = partes.isEmpty() ? QByteArray() : partes.first().corpo;
            if (m_comp400 || !pdf.startsWith("%PDF-"))
                return erro(400, QStringLiteral("Não foi possível comprimir o arquivo"));
            // Success status with a body that is not a PDF, so a client that looks only at the
            // status would store a web page.
            if (m_compNaoPdf) {
                RespostaFalsa h = RespostaFalsa::texto(200, "<html><body>Serviço indisponível</body></html>");
                h.cabecalhos = { { "Content-Type", "text/html" } };
                return h;
            }
            RespostaFalsa c;
            c.status = 200;
            c.cabecalhos = { { "Content-Type", "application/pdf" } };
            // The body is a short text with a PDF signature, not a compressed copy. It carries
            // half the input size as a number, so 1000 bytes give "comprimido 500", and tests can
            // trace it to its input.
            c.corpo = "%PDF-1.4 comprimido " + QByteArray::number(pdf.size() / 2) + "\n%%EOF\n";
            return c;
        }
        // Has to come after the compression route, where the second part is "pdf" and id is 0.
        if (!m_arquivos.contains(id))
            return erro(404, QStringLiteral("Arquivo não encontrado"));
        if (p.size() == 2) {
            if (m == "GET")
                return ok(m_arquivos.value(id));
            if (m == "DELETE") {
                m_arquivos.remove(id);
                m_conteudos.remove(id);
                return ok(QJsonObject {});
            }
            if (m == "PUT") {
                QJsonObject &a = m_arquivos[id];
                // Size, folder, date and content type are not in this list, so a PUT cannot change
                // them.
                for (const char *f : { "nome_arq", "descricao_arq", "download_arq", "alterar_arq",
                         "excluir_arq", "oculto_arq" })
                    if (corpo.value(QLatin1String(f)).isString())
                        a.insert(QLatin1String(f), corpo.value(QLatin1String(f)));
                return ok(a);
            }
        }
        if (p.size() == 3 && p.at(2) == QLatin1String("download") && m == "GET") {
            RespostaFalsa d;
            d.status = 200;
            // The content type is the one stored with the record, so an uploaded file comes back
            // with the type its part declared.
            d.cabecalhos = { { "Content-Type",
                m_arquivos.value(id).value(QStringLiteral("content_type_arq")).toString().toLatin1() } };
            d.corpo = m_conteudos.value(id);
            return d;
        }
    }
    // Reached by unknown resources and by file requests whose method or action matched nothing
    // above.
    return erro(404, QStringLiteral("Endereço desconhecido"));
}

} // namespace vardel::teste
