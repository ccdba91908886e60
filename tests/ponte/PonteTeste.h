/*
 * Gives a test a real database, a fake HTTP service and a record of what the user would have been
 * shown. SetUp points the program at the demo installation, resets the configuration singleton and
 * connects FluxoFalso to the service; ligaIntegracao then writes the service's address into the
 * database, which is how the code under test finds it. Requests are answered under the same mutex
 * that the test's own helpers take, so both sides may use the state at once. The demo is created
 * on first use and shared by the tests, so changes outside the reset INTEGRACAO rows carry over to
 * later tests.
 */
#pragma once
// What the bridge's tests share: one demo installation for the whole program (its yearly
// database is put back to the demo's integration settings before each test), and a small
// stateful fake of the workflow service with the addresses the bridge uses: sign-in (person
// by tax number, key, token pair), registers found by origin, folders, files.
#include "app/demo/BaseDemo.h"
#include "components/TEvCriptografa.h"
#include "environment/firebird/Query.h"
#include "environment/instalacao/Caminhos.h"
#include "support/AvisosQt.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUserInterface.h"
#include "support/ServicoWendraFalso.h"
#include "workflow/TWendraConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vardel::teste
{

inline const QString kCpfDemo = QStringLiteral("52998224725");
inline const QString kLoginWendra = QStringLiteral("roberto.nogueira");
inline const QByteArray kChaveLogin = "CHAVE-SECRETA-77";
inline const QByteArray kTokenAcesso = "TOKEN-ACESSO-77";
inline const QByteArray kTokenRenovacao = "TOKEN-RENOVA-77";

class FluxoFalso
{
public:
    ServicoWendraFalso::Tratador tratador()
    {
        // The handler keeps a pointer to this object, so it must outlive the service that calls
        // it. The lock is taken here once per request; atende and novoCadastro rely on it and must
        // not lock again, because QMutex is not recursive.
        return [this](const RequisicaoGravada &r) {
            QMutexLocker l(&m_mutex);
            return atende(r);
        };
    }

    // switches and state (read and written under the lock by the helpers below)
    void recusarEnvios(bool recusar)
    {
        QMutexLocker l(&m_mutex);
        m_recusarEnvios = recusar;
    }
    // While on, a request to create a register succeeds with an empty object and stores nothing,
    // which lets a test see how the bridge copes with an answer without an id.
    void cadastroSemId(bool ligar)
    {
        QMutexLocker l(&m_mutex);
        m_cadastroSemId = ligar;
    }
    // Counts creation requests that came through the service. Registers made with criarCadastro
    // are not included.
    int cadastrosCriados() const
    {
        QMutexLocker l(&m_mutex);
        return m_cadastrosCriados;
    }
    qint64 criarCadastro(const QString &origem, const QString &tabela, const QString &sistema)
    {
        QMutexLocker l(&m_mutex);
        return novoCadastro(origem, tabela, sistema, QStringLiteral("Arquivos"))
            .value(QStringLiteral("cod_cad"))
            .toInteger();
    }
    // Gives 0 for an unknown register, since the empty default object has no cod_pas.
    qint64 pastaRaiz(qint64 cadastro) const
    {
        QMutexLocker l(&m_mutex);
        return m_cadastros.value(cadastro).value(QStringLiteral("cod_pas")).toInteger();
    }
    QMap<qint64, qint64> pastasDosArquivos() const
    {
        QMutexLocker l(&m_mutex);
        return m_arquivos;
    }
    bool existeCadastro(qint64 id) const
    {
        QMutexLocker l(&m_mutex);
        return m_cadastros.contains(id);
    }
    // An unknown or deleted folder gives -1, which keeps it apart from a main folder, whose parent
    // is 0.
    qint64 pastaPai(qint64 pasta) const
    {
        QMutexLocker l(&m_mutex);
        return m_pastas.value(pasta, -1);
    }
    // Adds a file without an upload. The folder is stored as given, without checking that it
    // exists.
    qint64 criarArquivo(qint64 pasta)
    {
        QMutexLocker l(&m_mutex);
        const qint64 id = ++m_proximo;
        m_arquivos.insert(id, pasta);
        return id;
    }

private:
    static RespostaFalsa erro(int status, const char *texto)
    {
        // The text is pasted into the JSON unescaped, so it must not contain quotes or
        // backslashes.
        return RespostaFalsa::json(status, QByteArray(R"({"error":")") + texto + "\"}");
    }
    static QByteArray json(const QJsonValue &v)
    {
        return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    }
    QJsonObject novoCadastro(
        const QString &origem, const QString &tabela, const QString &sistema, const QString &pasta)
    {
        // A register takes two ids, its own and that of its main folder. In a fresh fake the first
        // register is 4001 with folder 4002, and that folder is stored with parent 0.
        const qint64 id = ++m_proximo;
        const qint64 raiz = ++m_proximo;
        QJsonObject c { { "cod_cad", id }, { "origem_cad", origem }, { "tabela_cad", tabela },
            { "sistema_cad", sistema }, { "cod_pas", raiz }, { "descr_pas", pasta } };
        m_cadastros.insert(id, c);
        m_pastas.insert(raiz, 0);
        return c;
    }

    RespostaFalsa atende(const RequisicaoGravada &r)
    {
        // The raw path is checked first because the split below drops empty segments and would
        // accept a doubled slash as if it were correct.
        if (r.caminhoBruto.contains("//"))
            return erro(404, "caminho inválido");
        const QString k = QString::fromLatin1(r.metodo) + QLatin1Char(' ') + r.caminho;
        const QStringList p = r.caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (k == "GET /api/auth/anonymous" || k == "GET /api/auth/ping")
            return RespostaFalsa::json(200, R"({"status":"ok"})");
        if (k == "GET /api/fluxo/pessoas") {
            // A search for another tax number gives an empty list with status 200, not an error,
            // so "person not found" can be tested.
            if (!r.consulta.endsWith(",eq," + kCpfDemo))
                return RespostaFalsa::json(200, R"({"data":[]})");
            return RespostaFalsa::json(
                200, R"({"data":[{"id_pes":3,"documento_pes":"52998224725","nome_pes":"Roberto"}]})");
        }
        if (k == "GET /api/auth/users")
            return RespostaFalsa::json(200, R"({"data":[{"id_usr":77,"login_usr":"roberto.nogueira"}]})");
        // Sign-in takes two steps: this one trades login and password for a key, and the next
        // trades the key for the token pair. A wrong login and a wrong password give the same 401.
        if (k == "POST /api/auth/login") {
            const QJsonObject o = QJsonDocument::fromJson(r.corpo).object();
            if (o.value("username").toString() != kLoginWendra
                || o.value("password").toString() != QString::fromLatin1(kSenhaFluxoDemo))
                return erro(401, "Usuário ou senha inválidos");
            return RespostaFalsa::json(200, R"({"bearer":")" + kChaveLogin + "\"}");
        }
        if (k == "GET /api/auth/login") {
            // The header has to be the bare key, with no scheme word in front of it.
            if (r.cabecalho("Authorization") != kChaveLogin)
                return erro(401, "Chave inválida");
            return RespostaFalsa::json(
                200, R"({"access":")" + kTokenAcesso + R"(","refresh":")" + kTokenRenovacao + "\"}");
        }
        // From here on a path splits into "api", "files", the resource and then ids, so
        // "/api/files/pastas/4002" has its id in p[3].
        if (p.size() < 3 || p[0] != "api" || p[1] != "files")
            return erro(404, "não encontrado");

        const QString recurso = p[2];
        // A missing or unreadable id becomes 0. Ids start at 4001, so 0 is in no map and ends as a
        // 404 where an existing entry is required.
        const qint64 id = p.size() > 3 ? p[3].toLongLong() : 0;
        if (recurso == "cadastros") {
            if (r.metodo == "GET" && p.size() == 3) {
                QJsonArray achados;
                for (const QJsonObject &c : std::as_const(m_cadastros))
                    if (r.consulta.contains("origem_cad,eq," + c.value("origem_cad").toString())
                        && r.consulta.contains("tabela_cad,eq," + c.value("tabela_cad").toString()))
                        achados.append(c);
                return RespostaFalsa::json(200, json(QJsonObject { { "data", achados } }));
            }
            if (r.metodo == "POST" && p.size() == 3) {
                // The count goes up before the switch is looked at, so a creation answered without
                // an id is still counted.
                ++m_cadastrosCriados;
                if (m_cadastroSemId)
                    return RespostaFalsa::json(200, "{}");
                const QJsonObject b = QJsonDocument::fromJson(r.corpo).object();
                QString pasta = b.value("descr_pas").toString();
                // The main folder's name may come at the top level or inside mainFolder; the top
                // level wins when it is not empty.
                if (pasta.isEmpty())
                    pasta = b.value("mainFolder").toObject().value("descr_pas").toString();
                return RespostaFalsa::json(200,
                    json(novoCadastro(b.value("origem_cad").toString(), b.value("tabela_cad").toString(),
                        b.value("sistema_cad").toString(), pasta)));
            }
            // Searching and creating carry no id and are handled above. The remaining register
            // routes need one that exists.
            if (!m_cadastros.contains(id))
                return erro(404, "Cadastro não encontrado");
            if (r.metodo == "GET" && p.size() == 5 && p[4] == "pastas") {
                return RespostaFalsa::json(200,
                    json(QJsonArray { QJsonObject {
                        { "cod_pas", m_cadastros[id].value("cod_pas") }, { "raiz_pas", "S" } } }));
            }
            if (r.metodo == "DELETE" && p.size() == 4) {
                m_cadastros.remove(id);
                return RespostaFalsa::json(200, "{}");
            }
        }
        if (recurso == "pastas") {
            if (!m_pastas.contains(id))
                return erro(404, "Pasta não encontrada");
            if (r.metodo == "POST" && p.size() == 4) {
                // The id in the path is the parent: a POST to folder 4002 stores the new folder
                // with 4002 as its parent.
                const qint64 nova = ++m_proximo;
                m_pastas.insert(nova, id);
                return RespostaFalsa::json(200, json(QJsonObject { { "cod_pas", nova } }));
            }
            if (r.metodo == "DELETE" && p.size() == 4) {
                m_pastas.remove(id);
                return RespostaFalsa::json(200, "{}");
            }
        }
        if (recurso == "relacionamentopastas") {
            if (r.metodo == "POST")
                return RespostaFalsa::json(200, "{}");
            // The path ends with the parent and then the child. The answer is a success when
            // m_pastas holds that pair; the default of -1 makes an unknown child fail. Nothing is
            // changed here.
            if (r.metodo == "DELETE" && p.size() == 6)
                return m_pastas.value(p[5].toLongLong(), -1) == p[4].toLongLong()
                    ? RespostaFalsa::json(200, "{}")
                    : erro(404, "Relacionamento não encontrado");
        }
        if (recurso == "arquivos") {
            if (r.metodo == "POST" && p.size() == 3) {
                // A refused upload is answered before the body is read, so no file is stored and
                // no id is used up.
                if (m_recusarEnvios)
                    return erro(400, "Arquivo recusado pelo servidor");
                const QList<ParteMultipart> partes = partesMultipart(r);
                qint64 pasta = 0;
                // The part without a file name holds the JSON data, and the target folder is taken
                // from it. Without such a part the file lands in folder 0.
                for (const ParteMultipart &parte : partes)
                    if (parte.nomeArquivo.isEmpty())
                        pasta
                            = QJsonDocument::fromJson(parte.corpo).object().value("cod_pas_arq").toInteger();
                const qint64 novo = ++m_proximo;
                m_arquivos.insert(novo, pasta);
                return RespostaFalsa::json(200, json(QJsonObject { { "cod_arq", novo } }));
            }
            if (!m_arquivos.contains(id))
                return erro(404, "Arquivo não encontrado");
            if (r.metodo == "PATCH" && p.size() == 4) {
                const QJsonObject b = QJsonDocument::fromJson(r.corpo).object();
                // A change that names a folder moves the file there. Other changes are accepted
                // and leave the map as it was.
                if (b.contains("cod_pas_arq"))
                    m_arquivos[id] = b.value("cod_pas_arq").toInteger();
                return RespostaFalsa::json(200, "{}");
            }
            if (r.metodo == "DELETE" && p.size() == 4) {
                m_arquivos.remove(id);
                return RespostaFalsa::json(200, "{}");
            }
            if (r.metodo == "GET" && p.size() == 5 && p[4] == "download")
                return RespostaFalsa::texto(200, "conteudo do arquivo");
        }
        // A known resource asked for with an unsupported method or path length also ends here.
        return erro(404, "não encontrado");
    }

    // Mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    // Raised before use and shared by registers, folders and files, so an id does not repeat
    // across kinds and mixing them up shows as a 404.
    qint64 m_proximo = 4000;
    int m_cadastrosCriados = 0;
    bool m_recusarEnvios = false;
    bool m_cadastroSemId = false;
    QMap<qint64, QJsonObject> m_cadastros;
    QMap<qint64, qint64> m_pastas; // folder -> parent folder (0: a main folder)
    QMap<qint64, qint64> m_arquivos; // file -> folder
};

