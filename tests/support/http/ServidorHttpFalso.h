#pragma once
// A fake HTTP/1.1 service on loopback for the tests of the network clients: a QTcpServer on a
// thread of its own, on a free port of 127.0.0.1. It records every request (method, target,
// path, query, headers, body) and answers each from a scripted queue; with the queue empty it
// gives the default answer (200, empty body). An answer may also drop the connection or never
// come. Keep-alive connections are served; a body is read by its Content-Length.
//
//   teste::ServidorHttpFalso servidor;
//   servidor.enfileira({500});
//   cliente.envia(servidor.endereco() + "/g/collect?...");
//   ASSERT_TRUE(servidor.esperaPedidos(1));
//   EXPECT_EQ(servidor.pedidos().at(0).consulta, "v=2&...");

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QWaitCondition>
#include <memory>

class QThread;
class QTcpServer;
class QObject;

namespace teste
{

using CabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

struct PedidoHttp {
    QByteArray metodo; // "GET"
    QByteArray alvo; // the request target as sent: "/g/collect?v=2&..."
    QByteArray caminho; // "/g/collect"
    QByteArray consulta; // "v=2&..." (without "?"), as sent
    CabecalhosHttp cabecalhos; // in the order received, names as sent
    QByteArray corpo;

    // The value of a header (name without regard to case); empty when absent.
    QByteArray cabecalho(const QByteArray &nome) const;
    bool temCabecalho(const QByteArray &nome) const;
};

struct RespostaHttp {
    enum class Modo { Responde, Derruba, NaoResponde };
    int status = 200;
    QByteArray corpo;
    CabecalhosHttp cabecalhos;
    Modo modo = Modo::Responde;

    static RespostaHttp derruba() { return { 0, {}, {}, Modo::Derruba }; }
    static RespostaHttp naoResponde() { return { 0, {}, {}, Modo::NaoResponde }; }
};

class ServidorHttpFalso
{
public:
    ServidorHttpFalso();
    ~ServidorHttpFalso();
    ServidorHttpFalso(const ServidorHttpFalso &) = delete;
    ServidorHttpFalso &operator=(const ServidorHttpFalso &) = delete;

    // 0 when the server could not listen.
    quint16 porta() const { return m_porta; }
    // "http://127.0.0.1:<port>"
    QString endereco() const;

    void enfileira(const RespostaHttp &resposta);
    void defineRespostaPadrao(const RespostaHttp &resposta);

    QList<PedidoHttp> pedidos() const;
    // Waits until at least n requests arrived; false on time-out.
    bool esperaPedidos(int n, int ms = 5000) const;
    // The number of connections accepted so far.
    int conexoes() const;

private:
    struct Conexao;
    void atende(Conexao &conexao);

    QThread *m_thread = nullptr;
    QObject *m_contexto = nullptr; // lives on m_thread; runs the server's calls
    QTcpServer *m_servidor = nullptr; // lives on m_thread
    quint16 m_porta = 0;

    mutable QMutex m_mutex;
    mutable QWaitCondition m_chegou;
    QList<PedidoHttp> m_pedidos;
    QList<RespostaHttp> m_fila;
    RespostaHttp m_padrao;
    int m_conexoes = 0;
};

} // namespace teste
