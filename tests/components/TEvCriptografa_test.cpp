// The suite's string cipher. The vectors below were worked out by hand from the rules:
//   binary: reverse the text; the character at position p (from 1) is xor-ed with
//           (p + code of key[(p mod L) + 1]) mod 256;
//   hex:    each binary character as two upper-case digits of its low byte;
//   "128":  A = start; for each character (key index 1, 2, ..., L, 1, ...):
//           A = ((A + code) mod 255) xor key code; written as two hex digits.
// Worked examples (key "ABCD": A=0x41, B=0x42, C=0x43, D=0x44):
//   "abc"   -> reversed "cba": p1 'c'(63)^(1+42=43)=20, p2 'b'(62)^(2+43=45)=27,
//              p3 'a'(61)^(3+44=47)=26 -> binary " '&", hex "202726".
//   "abcde" -> "edcba": 65^43=26, 64^45=21, 63^47=24, p4 uses key[1]: 62^(4+41=45)=27,
//              p5 key[2]: 61^(5+42=47)=26 -> "2621242726".
//   key "Z"(5A), "A1" -> "1A": 31^(1+5A=5B)=6A, 41^(2+5A=5C)=1D -> "6A1D".
//   key "ÿ"(FF), "ab" -> "ba": p1 (1+FF) mod 256 = 0: 'b' unchanged; p2 1: 61^1=60 -> "6260".
//   "€"(20AC) under "ABCD": 20AC^43 = 20EF (only the low byte changes) -> hex "EF".
//   "128", key "ABCD", start 10, "ab": (10+61)%255=71 ^41=30; (30+62)%255=92 ^42=D0 -> "1030D0".
//   "128", start F0, "a": (F0+61)=151, %255 = 52, ^41 = 13 -> "F013".

#include "components/TEvCriptografa.h"
#include "environment/base/Errors.h"
#include "environment/instalacao/Caminhos.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

QString bytes(std::initializer_list<char16_t> codigos)
{
    QString s;
    for (char16_t c : codigos)
        s.append(QChar(c));
    return s;
}

struct Vetor {
    QString chave, texto, bin, hex;
};

TEST(ECripto, VetoresBinarioEHexadecimal)
{
    const Vetor vetores[] = {
        { "ABCD", "abc", " '&", "202726" },
        { "ABCD", "abcde", bytes({ 0x26, 0x21, 0x24, 0x27, 0x26 }), "2621242726" },
        { "Z", "A1", bytes({ 0x6A, 0x1D }), "6A1D" },
        { QString(QChar(0xFF)), "ab", "b`", "6260" },
        { "ABCD", "a", bytes({ 0x61 ^ 0x43 }), "22" },
        { "ABCD", "", "", "" },
        { "ABCD", QString(QChar(0x20AC)), bytes({ 0x20EF }), "EF" },
    };
    for (const Vetor &v : vetores) {
        SCOPED_TRACE(v.texto.toStdString());
        TEvCriptografa c(v.chave);
        EXPECT_EQ(c.TextToCriptoBin(v.texto), v.bin);
        EXPECT_EQ(c.TextToCriptoHex(v.texto), v.hex);
        EXPECT_EQ(c.CriptoBinToText(v.bin), v.texto);
    }
}

TEST(ECripto, HexadecimalLidoComoOSistemaLe)
{
    TEvCriptografa c(QStringLiteral("ABCD"));
    struct Caso {
        QString hex, texto;
    } casos[] = {
        { "202726", "abc" },
        { "2027267", "abc" }, // a final odd character is ignored
        { "2a", QString(QChar(0x2A ^ 0x43)) }, // lower case reads as upper case
        { "G0", QString(QChar(0xF0 ^ 0x43)) }, // not a digit: -1, so (-16 + 0) mod 256 = F0
        { "0G", QString(QChar(0xFF ^ 0x43)) }, // 0 * 16 - 1 = -1 -> FF
        { "EF", QString(QChar(0xAC)) }, // the euro sign's high byte is gone
        { "", "" },
        { "7", "" },
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.hex.toStdString());
        EXPECT_EQ(c.CriptoHexToText(k.hex), k.texto);
    }
}

