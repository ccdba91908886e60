#pragma once
// The commitment behind a line of the SISADI file that the court's program rejected
// ("&Verifica Empenho com Erro" of the SISADI page).

#include <QString>
#include <optional>

namespace vardel
{

inline constexpr const char *kMsgArquivoNaoExiste = "Arquivo não existe !";
inline constexpr const char *kMsgLinhaUm = "Nº de Linha inválido! Deve ser maior que 1.";
inline constexpr const char *kMsgLinhaInvalida = "Nº de Linha inválido para o arquivo especificado!";
inline constexpr const char *kMsgVerifiqueEmpenho = "Verifique o Empenho Nº ";
inline constexpr const char *kTituloLinhaErro = "Informe a linha do erro: ";

// The text before the first "," of line numeroLinha (counted from 1) of the file, read as
// Windows-1252. Blanks and line ends before a line are skipped and blank lines are not
// counted. nullopt when the file has no such line (also for zero or a negative number).
// Throws ConversionError when linha is not a whole number and the file has a line;
// VardelError when the file cannot be read.
std::optional<QString> empenhoDaLinha(const QString &arquivo, const QString &linha);

// The tool: asks for the line through userInterface() and tells the commitment, with the
// messages above (caption "Atenção"). An answer that is not a whole number shows the
// invalid-line message and then throws the ConversionError for the error handler.
void SpeedButton9Click(const QString &arquivoSisadi);

} // namespace vardel
