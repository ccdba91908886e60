#include "app/ui/ComandosExportacao.h"

#include "environment/base/Errors.h"
#include "exports/Anexo_I.h"
#include "exports/LocalizaEmpenho.h"
#include "exports/OrdemCronologica.h"
#include "exports/planilha/PlanilhaCalc.h"
#include "exports/ui/UCadSIOPS.h"
#include "environment/base/UserInterface.h"


namespace vardel {

namespace {
Connection &conexaoDe(const ContextoComando &contexto)
{
    if (!contexto.conexao)
        throw VardelError(QStringLiteral("A conexão com a base de dados não está disponível."));
    return *contexto.conexao;
}
}  // namespace

void ComandosExportacao::gerarSisocp(const ParametrosSisocp &parametros)
{
    OrdemCronologica ordem(conexaoDe(parametros.contexto));
    EntradaOrdemCronologica entrada;
    entrada.semestre = parametros.semestre;
    entrada.acima = formataDecimal(parametros.acima, 2);
    entrada.arquivo = parametros.arquivo;
    entrada.progresso = parametros.progresso;
    ordem.BtnImprimir(entrada);
}

namespace {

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
    OpcoesPlanilhaCalc opcoes;
    opcoes.mostraJanela = true;  // the workbook stays open in the user's office
    anexo.programaPlanilha = programaPlanilhaCalc(opcoes);
    anexo.SpeedButton1Click();
}

}  // namespace

void ComandosExportacao::gerarSisadi(const ParametrosSisadi &parametros)
{
    EstadoAnexoI estado;
    estado.modo = QString::fromLatin1(kModoGerar);
    estado.planilha = parametros.planilha;
    estado.limparPlanilha = parametros.limparPlanilha;
    executaAnexo(parametros.contexto, 0, estado, parametros.arquivo, parametros.elaborador, parametros.responsavel,
                 parametros.progresso);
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

namespace {
ComandosExportacao g_padrao;
ComandosExportacao *g_comandos = nullptr;
}  // namespace

ComandosExportacao &comandosExportacao()
{
    return g_comandos ? *g_comandos : g_padrao;
}

ComandosExportacao *defineComandosExportacao(ComandosExportacao *comandos)
{
    ComandosExportacao *anterior = g_comandos;
    g_comandos = comandos;
    return anterior;
}

}  // namespace vardel
