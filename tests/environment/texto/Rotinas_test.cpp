// The shared text routines of the court files and dialogs.
#include "environment/base/Errors.h"
#include "environment/texto/Rotinas.h"
#include "support/ScriptedUserInterface.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vardel;

namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

// Punctuation is dropped and the digits keep their order; a text without digits gives an empty
// one. "٣" is a digit to QChar::isDigit, so the filter has to compare with 0 to 9 itself.
TEST(Rotinas, SoNumeros)
{
    EXPECT_EQ(SoNumeros(u("12.345.678/0001-90")), u("12345678000190"));
    EXPECT_EQ(SoNumeros(u("abc")), QString());
    EXPECT_EQ(SoNumeros(u("²3٣")), u("3")); // only the characters 0 to 9
}

// Only a search text of exactly one character replaces anything; an empty or longer one returns
// the text unchanged. Replacing "'" with "''" gives "a''b", so the inserted text must not be
// searched again.
TEST(Rotinas, TrocaTextoETrocaCaractere)
{
    struct Caso {
        const char *texto, *caractere, *troca, *esperado;
    } casos[] = {
        { "D'AVILA", "'", " ", "D AVILA" },
        { "a'b'c", "'", "", "abc" },
        { "a'b", "'", "''", "a''b" },
        { "a'b", "'b", "X", "a'b" }, // a two-character text never matches
        { "a'b", "", "X", "a'b" },
        { "", "'", "X", "" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TrocaTexto(u(c.texto), u(c.caractere), u(c.troca)), u(c.esperado));
    }
    // Codes 39 and 34 are the apostrophe and the double quote; each occurrence is replaced.
    EXPECT_EQ(TrocaCaractere(u("D'AVILA'S"), QChar(39), QChar(34)), u("D\"AVILA\"S"));
    EXPECT_EQ(VirgulaPonto(u("1.234,56,7")), u("1.234.56.7"));
    // Slashes and points go, but the hyphen and the space stay, so the result is not purely
    // digits.
    EXPECT_EQ(TiraPontuacao(u("07/03/2025 12.345.678/0001-90")), u("07032025 123456780001-90"));
}

// The text is read as an integer and written again before the zeros are added: "007" becomes 7 and
// then "00007", and "-000" loses its sign. Zeros go in front of the minus, so "-5" at width 4 is
// "00-5". The width is a minimum, and longer numbers are not cut.
TEST(Rotinas, ZerosEsquerda)
{
    struct Caso {
        const char *numero;
        int largura;
        const char *esperado;
    } casos[] = {
        { "007", 5, "00007" },
        { "123456", 4, "123456" },
        { "1234", 4, "1234" },
        { "-5", 4, "00-5" },
        { " 42 ", 3, "042" },
        { "0", 3, "000" },
        { "+7", 2, "07" },
        { "5", 0, "5" },
        { "-000", 3, "000" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(ZerosEsquerda(u(c.numero), c.largura), u(c.esperado));
    }
    // Anything that is not a whole number throws, including the empty text, "1.0" and a sign
    // separated from its digit.
    for (const char *ruim : { "12a", "", "1,5", "1.0", "- 5" }) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(ZerosEsquerda(u(ruim), 5), ConversionError);
    }
}

// The century rows check the full leap year rule: 1900 is divisible by 100 but not by 400 and has
// 28 days in February, 2000 has 29. December 9999 must work although the month after it falls in
// the year 10000.
TEST(Rotinas, UltimoDiaMes)
{
    struct Caso {
        quint16 mes;
        int ano;
        quint16 dia;
    } casos[] = {
        { 2, 2024, 29 },
        { 2, 2025, 28 },
        { 2, 1900, 28 },
        { 2, 2000, 29 },
        { 12, 2025, 31 },
        { 1, 2025, 31 },
        { 4, 2025, 30 },
        { 6, 2025, 30 },
        { 11, 2025, 30 },
        { 12, 9999, 31 },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(QString::number(c.mes) + QLatin1Char('/') + QString::number(c.ano));
        EXPECT_EQ(UltimoDiaMes(c.mes, c.ano), c.dia);
    }
    // Months outside 1 to 12 throw; they do not roll over into a neighbouring year.
    EXPECT_THROW(UltimoDiaMes(0, 2025), ConversionError);
    EXPECT_THROW(UltimoDiaMes(13, 2025), ConversionError);
}

