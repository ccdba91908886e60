#include "support/http/ServidorHttpFalso.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace teste
{

namespace
{

QByteArray frase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

QByteArray PedidoHttp::cabecalho(const QByteArray &nome) const
{
    for (const auto &[n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool PedidoHttp::temCabecalho(const QByteArray &nome) const
{
    for (const auto &par : cabecalhos)
        if (par.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

struct ServidorHttpFalso::Conexao {
    QTcpSocket *socket = nullptr;
    QByteArray buffer;
    bool segurando = false; // an answer that never comes: later bytes are ignored
};

ServidorHttpFalso::ServidorHttpFalso()
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ServidorHttpFalso"));
    m_contexto = new QObject;
    m_contexto->moveToThread(m_thread);
    m_thread->start();
    // Everything of the server is created, used and destroyed on its thread.
    QMetaObject::invokeMethod(
        m_contexto,
        [this] {
            m_servidor = new QTcpServer;
            QObject::connect(m_servidor, &QTcpServer::newConnection, m_servidor, [this] {
                while (QTcpSocket *socket = m_servidor->nextPendingConnection()) {
                    {
                        QMutexLocker trava(&m_mutex);
                        ++m_conexoes;
                    }
                    auto conexao = std::make_shared<Conexao>();
                    conexao->socket = socket;
                    QObject::connect(
                        socket, &QTcpSocket::readyRead, socket, [this, conexao] { atende(*conexao); });
                }
            });
            if (m_servidor->listen(QHostAddress::LocalHost, 0))
                m_porta = m_servidor->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

ServidorHttpFalso::~ServidorHttpFalso()
{
    QMetaObject::invokeMethod(
        m_contexto,
        [this] {
            delete m_servidor;
            delete m_contexto;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

QString ServidorHttpFalso::endereco() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_porta);
}

void ServidorHttpFalso::enfileira(const RespostaHttp &resposta)
{
    QMutexLocker trava(&m_mutex);
    m_fila.append(resposta);
}

void ServidorHttpFalso::defineRespostaPadrao(const RespostaHttp &resposta)
{
    QMutexLocker trava(&m_mutex);
    m_padrao = resposta;
}

QList<PedidoHttp> ServidorHttpFalso::pedidos() const
{
    QMutexLocker trava(&m_mutex);
    return m_pedidos;
}

bool ServidorHttpFalso::esperaPedidos(int n, int ms) const
{
    QDeadlineTimer prazo(ms);
    QMutexLocker trava(&m_mutex);
    while (m_pedidos.size() < n)
        if (!m_chegou.wait(&m_mutex, prazo))
            return m_pedidos.size() >= n;
    return true;
}

int ServidorHttpFalso::conexoes() const
{
    QMutexLocker trava(&m_mutex);
    return m_conexoes;
}

// Reads every complete request in the buffer and answers it.
void ServidorHttpFalso::atende(Conexao &conexao)
{
    conexao.buffer += conexao.socket->readAll();
    while (!conexao.segurando) {
        const qsizetype fimCabecalho = conexao.buffer.indexOf("\r\n\r\n");
        if (fimCabecalho < 0)
            return;
        const QList<QByteArray> linhas = conexao.buffer.left(fimCabecalho).split('\n');
        PedidoHttp pedido;
        const QList<QByteArray> partes = linhas.value(0).trimmed().split(' ');
        pedido.metodo = partes.value(0);
        pedido.alvo = partes.value(1);
        const qsizetype interrogacao = pedido.alvo.indexOf('?');
        pedido.caminho = interrogacao < 0 ? pedido.alvo : pedido.alvo.left(interrogacao);
        pedido.consulta = interrogacao < 0 ? QByteArray() : pedido.alvo.mid(interrogacao + 1);
        qsizetype tamanho = 0;
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QByteArray linha = linhas.at(i).trimmed();
            const qsizetype doisPontos = linha.indexOf(':');
            if (doisPontos <= 0)
                continue;
            const QByteArray nome = linha.left(doisPontos).trimmed();
            const QByteArray valor = linha.mid(doisPontos + 1).trimmed();
            pedido.cabecalhos.append({ nome, valor });
            if (nome.compare("content-length", Qt::CaseInsensitive) == 0)
                tamanho = valor.toLongLong();
        }
        const qsizetype inicioCorpo = fimCabecalho + 4;
        if (conexao.buffer.size() < inicioCorpo + tamanho)
            return;
        pedido.corpo = conexao.buffer.mid(inicioCorpo, tamanho);
        conexao.buffer.remove(0, inicioCorpo + tamanho);
        const bool fecha = pedido.cabecalho("connection").compare("close", Qt::CaseInsensitive) == 0;

        RespostaHttp resposta;
        {
            QMutexLocker trava(&m_mutex);
            m_pedidos.append(pedido);
            resposta = m_fila.isEmpty() ? m_padrao : m_fila.takeFirst();
            m_chegou.wakeAll();
        }
        switch (resposta.modo) {
        case RespostaHttp::Modo::Derruba:
            conexao.socket->abort();
            return;
        case RespostaHttp::Modo::NaoResponde:
            conexao.segurando = true;
            return;
        case RespostaHttp::Modo::Responde:
            break;
        }
        QByteArray texto
            = "HTTP/1.1 " + QByteArray::number(resposta.status) + ' ' + frase(resposta.status) + "\r\n";
        for (const auto &[nome, valor] : std::as_const(resposta.cabecalhos))
            texto += nome + ": " + valor + "\r\n";
        texto += "Content-Length: " + QByteArray::number(resposta.corpo.size()) + "\r\n";
        if (fecha)
            texto += "Connection: close\r\n";
        texto += "\r\n" + resposta.corpo;
        conexao.socket->write(texto);
        if (fecha) {
            conexao.socket->disconnectFromHost();
            return;
        }
    }
}

} // namespace teste
