// The workflow client's answers: a status line, headers and a body as a server may send them,
// fed in blocks to what turns an answer into the client's result, then read as the
// operations read it (a table from the JSON of a success, the message of a failure). An
// answer is a result or a WendraTransportError; an identity body arrives whole, and any body
// sent deflated arrives as it was.

#include "Fuzzing.h"
#include "environment/base/Errors.h"
#include "environment/tabelas/JsonTabela.h"
#include "workflow/LeitorRespostaHttp.h"
#include "workflow/TWendraFiles.h"
#include "workflow/WendraError.h"

#include <QBuffer>
#include <QList>
#include <QRandomGenerator>

using namespace vardel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::iniciaAmbiente();
    return 0;
}

namespace
{

struct Resposta {
    int status = 0;
    QByteArray razao;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;

    QByteArray cabecalho(const QByteArray &nome) const
    {
        for (const auto &c : cabecalhos) {
            if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
                return c.second;
        }
        return {};
    }
};

// "HTTP/1.1 200 OK", header lines up to a blank one, then the body (lines end with LF or CR LF).
Resposta analisa(const QByteArray &entrada)
{
    Resposta r;
    qsizetype fim = entrada.indexOf("\r\n\r\n");
    qsizetype inicioCorpo = fim + 4;
    if (fim < 0) {
        fim = entrada.indexOf("\n\n");
        inicioCorpo = fim + 2;
    }
    if (fim < 0) {
        fim = entrada.size();
        inicioCorpo = entrada.size();
    }
    QList<QByteArray> linhas = entrada.left(fim).split('\n');
    const QByteArray linhaStatus = linhas.isEmpty() ? QByteArray() : linhas.takeFirst().trimmed();
    const QList<QByteArray> partes = linhaStatus.split(' ');
    r.status = partes.value(1).toInt();
    r.razao = linhaStatus.mid(partes.value(0).size() + partes.value(1).size() + 2);
    for (const QByteArray &linha : linhas) {
        const qsizetype doisPontos = linha.indexOf(':');
        if (doisPontos > 0)
            r.cabecalhos.append({ linha.left(doisPontos).trimmed(), linha.mid(doisPontos + 1).trimmed() });
    }
    r.corpo = entrada.mid(inicioCorpo);
    return r;
}

QList<QByteArray> emBlocos(const QByteArray &corpo, quint32 semente)
{
    QRandomGenerator g(semente);
    QList<QByteArray> blocos;
    for (qsizetype i = 0; i < corpo.size();) {
        const qsizetype n = 1 + qsizetype(g.bounded(4096u));
        blocos.append(corpo.mid(i, n));
        i += n;
    }
    return blocos;
}

const QString kServidor = QStringLiteral("127.0.0.1:8080");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const Resposta resposta = analisa(fuzz::bytes(dados, tamanho));
    const QList<QByteArray> blocos = emBlocos(resposta.corpo, quint32(tamanho));
    const bool baixaArquivo = tamanho % 2 == 1;
    QBuffer arquivo;
    arquivo.open(QIODevice::WriteOnly);
    const QByteArray codificacao = resposta.cabecalho("Content-Encoding");

    RespostaHttp r;
    try {
        LeitorRespostaHttp leitor(kServidor, baixaArquivo, baixaArquivo ? &arquivo : nullptr);
        for (const QByteArray &b : blocos) {
            if (!leitor.recebe(resposta.status, codificacao, b))
                break;
        }
        leitor.verificaFalhas();
        const bool semCorpo = resposta.status == 204 || resposta.status == 304;
        r = leitor.conclui(resposta.status, resposta.razao, resposta.cabecalho("Content-Type"),
            resposta.cabecalho("Content-Length"), resposta.cabecalho("Location"), semCorpo);
    } catch (const WendraTransportError &) {
        return 0;
    }

    if (codificacao.trimmed().isEmpty()
        || codificacao.trimmed().compare("identity", Qt::CaseInsensitive) == 0) {
        const QByteArray recebido = baixaArquivo && resposta.status == 200 ? arquivo.data() : r.corpo;
        FUZZ_VERIFICA(recebido == resposta.corpo,
            QStringLiteral("corpo de %1 bytes chegou com %2")
                .arg(resposta.corpo.size())
                .arg(recebido.size()));
    }
    if (r.status < 400) {
        MemTable tabela(QStringLiteral("RESPOSTA"));
        try {
            JsonTabela::carregar(tabela, r.corpo);
        } catch (const VardelError &) {
        }
    } else {
        FUZZ_VERIFICA(!TWendraFiles::textoErroTransferencia(r).isEmpty(), QString::fromLatin1(r.razao));
    }

    // The same body sent deflated (zlib-wrapped) arrives as it was, in any blocks.
    const QByteArray deflate = qCompress(resposta.corpo).mid(4);
    LeitorRespostaHttp compactado(kServidor, false, nullptr);
    for (const QByteArray &b : emBlocos(deflate, quint32(tamanho) + 1))
        FUZZ_VERIFICA(compactado.recebe(200, "deflate", b), QStringLiteral("deflate recusado"));
    compactado.verificaFalhas();
    const RespostaHttp d
        = compactado.conclui(200, "OK", "application/json", QByteArray::number(deflate.size()), {}, false);
    FUZZ_VERIFICA(d.corpo == resposta.corpo,
        QStringLiteral("deflate: %1 bytes, chegaram %2").arg(resposta.corpo.size()).arg(d.corpo.size()));
    return 0;
}
