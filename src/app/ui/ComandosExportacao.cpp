#include "app/ui/ComandosExportacao.h"

#include "environment/Errors.h"
#include "exports/OrdemCronologica.h"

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

// The operations below plug in as the exports arrive; until then they end without doing anything.
void ComandosExportacao::gerarSisadi(const ParametrosSisadi &) {}
void ComandosExportacao::gerarAnexoI(const ParametrosAnexo &) {}
void ComandosExportacao::localizarEmpenho(const ParametrosLocalizador &) {}
void ComandosExportacao::dadosCadastraisSiops(const ContextoComando &) {}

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
