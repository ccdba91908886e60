/*
 * Judges a tax id by recomputing its last two digits. situacao strips the text to its digits and
 * picks the CPF or CNPJ test by their count. Both tests share verificador and differ in length and
 * weights.
 */
#include "environment/texto/DocumentoFiscal.h"

#include "environment/texto/Rotinas.h"

#include <algorithm>

namespace vardel
{

namespace
{

// Accepts ASCII digits only, so digito can subtract '0' and always get 0 to 9.
bool soDigitos(const QString &texto, qsizetype tamanho)
{
    return texto.size() == tamanho
        && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Ids such as 000.000.000-00 or 11.111.111/1111-11 pass the arithmetic but are never issued.
bool todosIguais(const QString &digitos)
{
    return std::all_of(digitos.begin(), digitos.end(), [&](QChar c) { return c == digitos.front(); });
}

int digito(const QString &texto, qsizetype i)
{
    return texto.at(i).unicode() - u'0';
}

// The check digit after the first n digits with the given weights (modulus 11).
int verificador(const QString &digitos, const int *pesos, int n)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += digito(digitos, i) * pesos[i];
    // For 529982247 and the first CPF weights the sum is 295, the remainder 9 and the check digit
    // 2. Remainders 0 and 1 give 0, as 11 minus them would not fit one digit.
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

} // namespace

bool DocumentoFiscal::cpfValido(const QString &digitos)
{
    // The length test comes first, so every position read below exists.
    if (!soDigitos(digitos, 11) || todosIguais(digitos))
        return false;
    static const int p1[] = { 10, 9, 8, 7, 6, 5, 4, 3, 2 };
    // The second sum also covers the first check digit, hence one more weight.
    static const int p2[] = { 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 };
    return verificador(digitos, p1, 9) == digito(digitos, 9)
        && verificador(digitos, p2, 10) == digito(digitos, 10);
}

bool DocumentoFiscal::cnpjValido(const QString &digitos)
{
    if (!soDigitos(digitos, 14) || todosIguais(digitos))
        return false;
    static const int p1[] = { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };
    static const int p2[] = { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };
    return verificador(digitos, p1, 12) == digito(digitos, 12)
        && verificador(digitos, p2, 13) == digito(digitos, 13);
}

DocumentoFiscal::Situacao DocumentoFiscal::situacao(const QString &documento)
{
    const QString digitos = SoNumeros(documento);
    if (digitos.isEmpty())
        return Situacao::Vazio;
    const bool valido
        = (digitos.size() == 11 && cpfValido(digitos)) || (digitos.size() == 14 && cnpjValido(digitos));
    return valido ? Situacao::Valido : Situacao::Invalido;
}

} // namespace vardel
