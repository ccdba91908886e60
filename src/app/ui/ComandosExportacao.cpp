/*
 * Runs the export commands of the user interface: each takes a parameter structure, sets up the
 * export object that does the work and connects its callbacks to dialogs and previews. The
 * chronological order commands share one path, from the prepared query rows through QuebrasOrdem
 * to a printable report. The two advances commands differ only in the state and tag they hand to
 * executaAnexo, which also looks after the office workbook. Callers reach the commands through
 * comandosExportacao, whose object can be replaced.
 */
#include "app/ui/ComandosExportacao.h"

#include "environment/base/Errors.h"
#include "environment/base/UserInterface.h"
#include "exports/LocalizaEmpenho.h"
#include "exports/OrdemCronologica.h"
#include "exports/QuebrasOrdem.h"
#include "exports/TFrmAnexo_I.h"
#include "exports/planilha/PlanilhaCalc.h"
#include "exports/ui/TFParam.h"
#include "relatorio/RelatorioBandas.h"

#include <QDir>
#include <QFileInfo>

namespace vardel
{

namespace
{
// Turns a missing connection into an error the user can read, before an export object is built on
// it.
Connection &conexaoDe(const ContextoComando &contexto)
{
    if (!contexto.conexao)
        throw VardelError(QStringLiteral("A conexão com a base de dados não está disponível."));
    return *contexto.conexao;
}
} // namespace

namespace
{

// The list of suppliers whose tax id has wrong check digits, as a report the user can print.
void previaInvalidos(const QList<FornecedorInvalido> &lista, const QString &entidade, const QString &origem)
{
    const auto doc = relatorioFornecedoresInvalidos(lista, entidade, origem);
    userInterface().previewReport(*doc, QString::fromUtf8(kTituloFornecedoresInvalidos));
}

// The limit travels as text with two decimals; the other values are passed on as they are.
EntradaOrdemCronologica entradaOrdem(const ParametrosSisocp &parametros)
{
    EntradaOrdemCronologica entrada;
    entrada.semestre = parametros.semestre;
    entrada.acima = formataDecimal(parametros.acima, 2);
    entrada.arquivo = parametros.arquivo;
    entrada.progresso = parametros.progresso;
    return entrada;
}

void mostraQuebras(const OrdemCronologica &ordem, const QuebrasOrdem &quebras)
{
    const auto doc
        = quebras.relatorio(ordem.entidade(), ordem.semestre(), ordem.DATAINICIAL(), ordem.DATAFINAL());
    userInterface().previewReport(*doc, QString::fromUtf8(kTituloQuebrasOrdem));
}

} // namespace

// Generates the file first and looks for breaks afterwards, in the rows that the same run left in
// Query1. The question appears only when at least one break has no justification, and the report
// opens only on Yes.
void ComandosExportacao::gerarSisocp(const ParametrosSisocp &parametros)
{
    OrdemCronologica ordem(conexaoDe(parametros.contexto));
    EntradaOrdemCronologica entrada = entradaOrdem(parametros);
    // The callback holds ordem by reference and reads the entity and year when it is called, so
    // ordem must outlive the run. The semester counts from zero: 0 is shown as "1º".
    entrada.mostraFornecedoresInvalidos = [&ordem](const QList<FornecedorInvalido> &lista) {
        previaInvalidos(lista, ordem.entidade().clnt1,
            QStringLiteral("SISOCP - %1º Semestre de %2").arg(ordem.semestre() + 1).arg(ordem.ano()));
    };
    ordem.BtnImprimir(entrada);

    const QuebrasOrdem quebras(QuebrasOrdem::linhasDaOrdem(ordem.Query1()));
    const int semJustificativa = quebras.semJustificativa();
    if (semJustificativa == 0)
        return;
    const MsgButton resposta = userInterface().messageBox(QStringLiteral("Atenção"),
        QStringLiteral(
            "A ordem cronológica de pagamentos do semestre tem %1 quebra(s) sem justificativa, que o "
            "Tribunal pode apontar. Deseja ver o relatório das quebras?")
            .arg(semJustificativa),
        MsgIcon::Warning, Yes | No, Yes);
    if (resposta == Yes)
        mostraQuebras(ordem, quebras);
}

// Prepares the order without generating the file, then shows the report whatever the number of
// breaks, even none.
void ComandosExportacao::verificarOrdem(const ParametrosSisocp &parametros)
{
    OrdemCronologica ordem(conexaoDe(parametros.contexto));
    ordem.preparaOrdem(entradaOrdem(parametros));
    mostraQuebras(ordem, QuebrasOrdem(QuebrasOrdem::linhasDaOrdem(ordem.Query1())));
}

namespace
{

// The filled workbook that the office could not show (an office without windows): saved
// where the user says, and closed. The suggested name is the workbook's with the month.
void salvaPlanilhaPreenchida(Planilha &planilha, const QString &original, int tag)
{
    UserInterface &ui = userInterface();
    const QFileInfo info(original);
    // Tags 1 to 12 index the month names directly; another tag, such as the 0 of gerarSisadi,
    // stands for the whole year. For "/d/Adiant.xls" with tag 0 the suggestion is "/d/Adiant -
    // Exercício.xls".
    const QString periodo
        = tag >= 1 && tag <= 12 ? QString::fromUtf8(kNomesMes[size_t(tag)]) : QStringLiteral("Exercício");
    const QString sugestao = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral(" - ") + periodo + QLatin1Char('.') + info.suffix();
    const auto escolhido = ui.saveFile(QStringLiteral("Salvar Planilha de Adiantamentos Preenchida"),
        sugestao, QStringLiteral("Planilha (*.xls *.xlsx *.ods)"));
    if (!escolhido) {
        ui.messageBox(QStringLiteral("Atenção"),
            QStringLiteral("A planilha preenchida não foi gravada; a planilha \"%1\" ficou como estava.")
                .arg(QDir::toNativeSeparators(original)),
            MsgIcon::Warning);
        // The workbook is still open here; the guard in executaAnexo closes it.
        return;
    }
    QString destino = *escolhido;
    // A name without a spreadsheet extension gets the original's: with an "xls" original, "copia"
    // becomes "copia.xls" and "copia.2025" becomes "copia.2025.xls". The test ignores letter case,
    // so "COPIA.XLS" stays as typed.
    const QString extensao = QFileInfo(destino).suffix().toLower();
    if (extensao != QLatin1String("xls") && extensao != QLatin1String("xlsx")
        && extensao != QLatin1String("ods"))
        destino += QLatin1Char('.') + info.suffix();
    planilha.salvaComo(destino);
    planilha.fecha();
    ui.messageBox(QStringLiteral("OK"),
        QStringLiteral("Planilha de adiantamentos gravada em \"%1\".").arg(QDir::toNativeSeparators(destino)),
        MsgIcon::Information);
}

// One run of the advances form. The mode text is empty after every run that was asked for
// the file (the form sees to it), so the window need not keep it between runs.
void executaAnexo(const ContextoComando &contexto, int tag, EstadoAnexoI &estado, const QString &arquivo,
    const QString &elaborador, const QString &responsavel, const Progresso &progresso)
{
    TFrmAnexo_I anexo(conexaoDe(contexto), estado);
    anexo.Tag = tag;
    anexo.qrCliente = contexto.qrCliente;
    anexo.arquivoSisadi = arquivo;
    anexo.elaborador = elaborador;
    anexo.responsavel = responsavel;
    anexo.progresso = progresso;
    anexo.mostraListaErros = [](const QStringList &linhas) { userInterface().showErrorList(linhas); };
    anexo.mostraFornecedoresInvalidos = [&contexto](const QList<FornecedorInvalido> &lista) {
        const QString entidade = contexto.qrCliente ? leEntidadeAnexo(*contexto.qrCliente).clnt1 : QString();
        previaInvalidos(lista, entidade, QStringLiteral("SISADI - Adiantamentos do exercício"));
    };
    // The workbook stays open in the office's window for the user to check and save; an
    // office that cannot show it fills it headless, and the user saves the filled copy.
    OpcoesPlanilhaCalc opcoes;
    opcoes.mostraJanela = true;
    const ProgramaPlanilha programa = programaPlanilhaCalc(opcoes);
    std::shared_ptr<Planilha> aberta;
    // Keeps a second reference to the workbook the form opens, so that this function can still ask
    // after the run whether it is visible. It stays null when the form opens none.
    anexo.programaPlanilha = [&aberta, programa]() { return aberta = programa(); };
    // However the run ends, a workbook nobody sees is not left open in the office.
    struct FechaInvisivel {
        std::shared_ptr<Planilha> &planilha;
        ~FechaInvisivel()
        {
            // Declared after aberta, the guard is destroyed before it and finds the pointer still
            // valid. An exception must not leave this destructor, since it may run while another
            // one is being passed up and the program would then end; hence the empty catch.
            if (planilha && !planilha->visivel()) {
                try {
                    planilha->fecha();
                } catch (...) {
                }
            }
        }
    } fecha { aberta };
    anexo.SpeedButton1Click();
    // Reached only when the run did not throw. After an exception the guard alone acts, and the
    // user is not asked to save a half-filled workbook.
    if (aberta && !aberta->visivel())
        salvaPlanilhaPreenchida(*aberta, estado.planilha, tag);
}

} // namespace

// Sets the mode to kModoGerar and uses tag 0, where gerarAnexoI leaves the mode at its default and
// passes the month as the tag.
void ComandosExportacao::gerarSisadi(const ParametrosSisadi &parametros)
{
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    estado.planilha = parametros.planilha;
    estado.limparPlanilha = parametros.limparPlanilha;
    executaAnexo(parametros.contexto, 0, estado, parametros.arquivo, parametros.elaborador,
        parametros.responsavel, parametros.progresso);
}

void ComandosExportacao::gerarAnexoI(const ParametrosAnexo &parametros)
{
    EstadoAnexoI estado;
    estado.planilha = parametros.planilha;
    estado.limparPlanilha = parametros.limparPlanilha;
    executaAnexo(parametros.contexto, parametros.mes, estado, parametros.arquivo, parametros.elaborador,
        parametros.responsavel, parametros.progresso);
}

void ComandosExportacao::localizarEmpenho(const ParametrosLocalizador &parametros)
{
    SpeedButton9Click(parametros.arquivoSisadi);
}

void ComandosExportacao::dadosCadastraisSiops(const ContextoComando &contexto)
{
    TFParam dialogo(conexaoDe(contexto), contexto.janela);
    dialogo.exec();
}

namespace
{
ComandosExportacao g_padrao;
ComandosExportacao *g_comandos = nullptr;
} // namespace

// Falls back to the built-in object while no replacement is set, so the reference is valid at
// every call.
ComandosExportacao &comandosExportacao()
{
    return g_comandos ? *g_comandos : g_padrao;
}

// Returns the previous replacement so that a caller can put it back; null means the built-in
// object was in use, and passing null selects it again. The object is not owned here: the caller
// keeps it alive for as long as it is set.
ComandosExportacao *defineComandosExportacao(ComandosExportacao *comandos)
{
    ComandosExportacao *anterior = g_comandos;
    g_comandos = comandos;
    return anterior;
}

} // namespace vardel
