#include "workflow/DecodificadorHttp.h"

#include <zlib.h>

namespace vardel
{

struct DecodificadorHttp::Zlib {
    z_stream z {};
    bool iniciado = false;
    ~Zlib()
    {
        if (iniciado)
            inflateEnd(&z);
    }
};

namespace
{

constexpr int kJanela = 15; // MAX_WBITS
constexpr int kGzip = 16; // added to the window bits: gzip header and trailer

// The first two bytes of a zlib-wrapped deflate stream (RFC 1950): method 8, check bits.
bool cabecalhoZlib(const QByteArray &b)
{
    const auto c0 = static_cast<unsigned char>(b.at(0));
    const auto c1 = static_cast<unsigned char>(b.at(1));
    return (c0 & 0x0F) == 8 && ((c0 << 8) | c1) % 31 == 0;
}

} // namespace

DecodificadorHttp::DecodificadorHttp(const QByteArray &contentEncoding)
    : m_nome(contentEncoding.trimmed().toLower())
{
    if (m_nome.isEmpty() || m_nome == "identity") {
        m_tipo = Tipo::Identidade;
    } else if (m_nome == "gzip" || m_nome == "x-gzip") {
        m_tipo = Tipo::Gzip;
        m_suportado = iniciaZlib(kGzip + kJanela);
    } else if (m_nome == "deflate") {
        m_tipo = Tipo::Deflate; // the wrapping is known with the first two bytes
    } else {
        m_suportado = false; // br, zstd, a list of codings, ...
    }
}

DecodificadorHttp::~DecodificadorHttp() = default;

bool DecodificadorHttp::iniciaZlib(int bitsJanela)
{
    m_z = std::make_unique<Zlib>();
    m_z->iniciado = inflateInit2(&m_z->z, bitsJanela) == Z_OK;
    return m_z->iniciado;
}

QByteArray DecodificadorHttp::decodificar(const QByteArray &bloco)
{
    if (!m_suportado || m_falha != Falha::Nenhuma)
        return {};
    if (m_tipo == Tipo::Identidade)
        return bloco;
    if (bloco.isEmpty())
        return {};
    QByteArray entrada = bloco;
    if (m_tipo == Tipo::Deflate && !m_z) {
        // both forms circulate as "deflate": zlib-wrapped (as the standard says) and bare
        if (m_pendente.size() + entrada.size() < 2) {
            m_pendente += entrada;
            m_recebeu = true;
            return {};
        }
        entrada.prepend(m_pendente);
        m_pendente.clear();
        if (!iniciaZlib(cabecalhoZlib(entrada) ? kJanela : -kJanela)) {
            m_falha = Falha::Corrompido;
            return {};
        }
    }
    m_recebeu = true;
    z_stream &z = m_z->z;
    z.next_in = reinterpret_cast<Bytef *>(entrada.data());
    z.avail_in = uInt(entrada.size());
    QByteArray saida;
    char buffer[64 * 1024];
    bool cheio = false; // the last call filled the buffer: more output may be waiting
    while (z.avail_in > 0 || cheio) {
        if (m_fimDoFluxo) {
            // more after the end: the next member of a gzip body; anything else is corrupt
            if (m_tipo != Tipo::Gzip || inflateReset(&z) != Z_OK) {
                m_falha = Falha::Corrompido;
                break;
            }
            m_fimDoFluxo = false;
        }
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = uInt(sizeof buffer);
        const int r = inflate(&z, Z_NO_FLUSH);
        saida.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        cheio = z.avail_out == 0;
        if (r == Z_STREAM_END) {
            m_fimDoFluxo = true;
            cheio = false;
            continue;
        }
        if (r == Z_BUF_ERROR && z.avail_in == 0)
            break; // needs the next block
        if (r != Z_OK) {
            m_falha = Falha::Corrompido;
            break;
        }
    }
    z.next_in = nullptr;
    z.avail_in = 0;
    return saida;
}

void DecodificadorHttp::terminar()
{
    if (m_falha != Falha::Nenhuma || m_tipo == Tipo::Identidade || !m_recebeu)
        return;
    if (!m_fimDoFluxo)
        m_falha = Falha::Incompleto;
}

} // namespace vardel
