#pragma once
// Failures of the workflow client.
//   WendraErro           - the service answered, and the answer is a failure (its message is
//                          the service's own error text or the operation's Portuguese text);
//   WendraTransporteErro - no HTTP answer at all: name not resolved, connection refused or
//                          dropped, time limit, TLS refused, a plain-HTTP refusal, an answer
//                          cut short, corrupt or larger than the client holds.
// Messages never carry tokens, passwords, keys or certificates.

#include "environment/base/Errors.h"

namespace vardel
{

class WendraErro : public VardelError
{
public:
    using VardelError::VardelError;
};

class WendraTransporteErro : public VardelError
{
public:
    enum class Tipo {
        HostNaoEncontrado,
        ConexaoRecusada,
        ConexaoEncerrada,
        TempoEsgotado,
        Tls,
        Inseguro,
        RespostaInvalida, // a body that does not decode, or past the size limit
        Outro
    };
    WendraTransporteErro(Tipo tipo, const QString &mensagem)
        : VardelError(mensagem)
        , m_tipo(tipo)
    {
    }
    Tipo tipo() const { return m_tipo; }

private:
    Tipo m_tipo;
};

} // namespace vardel