TEST(ECripto, Forma128Vetores)
{
    TEvCriptografa c(QStringLiteral("ABCD"));
    EXPECT_EQ(c.Cripto128ToText(QStringLiteral("1030D0")), QStringLiteral("ab"));
    EXPECT_EQ(c.Cripto128ToText(QStringLiteral("1030d0")), QStringLiteral("ab"));
    EXPECT_EQ(c.Cripto128ToText(QStringLiteral("F013")), QStringLiteral("a"));
    // A final odd character is left out, as the pairs are read while the position is before the end.
    EXPECT_EQ(c.Cripto128ToText(QStringLiteral("1030D0F")), QStringLiteral("ab"));

    // The start value comes from the generator given; the rest follows from it.
    QRandomGenerator gerador(2024);
    QRandomGenerator copia = gerador;
    const unsigned a = copia.bounded(256u);
    c.setGerador(&gerador);
    const QString cifrado = c.TextToCripto128(QStringLiteral("ab"));
    const unsigned p1 = ((a + 0x61) % 255) ^ 0x41;
    const unsigned p2 = ((p1 + 0x62) % 255) ^ 0x42;
    EXPECT_EQ(cifrado,
        QStringLiteral("%1%2%3")
            .arg(a, 2, 16, QLatin1Char('0'))
            .arg(p1, 2, 16, QLatin1Char('0'))
            .arg(p2, 2, 16, QLatin1Char('0'))
            .toUpper());
}

TEST(ECripto, Forma128LimitesEErros)
{
    TEvCriptografa c(QStringLiteral("ABCD"));
    EXPECT_TRUE(c.TextToCripto128(QStringLiteral(" \t ")).isEmpty());
    EXPECT_TRUE(c.Cripto128ToText(QStringLiteral("   ")).isEmpty());
    EXPECT_THROW(c.Cripto128ToText(QStringLiteral("10")), ConversionError);
    EXPECT_THROW(c.Cripto128ToText(QStringLiteral("10ZZ")), ConversionError);
    EXPECT_THROW(c.Cripto128ToText(QStringLiteral("1030+1")), ConversionError);

    // A blank key gives empty text in the "128" form, and an error in the other two.
    TEvCriptografa branca(QStringLiteral("  "));
    EXPECT_TRUE(branca.TextToCripto128(QStringLiteral("abc")).isEmpty());
    EXPECT_TRUE(branca.Cripto128ToText(QStringLiteral("1030D0")).isEmpty());
    TEvCriptografa vazia(QString {});
    EXPECT_TRUE(vazia.TextToCriptoBin(QString()).isEmpty());
    try {
        vazia.TextToCriptoHex(QStringLiteral("abc"));
        FAIL() << "sem erro";
    } catch (const VardelError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("chave da cifra está vazia")));
        EXPECT_FALSE(e.message().contains(QStringLiteral("abc")));
    }
    EXPECT_THROW(vazia.CriptoBinToText(QStringLiteral("x")), VardelError);

    // Code 0 comes back as 255. Code 255 comes back as 0 when the value before it is FF
    // (start FF, "\xFF": (FF + FF) mod 255 = 0, xor 41 = 41 -> "FF41"); otherwise unchanged.
    EXPECT_EQ(c.Cripto128ToText(c.TextToCripto128(QString(QChar(0)) + "a")), QString(QChar(0xFF)) + "a");
    EXPECT_EQ(c.Cripto128ToText(QStringLiteral("FF41")), QString(QChar(0)));
    EXPECT_EQ(c.Cripto128ToText(QStringLiteral("1030D0")
                  + QStringLiteral("%1").arg((0xD0 + 0xFF) % 255 ^ 0x43, 2, 16, QLatin1Char('0'))),
        QStringLiteral("ab") + QChar(0xFF));
}

TEST(ECripto, IdasEVoltasDeTextosAleatorios)
{
    QRandomGenerator gerador(7);
    const QString chaves[] = { "ABCD", "k", "#9!x", QStringLiteral("chave longa de teste") };
    for (const QString &chave : chaves) {
        TEvCriptografa c(chave);
        for (int n = 0; n < 200; ++n) {
            const int tamanho = int(gerador.bounded(300));
            QString qualquer, umByte;
            for (int i = 0; i < tamanho; ++i) {
                qualquer.append(QChar(char16_t(gerador.bounded(1, 0xD800))));
                umByte.append(QChar(char16_t(gerador.bounded(1, 255))));
            }
            ASSERT_EQ(c.CriptoBinToText(c.TextToCriptoBin(qualquer)), qualquer);
            ASSERT_EQ(c.TextToCriptoBin(qualquer).size(), qualquer.size());
            // Code 255 goes through the binary and hex forms; the "128" form is tested with it below.
            ASSERT_EQ(c.CriptoHexToText(c.TextToCriptoHex(umByte + QChar(0xFF))), umByte + QChar(0xFF));
            ASSERT_EQ(c.TextToCriptoHex(umByte).size(), 2 * umByte.size());
            if (std::any_of(umByte.cbegin(), umByte.cend(), [](QChar ch) { return ch.unicode() > 32; })) {
                const QString f = c.TextToCripto128(umByte);
                ASSERT_EQ(f.size(), 2 + 2 * umByte.size());
                ASSERT_EQ(c.Cripto128ToText(f), umByte);
            }
        }
    }
    // Two calls on the same text differ (a fresh start value) and both decipher.
    TEvCriptografa c(QStringLiteral("ABCD"));
    QStringList formas;
    for (int i = 0; i < 8; ++i)
        formas << c.TextToCripto128(QStringLiteral("senha secreta"));
    formas.removeDuplicates();
    EXPECT_GT(formas.size(), 1);
    for (const QString &f : formas)
        EXPECT_EQ(c.Cripto128ToText(f), QStringLiteral("senha secreta"));
}

