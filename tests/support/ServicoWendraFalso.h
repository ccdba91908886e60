#pragma once
// A fake HTTP service on loopback for the tests of the workflow and file-server clients:
// a QTcpServer (or, given a TLS configuration, a QSslServer) on 127.0.0.1, port chosen by
// the system, running on a thread of its own. It records every request (method, path,
// query, headers, body) and answers each one from a scripted queue, or, when the queue is
// empty, from a handler (called on the server's thread), or else with 404. A test can wait
// for the requests of a client that sends on threads of its own (esperarRequisicoes).
//
//   ServicoWendraFalso servico;
//   servico.tratar([](const RequisicaoGravada &r) {
//       if (r.caminho == "/api/fluxo/inbox/unread")
//           return RespostaFalsa::json(200, R"({"count":3})");
//       return RespostaFalsa::json(404, R"({"error":"não há"})");
//   });
//   config.setWendraApiUrl(servico.url());
//   ... ;
//   EXPECT_EQ(servico.requisicoes().at(0).cabecalho("Authorization"), "Bearer t");
//
// Answers can carry a distinctive reason phrase, any headers, a body in memory or
// generated on the fly (large downloads without holding them), a body compressed with gzip
// (whole, cut short or corrupt: see gzipar), sent in chunks or one byte at a time, or drop
// the connection without answering, or never answer. Connections are kept alive as HTTP/1.1
// asks.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace vardel::teste
{

using CabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

struct RequisicaoGravada {
    QByteArray metodo; // "GET", "PATCH", ...
    QString caminho; // decoded path, "/api/files/arquivos/1"
    QByteArray caminhoBruto; // as sent, percent-encoding included
    QString consulta; // the query text, decoded ("fields=a,eq,1")
    QByteArray consultaBruta; // the query as sent, without "?" ("v=2&dl=S%C3%A3o")
    QUrlQuery parametros;
    CabecalhosHttp cabecalhos; // in the order received
    QByteArray corpo; // up to the server's recording limit
    qint64 tamanhoCorpo = 0; // whole size of the body received
    int conexao = 0; // number of the connection it came on (1, 2, ...)

    // The first header of that name (any case); empty when absent.
    QByteArray cabecalho(const QByteArray &nome) const;
    bool temCabecalho(const QByteArray &nome) const;
};

struct RespostaFalsa {
    int status = 200;
    QByteArray razao; // reason phrase; the usual one when empty
    CabecalhosHttp cabecalhos;
    QByteArray corpo;
    qint64 corpoGerado = -1; // >= 0: that many bytes of a repeating pattern instead of corpo
    bool derrubar = false; // close the connection without answering
    qint64 cortarApos = -1; // >= 0: close after the headers and that many bytes of the body
    // "Transfer-Encoding: chunked" instead of Content-Length (corpo only, pieces of 1000
    // bytes); with cortarApos, the connection closes before the last chunk
    bool emPedacos = false;
    // >= 0: the body (corpo only) goes one byte at a time, one every gotaMs milliseconds
    int gotaMs = -1;
    // no answer ever: the connection stays open and what else comes on it is ignored
    bool segurar = false;
    // the status line, then header lines (one of about 1 KiB every few milliseconds) for
    // 4 MiB, and then nothing more on an open connection: headers that never end; with
    // umCabecalhoSemFim, one header whose value goes on the same way
    bool cabecalhosSemFim = false;
    bool umCabecalhoSemFim = false;

    static RespostaFalsa json(int status, const QByteArray &corpo);
    static RespostaFalsa texto(int status, const QByteArray &corpo, const QByteArray &razao = {});
    static RespostaFalsa html(int status, const QByteArray &corpo);
    // The body sent as given (already compressed, or cut, or spoiled) with
    // "Content-Encoding: gzip" and the content type.
    static RespostaFalsa gzip(
        int status, const QByteArray &corpoGzip, const QByteArray &tipo = "application/json; charset=utf-8");
    static RespostaFalsa redirecionar(const QByteArray &destino, int status = 302);
    static RespostaFalsa conexaoDerrubada();
    static RespostaFalsa semResposta();
    static RespostaFalsa cabecalhosInfinitos(bool umSo = false);
};

// A part of a multipart/form-data body.
struct ParteMultipart {
    CabecalhosHttp cabecalhos;
    QByteArray nome; // name="..." of Content-Disposition
    QByteArray nomeArquivo; // filename="..."
    QByteArray corpo;
    QByteArray cabecalho(const QByteArray &nome) const;
};
// The parts of a request's multipart body, in order (empty when it is not multipart).
QList<ParteMultipart> partesMultipart(const RequisicaoGravada &r);

// Byte i of the pattern of generated bodies.
char bytePadrao(qint64 i);
// The gzip form (RFC 1952) of the bytes: a header, deflate data, and the trailer of 8 bytes
// (CRC-32 and size) at the end.
QByteArray gzipar(const QByteArray &dados);

class ServicoWendraFalso
{
public:
    using Tratador = std::function<RespostaFalsa(const RequisicaoGravada &)>;

    ServicoWendraFalso();
    // Over TLS with the given server certificate and key.
    explicit ServicoWendraFalso(const QSslConfiguration &tls);
    ~ServicoWendraFalso();
    ServicoWendraFalso(const ServicoWendraFalso &) = delete;
    ServicoWendraFalso &operator=(const ServicoWendraFalso &) = delete;

    quint16 porta() const { return m_porta; }
    // "http://127.0.0.1:<porta>/" (https with TLS).
    QString url() const;
    // The same with the host name "localhost" (the name a test certificate carries).
    QString urlLocalhost() const;

    void enfileirar(const RespostaFalsa &resposta);
    void tratar(Tratador tratador);
    // Called on the service's thread as soon as a request's headers arrived, before its body
    // (to change a file while the client is sending it).
    void aoReceberCabecalhos(std::function<void(const RequisicaoGravada &)> funcao);
    // Bodies longer than this are counted but recorded only up to it (default 16 MiB).
    void limitarGravacao(qint64 bytes);

    QList<RequisicaoGravada> requisicoes() const;
    RequisicaoGravada ultima() const;
    // Waits until at least n requests arrived; false after ms milliseconds.
    bool esperarRequisicoes(int n, int ms = 5000) const;
    void limparRequisicoes();
    // Every byte received, headers and bodies (to check that a secret never went out).
    QByteArray trafego() const;

    struct Estado;

private:
    void iniciaThread();
    // Runs f on the service's thread and waits for it.
    void emSuaThread(const std::function<void()> &f);
    std::shared_ptr<Estado> m_estado;
    std::unique_ptr<QThread> m_thread;
    class Servidor;
    Servidor *m_servidor = nullptr; // lives on m_thread
    quint16 m_porta = 0;
    bool m_tls = false;
};

} // namespace vardel::teste
