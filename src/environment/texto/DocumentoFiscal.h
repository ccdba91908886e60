#pragma once
// A supplier's tax id (INSMF) judged by its check digits: a CPF (11 digits) or a CNPJ
// (14 digits), written with or without punctuation. Only the digits count; an id without
// digits is empty (missing), not invalid.
//
//     DocumentoFiscal::situacao("529.982.247-25")      // Valido
//     DocumentoFiscal::situacao("111.111.111-11")      // Invalido: every digit the same
//     DocumentoFiscal::situacao("ISENTO")              // Vazio

#include <QString>

namespace vardel
{

class DocumentoFiscal
{
public:
    enum class Situacao { Vazio, Valido, Invalido };

    // The digits of the id (SoNumeros): 11 are checked as a CPF, 14 as a CNPJ; any other
    // number of digits but none is invalid.
    static Situacao situacao(const QString &documento);
    static bool invalido(const QString &documento) { return situacao(documento) == Situacao::Invalido; }

    // Exactly 11 (14) digits with the right check digits, not all of them the same.
    static bool cpfValido(const QString &digitos);
    static bool cnpjValido(const QString &digitos);
};

} // namespace vardel
