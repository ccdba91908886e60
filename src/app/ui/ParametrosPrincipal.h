#pragma once
// The main window's saved settings: one table of the keys of "Param.ini" (section
// "VARDEL-" + the entity's CGC, in the folder "Diretorio_Servidor") and the control each
// one stands for. The window reads them on show and writes all of them, in the table's
// order, on close.

#include <QString>
#include <array>

namespace vardel
{

class TFrmPrincipalSP;

struct ParametroSalvo {
    const char *chave; // key of the section
    const char *padrao; // value read when the key is missing
    // The control's value as it is written.
    QString (*le)(const TFrmPrincipalSP &janela);
    // Applies a value read; a value that the control does not take leaves it as it is.
    void (*aplica)(TFrmPrincipalSP &janela, const QString &valor);
};

// "Caminho_Planilha", "Limpar_Planilha", "SISOCP_Diretorio", "SISADI_Diretorio",
// "SISADI_Elaborador", "SISADI_Responsavel".
const std::array<ParametroSalvo, 6> &parametrosSalvos();

} // namespace vardel
