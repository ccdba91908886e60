#pragma once
// What the workflow tests share: the settings pointed at a fake service on loopback, a
// router of answers by "METHOD /path", and a guard that fails a test on any Qt warning
// about threads.
#include "support/AvisosQt.h"
#include "support/QtPrinters.h"
#include "support/ServicoWendraFalso.h"
#include "workflow/TWendraConfig.h"

#include <QMap>
#include <QMutex>
#include <QStringList>
#include <gtest/gtest.h>

namespace vardel::teste
{

inline QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Answers by "METHOD /path" (decoded path, without the query); "//" in a path and
// unknown addresses get 404 with a JSON error.
class Rotas
{
public:
    Rotas &em(const QString &chave, const RespostaFalsa &r)
    {
        QMutexLocker l(&m_mutex);
        m_rotas.insert(chave, r);
        return *this;
    }
    ServicoWendraFalso::Tratador tratador()
    {
        return [this](const RequisicaoGravada &req) {
            if (req.caminhoBruto.contains("//"))
                return RespostaFalsa::json(404, R"({"error":"caminho inválido"})");
            QMutexLocker l(&m_mutex);
            const QString chave = QString::fromLatin1(req.metodo) + QLatin1Char(' ') + req.caminho;
            auto it = m_rotas.find(chave);
            if (it == m_rotas.end())
                return RespostaFalsa::json(404, R"({"error":"não encontrado"})");
            return it.value();
        };
    }

private:
    QMutex m_mutex;
    QMap<QString, RespostaFalsa> m_rotas;
};

// A test with its own fake service and clean settings pointing at it.
class TesteWendra : public ::testing::Test
{
protected:
    Rotas rotas; // before the service, which calls it until it stops
    ServicoWendraFalso servico;

    void SetUp() override
    {
        avisosQt.inicia();
        TWendraConfig::GetInstance().restaurarPadroes();
        TWendraConfig::GetInstance().setWendraApiUrl(servico.url());
        TWendraConfig::GetInstance().setWendraUrl(QStringLiteral("https://web.exemplo/"));
        TWendraConfig::GetInstance().setFilesServiceUser(QStringLiteral("servico"));
        TWendraConfig::GetInstance().setFilesServicePassword(QStringLiteral("senha-do-servico"));
        servico.tratar(rotas.tratador());
    }
    void TearDown() override
    {
        avisosQt.confere();
        TWendraConfig::GetInstance().restaurarPadroes();
    }
    // The paths requested, "METHOD /path?query".
    QStringList pedidos() const
    {
        QStringList out;
        for (const RequisicaoGravada &r : servico.requisicoes())
            out << QString::fromLatin1(r.metodo) + QLatin1Char(' ') + r.caminho
                    + (r.consulta.isEmpty() ? QString() : QLatin1Char('?') + r.consulta);
        return out;
    }

    AvisosQt avisosQt;
};

} // namespace vardel::teste
