#pragma once
// Failures of the workflow client.
//   WendraError          - the service answered, and the answer is a failure (its message is
//                         the service's own error text or the operation's Portuguese text);
//   WendraTransportError - no HTTP answer at all: name not resolved, connection refused or
//                         dropped, time limit, TLS refused, a plain-HTTP refusal, an answer
//                         cut short, corrupt or larger than the client holds.
// Messages never carry tokens, passwords, keys or certificates.

#include "environment/base/Errors.h"

namespace vardel
{

class WendraError : public VardelError
{
public:
    using VardelError::VardelError;
};

class WendraTransportError : public VardelError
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
        AlemDoLimite, // a body past the limit the call itself set (PedidoHttp::limiteCorpo)
        Outro
    };
    WendraTransportError(Tipo tipo, const QString &mensagem)
        : VardelError(mensagem)
        , m_tipo(tipo)
    {
    }
    Tipo tipo() const { return m_tipo; }

private:
    Tipo m_tipo;
};

} // namespace vardel
