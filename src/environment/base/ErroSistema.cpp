/*
 * Turns an errno value into a Portuguese message by searching a constant table that is fixed at
 * compile time. It keeps no mutable state and never reads errno itself, so the caller passes in
 * the number it saved before another call could overwrite it.
 */
#include "environment/base/ErroSistema.h"

#include <cerrno>
#include <iterator>

namespace vardel
{

namespace
{

// One row of the table below, keyed by the errno macro rather than a literal number, so row order
// carries no meaning.
struct TextoErro {
    int erro;
    // Points to a string literal, which lives as long as the program, so nothing frees it.
    const char *texto;
};

// Every text the program may show for a system error, in one place.
constexpr TextoErro kTextos[] = {
    { EPERM, "Operação não permitida" },
    { ENOENT, "Arquivo ou pasta inexistente" },
    { EINTR, "Operação interrompida" },
    { EIO, "Erro de leitura ou gravação no dispositivo" },
    { ENXIO, "Dispositivo ou endereço inexistente" },
    { EBADF, "Arquivo não está aberto" },
    { EAGAIN, "Recurso temporariamente indisponível" },
    { ENOMEM, "Memória insuficiente" },
    { EACCES, "Permissão negada" },
    { EBUSY, "Dispositivo ou recurso ocupado" },
    { EEXIST, "O arquivo já existe" },
    { EXDEV, "As pastas estão em discos diferentes" },
    { ENODEV, "Dispositivo inexistente" },
    { ENOTDIR, "Uma parte do caminho não é uma pasta" },
    { EISDIR, "É uma pasta, não um arquivo" },
    { EINVAL, "Argumento inválido" },
    { ENFILE, "Arquivos abertos demais no sistema" },
    { EMFILE, "Arquivos abertos demais" },
    { ETXTBSY, "Arquivo em uso por um programa" },
    { EFBIG, "Arquivo grande demais" },
    { ENOSPC, "Não há espaço livre no disco" },
    { ESPIPE, "Posicionamento inválido" },
    { EROFS, "Sistema de arquivos somente para leitura" },
    { EMLINK, "Links demais" },
    { EPIPE, "A outra ponta fechou a comunicação" },
    { ENAMETOOLONG, "Nome de arquivo longo demais" },
    { ENOTEMPTY, "A pasta não está vazia" },
    { ELOOP, "Links simbólicos demais no caminho" },
    { EDQUOT, "Cota de disco excedida" },
    { ESTALE, "O arquivo remoto não está mais disponível" },
    { ENETDOWN, "A rede está fora do ar" },
    { ENETUNREACH, "Rede inalcançável" },
    { ECONNABORTED, "Conexão interrompida" },
    { ECONNRESET, "Conexão encerrada pelo outro computador" },
    { ETIMEDOUT, "Tempo de conexão esgotado" },
    { ECONNREFUSED, "Conexão recusada" },
    { EHOSTDOWN, "O computador está fora do ar" },
    { EHOSTUNREACH, "Computador inalcançável" },
};

} // namespace

QString descricaoErroSistema(int erro)
{
    // The first match wins, so a second row for the same number would never be reached. The
    // accented texts are decoded explicitly as UTF-8.
    for (const TextoErro &t : kTextos)
        if (t.erro == erro)
            return QString::fromUtf8(t.texto);
    // Zero has no row either, so 0 gives "Erro do sistema número 0", not an empty text.
    return QStringLiteral("Erro do sistema número %1").arg(erro);
}

} // namespace vardel
