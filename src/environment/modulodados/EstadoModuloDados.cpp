#include "environment/modulodados/EstadoModuloDados.h"

#include "environment/base/Errors.h"
#include "environment/base/UserInterface.h"
#include "environment/instalacao/Caminhos.h"
#include "environment/instalacao/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace vardel
{

namespace
{

const QString kSecao = QStringLiteral("LUMET");

const QString kMsgDllPrincipal = QStringLiteral(
    "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (DBEXPIDA.dll) !!! "
    "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
    "\"Biblioteca para Conexão (II)\" .\r\rO Sistema será finalizado.");

const QString kMsgDllModulo = QStringLiteral(
    "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (dbxfb.dlll) !!! "
    "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
    "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado.");

// Seconds a probe or a connection waits for a server that does not answer.
constexpr int kEsperaServidor = 15;

QString arquivoIni(const QString &pasta, const QString &nome)
{
    return findFileIgnoringCase(pasta, nome);
}

// The installation file the data module's connections and the probe read.
QString iniDiretorioIni()
{
    return arquivoIni(DiretorioIni(QStringLiteral("LUMET.INI")), QStringLiteral("LUMET.INI"));
}

QString dllOuPadrao(const IniFile &ini, const QString &padrao)
{
    const QString dll = ini.readString(kSecao, QStringLiteral("DLL"));
    return dll.isEmpty() ? padrao : dll;
}

// "C:\..." (a Windows drive) or "\\server\share".
bool caminhoWindows(const QString &local)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return drive.match(local).hasMatch() || local.startsWith(QLatin1String("\\\\"));
}

// "host:path", "host/port:path" or "inet://host/...": handed to a server.
bool localServidor(const QString &local)
{
    if (caminhoWindows(local))
        return false;
    if (local.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive)
        || local.startsWith(QLatin1String("inet4://"), Qt::CaseInsensitive)
        || local.startsWith(QLatin1String("inet6://"), Qt::CaseInsensitive))
        return true;
    const int dois = int(local.indexOf(QLatin1Char(':')));
    if (dois <= 0)
        return false;
    const QString host = local.left(dois);
    return !host.startsWith(QLatin1Char('/')) && !host.startsWith(QLatin1Char('.'))
        && !host.contains(QLatin1Char('\\'));
}

// Common parameters of the connections, by the names the driver layer gives them.
void parametrosComuns(ConnectionParams &p)
{
    p.user = QString::fromLatin1(kUsuarioBaseDados);
    p.password = senhaBaseDados();
    p.role.clear(); // "RoleName" is the driver layer's placeholder for "no role"
    p.dialect = 3;
    p.connectTimeoutSeconds = kEsperaServidor;
    p.extra.insert(QStringLiteral("DriverName"), QStringLiteral("Firebird"));
    p.extra.insert(QStringLiteral("User_Name"), QString::fromLatin1(kUsuarioBaseDados));
    p.extra.insert(QStringLiteral("RoleName"), QStringLiteral("RoleName"));
    p.extra.insert(QStringLiteral("SQLDialect"), QStringLiteral("3"));
    p.extra.insert(QStringLiteral("BlobSize"), QStringLiteral("-1"));
    p.extra.insert(QStringLiteral("LocaleCode"), QStringLiteral("0000"));
    p.extra.insert(QStringLiteral("ErrorResourceFile"), QString());
    p.extra.insert(QStringLiteral("CommitRetain"), QStringLiteral("False"));
    p.extra.insert(QStringLiteral("WaitOnLocks"), QStringLiteral("True"));
    p.extra.insert(QStringLiteral("IsolationLevel"), QStringLiteral("ReadCommitted"));
}

// The data module's WIN1252 connections (the year's database and the table database), which
// differ only in trimming CHAR values.
ConnectionParams parametrosWin1252(const QString &local, bool trimChar, const QString &dll)
{
    ConnectionParams p;
    parametrosComuns(p);
    p.extra.insert(QStringLiteral("ConnectionName"), QStringLiteral("FBConnection"));
    p.extra.insert(QStringLiteral("ServerCharSet"), QStringLiteral("WIN1252"));
    p.extra.insert(QStringLiteral("Trim Char"), trimChar ? QStringLiteral("True") : QStringLiteral("False"));
    p.extra.insert(QStringLiteral("Database"), local);
    p.database = local;
    p.charset = QStringLiteral("WIN1252");
    p.trimChar = trimChar;
    p.clientLibrary = dll;
    return p;
}

