#include "app/cli/Cli.h"
#include "app/cli/ConfiguracaoAdiantamentos.h"
#include "app/cli/ProgressoTerminal.h"
#include "environment/firebird/Connection.h"
#include "exports/TFrmAnexo_I.h"

namespace vardel::cli
{

// sisadi [--saida ARQUIVO] [--elaborador NOME] [--responsavel NOME]: the SISADI file of the
// year's advances; the payments left out for lack of a tax id go to standard error, and
// after them those whose tax id has wrong check digits.
int comandoSisadi(Context &ctx)
{
    const auto saida = ctx.args.option(QStringLiteral("saida"));
    const auto elaborador = ctx.args.option(QStringLiteral("elaborador"));
    const auto responsavel = ctx.args.option(QStringLiteral("responsavel"));
    if (!ctx.args.positional().isEmpty())
        throw UsageError(QStringLiteral("sisadi não recebe argumentos além das opções"));

    ctx.progresso.inicia(QStringLiteral("SISADI: lendo os adiantamentos"));
    Connection conexao;
    abreConexaoPrincipal(conexao);
    const ParametrosAdiantamentos p = leParametrosAdiantamentos(conexao);

    InterfaceComando ui(ctx.ui, false);
    UsaInterface usa(ui);
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    TFrmAnexo_I anexo(conexao, estado);
    anexo.Tag = 0;
    anexo.arquivoSisadi = saida ? caminhoSaida(*saida) : p.sisadi;
    anexo.elaborador = elaborador ? *elaborador : p.elaborador;
    anexo.responsavel = responsavel ? *responsavel : p.responsavel;
    anexo.progresso = [&ctx](int posicao, int maximo) {
        if (posicao == 0)
            ctx.progresso.inicia(QStringLiteral("SISADI: gravando o arquivo"), maximo);
        else
            ctx.progresso.avanca(posicao, maximo);
    };
    anexo.mostraListaErros = [&](const QStringList &linhas) {
        ctx.progresso.conclui();
        ctx.ui.messageBox(
            QStringLiteral("Listagem de Erros"), linhas.join(QLatin1Char('\n')), MsgIcon::Warning, Ok, Ok);
    };
    anexo.mostraFornecedoresInvalidos = [&ctx](const QList<FornecedorInvalido> &lista) {
        for (const FornecedorInvalido &f : lista)
            ctx.ui.notice(f.linha());
    };
    anexo.SpeedButton1Click();
    ctx.progresso.conclui();
    if (!anexo.arquivoGravado())
        return Erro;
    ctx.out << anexo.arquivoSisadi << '\n';
    return Sucesso;
}

} // namespace vardel::cli
