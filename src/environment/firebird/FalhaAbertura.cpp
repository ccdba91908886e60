#include "environment/firebird/FalhaAbertura.h"

#include "environment/base/ErroSistema.h"
#include "environment/base/Errors.h"
#include "environment/firebird/ClienteFirebird.h"

#include <cerrno>

namespace vardel
{

namespace
{

// Status codes of a failed attachment (ibase.h).
constexpr long kBadDbFormat = 335544323; // isc_bad_db_format: "file ... is not a valid database"
constexpr long kIoError = 335544344; // isc_io_error: "I/O error during ... operation for file"
constexpr long kNoPriv = 335544352; // isc_no_priv: "no permission for read-write access"
constexpr long kWrongOds = 335544379; // isc_wrong_ods: "unsupported on-disk structure"
constexpr long kLogin = 335544472; // isc_login: user name and password not defined
constexpr long kLockTimeout = 335544510; // isc_lock_timeout: lock time-out on wait transaction
constexpr long kNetworkError = 335544721; // isc_network_error: "Unable to complete network request"
constexpr long kNetConnectErr = 335544722; // isc_net_connect_err: "Failed to establish a connection"
constexpr long kNetLookupErr = 335544706; // isc_net_lookup_err: host not found
constexpr long kReadOnlyDatabase = 335544765; // isc_read_only_database
constexpr long kAlreadyOpened = 335545107; // isc_already_opened: opened by another engine instance

constexpr const char *kPortaPadrao = "3050";

FalhaAbertura porErroSistema(int erro, const QString &local)
{
    switch (erro) {
    case ENOENT:
    case ENOTDIR:
        return { FalhaAbertura::Ausente, local };
    case EISDIR:
        return { FalhaAbertura::Pasta, local };
    case EACCES:
    case EPERM:
    case EROFS:
        return { FalhaAbertura::SemPermissao, local };
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return { FalhaAbertura::EmUso, local };
    default:
        return { FalhaAbertura::Outro, local,
            QStringLiteral("o sistema não deixou abrir o arquivo: ") + descricaoErroSistema(erro) };
    }
}

} // namespace

FalhaAbertura::FalhaAbertura(Motivo motivo, const QString &local, const QString &detalhe)
    : m_motivo(motivo)
    , m_local(local)
    , m_detalhe(detalhe)
{
}

FalhaAbertura FalhaAbertura::de(const std::exception &erro, const QString &local)
{
    if (const auto *biblioteca = dynamic_cast<const ClientLibraryError *>(&erro))
        return { BibliotecaCliente, local, biblioteca->library() };
    const auto *fb = dynamic_cast<const FirebirdError *>(&erro);
    if (!fb) {
        const auto *v = dynamic_cast<const VardelError *>(&erro);
        return { Outro, local, v ? v->message() : QString::fromLocal8Bit(erro.what()) };
    }
    if (fb->hasGdsCode(kAlreadyOpened) || fb->hasGdsCode(kLockTimeout))
        return { EmUso, local };
    if (fb->hasGdsCode(kLogin))
        return { LoginRecusado, local };
    if (fb->hasGdsCode(kNetworkError) || fb->hasGdsCode(kNetConnectErr) || fb->hasGdsCode(kNetLookupErr))
        return { ServidorNaoResponde, local, servidorDoLocal(local) };
    if (fb->hasGdsCode(kWrongOds)) {
        // The arguments: the version found (major, minor) and the one this engine keeps.
        const QList<long> &n = fb->numbers();
        QString detalhe;
        if (n.size() >= 4)
            detalhe = QStringLiteral("ODS %1.%2 no arquivo; este Firebird usa a ODS %3.%4")
                          .arg(n[0])
                          .arg(n[1])
                          .arg(n[2])
                          .arg(n[3]);
        return { VersaoIncompativel, local, detalhe };
    }
    if (fb->hasGdsCode(kBadDbFormat))
        return { Invalida, local };
    if (fb->hasGdsCode(kNoPriv) || fb->hasGdsCode(kReadOnlyDatabase))
        return { SemPermissao, local };
    if (fb->hasGdsCode(kIoError)) {
        // A file the system would not open or read says why; one that reads short of the
        // header and pages a database has (a truncated copy, a text file, an empty file)
        // carries no system error.
        if (fb->systemError() != 0)
            return porErroSistema(fb->systemError(), local);
        return { Invalida, local };
    }
    return { Outro, local,
        QStringLiteral("o Firebird recusou a abertura (código %1: %2)")
            .arg(fb->gdsCode())
            .arg(fb->message().split(QLatin1Char('\n')).join(QLatin1Char(' '))) };
}

QString FalhaAbertura::texto() const
{
    switch (m_motivo) {
    case Nenhum:
        return {};
    case Ausente:
        return QStringLiteral("não encontrada");
    case Pasta:
        return QStringLiteral("é uma pasta, não um arquivo de base de dados");
    case EmUso:
        return QStringLiteral("em uso por outro programa");
    case Invalida:
        return QStringLiteral("não é uma base de dados Firebird válida (ou está danificada)");
    case VersaoIncompativel:
        return m_detalhe.isEmpty() ? QStringLiteral("versão da estrutura incompatível")
                                   : QStringLiteral("versão da estrutura incompatível (%1)").arg(m_detalhe);
    case SemPermissao:
        return QStringLiteral("sem permissão de leitura e escrita");
    case LoginRecusado:
        return QStringLiteral("usuário ou senha recusados");
    case ServidorNaoResponde:
        return QStringLiteral("o servidor não responde em %1").arg(m_detalhe);
    case BibliotecaCliente:
        return QStringLiteral("a biblioteca cliente do Firebird (%1) não pôde ser carregada")
            .arg(bibliotecaCliente(m_detalhe));
    case Outro:
        return m_detalhe;
    }
    return {};
}

QString FalhaAbertura::servidorDoLocal(const QString &local)
{
    QString resto = local;
    for (const char *prefixo : { "inet://", "inet4://", "inet6://" }) {
        if (resto.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive)) {
            // inet://host[:port]/path
            resto = resto.mid(qsizetype(qstrlen(prefixo)));
            QString servidor = resto.left(resto.indexOf(QLatin1Char('/')));
            if (!servidor.contains(QLatin1Char(':')))
                servidor += QLatin1Char(':') + QLatin1String(kPortaPadrao);
            return servidor;
        }
    }
    const qsizetype doisPontos = resto.indexOf(QLatin1Char(':'));
    if (doisPontos <= 0)
        return {};
    const QString servidor = resto.left(doisPontos); // host or host/port
    const qsizetype barra = servidor.indexOf(QLatin1Char('/'));
    if (barra < 0)
        return servidor + QLatin1Char(':') + QLatin1String(kPortaPadrao);
    return servidor.left(barra) + QLatin1Char(':') + servidor.mid(barra + 1);
}

} // namespace vardel
