// Tax ids judged by their check digits: known valid and invalid CPFs and CNPJs, with and
// without punctuation, ids whose digits are all the same, and texts that hold no id.

#include "environment/texto/DocumentoFiscal.h"
#include "support/NomeDoCaso.h"

#include <gtest/gtest.h>

using namespace vardel;

namespace
{

using S = DocumentoFiscal::Situacao;

// The text is only pointed to, which works because the cases use string literals, and those live
// for the whole run.
struct CasoDocumento {
    const char *documento;
    S esperada;
};

class SituacaoDocumento : public ::testing::TestWithParam<CasoDocumento>
{
};

// Test names may not hold punctuation or be empty, while the documents do both; the index is
// passed along to tell cases apart.
std::string nome(const ::testing::TestParamInfo<CasoDocumento> &i)
{
    return teste::nomeDoCaso(i.index, i.param.documento);
}

} // namespace

// Both calls must agree: invalido() is true for Invalido alone, so a text with no digits, such as
// ISENTO, is Vazio and not invalid.
TEST_P(SituacaoDocumento, PelosDigitosVerificadores)
{
    const CasoDocumento &c = GetParam();
    EXPECT_EQ(DocumentoFiscal::situacao(QString::fromUtf8(c.documento)), c.esperada) << c.documento;
    EXPECT_EQ(DocumentoFiscal::invalido(QString::fromUtf8(c.documento)), c.esperada == S::Invalido)
        << c.documento;
}

// For 529982247 the weights 10 to 2 give 295, remainder 9 by 11, so the first digit is 11 - 9 = 2;
// weights 11 to 2 over ten digits give 347, remainder 6, so the second is 5. 111.111.111-11 passes
// this sum and is refused only for its repeated digits. In 123.456.789-09 the first result is 10,
// which is written as 0.
INSTANTIATE_TEST_SUITE_P(Cpf, SituacaoDocumento,
    ::testing::Values(CasoDocumento { "529.982.247-25", S::Valido },
        CasoDocumento { "52998224725", S::Valido }, CasoDocumento { "111.444.777-35", S::Valido },
        CasoDocumento { "123.456.789-09", S::Valido },
        CasoDocumento { " 987.654.321/00 ", S::Valido }, // odd punctuation, right digits
        CasoDocumento { "529.982.247-24", S::Invalido }, // last digit wrong
        CasoDocumento { "529.982.247-15", S::Invalido }, // first check digit wrong
        CasoDocumento { "123.456.789-01", S::Invalido }, CasoDocumento { "111.222.333-44", S::Invalido },
        CasoDocumento { "111.111.111-11", S::Invalido }, CasoDocumento { "00000000000", S::Invalido },
        CasoDocumento { "999.999.999-99", S::Invalido }),
    nome);

// For 112223330001 the weights 5 4 3 2 9 8 7 6 5 4 3 2 give 102, remainder 3, hence 8; the next
// round gives 120, remainder 10, hence 1. Leading zeros count as digits, as in 00.000.000/0001-91.
INSTANTIATE_TEST_SUITE_P(Cnpj, SituacaoDocumento,
    ::testing::Values(CasoDocumento { "11.222.333/0001-81", S::Valido },
        CasoDocumento { "11222333000181", S::Valido }, CasoDocumento { "33.000.167/0001-01", S::Valido },
        CasoDocumento { "00.000.000/0001-91", S::Valido }, CasoDocumento { "12.345.678/0001-95", S::Valido },
        CasoDocumento { "47 508 411/0001-56", S::Valido },
        CasoDocumento { "12.345.678/0001-90", S::Invalido }, // second check digit wrong
        CasoDocumento { "12.345.678/0001-85", S::Invalido }, // first check digit wrong
        CasoDocumento { "11.222.333/0001-18", S::Invalido }, // digits swapped
        CasoDocumento { "11.111.111/1111-11", S::Invalido }, CasoDocumento { "00000000000000", S::Invalido }),
    nome);

// The number of digits left after dropping everything else picks the rule: 11 for a CPF, 14 for a
// CNPJ, none for Vazio. Other lengths are Invalido, without padding or cutting.
INSTANTIATE_TEST_SUITE_P(OutrosTamanhos, SituacaoDocumento,
    ::testing::Values(CasoDocumento { "", S::Vazio }, CasoDocumento { "   ", S::Vazio },
        CasoDocumento { "ISENTO", S::Vazio }, CasoDocumento { "./-", S::Vazio },
        CasoDocumento { "7", S::Invalido }, CasoDocumento { "5299822472", S::Invalido }, // 10 digits
        CasoDocumento { "529.982.247-250", S::Invalido }, // 12 digits
        CasoDocumento { "112223330001810", S::Invalido }, // 15 digits
        CasoDocumento { "RG 12.345.678-9", S::Invalido }), // 9 digits
    nome);

// Unlike situacao(), these two do not strip punctuation, so callers must pass bare digits; the
// other kind of id and a null string give false.
TEST(DocumentoFiscal, SoDigitosNoTamanhoCerto)
{
    EXPECT_TRUE(DocumentoFiscal::cpfValido(QStringLiteral("52998224725")));
    EXPECT_FALSE(DocumentoFiscal::cpfValido(QStringLiteral("529.982.247-25"))); // digits only
    EXPECT_FALSE(DocumentoFiscal::cpfValido(QStringLiteral("11222333000181")));
    EXPECT_TRUE(DocumentoFiscal::cnpjValido(QStringLiteral("11222333000181")));
    EXPECT_FALSE(DocumentoFiscal::cnpjValido(QStringLiteral("52998224725")));
    EXPECT_FALSE(DocumentoFiscal::cnpjValido(QString()));
}
