#pragma once
// The content coding of an HTTP answer undone as the body arrives: identity, gzip (also
// "x-gzip", several members in a row) and deflate (zlib-wrapped or bare). The transport asks
// for the encodings itself, so the network layer hands over the bytes as they travelled and
// this class checks what the layer would not: a compressed stream that ends before its
// trailer, or that does not inflate, is a failure and never a shorter body.
//
//   DecodificadorHttp d(reply->rawHeader("Content-Encoding"));
//   if (!d.suportado()) ... // "br", "zstd", ...
//   destino.write(d.decodificar(bloco)); // for each block; throws on corrupt data
//   d.terminar();                         // throws when the stream stopped half way

#include <QByteArray>
#include <memory>

namespace vardel
{

class DecodificadorHttp
{
public:
    enum class Falha { Nenhuma, Corrompido, Incompleto };

    explicit DecodificadorHttp(const QByteArray &contentEncoding);
    ~DecodificadorHttp();
    DecodificadorHttp(const DecodificadorHttp &) = delete;
    DecodificadorHttp &operator=(const DecodificadorHttp &) = delete;

    // False for an encoding this class does not undo (the body cannot be read).
    bool suportado() const { return m_suportado; }
    // True when the body travels compressed.
    bool compactado() const { return m_tipo != Tipo::Identidade; }
    // The encoding as the answer named it, lower case ("gzip").
    QByteArray nome() const { return m_nome; }

    // The decoded bytes of one more block; Falha::Corrompido (see falha()) ends the stream
    // and returns what was decoded before.
    QByteArray decodificar(const QByteArray &bloco);
    // At the end of the body: a compressed stream that did not reach its end (trailer
    // included) becomes Falha::Incompleto. Nothing received at all is an empty body.
    void terminar();
    Falha falha() const { return m_falha; }

private:
    enum class Tipo { Identidade, Gzip, Deflate };
    bool iniciaZlib(int bitsJanela);

    struct Zlib;
    Tipo m_tipo = Tipo::Identidade;
    bool m_suportado = true;
    QByteArray m_nome;
    std::unique_ptr<Zlib> m_z;
    QByteArray m_pendente; // the first byte of a deflate body, until the second comes
    bool m_recebeu = false; // some compressed byte arrived
    bool m_fimDoFluxo = false; // the last member ended with its trailer
    Falha m_falha = Falha::Nenhuma;
};

} // namespace vardel