// The property writes: what each write leaves in the four properties.
TEST(ECripto, EscritasDasPropriedades)
{
    struct Passo {
        const char *propriedade;
        QString valor;
        QString key, text, bin, hex;
    };
    const QString binAbc = QStringLiteral(" '&");
    const Passo passos[] = {
        { "Text", "abc", "ABCD", "abc", binAbc, "202726" },
        { "Text", "abc", "ABCD", "abc", binAbc, "202726" }, // the same text: nothing recomputed
        { "CriptoHex", "2a", "ABCD", "i", "*", "2a" }, // lower case kept as written
        { "CriptoBin", binAbc, "ABCD", "abc", binAbc, "202726" },
        { "CriptoHex", "2621242726", "ABCD", "abcde", bytes({ 0x26, 0x21, 0x24, 0x27, 0x26 }), "2621242726" },
        { "Key", "ABCD", "ABCD", "abcde", bytes({ 0x26, 0x21, 0x24, 0x27, 0x26 }), "2621242726" }, // same key
        { "Key", "Z", "Z", "", "", "" }, // new key empties
        { "Text", "A1", "Z", "A1", bytes({ 0x6A, 0x1D }), "6A1D" },
        { "Text", "", "Z", "", "", "" },
    };
    TEvCriptografa c(QStringLiteral("ABCD"));
    for (const Passo &p : passos) {
        SCOPED_TRACE(std::string(p.propriedade) + "=" + p.valor.toStdString());
        ASSERT_TRUE(c.setProperty(p.propriedade, p.valor));
        EXPECT_EQ(c.Key(), p.key);
        EXPECT_EQ(c.Text(), p.text);
        EXPECT_EQ(c.CriptoBin(), p.bin);
        EXPECT_EQ(c.CriptoHex(), p.hex);
    }

    // "Writing the same value" compares with the property itself: the hex form written in lower
    // case and then in upper case is a new value, with the same text.
    c.setKey(QStringLiteral("ABCD"));
    c.setCriptoHex(QStringLiteral("2a"));
    c.setCriptoHex(QStringLiteral("2A"));
    EXPECT_EQ(c.CriptoHex(), QStringLiteral("2A"));
    EXPECT_EQ(c.Text(), QStringLiteral("i"));

    // A write that fails (an empty key) leaves the four as they were.
    c.setKey(QString());
    EXPECT_THROW(c.setText(QStringLiteral("abc")), VardelError);
    EXPECT_TRUE(c.Text().isEmpty());
    EXPECT_TRUE(c.CriptoBin().isEmpty());
    EXPECT_TRUE(c.CriptoHex().isEmpty());
}

class ChavePadraoTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        qunsetenv("VARDEL_CHAVE_CIFRA");
        definirDiretorioPrograma(dir.path());
    }
    void TearDown() override
    {
        qunsetenv("VARDEL_CHAVE_CIFRA");
        definirDiretorioPrograma(QString());
    }
    void escreveIni(const QByteArray &conteudo)
    {
        QFile f(dir.filePath("Lumet.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
};

TEST_F(ChavePadraoTest, DoArquivoDeInstalacaoOuDoAmbiente)
{
    escreveIni("[LUMET]\r\nAno=2025\r\nChave_Cifra=ABCD\r\n");
    EXPECT_EQ(chaveCifraPadrao(), QStringLiteral("ABCD"));
    TEvCriptografa c;
    EXPECT_EQ(c.Key(), QStringLiteral("ABCD"));
    c.setText(QStringLiteral("abc"));
    EXPECT_EQ(c.CriptoHex(), QStringLiteral("202726"));

    qputenv("VARDEL_CHAVE_CIFRA", "Z");
    EXPECT_EQ(chaveCifraPadrao(), QStringLiteral("Z"));
}

TEST_F(ChavePadraoTest, SemChaveParaComMensagemQueNomeiaAConfiguracao)
{
    escreveIni("[LUMET]\r\nAno=2025\r\n");
    try {
        TEvCriptografa c;
        FAIL() << "sem erro";
    } catch (const VardelError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Chave_Cifra\"")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("VARDEL_CHAVE_CIFRA")));
    }
}

} // namespace
