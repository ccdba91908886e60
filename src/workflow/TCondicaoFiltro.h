#pragma once
// Comparisons of a filter term of the workflow service's list queries.

#include <QString>

namespace vardel
{

enum class TCondicaoFiltro {
    IGUAL,
    MAIOR,
    MAIOR_IGUAL,
    MENOR,
    MENOR_IGUAL,
    DIFERENTE,
    INTERVALO,
    COMECE,
    CONTENHA,
    TERMINE,
    NAO_NULO,
    NULO,
    SEQUENCIA,
    INTERVALO_NAO,
    COMECE_NAO,
    CONTENHA_NAO,
    TERMINE_NAO,
    SEQUENCIA_NAO,
    MES_IGUAL,
    ANO_IGUAL,
};

// The operator code the service reads ("eq", "gt", ...).
inline QString codigoCondicao(TCondicaoFiltro c)
{
    static const char *const codigos[] = { "eq", "gt", "ge", "lt", "le", "ne", "gap", "begin", "c", "eeq",
        "nnull", "null", "seq", "ngap", "nbegin", "nc", "neeq", "nseq", "meq", "yeq" };
    return QString::fromLatin1(codigos[int(c)]);
}

} // namespace vardel
