#pragma once
// A small workflow service for trying the client by hand and for the transfer benchmark:
// the fake HTTP service of the tests with answers to the paths the command line uses.
//   any user whose password is "senha" signs in (token "Bearer A"), 3 unread processes,
//   the document 12345678000199 belongs to user 1 ("prefeitura"), uploads answer a new
//   cod_arq (bodies are counted, not kept), and file N downloads as N bytes of a pattern.
#include "support/ServicoWendraFalso.h"

#include <QAtomicInteger>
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
        if (k == QLatin1String("GET /api/fluxo/pessoas"))
            return r.consulta.endsWith(QLatin1String("12345678000199"))
                ? RespostaFalsa::json(200, R"({"data":[{"id_pes":1}]})")
                : RespostaFalsa::json(200, R"({"data":[]})");
        if (k == QLatin1String("GET /api/auth/users"))
            return RespostaFalsa::json(200, R"({"data":[{"id_usr":1,"login_usr":"prefeitura"}]})");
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