// Letters after the first of a word are lowered and the first is raised, but only for A to Z,
// hence "JosÉ" and "élan". A point also ends a word and gets a space after it when text follows,
// so "LTDA.ME" becomes "Ltda. Me". Runs of spaces shrink to one and the outer ones go; a tab does
// not separate words.
TEST(Rotinas, PrimeiraMaiuscula)
{
    struct Caso {
        const char *texto, *esperado;
    } casos[] = {
        { "JOAO DA SILVA", "Joao Da Silva" },
        { "COMERCIO  LTDA.ME", "Comercio Ltda. Me" },
        { "JOSÉ", "JosÉ" },
        { "élan VITAL", "élan Vital" },
        { "  maria   ", "Maria" },
        { "A.B.C", "A. B. C" },
        { "FIM.", "Fim." },
        { "x . y", "X . Y" },
        { "a\tb", "A\tb" },
        { "", "" },
        { "   ", "" },
        { "1ª VARA", "1ª Vara" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(PrimeiraMaiuscula(u(c.texto)), u(c.esperado));
    }
}

// The text is trimmed first, then filled, then cut to the width from its left end. With "ab", fill
// "xy" and width 5, three characters are missing, so "xyxyxy" is added: the right fill cuts
// "abxyxyxy" to "abxyx", and the left fill cuts "xyxyxyab" to "xyxyx", losing the text itself. A
// width of zero or less gives an empty text.
TEST(Rotinas, Completa)
{
    struct Caso {
        const char *texto, *preenchimento;
        int largura;
        const char *direita, *esquerda;
    } casos[] = {
        { "  abc  ", " ", 5, "abc  ", "  abc" },
        { "abcdefg", " ", 3, "abc", "abc" },
        { "1", "0", 16, "1000000000000000", "0000000000000001" },
        { "12345", "0", 3, "123", "123" },
        { "ab", "xy", 5, "abxyx", "xyxyx" }, // the fill repeats per missing character, then the end is cut
        { "ab", "", 5, "ab", "ab" },
        { "\t\r\nab\x01", "*", 4, "ab**", "**ab" },
        { "abc", " ", 0, "", "" },
        { "abc", " ", -1, "", "" },
        { "", "0", 3, "000", "000" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(CompletaDireita(u(c.texto), u(c.preenchimento), c.largura), u(c.direita));
        EXPECT_EQ(CompletaEsquerda(u(c.texto), u(c.preenchimento), c.largura), u(c.esquerda));
    }
}

// Characters up to code 32 are removed at both ends only, so the space inside "ab c" stays. A text
// made up only of them becomes empty.
TEST(Rotinas, TrimControl)
{
    EXPECT_EQ(trimControl(u("\x01 \t ab c \r\n")), u("ab c"));
    EXPECT_EQ(trimControl(u("\u00A0ab\u00A0")), u("\u00A0ab\u00A0")); // above code 32: kept
    EXPECT_EQ(trimControl(u(" \x1F ")), QString());
}

// A message whose only button is Ok is held back when it looks like markup, which takes more than
// a lone "<": "valor < 10" is shown. With other buttons the user has a choice to make, so the same
// text is shown.
TEST(Rotinas, MensagemSemXML)
{
    struct Caso {
        const char *texto;
        MsgButtons botoes;
        bool mostrada;
    } casos[] = {
        { "Processo criado.", Ok, true }, { "valor < 10", Ok, true }, { "<erro>falhou</erro>", Ok, false },
        { "<br/>", Ok, false }, { "texto </ sem abertura", Ok, false }, { "</html>", Yes | No, true },
        { "<erro>falhou</erro>", Ok | Cancel, true }, { "a /> b", Ok, true }, // no "<"
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        // Created anew for each row, so the message count starts at zero.
        ScopedScriptedInterface ui;
        MensagemSemXML(u(c.texto), MsgIcon::Warning, c.botoes);
        // An ASSERT, because first() must not be called on an empty list.
        ASSERT_EQ(ui.messages.size(), c.mostrada ? 1 : 0);
        if (c.mostrada) {
            EXPECT_EQ(ui.messages.first().text, u(c.texto));
            EXPECT_EQ(ui.messages.first().buttons, c.botoes);
            EXPECT_EQ(ui.messages.first().icon, MsgIcon::Warning);
        }
    }
}

// The icon decides the caption, and the program name is used when there is no icon. The default
// button depends on the set offered: Yes for Yes and No, Retry for Cancel and Retry.
TEST(Rotinas, MensagemSemXMLCaptionsAndDefaultButton)
{
    struct Caso {
        MsgIcon tipo;
        MsgButtons botoes;
        const char *legenda;
        MsgButton padrao;
    } casos[] = {
        { MsgIcon::Warning, Ok, "Aviso", Ok },
        { MsgIcon::Error, Ok, "Erro", Ok },
        { MsgIcon::Information, Ok, "Informação", Ok },
        { MsgIcon::Question, Yes | No, "Confirmação", Yes },
        { MsgIcon::None, Cancel | Retry, "Vardel", Retry },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.legenda);
        ScopedScriptedInterface ui;
        MensagemSemXML(u("x"), c.tipo, c.botoes);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages.first().caption, u(c.legenda));
        EXPECT_EQ(ui.messages.first().defaultButton, c.padrao);
    }
}
