#include "app/cli/Cli.h"
#include "app/cli/ConfiguracaoAdiantamentos.h"
#include "environment/firebird/Connection.h"
#include "exports/LocalizaEmpenho.h"

namespace vardel::cli
{

// empenho-erro --linha N [--arquivo ARQUIVO]: the commitment of a line of the SISADI file
// (the saved SISADI file of the entity when no file is given). The message goes to
// standard output; exit 0 when a commitment was named.
int comandoEmpenhoErro(Context &ctx)
{
    const auto linha = ctx.args.option(QStringLiteral("linha"));
    auto arquivo = ctx.args.option(QStringLiteral("arquivo"));
    if (!ctx.args.positional().isEmpty())
        throw UsageError(QStringLiteral("empenho-erro não recebe argumentos além das opções"));
    if (!linha)
        throw UsageError(QStringLiteral("informe a linha do erro com --linha N"));
    if (!arquivo) {
        Connection conexao;
        abreConexaoPrincipal(conexao);
        arquivo = leParametrosAdiantamentos(conexao).sisadi;
    }
    InterfaceComando ui(ctx.out, false);
    ui.respostas = { *linha };
    UsaInterface usa(ui);
    SpeedButton9Click(*arquivo);
    ctx.out.flush();
    return !ui.textos.isEmpty() && ui.textos.last().startsWith(QString::fromUtf8(kMsgVerifiqueEmpenho))
        ? Sucesso
        : Erro;
}

} // namespace vardel::cli
