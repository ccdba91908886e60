#include "support/ServicoWendraFalso.h"

#include "environment/base/PassagemEntreThreads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWaitCondition>
#include <deque>
#include <functional>
#include <zlib.h>

namespace vardel::teste
{

namespace
{

QByteArray razaoPadrao(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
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

QByteArray primeiroCabecalho(const CabecalhosHttp &lista, const QByteArray &nome)
{
    for (const auto &c : lista)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

// A parameter of a header value: name="x" or name=x.
QByteArray parametro(const QByteArray &valor, const QByteArray &nome)
{
    for (QByteArray p : valor.split(';')) {
        p = p.trimmed();
        const int igual = int(p.indexOf('='));
        if (igual < 0 || p.left(igual).trimmed().toLower() != nome.toLower())
            continue;
        QByteArray v = p.mid(igual + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

constexpr qint64 kBloco = 256 * 1024;

} // namespace

QByteArray RequisicaoGravada::cabecalho(const QByteArray &nome) const
{
    return primeiroCabecalho(cabecalhos, nome);
}

bool RequisicaoGravada::temCabecalho(const QByteArray &nome) const
{
    for (const auto &c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray ParteMultipart::cabecalho(const QByteArray &n) const
{
    return primeiroCabecalho(cabecalhos, n);
}

RespostaFalsa RespostaFalsa::json(int status, const QByteArray &corpo)
{
    RespostaFalsa r;
    r.status = status;
    r.cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    r.corpo = corpo;
    return r;
}

RespostaFalsa RespostaFalsa::texto(int status, const QByteArray &corpo, const QByteArray &razao)
{
    RespostaFalsa r;
    r.status = status;
    r.razao = razao;
    r.cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")));
    r.corpo = corpo;
    return r;
}

RespostaFalsa RespostaFalsa::html(int status, const QByteArray &corpo)
{
    RespostaFalsa r;
    r.status = status;
    r.cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    r.corpo = corpo;
    return r;
}

RespostaFalsa RespostaFalsa::gzip(int status, const QByteArray &corpoGzip, const QByteArray &tipo)
{
    RespostaFalsa r;
    r.status = status;
    r.cabecalhos.append(qMakePair(QByteArray("Content-Type"), tipo));
    r.cabecalhos.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    r.corpo = corpoGzip;
    return r;
}

QByteArray gzipar(const QByteArray &dados)
{
    z_stream z {};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return r == Z_STREAM_END ? saida : QByteArray();
}

RespostaFalsa RespostaFalsa::redirecionar(const QByteArray &destino, int status)
{
    RespostaFalsa r;
    r.status = status;
    r.cabecalhos.append(qMakePair(QByteArray("Location"), QByteArray(destino)));
    return r;
}

RespostaFalsa RespostaFalsa::conexaoDerrubada()
{
    RespostaFalsa r;
    r.derrubar = true;
    return r;
}

RespostaFalsa RespostaFalsa::semResposta()
{
    RespostaFalsa r;
    r.segurar = true;
    return r;
}

RespostaFalsa RespostaFalsa::cabecalhosInfinitos(bool umSo)
{
    RespostaFalsa r;
    r.cabecalhosSemFim = !umSo;
    r.umCabecalhoSemFim = umSo;
    return r;
}

char bytePadrao(qint64 i)
{
    return char('a' + (i % 26) + ((i / 26) % 2) * ('A' - 'a'));
}

QList<ParteMultipart> partesMultipart(const RequisicaoGravada &r)
{
    QList<ParteMultipart> partes;
    const QByteArray tipo = r.cabecalho("Content-Type");
    if (!tipo.toLower().startsWith("multipart/"))
        return partes;
    const QByteArray fronteira = "--" + parametro(tipo, "boundary");
    const QByteArray &c = r.corpo;
    qsizetype pos = c.indexOf(fronteira);
    while (pos >= 0) {
        pos += fronteira.size();
        if (c.mid(pos, 2) == "--")
            break;
        pos += 2; // CR LF after the boundary
        const qsizetype fimCab = c.indexOf("\r\n\r\n", pos);
        if (fimCab < 0)
            break;
        ParteMultipart p;
        for (const QByteArray &linha : c.mid(pos, fimCab - pos).split('\n')) {
            const QByteArray l = linha.trimmed();
            const qsizetype dp = l.indexOf(':');
            if (dp > 0)
                p.cabecalhos.append({ l.left(dp).trimmed(), l.mid(dp + 1).trimmed() });
        }
        const QByteArray disp = p.cabecalho("Content-Disposition");
        p.nome = parametro(disp, "name");
        p.nomeArquivo = parametro(disp, "filename");
        const qsizetype inicio = fimCab + 4;
        const qsizetype proxima = c.indexOf("\r\n" + fronteira, inicio);
        if (proxima < 0)
            break;
        p.corpo = c.mid(inicio, proxima - inicio);
        partes.append(p);
        pos = proxima + 2;
    }
    return partes;
}

struct ServicoWendraFalso::Estado {
    mutable QMutex mutex;
    mutable QWaitCondition chegou; // a request was recorded
    std::deque<RespostaFalsa> fila;
    Tratador tratador;
    std::function<void(const RequisicaoGravada &)> aoReceberCabecalhos;
    QList<RequisicaoGravada> requisicoes;
    QByteArray trafego;
    qint64 limite = 16 * 1024 * 1024;
    int conexoes = 0;
};

class ServicoWendraFalso::Servidor : public QObject
{
public:
    explicit Servidor(std::shared_ptr<Estado> estado)
        : m_estado(std::move(estado))
    {
    }

    quint16 iniciar(const std::optional<QSslConfiguration> &tls)
    {
        if (tls) {
            auto *ssl = new QSslServer(this);
            ssl->setSslConfiguration(*tls);
            m_servidor = ssl;
        } else {
            m_servidor = new QTcpServer(this);
        }
        QObject::connect(m_servidor, &QTcpServer::pendingConnectionAvailable, this, [this] { aceitar(); });
        if (!m_servidor->listen(QHostAddress::LocalHost, 0))
            return 0;
        return m_servidor->serverPort();
    }

    void parar()
    {
        for (auto &c : m_conexoes)
            if (c->socket)
                c->socket->abort();
        m_conexoes.clear();
        delete m_servidor;
        m_servidor = nullptr;
        qDeleteAll(findChildren<QObject *>(Qt::FindDirectChildrenOnly));
    }

private:
    struct Conexao {
        QPointer<QTcpSocket> socket;
        int numero = 0;
        QByteArray buffer;
        bool temCabecalho = false;
        bool chunked = false;
        qint64 restante = 0;
        RequisicaoGravada req;
        // generated body still to write
        qint64 gerado = 0, geradoTotal = 0;
        bool fecharAoFim = false;
        bool segurando = false; // an answer that never comes
    };

    void aceitar()
    {
        while (QTcpSocket *s = m_servidor->nextPendingConnection()) {
            auto c = std::make_shared<Conexao>();
            c->socket = s;
            {
                QMutexLocker l(&m_estado->mutex);
                c->numero = ++m_estado->conexoes;
            }
            m_conexoes.push_back(c);
            Conexao *p = c.get();
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, p] { ler(*p); });
            QObject::connect(s, &QTcpSocket::bytesWritten, this, [this, p] { continuarEscrita(*p); });
            QObject::connect(s, &QTcpSocket::disconnected, this, [this, p] {
                if (p->socket)
                    p->socket->deleteLater();
                // later: the connection may be in use further up the stack
                QMetaObject::invokeMethod(this, PassagemEntreThreads::marcada([this, p] {
                    std::erase_if(m_conexoes, [p](const auto &x) { return x.get() == p; });
                }),
                    Qt::QueuedConnection);
            });
            if (s->bytesAvailable() > 0)
                ler(*p);
        }
    }

    void ler(Conexao &c)
    {
        if (!c.socket)
            return;
        const QByteArray dados = c.socket->readAll();
        {
            QMutexLocker l(&m_estado->mutex);
            if (m_estado->trafego.size() < m_estado->limite)
                m_estado->trafego += dados.left(m_estado->limite - m_estado->trafego.size());
        }
        c.buffer += dados;
        while (processar(c)) { }
    }

    // Consumes what the buffer holds of the current request; true when a request was
    // answered and more may follow.
    bool processar(Conexao &c)
    {
        if (c.segurando) {
            c.buffer.clear();
            return false;
        }
        if (c.geradoTotal > 0)
            return false; // still answering the previous one
        if (!c.temCabecalho) {
            const qsizetype fim = c.buffer.indexOf("\r\n\r\n");
            if (fim < 0)
                return false;
            const QList<QByteArray> linhas = c.buffer.left(fim).split('\n');
            c.buffer.remove(0, fim + 4);
            c.req = RequisicaoGravada();
            c.req.conexao = c.numero;
            const QList<QByteArray> partes = linhas.value(0).trimmed().split(' ');
            c.req.metodo = partes.value(0);
            c.req.caminhoBruto = partes.value(1);
            const QUrl url(
                QString::fromLatin1("http://x") + QString::fromLatin1(c.req.caminhoBruto), QUrl::StrictMode);
            c.req.caminho = url.path(QUrl::FullyDecoded);
            c.req.consulta = url.query(QUrl::FullyDecoded);
            const qsizetype interrogacao = c.req.caminhoBruto.indexOf('?');
            if (interrogacao >= 0)
                c.req.consultaBruta = c.req.caminhoBruto.mid(interrogacao + 1);
            c.req.parametros = QUrlQuery(url.query(QUrl::FullyEncoded));
            for (int i = 1; i < linhas.size(); ++i) {
                const QByteArray l = linhas[i].trimmed();
                const qsizetype dp = l.indexOf(':');
                if (dp > 0)
                    c.req.cabecalhos.append({ l.left(dp).trimmed(), l.mid(dp + 1).trimmed() });
            }
            c.chunked = c.req.cabecalho("Transfer-Encoding").toLower().contains("chunked");
            c.restante = c.req.cabecalho("Content-Length").toLongLong();
            c.temCabecalho = true;
            std::function<void(const RequisicaoGravada &)> aoReceber;
            {
                QMutexLocker l(&m_estado->mutex);
                aoReceber = m_estado->aoReceberCabecalhos;
            }
            if (aoReceber)
                aoReceber(c.req);
        }
        if (c.chunked) {
            // whole chunked body first (small bodies only)
            const qsizetype fim = c.buffer.indexOf("\r\n0\r\n\r\n");
            const bool vazio = c.buffer.startsWith("0\r\n\r\n");
            if (fim < 0 && !vazio)
                return false;
            qsizetype pos = 0;
            for (;;) {
                const qsizetype eol = c.buffer.indexOf("\r\n", pos);
                const qint64 n = c.buffer.mid(pos, eol - pos).trimmed().toLongLong(nullptr, 16);
                pos = eol + 2;
                if (n == 0)
                    break;
                c.req.corpo += c.buffer.mid(pos, n);
                pos += n + 2;
            }
            c.req.tamanhoCorpo = c.req.corpo.size();
            c.buffer.remove(0, pos + 2);
        } else {
            const qint64 n = qMin<qint64>(c.restante, c.buffer.size());
            qint64 limite;
            {
                QMutexLocker l(&m_estado->mutex);
                limite = m_estado->limite;
            }
            if (c.req.corpo.size() < limite)
                c.req.corpo += c.buffer.left(qMin<qint64>(n, limite - c.req.corpo.size()));
            c.req.tamanhoCorpo += n;
            c.buffer.remove(0, n);
            c.restante -= n;
            if (c.restante > 0)
                return false;
        }
        c.temCabecalho = false;
        responder(c);
        return c.socket && !c.buffer.isEmpty();
    }

    void responder(Conexao &c)
    {
        RespostaFalsa r;
        Tratador tratador;
        bool daFila = false;
        {
            QMutexLocker l(&m_estado->mutex);
            m_estado->requisicoes.append(c.req);
            m_estado->chegou.wakeAll();
            if (!m_estado->fila.empty()) {
                r = m_estado->fila.front();
                m_estado->fila.pop_front();
                daFila = true;
            } else {
                tratador = m_estado->tratador;
            }
        }
        if (!daFila) {
            if (tratador)
                r = tratador(c.req);
            else
                r = RespostaFalsa::texto(404, "sem resposta", "Not Found");
        }
        if (r.derrubar) {
            c.socket->abort();
            return;
        }
        if (r.segurar) {
            c.segurando = true;
            c.buffer.clear();
            return;
        }
        if (r.cabecalhosSemFim || r.umCabecalhoSemFim) {
            // the headers never end: a line (or a piece of the one value) every few milliseconds
            c.segurando = true;
            c.buffer.clear();
            c.socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n");
            if (r.umCabecalhoSemFim)
                c.socket->write("X-Sem-Fim: ");
            auto *relogio = new QTimer(this);
            const QPointer<QTcpSocket> socket = c.socket;
            const bool umSo = r.umCabecalhoSemFim;
            auto linha = std::make_shared<qint64>(0);
            QObject::connect(relogio, &QTimer::timeout, this, [relogio, socket, umSo, linha] {
                // (bounded, so that a client that stopped listening is not kept busy reading)
                if (!socket || socket->state() != QAbstractSocket::ConnectedState || *linha >= 4096) {
                    relogio->stop();
                    relogio->deleteLater();
                    return;
                }
                if (socket->bytesToWrite() > 256 * 1024)
                    return;
                const QByteArray valor(1000, 'a');
                ++*linha;
                socket->write(umSo ? valor : "X-Linha-" + QByteArray::number(*linha) + ": " + valor + "\r\n");
            });
            relogio->start(2);
            return;
        }
        const qint64 tamanho = r.corpoGerado >= 0 ? r.corpoGerado : r.corpo.size();
        QByteArray cab = "HTTP/1.1 " + QByteArray::number(r.status) + ' '
            + (r.razao.isEmpty() ? razaoPadrao(r.status) : r.razao) + "\r\n";
        for (const auto &h : r.cabecalhos)
            cab += h.first + ": " + h.second + "\r\n";
        if (r.emPedacos)
            cab += "Transfer-Encoding: chunked\r\n";
        else
            cab += "Content-Length: " + QByteArray::number(tamanho) + "\r\n";
        c.fecharAoFim = c.req.cabecalho("Connection").toLower() == "close";
        if (c.fecharAoFim)
            cab += "Connection: close\r\n";
        cab += "\r\n";
        c.socket->write(cab);
        if (r.emPedacos) {
            const qint64 ate
                = r.cortarApos >= 0 ? qMin<qint64>(r.cortarApos, r.corpo.size()) : r.corpo.size();
            for (qint64 i = 0; i < ate; i += 1000) {
                const QByteArray pedaco = r.corpo.mid(i, qMin<qint64>(1000, ate - i));
                c.socket->write(QByteArray::number(pedaco.size(), 16) + "\r\n" + pedaco + "\r\n");
            }
            if (r.cortarApos >= 0) {
                c.socket->disconnectFromHost();
                return;
            }
            c.socket->write("0\r\n\r\n");
            if (c.fecharAoFim)
                c.socket->disconnectFromHost();
            return;
        }
        if (r.gotaMs >= 0) {
            // one byte per tick until the body ends or the client goes
            auto *relogio = new QTimer(this);
            const QPointer<QTcpSocket> socket = c.socket;
            const QByteArray corpo = r.corpo;
            auto enviados = std::make_shared<qsizetype>(0);
            QObject::connect(relogio, &QTimer::timeout, this, [relogio, socket, corpo, enviados] {
                if (!socket || socket->state() != QAbstractSocket::ConnectedState
                    || *enviados >= corpo.size()) {
                    relogio->stop();
                    relogio->deleteLater();
                    return;
                }
                socket->write(corpo.mid(*enviados, 1));
                ++*enviados;
            });
            relogio->start(r.gotaMs);
            return;
        }
        if (r.cortarApos >= 0) {
            QByteArray parte = r.corpo.left(r.cortarApos);
            for (qint64 i = parte.size(); i < qMin(r.cortarApos, tamanho); ++i)
                parte += bytePadrao(i);
            c.socket->write(parte);
            c.socket->disconnectFromHost();
            return;
        }
        if (r.corpoGerado >= 0) {
            c.gerado = 0;
            c.geradoTotal = r.corpoGerado;
            continuarEscrita(c);
            return;
        }
        c.socket->write(r.corpo);
        if (c.fecharAoFim)
            c.socket->disconnectFromHost();
    }

    void continuarEscrita(Conexao &c)
    {
        if (!c.socket || c.geradoTotal <= 0)
            return;
        while (c.gerado < c.geradoTotal && c.socket->bytesToWrite() < 2 * kBloco) {
            const qint64 n = qMin(kBloco, c.geradoTotal - c.gerado);
            QByteArray bloco(n, Qt::Uninitialized);
            for (qint64 i = 0; i < n; ++i)
                bloco[i] = bytePadrao(c.gerado + i);
            c.socket->write(bloco);
            c.gerado += n;
        }
        if (c.gerado >= c.geradoTotal) {
            c.geradoTotal = 0;
            c.gerado = 0;
            if (c.fecharAoFim)
                c.socket->disconnectFromHost();
            else if (!c.buffer.isEmpty())
                while (processar(c)) { }
        }
    }

    std::shared_ptr<Estado> m_estado;
    QTcpServer *m_servidor = nullptr;
    std::vector<std::shared_ptr<Conexao>> m_conexoes;
};

ServicoWendraFalso::ServicoWendraFalso()
    : m_estado(std::make_shared<Estado>())
{
    m_thread = std::make_unique<QThread>();
    m_servidor = new Servidor(m_estado);
    m_servidor->moveToThread(m_thread.get());
    iniciaThread();
    emSuaThread([this] { m_porta = m_servidor->iniciar(std::nullopt); });
}

ServicoWendraFalso::ServicoWendraFalso(const QSslConfiguration &tls)
    : m_estado(std::make_shared<Estado>())
    , m_tls(true)
{
    m_thread = std::make_unique<QThread>();
    m_servidor = new Servidor(m_estado);
    m_servidor->moveToThread(m_thread.get());
    iniciaThread();
    emSuaThread([this, tls] { m_porta = m_servidor->iniciar(tls); });
}

void ServicoWendraFalso::iniciaThread()
{
    // The thread's last steps come before the end of the wait in ~ServicoWendraFalso.
    PassagemEntreThreads::acompanhaFim(m_thread.get());
    m_thread->start();
}

void ServicoWendraFalso::emSuaThread(const std::function<void()> &f)
{
    PassagemEntreThreads::executaBloqueando(m_servidor, f);
}

ServicoWendraFalso::~ServicoWendraFalso()
{
    QThread *principal = QThread::currentThread();
    emSuaThread([this, principal] {
        m_servidor->parar();
        m_servidor->moveToThread(principal);
    });
    m_thread->quit();
    PassagemEntreThreads::aguardaFim(m_thread.get());
    delete m_servidor;
}

QString ServicoWendraFalso::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2/").arg(m_tls ? "https" : "http").arg(m_porta);
}

QString ServicoWendraFalso::urlLocalhost() const
{
    return QStringLiteral("%1://localhost:%2/").arg(m_tls ? "https" : "http").arg(m_porta);
}

void ServicoWendraFalso::enfileirar(const RespostaFalsa &resposta)
{
    QMutexLocker l(&m_estado->mutex);
    m_estado->fila.push_back(resposta);
}

void ServicoWendraFalso::tratar(Tratador tratador)
{
    QMutexLocker l(&m_estado->mutex);
    m_estado->tratador = std::move(tratador);
}

void ServicoWendraFalso::aoReceberCabecalhos(std::function<void(const RequisicaoGravada &)> funcao)
{
    QMutexLocker l(&m_estado->mutex);
    m_estado->aoReceberCabecalhos = std::move(funcao);
}

void ServicoWendraFalso::limitarGravacao(qint64 bytes)
{
    QMutexLocker l(&m_estado->mutex);
    m_estado->limite = bytes;
}

QList<RequisicaoGravada> ServicoWendraFalso::requisicoes() const
{
    QMutexLocker l(&m_estado->mutex);
    // a list of its own: the service's grows on its thread while the caller reads this one
    return QList<RequisicaoGravada>(m_estado->requisicoes.cbegin(), m_estado->requisicoes.cend());
}

RequisicaoGravada ServicoWendraFalso::ultima() const
{
    QMutexLocker l(&m_estado->mutex);
    return m_estado->requisicoes.isEmpty() ? RequisicaoGravada() : m_estado->requisicoes.last();
}

bool ServicoWendraFalso::esperarRequisicoes(int n, int ms) const
{
    QDeadlineTimer prazo(ms);
    QMutexLocker l(&m_estado->mutex);
    while (m_estado->requisicoes.size() < n)
        if (!PassagemEntreThreads::esperaCondicao(m_estado->chegou, m_estado->mutex, prazo))
            return m_estado->requisicoes.size() >= n;
    return true;
}

void ServicoWendraFalso::limparRequisicoes()
{
    QMutexLocker l(&m_estado->mutex);
    m_estado->requisicoes.clear();
    // not clear(): that lets the shared bytes go inside Qt's library, where ThreadSanitizer
    // does not see their count drop after the service's thread let go of them
    m_estado->trafego = QByteArray();
}

QByteArray ServicoWendraFalso::trafego() const
{
    QMutexLocker l(&m_estado->mutex);
    return m_estado->trafego;
}

} // namespace vardel::teste
