/*
 * Lists the breaks of the chronological order without generating the court file. The options are
 * checked before the connection opens; OrdemCronologica then prepares the semester's selection,
 * and the rows of its Query1 feed QuebrasOrdem, which supplies the text lines, the optional PDF
 * and the closing summary. A failed preparation ends the command before those rows are read.
 */
#include "app/cli/Cli.h"
#include "app/cli/ConfiguracaoAdiantamentos.h"
#include "app/cli/ProgressoTerminal.h"
#include "environment/base/Errors.h"
#include "environment/base/Interrupcao.h"
#include "environment/firebird/Connection.h"
#include "exports/OrdemCronologica.h"
#include "exports/QuebrasOrdem.h"
#include "relatorio/PdfRelatorio.h"
#include "relatorio/RelatorioBandas.h"

#include <QDir>

namespace vardel::cli
{

// quebras --semestre 1|2 [--acima VALOR] [--pdf ARQUIVO]: the breaks of the chronological
// order in the semester's SISOCP selection, one tab-separated line each on standard output,
// the count as the last line of standard error; no court file is written.
int comandoQuebras(Context &ctx)
{
    const int semestre = semestreDe(ctx.args.option(QStringLiteral("semestre")));
    const QString acima
        = limiteAcima(ctx.args.option(QStringLiteral("acima")).value_or(QStringLiteral("80000,00")));
    const auto pdf = ctx.args.option(QStringLiteral("pdf"));
    if (!ctx.args.positional().isEmpty())
        throw UsageError(QStringLiteral("argumento inesperado: %1").arg(ctx.args.remaining().first()));

    Connection conexao;
    abreConexaoPrincipal(conexao);

    OrdemCronologica ordem(conexao);
    EntradaOrdemCronologica entrada;
    // The entry counts semesters from 0: --semestre 2 becomes 1.
    entrada.semestre = semestre - 1;
    entrada.acima = acima;
    entrada.esperaTravas = esperaTravas();
    ctx.progresso.inicia(QStringLiteral("Quebras: preparando e lendo os pagamentos"));
    // The first matching handler wins, so the two specific errors must stay ahead of
    // std::exception.
    try {
        ordem.preparaOrdem(entrada);
        ctx.progresso.conclui();
    } catch (const InterrompidoError &e) {
        // Does not return: the process ends there, so the code below cannot run on a half-prepared
        // order.
        terminaInterrompido(ctx, e);
    } catch (const OutraGeracaoError &e) {
        ctx.progresso.conclui();
        ctx.ui.messageBox(QStringLiteral("Atenção"), e.message(), MsgIcon::Warning, Ok, Ok);
        return Erro;
    } catch (const std::exception &e) {
        ctx.progresso.conclui();
        const auto *v = dynamic_cast<const VardelError *>(&e);
        ctx.ui.messageBox(QStringLiteral("Atenção"),
            QStringLiteral("O seguinte erro ocorreu:")
                + (v ? v->message() : QString::fromLocal8Bit(e.what())),
            MsgIcon::Error, Ok, Ok);
        // Rethrown after the message, so the caller still sees the failure.
        throw;
    }
    const QuebrasOrdem quebras(QuebrasOrdem::linhasDaOrdem(ordem.Query1()));

    ctx.out << QuebrasOrdem::cabecalhoTexto() << '\n';
    for (const QuebraOrdem &q : quebras.quebras())
        ctx.out << quebras.linhaTexto(q) << '\n';
    // The list is out before the PDF starts, so a failure there does not hold it back.
    ctx.out.flush();
    if (pdf) {
        ctx.progresso.inicia(QStringLiteral("Quebras: gravando o relatório em PDF"));
        const auto doc
            = quebras.relatorio(ordem.entidade(), entrada.semestre, ordem.DATAINICIAL(), ordem.DATAFINAL());
        gravaPdf(*doc, caminhoSaida(*pdf), QString::fromUtf8(kTituloQuebrasOrdem));
        ctx.progresso.conclui();
        ctx.ui.notice(QStringLiteral("Relatório: ") + QDir::toNativeSeparators(caminhoSaida(*pdf))
            + QStringLiteral(" (%1 páginas)").arg(doc->pageCount()));
    }
    // Kept after the PDF's notice, because the count must be the last line.
    ctx.ui.notice(quebras.resumo());
    return Sucesso;
}

} // namespace vardel::cli
