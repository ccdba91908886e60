// The content codings of an answer undone block by block, and the ends they must reach.
#include "support/QtPrinters.h"
#include "support/ServicoWendraFalso.h"
#include "workflow/DecodificadorHttp.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::teste;

namespace
{

// Builds 5000 numbered lines, 98890 bytes in all, so blocks of 4096 cut it into 25 pieces while a
// block of 1 << 20 takes it whole. The varying number keeps the lines different from each other.
QByteArray texto()
{
    QByteArray t;
    for (int i = 0; i < 5000; ++i)
        t += "linha " + QByteArray::number(i) + " do corpo\n";
    return t;
}

struct Resultado {
    QByteArray dados;
    DecodificadorHttp::Falha falha;
};

// Fed in blocks of the given size, then ended.
Resultado decodifica(const QByteArray &codificacao, const QByteArray &corpo, qsizetype bloco)
{
    DecodificadorHttp d(codificacao);
    Resultado r;
    // An empty body never enters this loop, so the decoder then sees only terminar(). mid() clips
    // the last block at the end of the body.
    for (qsizetype i = 0; i < corpo.size(); i += bloco)
        r.dados += d.decodificar(corpo.mid(i, bloco));
    // Must come before falha() is read: a stream that stops early is only known to be short once
    // the input has ended.
    d.terminar();
    r.falha = d.falha();
    return r;
}

} // namespace

TEST(DecodificadorHttp, FormasInteirasEmQualquerTamanhoDeBloco)
{
    const QByteArray t = texto();
    const QByteArray gz = gzipar(t);
    // qCompress puts a four-byte length before the zlib stream.
    const QByteArray zlib = qCompress(t).mid(4); // without Qt's length prefix
    // A zlib stream is a 2-byte header, the deflate data and a 4-byte Adler-32, so size - 6 leaves
    // just the data.
    QByteArray cru = zlib.mid(2, zlib.size() - 6); // bare deflate: no zlib header nor checksum
    struct Caso {
        const char *nome;
        QByteArray codificacao, corpo, esperado;
    } casos[] = {
        { "identity", "identity", t, t },
        { "sem codificação", "", t, t },
        { "gzip", "gzip", gz, t },
        { "x-gzip em maiúsculas", " X-GZIP ", gz, t },
        { "gzip em dois membros", "gzip", gz + gzipar("fim"), t + "fim" },
        { "deflate com zlib", "deflate", zlib, t },
        { "deflate sem zlib", "deflate", cru, t },
        { "gzip vazio", "gzip", "", "" },
    };
    for (const Caso &c : casos) {
        // One-byte blocks split every header and trailer across calls; the largest hands over
        // header, data and trailer in a single call. The result may not depend on the block size.
        for (qsizetype bloco : { qsizetype(1), qsizetype(7), qsizetype(4096), qsizetype(1) << 20 }) {
            SCOPED_TRACE(std::string(c.nome) + " em blocos de " + std::to_string(bloco));
            const Resultado r = decodifica(c.codificacao, c.corpo, bloco);
            EXPECT_EQ(r.falha, DecodificadorHttp::Falha::Nenhuma);
            // Compared inside EXPECT_TRUE so that a failure prints the size and not the whole
            // body.
            EXPECT_TRUE(r.dados == c.esperado) << r.dados.size() << " bytes";
        }
    }
}

TEST(DecodificadorHttp, FluxoCortadoOuCorrompidoNuncaEhUmCorpoMenor)
{
    const QByteArray t = texto();
    const QByteArray gz = gzipar(t);
    QByteArray estragado = gz;
    // Inverts 16 bytes well inside the compressed data, leaving the gzip header and trailer
    // intact.
    for (qsizetype i = gz.size() / 3; i < gz.size() / 3 + 16; ++i)
        estragado[i] = char(~estragado[i]);
    QByteArray crcErrado = gz;
    // The gzip trailer is a 4-byte CRC-32 followed by a 4-byte length, so size - 6 falls on the
    // third CRC byte. XOR with a nonzero value is sure to change it.
    crcErrado[crcErrado.size() - 6] = char(crcErrado[crcErrado.size() - 6] ^ 0x55);
    const QByteArray zlib = qCompress(t).mid(4);
    struct Caso {
        const char *nome;
        QByteArray codificacao, corpo;
        // Incompleto is expected when valid input merely stops, Corrompido when bytes contradict
        // the format or follow its end.
        DecodificadorHttp::Falha falha;
    } casos[] = {
        { "gzip sem o trailer", "gzip", gz.left(gz.size() - 8), DecodificadorHttp::Falha::Incompleto },
        { "gzip pela metade", "gzip", gz.left(gz.size() / 2), DecodificadorHttp::Falha::Incompleto },
        { "só o cabeçalho gzip", "gzip", gz.left(10), DecodificadorHttp::Falha::Incompleto },
        { "gzip com bytes trocados", "gzip", estragado, DecodificadorHttp::Falha::Corrompido },
        { "gzip com CRC errado", "gzip", crcErrado, DecodificadorHttp::Falha::Corrompido },
        { "gzip seguido de lixo", "gzip", gz + "lixo depois do fim", DecodificadorHttp::Falha::Corrompido },
        { "texto chamado de gzip", "gzip", "{\"count\":3}", DecodificadorHttp::Falha::Corrompido },
        { "deflate pela metade", "deflate", zlib.left(zlib.size() / 2),
            DecodificadorHttp::Falha::Incompleto },
        { "deflate seguido de lixo", "deflate", zlib + "x", DecodificadorHttp::Falha::Corrompido },
    };
    for (const Caso &c : casos) {
        for (qsizetype bloco : { qsizetype(1), qsizetype(1) << 20 }) {
            SCOPED_TRACE(std::string(c.nome) + " em blocos de " + std::to_string(bloco));
            EXPECT_EQ(decodifica(c.codificacao, c.corpo, bloco).falha, c.falha);
        }
    }
}

TEST(DecodificadorHttp, CodificacoesQueNaoLe)
{
    // The list "gzip, br" is refused as a whole, although gzip alone is supported.
    for (const char *nome : { "br", "zstd", "compress", "gzip, br" }) {
        DecodificadorHttp d(nome);
        EXPECT_FALSE(d.suportado()) << nome;
    }
    EXPECT_TRUE(DecodificadorHttp("gzip").compactado());
    EXPECT_FALSE(DecodificadorHttp("identity").compactado());
}