// The demo installation of the whole program (year 2025, the smallest data).
struct DemoPonte {
    // Declared before pasta, whose initial value is built from it. The directory is deleted with
    // this object at the end of the program.
    QTemporaryDir dir;
    QString pasta = dir.filePath(QStringLiteral("demo"));
    ResumoBaseDemo resumo;
    DemoPonte()
    {
        OpcoesBaseDemo o;
        o.diretorio = pasta;
        o.ano = 2025;
        o.empenhos = kMinimoEmpenhosDemo;
        resumo = criaBaseDemo(o);
    }
};

inline const DemoPonte &demoPonte()
{
    // Built on the first call and kept until the program ends, so the cost of creating the
    // database is paid once, and not at all when no test asks for it.
    static const DemoPonte d;
    return d;
}

class TestePonte : public ::testing::Test
{
protected:
    FluxoFalso fluxo; // before the service, which calls it until it stops
    ServicoWendraFalso servico;
    ScopedScriptedInterface ui;
    QString base;

    void SetUp() override
    {
        // Started before anything else so that Qt warnings raised during the setup are caught too;
        // TearDown checks them.
        avisosQt.inicia();
        // A cipher key inherited from the environment must not influence the test.
        qunsetenv("VARDEL_CHAVE_CIFRA");
        base = demoPonte().resumo.baseAnual;
        definirDiretorioPrograma(demoPonte().pasta);
        TWendraConfig::GetInstance().restaurarPadroes();
        TWendraConfig::GetInstance().setFilesServiceUser(QString());
        TWendraConfig::GetInstance().setFilesServicePassword(QString());
        servico.tratar(fluxo.tratador());
        // Tests start with the integration off. Deleting the saved ids below also makes the bridge
        // search for or create its register again instead of using one from an earlier test's
        // fake.
        executa("update INTEGRACAO set VALOR = 'N' where SISTEMA in ('FLUXO', 'DB_ANEXOS') and CAMPO in "
                "('INTEGRADO', 'ASSINADIGITAL')");
        executa(
            "delete from INTEGRACAO where CAMPO in ('URLAPI', 'URLBASE', 'URLCALLBACK', 'CANCEL_ID_ANEXOS', "
            "'CANCEL_ID_FX_PASTA', 'URL_API', 'URL_BASE')");
    }
    void TearDown() override
    {
        avisosQt.confere();
        TWendraConfig::GetInstance().restaurarPadroes();
        definirDiretorioPrograma(QString());
    }

