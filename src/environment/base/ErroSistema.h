#pragma once
// The operating system's error numbers (errno) in the user's words: what a failed open,
// write or rename of a file says in a message, in Portuguese whatever the machine's locale.

#include <QString>

namespace vardel
{

// "Não há espaço livre no disco" for ENOSPC, "Sistema de arquivos somente para leitura" for
// EROFS, "Permissão negada" for EACCES...; a number the table lacks gives
// "Erro do sistema número N".
QString descricaoErroSistema(int erro);

} // namespace vardel
