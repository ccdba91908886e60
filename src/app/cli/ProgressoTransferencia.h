#pragma once
// A file transfer of a command with its progress on the terminal: the step starts, the
// workflow client's transfers of this thread report their bytes to it, and the line ends
// when the transfer does (before the command prints its result).
//
//   const qint64 id = ProgressoTransferencia::executa(ctx.progresso, QStringLiteral("Enviando nota.pdf"),
//                                                     [&] { return area->UploadArquivo(a); });

#include "app/cli/ProgressoTerminal.h"
#include "workflow/ClienteHttpWendra.h"

#include <utility>

namespace vardel::cli
{

class ProgressoTransferencia
{
public:
    ProgressoTransferencia(ProgressoTerminal &progresso, const QString &etapa)
        : m_progresso(progresso)
        , m_observador([&progresso](qint64 feitos, qint64 total) { progresso.avanca(feitos, total); })
    {
        m_progresso.inicia(etapa, 0, ProgressoTerminal::Unidade::Bytes);
    }
    ~ProgressoTransferencia() { m_progresso.conclui(); }
    ProgressoTransferencia(const ProgressoTransferencia &) = delete;
    ProgressoTransferencia &operator=(const ProgressoTransferencia &) = delete;

    template <typename Funcao>
    static auto executa(ProgressoTerminal &progresso, const QString &etapa, Funcao &&funcao)
    {
        const ProgressoTransferencia transferencia(progresso, etapa);
        return std::forward<Funcao>(funcao)();
    }

private:
    ProgressoTerminal &m_progresso;
    ObservadorTransferencias m_observador;
};

} // namespace vardel::cli
