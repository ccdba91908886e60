#pragma once
// A small workflow service for trying the client by hand and for the transfer benchmark:
// the fake HTTP service of the tests with answers to the paths the command line uses.
//   any user whose password is "senha" signs in (token "Bearer A"), 3 unread processes,
//   the document 12345678000199 belongs to user 1 ("prefeitura"), uploads answer a new
//   cod_arq (bodies are counted, not kept), and file N downloads as N bytes of a pattern.
//   The demo's accounting user (tax number 52998224725) is user 2 ("contador"); registers of
//   the files area are created with a main folder and found again by origin and table (the
//   bridge's cancellation bucket: `vardel-cli fluxo conectar`).
#include "support/ServicoWendraFalso.h"

#include <QAtomicInteger>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QRegularExpression>

namespace vardel::bench
{

inline void configuraServicoWendra(teste::ServicoWendraFalso &s)
{
    using teste::RequisicaoGravada;
    using teste::RespostaFalsa;
    s.limitarGravacao(64 * 1024);
    static QAtomicInteger<qint64> proximo(1000);
    s.tratar([](const RequisicaoGravada &r) {
        const QString k = QString::fromLatin1(r.metodo) + QLatin1Char(' ') + r.caminho;
        if (k == QLatin1String("POST /api/auth/login"))
            return r.corpo.contains("\"password\":\"senha\"")
                ? RespostaFalsa::json(200, R"({"bearer":"K"})")
                : RespostaFalsa::json(401, R"({"error":"Usuário ou senha inválidos"})");
        if (k == QLatin1String("GET /api/auth/login"))
            return RespostaFalsa::json(200, R"({"access":"A","refresh":"R"})");
        if (k == QLatin1String("GET /api/fluxo/inbox/unread"))
            return RespostaFalsa::json(200, R"({"count":3})");
        if (k == QLatin1String("GET /api/auth/anonymous"))
            return RespostaFalsa::json(200, "{}");
        if (k == QLatin1String("GET /api/fluxo/pessoas")) {
            if (r.consulta.endsWith(QLatin1String("52998224725")))
                return RespostaFalsa::json(200, R"({"data":[{"id_pes":2}]})");
            return r.consulta.endsWith(QLatin1String("12345678000199"))
                ? RespostaFalsa::json(200, R"({"data":[{"id_pes":1}]})")
                : RespostaFalsa::json(200, R"({"data":[]})");
        }
        if (k == QLatin1String("GET /api/auth/users"))
            return r.consulta.contains(QLatin1String("id_pes_usr,eq,2"))
                ? RespostaFalsa::json(200, R"({"data":[{"id_usr":2,"login_usr":"contador"}]})")
                : RespostaFalsa::json(200, R"({"data":[{"id_usr":1,"login_usr":"prefeitura"}]})");
        static QMutex trava;
        static QList<QJsonObject> cadastros;
        if (k == QLatin1String("GET /api/files/cadastros")) {
            QMutexLocker l(&trava);
            QJsonArray achados;
            for (const QJsonObject &c : std::as_const(cadastros))
                if (r.consulta.contains(
                        QLatin1String("origem_cad,eq,") + c.value(QLatin1String("origem_cad")).toString())
                    && r.consulta.contains(
                        QLatin1String("tabela_cad,eq,") + c.value(QLatin1String("tabela_cad")).toString()))
                    achados.append(c);
            return RespostaFalsa::json(
                200, QJsonDocument(QJsonObject { { "data", achados } }).toJson(QJsonDocument::Compact));
        }
        if (k == QLatin1String("POST /api/files/cadastros")) {
            QMutexLocker l(&trava);
            const QJsonObject b = QJsonDocument::fromJson(r.corpo).object();
            QJsonObject c { { "cod_cad", proximo.fetchAndAddOrdered(2) },
                { "origem_cad", b.value("origem_cad") }, { "tabela_cad", b.value("tabela_cad") },
                { "sistema_cad", b.value("sistema_cad") } };
            c.insert("cod_pas", c.value("cod_cad").toInteger() + 1);
            cadastros.append(c);
            return RespostaFalsa::json(200, QJsonDocument(c).toJson(QJsonDocument::Compact));
        }
        static const QRegularExpression pastas(QStringLiteral("^GET /api/files/cadastros/([0-9]+)/pastas$"));
        if (const auto m = pastas.match(k); m.hasMatch()) {
            QMutexLocker l(&trava);
            for (const QJsonObject &c : std::as_const(cadastros))
                if (c.value("cod_cad").toInteger() == m.captured(1).toLongLong())
                    return RespostaFalsa::json(
                        200, "[{\"cod_pas\":" + QByteArray::number(c.value("cod_pas").toInteger()) + "}]");
            return RespostaFalsa::json(200, "[]");
        }
        if (k == QLatin1String("POST /api/files/arquivos"))
            return RespostaFalsa::json(
                201, "{\"cod_arq\":" + QByteArray::number(proximo.fetchAndAddOrdered(1)) + "}");
        static const QRegularExpression download(
            QStringLiteral("^GET /api/files/arquivos/([0-9]+)/download$"));
        const auto m = download.match(k);
        if (m.hasMatch()) {
            RespostaFalsa f;
            f.cabecalhos.append(
                qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
            f.corpoGerado = m.captured(1).toLongLong();
            return f;
        }
        return RespostaFalsa::json(404, R"({"error":"não encontrado"})");
    });
}

} // namespace vardel::bench
