#include "app/ui/ComandosExportacao.h"

namespace vardel {

// The exports plug in by overriding these; until then a command ends without doing anything.
void ComandosExportacao::gerarSisocp(const ParametrosSisocp &) {}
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