// Attaches the connection, taking over the probe's attachment when it is the same one.
void ligaPelaSonda(Connection &conexao, Connection &sonda)
{
    if (Connection::sameAttachment(sonda.params(), conexao.params()))
        conexao.adopt(sonda);
    else
        conexao.attach();
}

void mensagemErroBase(const QString &texto)
{
    userInterface().messageBox(QString::fromLatin1(kTituloErroBase), texto, MsgIcon::Error, Ok, Ok);
}

void encerraPrograma(const QString &texto)
{
    mensagemErroBase(texto);
    userInterface().requestTermination();
}

// The start-up cannot go on: the user is told, the program asked to end, and the opening
// abandoned without a second message.
[[noreturn]] void abandonaAbertura(const QString &texto)
{
    encerraPrograma(texto);
    throw AlreadyReportedError(texto);
}

// An installation file that does not serve ends the start-up before any database is looked
// for under the defaults it would give.
void verificaArquivoInstalacao(const IniFile &ini)
{
    const QString mensagem = mensagemArquivoInstalacao(ini.fileName());
    if (!mensagem.isEmpty())
        abandonaAbertura(mensagem);
}

// The client library must load before anything else; otherwise the user is told and the
// program asked to end (the connection attempt that follows fails on its own).
void verificaBiblioteca(const QString &dll, const QString &mensagem)
{
    try {
        carregaBibliotecaCliente(dll);
    } catch (const ClientLibraryError &) {
        encerraPrograma(mensagem);
    }
}

QString naoEncontrada(const QString &arquivo)
{
    return QStringLiteral("Base de Dados do sistema não encontrada ") + arquivo
        + QStringLiteral("!!! O Sistema será finalizado.");
}

// Creates the working folder (one level), when it names a folder of this machine.
void criaPastaTrabalho(const QString &pasta)
{
    if (pasta.isEmpty() || caminhoWindows(pasta))
        return;
    QString local = pasta;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QDir::isAbsolutePath(local) || QFileInfo(local).isDir())
        return;
    QDir().mkdir(local); // a failure is ignored
}

// Steps shared by the data module's two connections: library check, closing, the
// installation file's year and library. Returns the "DLL" value.
QString inicioModulo(Connection &conexao, EstadoModuloDados &estado, const IniFile &ini)
{
    const QString dll = dllOuPadrao(ini, QStringLiteral("FBCLIENT.DLL"));
    verificaBiblioteca(dll, kMsgDllModulo);
    conexao.close();
    estado.mExercicio = ini.readString(kSecao, QStringLiteral("ano"), QStringLiteral("2007"));
    return dll;
}

} // namespace

QString senhaBaseDados()
{
    if (qEnvironmentVariableIsSet("VARDEL_SENHA_BD"))
        return qEnvironmentVariable("VARDEL_SENHA_BD");
    try {
        const IniFile ini(iniDiretorioIni());
        return ini.readString(kSecao, QStringLiteral("Senha_Base_Dados"));
    } catch (...) {
        return {};
    }
}

