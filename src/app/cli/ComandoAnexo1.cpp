#include "app/cli/Cli.h"
#include "app/cli/ConfiguracaoAdiantamentos.h"
#include "environment/firebird/Connection.h"
#include "environment/instalacao/Caminhos.h"
#include "exports/TFrmAnexo_I.h"
#include "exports/planilha/PlanilhaCalc.h"

#include <QFileInfo>

namespace vardel::cli
{

// anexo1 --mes 1..12 [--pdf ARQUIVO] [--planilha ARQUIVO --salvar-como ARQUIVO [--acumulativa]]:
// the month's advances annex as PDF, and the court's workbook filled by a headless
// LibreOffice and saved under another name (the workbook given stays as it was).
int comandoAnexo1(Context &ctx)
{
    const auto mesTexto = ctx.args.option(QStringLiteral("mes"));
    const auto pdf = ctx.args.option(QStringLiteral("pdf"));
    const auto planilha = ctx.args.option(QStringLiteral("planilha"));
    const auto salvarComoTexto = ctx.args.option(QStringLiteral("salvar-como"));
    const std::optional<QString> salvarComo
        = salvarComoTexto ? std::optional<QString>(caminhoSaida(*salvarComoTexto)) : std::nullopt;
    const bool acumulativa = ctx.args.flag(QStringLiteral("acumulativa"));
    if (!ctx.args.positional().isEmpty())
        throw UsageError(QStringLiteral("anexo1 não recebe argumentos além das opções"));
    bool ok = false;
    const int mes = mesTexto ? mesTexto->toInt(&ok) : 0;
    if (!ok || mes < 1 || mes > 12)
        throw UsageError(QStringLiteral("--mes pede o mês de referência, de 1 a 12"));
    if (planilha.has_value() != salvarComo.has_value())
        throw UsageError(QStringLiteral("--planilha e --salvar-como andam juntas"));
    if (planilha && QFileInfo(*planilha).absoluteFilePath() == QFileInfo(*salvarComo).absoluteFilePath())
        throw UsageError(
            QStringLiteral("--salvar-como deve ser outro arquivo: a planilha informada não é alterada"));
    // The copy goes into an existing folder of this machine, by the rule of every output file.
    if (salvarComo && !caminhoDestaMaquina(*salvarComo))
        throw UsageError(QStringLiteral(
            "--salvar-como \"%1\" não é um caminho desta máquina (as pastas são separadas por \"/\")")
                             .arg(*salvarComo));
    if (salvarComo && !pastaExiste(QFileInfo(*salvarComo).absolutePath()))
        throw UsageError(QStringLiteral("a pasta de --salvar-como não existe: %1")
                             .arg(QFileInfo(*salvarComo).absolutePath()));

    Connection conexao;
    abreConexaoPrincipal(conexao);

    InterfaceComando ui(ctx.ui, true);
    ui.pdf = pdf.value_or(QString());
    UsaInterface usa(ui);

    struct Encerra {
        ~Encerra() { encerraProgramaPlanilha(); }
    } encerra;
    std::shared_ptr<Planilha> aberta;
    const ProgramaPlanilha programa = programaPlanilhaCalc(OpcoesPlanilhaCalc {});

    EstadoAnexoI estado;
    estado.planilha = planilha.value_or(QString()).trimmed();
    estado.limparPlanilha = !acumulativa;
    TFrmAnexo_I anexo(conexao, estado);
    anexo.Tag = mes;
    anexo.programaPlanilha = [&]() { return aberta = programa(); };
    anexo.SpeedButton1Click();

    if (pdf)
        ctx.out << *pdf << '\n';
    if (planilha) {
        if (!aberta)
            return Erro; // the message said why (no workbook at the path)
        aberta->salvaComo(*salvarComo);
        aberta->fecha();
        ctx.out << *salvarComo << '\n';
    }
    return Sucesso;
}

} // namespace vardel::cli