    // Uses a connection of its own and closes it at once, so the fixture holds none open while a
    // command works on the same database.
    void executa(const QString &sql, const QList<Value> &valores = {})
    {
        ConnectionParams p;
        p.database = base;
        p.charset = QStringLiteral("WIN1252");
        Connection c(p);
        c.open();
        c.execute(sql, valores);
        c.close();
    }
    // The first column of the first row; empty when there is none.
    QString consulta(const QString &sql, const QList<Value> &valores = {})
    {
        ConnectionParams p;
        p.database = base;
        p.charset = QStringLiteral("WIN1252");
        Connection c(p);
        Query q(c, sql);
        q.setParamValues(valores);
        q.open();
        // The value is copied out before the query closes.
        const QString v = q.eof() ? QString() : q.field(0).toString();
        q.close();
        return v;
    }
    void defineIntegracao(const QString &sistema, const QString &campo, const QString &valor)
    {
        // Writes over the row with the same SISTEMA and CAMPO or adds it, so a test can set a
        // value twice without a duplicate.
        executa("update or insert into INTEGRACAO (SISTEMA, CAMPO, VALOR) values (?, ?, ?) matching "
                "(SISTEMA, CAMPO)",
            { sistema, campo, valor });
    }
    // The workflow integration switched on against the fake.
    void ligaIntegracao()
    {
        defineIntegracao("FLUXO", "INTEGRADO", "S");
        defineIntegracao("FLUXO", "URLAPI", servico.url());
        defineIntegracao("FLUXO", "URLBASE", "https://web.exemplo");
    }
    // Lists the requests in the form "GET /api/auth/ping", in the order the service returns them
    // and without the query part.
    QStringList pedidos() const
    {
        QStringList out;
        for (const RequisicaoGravada &r : servico.requisicoes())
            out << QString::fromLatin1(r.metodo) + QLatin1Char(' ') + r.caminho;
        return out;
    }
    // None of the secrets in a text shown or kept for the user.
    static void semSegredos(const QString &texto)
    {
        // EXPECT lets the remaining secrets be checked after one is found, and the failure prints
        // the text that held it.
        for (const QString &segredo : { QString::fromLatin1(kSenhaFluxoDemo),
                 QString::fromLatin1(kChaveLogin), QString::fromLatin1(kTokenAcesso),
                 QString::fromLatin1(kTokenRenovacao), QString::fromLatin1(kChaveCifraDemo) })
            EXPECT_FALSE(texto.contains(segredo)) << texto.toStdString();
    }
    // Covers message captions and texts, notices and the collected Qt warnings, so call it after
    // the action being tested.
    void interfaceSemSegredos()
    {
        for (const auto &m : ui.messages)
            semSegredos(m.caption + m.text);
        semSegredos(ui.notices.join('\n'));
        for (const QString &a : avisosQt.todas())
            semSegredos(a);
    }

    AvisosQt avisosQt;
};

} // namespace vardel::teste