bool arquivoLocalAusente(const QString &caminho)
{
    struct stat info;
    if (::stat(QFile::encodeName(caminho).constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    return errno == ENOENT || errno == ENOTDIR;
}

bool ExisteBaseDados(const QString &nomeArquivo, const QString &codigo)
{
    return sondaBaseDados(nomeArquivo, codigo).abriu();
}

bool ExisteBaseDados(const QString &nomeArquivo, const QString &codigo, Connection &conexao)
{
    return sondaBaseDados(nomeArquivo, codigo, conexao).abriu();
}

bool ExisteBaseDados(
    const QString &nomeArquivo, const QString &codigo, Connection &conexao, const QString &charset)
{
    return sondaBaseDados(nomeArquivo, codigo, conexao, charset).abriu();
}

FalhaAbertura sondaBaseDados(const QString &nomeArquivo, const QString &codigo)
{
    Connection conexao;
    return sondaBaseDados(nomeArquivo, codigo, conexao); // closed as it goes
}

FalhaAbertura sondaBaseDados(
    const QString &nomeArquivo, const QString &codigo, Connection &conexao, const QString &charset)
{
    QString local;
    try {
        const IniFile ini(iniDiretorioIni());
        QString dll = ini.readString(kSecao, QStringLiteral("DLL"));
        if (dll.isEmpty())
            dll = QStringLiteral("fbclient.dll");

        QString codigoBase = codigo;
        const int d = int(codigoBase.indexOf(QLatin1Char('D')));
        if (d >= 0)
            codigoBase[d] = QLatin1Char('B');
        local = RetornaCaminho(codigoBase) + nomeArquivo;

        // A file of this machine that is not there needs no connection to say so. A file
        // this user cannot look at may still open (through the local server): try it.
        if (caminhoWindows(local))
            return { FalhaAbertura::Ausente, local };
        if (!localServidor(local) && arquivoLocalAusente(local)) {
            if (QFileInfo(local).isDir())
                return { FalhaAbertura::Pasta, local };
            return { FalhaAbertura::Ausente, local };
        }

        ConnectionParams p;
        parametrosComuns(p);
        p.extra.remove(QStringLiteral("WaitOnLocks"));
        p.extra.insert(QStringLiteral("Trim Char"), QStringLiteral("False"));
        p.extra.insert(QStringLiteral("UseUnicode"), QStringLiteral("False"));
        p.database = local;
        p.charset.clear();
        p.trimChar = false;
        p.clientLibrary = dll;
        // A file of this machine is first attached in the character set of the connection
        // that follows, which then takes this attachment over; should that fail, the probe
        // attaches as always (its answer is the same either way, and the connection then
        // meets the error itself). An attachment through a server is not tried twice.
        if (!charset.isEmpty() && !localServidor(local)) {
            ConnectionParams comCharset = p;
            comCharset.charset = charset;
            conexao.setParams(comCharset);
            try {
                conexao.attach();
                return {};
            } catch (...) {
                conexao.close();
            }
        }
        conexao.setParams(p);
        conexao.attach();
        return {};
    } catch (const std::exception &e) {
        conexao.close();
        return FalhaAbertura::de(e, local);
    } catch (...) {
        conexao.close();
        return { FalhaAbertura::Outro, local };
    }
}

QString mensagemFalhaAbertura(const FalhaAbertura &falha)
{
    return QStringLiteral("Não foi possível abrir a Base de Dados do sistema ") + falha.local()
        + QStringLiteral(": ") + falha.texto() + QStringLiteral(". O Sistema será finalizado.");
}

QString mensagemBaseIndisponivel(const QString &nomeArquivo, const FalhaAbertura &falha)
{
    if (falha.motivo() == FalhaAbertura::Ausente)
        return naoEncontrada(nomeArquivo);
    return mensagemFalhaAbertura(falha);
}

QString mensagemArquivoInstalacao(const QString &arquivo)
{
    const QString defeito = IniFile(arquivo).defeito(kSecao);
    if (defeito.isEmpty())
        return {};
    return QStringLiteral("O arquivo de instalação ") + arquivo + QLatin1Char(' ') + defeito
        + QStringLiteral(". O Sistema será finalizado.");
}

void PrincipalConexaoBeforeConnect(Connection &conexao, Connection *sondaFeita)
{
    const IniFile ini(arquivoIni(diretorioPrograma(), QStringLiteral("Lumet.ini")));
    verificaArquivoInstalacao(ini);
    const QString dll = dllOuPadrao(ini, QStringLiteral("FBCLIENT.DLL"));
    verificaBiblioteca(dll, kMsgDllPrincipal);
    conexao.close();

    const QString ano = ini.readString(kSecao, QStringLiteral("ano"), QStringLiteral("2007"));
    const QString arquivo = QStringLiteral("LUMET") + ano + QStringLiteral(".FDB");
    const QString local = RetornaCaminho(QStringLiteral("B")) + arquivo;
    // The caller's probe of this very database has already answered; any other is not ours.
    Connection propria;
    Connection *sonda = &propria;
    if (sondaFeita && sondaFeita->isOpen() && sondaFeita->params().database == local) {
        sonda = sondaFeita;
    } else if (const FalhaAbertura falha = sondaBaseDados(arquivo, QStringLiteral("D"), propria);
               !falha.abriu()) {
        abandonaAbertura(mensagemBaseIndisponivel(arquivo, falha));
    }

    conexao.close();
    ConnectionParams p;
    parametrosComuns(p);
    p.extra.insert(QStringLiteral("ConnectionName"), QStringLiteral("FBConnection"));
    p.extra.insert(QStringLiteral("DevartInterBase TransIsolation"), QStringLiteral("ReadCommited"));
    p.extra.insert(QStringLiteral("ServerCharSet"), QString());
    p.extra.insert(QStringLiteral("Trim Char"), QStringLiteral("False"));
    p.extra.insert(QStringLiteral("Database"), local);
    p.database = local;
    p.charset.clear();
    p.trimChar = false;
    p.clientLibrary = dll;
    conexao.setParams(p);
    // The probe has just attached as this connection would: its attachment is the connection.
    if (Connection::sameAttachment(sonda->params(), p))
        conexao.adopt(*sonda);
}

void DMConexaoBeforeConnect(Connection &conexao, EstadoModuloDados &estado)
{
    const IniFile ini(iniDiretorioIni());
    verificaArquivoInstalacao(ini);
    const QString dll = inicioModulo(conexao, estado, ini);

    const QString servidor
        = ini.readString(kSecao, QStringLiteral("Diretorio_Servidor"), QStringLiteral("C:\\LUMET_8\\"));
    estado.VarLocalServidor = servidor + QStringLiteral("QUIVAN\\");
    estado.VarLocalArquivos = estado.VarLocalServidor;
    criaPastaTrabalho(estado.VarLocalServidor);

    const QString ano = estado.mExercicio;
    const QString arquivo = QStringLiteral("LUMET") + ano + QStringLiteral(".FDB");
    // The probe's attachment holds the database open until the connection is attached; made
    // in the connection's character set, it is the connection's attachment.
    Connection sonda;
    const FalhaAbertura falha
        = sondaBaseDados(arquivo, QStringLiteral("D"), sonda, QStringLiteral("WIN1252"));
    const bool existe = falha.abriu();
    if (existe || conexao.tag() == kTagReconexao) {
        const QString local = RetornaCaminho(QStringLiteral("B")) + arquivo;
        conexao.close();
        conexao.setParams(parametrosWin1252(local, true, dll));
        if (existe)
            ligaPelaSonda(conexao, sonda);
    } else {
        conexao.setTag(0);
        abandonaAbertura(mensagemBaseIndisponivel(arquivo, falha));
    }
}

void DMConexaoPCASPBeforeConnect(Connection &conexao, EstadoModuloDados &estado)
{
    const IniFile ini(iniDiretorioIni());
    verificaArquivoInstalacao(ini);
    const QString dll = inicioModulo(conexao, estado, ini);

    const QString arquivo = QStringLiteral("TCE_PCASP.FDB");
    // The probe's attachment holds the database open until the connection is attached; made
    // in the connection's character set, it is the connection's attachment.
    Connection sonda;
    const FalhaAbertura falha
        = sondaBaseDados(arquivo, QStringLiteral("TD"), sonda, QStringLiteral("WIN1252"));
    if (!falha.abriu())
        abandonaAbertura(mensagemBaseIndisponivel(arquivo, falha));
    const QString local = RetornaCaminho(QStringLiteral("TB")) + arquivo;
    conexao.setParams(parametrosWin1252(local, false, dll));
    ligaPelaSonda(conexao, sonda);
}

void preparaConexaoPrincipal(Connection &conexao, Connection *sondaFeita)
{
    conexao.setKeepOpen(true);
    conexao.setBeforeConnect([sondaFeita](Connection &c) mutable {
        PrincipalConexaoBeforeConnect(c, std::exchange(sondaFeita, nullptr));
    });
}

void preparaConexaoModulo(Connection &conexao, EstadoModuloDados &estado)
{
    conexao.setKeepOpen(false);
    conexao.setBeforeConnect([&estado](Connection &c) { DMConexaoBeforeConnect(c, estado); });
}

void preparaConexaoPCASP(Connection &conexao, EstadoModuloDados &estado)
{
    conexao.setKeepOpen(true);
    conexao.setBeforeConnect([&estado](Connection &c) { DMConexaoPCASPBeforeConnect(c, estado); });
}

} // namespace vardel
