#include "environment/instalacao/Caminhos.h"

#include "environment/base/Errors.h"
#include "environment/instalacao/IniFile.h"
#include "environment/texto/Rotinas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vardel
{

namespace
{

QString g_diretorioPrograma;
std::function<void()> g_ganchoDiretorioIni;

QString comBarra(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    return dir;
}
} // namespace

QString diretorioPrograma()
{
    if (!g_diretorioPrograma.isEmpty())
        return g_diretorioPrograma;
    const QString env = qEnvironmentVariable("VARDEL_INSTALACAO");
    if (!env.trimmed().isEmpty())
        return comBarra(QDir(env).absolutePath());
    return comBarra(QCoreApplication::applicationDirPath());
}

void definirDiretorioPrograma(const QString &dir)
{
    g_diretorioPrograma = dir.trimmed().isEmpty() ? QString() : comBarra(QDir(dir).absolutePath());
}

void definirGanchoDiretorioIni(std::function<void()> gancho)
{
    g_ganchoDiretorioIni = std::move(gancho);
}

namespace
{

const QString kSecao = QStringLiteral("LUMET");

// Separators. The database server's separator is "/" only when "SO_Servidor" is exactly
// "LINUX", "\" otherwise, as the suite has always written it. The workstation separator
// was always "\" on the suite's Windows workstations; on this program's Linux
// workstations a folder may be written either way, so the workstation separator of a
// folder value is "/" when the value has "/" and no "\", and "\" otherwise (an empty
// value, a mapped drive "L:\LUMET_8\" or a share "\\srv\lumet\"). It is the same rule the
// suite applies to "APPDATA".
QString separadorEstacao(const QString &pasta)
{
    return pasta.contains(QLatin1Char('/')) && !pasta.contains(QLatin1Char('\\')) ? QStringLiteral("/")
                                                                                  : QStringLiteral("\\");
}

QString comSeparador(const QString &pasta, const QString &sep)
{
    return pasta.endsWith(sep) ? pasta : pasta + sep;
}

// The text up to its first "LUMET_8" (in any case) followed by "LUMET_8" in capitals; the
// whole text when it has none.
QString raizLumet8(const QString &texto)
{
    const qsizetype at = texto.indexOf(QLatin1String("LUMET_8"), 0, Qt::CaseInsensitive);
    return at < 0 ? texto : texto.left(at) + QLatin1String("LUMET_8");
}

// Extension of a file name with its dot ("" when there is none), as the suite reads it.
QString extensao(const QString &arquivo)
{
    for (qsizetype i = arquivo.size() - 1; i >= 0; --i) {
        const QChar c = arquivo.at(i);
        if (c == QLatin1Char('.'))
            return arquivo.mid(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            break;
    }
    return {};
}

qint64 inteiro(const QString &texto)
{
    bool ok = false;
    const int valor = texto.toInt(&ok, 10);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um número inteiro válido.").arg(texto));
    return valor;
}

// Creates the folder with its parents when it does not exist. Only a full path of this
// workstation is created: a relative path or one written with "\" (a Windows path in the
// installation file) would otherwise turn into stray folders under the current one.
void criaDiretorio(const QString &pasta)
{
    const bool caminhoLocal
        = QDir::isAbsolutePath(pasta) && !pasta.contains(QLatin1Char('\\')) && !pasta.contains(QChar(u'\0'));
    if (caminhoLocal && QFileInfo(pasta).isDir())
        return;
    if (!caminhoLocal || !QDir().mkpath(pasta))
        throw VardelError(QStringLiteral("Não é possível criar o diretório: ") + pasta);
}

// The keys of section "LUMET" with their defaults applied, and the values derived from them.
struct Instalacao {
    QString ano;
    QString servidor;
    QString servidorFotos;
    QString servidorTabdef;
    QString soServidor;
    QString caminhoBaseDados;
    QString caminhoBaseFotos;
    QString diretorioServidor;
    QString caminhoBaseDadosTabdef;
    QString diretorioServidorTabdef;
    QString diretorioServidorFotos;

    QString sep;
    QString raizBase;
    QString raizServidor;
    QString raizTabdef;
};

Instalacao lerInstalacao()
{
    const IniFile ini(DiretorioIni(QStringLiteral("LUMET.INI")) + QStringLiteral("lumet.ini"));
    auto ler = [&ini](const char *chave) { return ini.readString(kSecao, QString::fromLatin1(chave)); };
    Instalacao i;
    i.ano = ler("Ano");
    i.servidor = ler("Servidor");
    i.servidorFotos = ler("ServidorFOTOS");
    i.servidorTabdef = ler("ServidorTABDEF");
    i.soServidor = ler("SO_Servidor");
    i.caminhoBaseDados = ler("Caminho_Base_Dados");
    i.caminhoBaseFotos = ler("Caminho_Base_Fotos");
    i.diretorioServidor = ler("Diretorio_Servidor");
    i.caminhoBaseDadosTabdef = ler("Caminho_Base_Dados_TABDEF");
    i.diretorioServidorTabdef = ler("Diretorio_Servidor_TABDEF");
    i.diretorioServidorFotos = ler("Diretorio_Servidor_FOTOS");

    if (i.soServidor.isEmpty())
        i.soServidor = QStringLiteral("WINDOWS");
    if (trimControl(i.diretorioServidorTabdef).isEmpty())
        i.diretorioServidorTabdef = i.diretorioServidor;
    if (trimControl(i.diretorioServidorFotos).isEmpty())
        i.diretorioServidorFotos = i.diretorioServidor;
    i.raizBase = raizLumet8(i.caminhoBaseDados);
    if (i.caminhoBaseDadosTabdef.isEmpty())
        i.caminhoBaseDadosTabdef = i.raizBase;
    if (i.servidorTabdef.isEmpty())
        i.servidorTabdef = i.servidor;
    i.raizServidor = raizLumet8(i.diretorioServidor);
    i.raizTabdef = raizLumet8(i.diretorioServidorTabdef);
    i.sep = i.soServidor == QLatin1String("LINUX") ? QStringLiteral("/") : QStringLiteral("\\");
    return i;
}

// The code, upper-cased, and its year arithmetic. The year and the code's number are
// converted only by the codes that compute with them.
struct Codigo {
    const Instalacao &inst;
    QString texto;

    bool eh(const char *codigo) const { return texto == QLatin1String(codigo); }
    bool comeca(const char *prefixo) const { return texto.startsWith(QLatin1String(prefixo)); }
    // The number after the first two characters; 1 when there is none.
    qint64 n() const { return texto.size() > 2 ? inteiro(texto.mid(2)) : 1; }
    QString ano(qint64 delta) const { return QString::number(inteiro(inst.ano) + delta); }
};

QString caminhoServidor(const Instalacao &i, const Codigo &c)
{
    const QString ds = i.diretorioServidor;
    const QString ws = separadorEstacao(ds);
    const QString &sep = i.sep;
    const QString base = i.servidor + QLatin1Char(':') + i.caminhoBaseDados + QLatin1String("ARQ");
    const bool fotosFdb = trimControl(extensao(i.caminhoBaseFotos)).toUpper() == QLatin1String(".FDB");
    const QString fotos = fotosFdb
        ? i.caminhoBaseFotos
        : i.caminhoBaseFotos + QLatin1String("FOTOS") + sep + QLatin1String("LUMETFOTOS.FDB");

    if (c.eh("D"))
        return ds + QLatin1String("ARQ") + i.ano + ws;
    if (c.eh("DF"))
        return i.diretorioServidorFotos + QLatin1String("FOTOS") + separadorEstacao(i.diretorioServidorFotos);
    if (c.eh("B"))
        return base + i.ano + sep;
    if (c.eh("BF"))
        return i.servidorFotos + QLatin1Char(':') + fotos;
    if (c.comeca("DA"))
        return ds + QLatin1String("ARQ") + c.ano(-c.n()) + ws;
    if (c.comeca("DS"))
        return ds + QLatin1String("ARQ") + c.ano(c.n()) + ws;
    if (c.comeca("BA"))
        return base + c.ano(-c.n()) + sep;
    if (c.comeca("BP") || c.comeca("BS"))
        return base + c.ano(c.n()) + sep;
    if (c.comeca("B2A"))
        return base + c.ano(-2) + sep;
    if (c.comeca("B3A"))
        return base + c.ano(-3) + sep;
    if (c.comeca("B4A"))
        return base + c.ano(-4) + sep;
    if (c.comeca("B5A"))
        return base + c.ano(-5) + sep;
    if (c.eh("TD")) {
        const QString wsTab = separadorEstacao(i.raizTabdef);
        const QString pasta = comSeparador(i.raizTabdef, wsTab) + QLatin1String("TABDEF") + wsTab;
        criaDiretorio(pasta);
        return pasta;
    }
    if (c.eh("TB"))
        return i.servidorTabdef + QLatin1Char(':') + comSeparador(i.caminhoBaseDadosTabdef, sep)
            + QLatin1String("TABDEF") + sep;
    if (c.eh("BK"))
        return i.caminhoBaseDados + QLatin1String("ARQ") + i.ano + sep;
    if (c.eh("BKF"))
        return fotos;
    if (c.eh("BKA"))
        return i.caminhoBaseDados + QLatin1String("ARQ") + c.ano(-1) + sep;
    if (c.eh("BKT"))
        return i.caminhoBaseDados + QLatin1String("ARQ") + i.ano + sep + QLatin1String("TEMP") + sep;

    // Working folders under the year's folder: created through the workstation's view;
    // "BKAB" and "TPB" return the server's view of the same folder.
    const QString anoEstacao = ds + QLatin1String("ARQ") + i.ano + ws;
    const QString wsBase = separadorEstacao(i.caminhoBaseDados);
    const QString anoBase = i.caminhoBaseDados + QLatin1String("ARQ") + i.ano + wsBase;
    auto subpasta = [&](const char *nome) {
        const QString pasta = anoEstacao + QLatin1String(nome) + ws;
        criaDiretorio(pasta);
        return pasta;
    };
    if (c.eh("BKAD"))
        return subpasta("BCK");
    if (c.eh("BKAB")) {
        subpasta("BCK");
        return anoBase + QLatin1String("BCK") + wsBase;
    }
    if (c.eh("AP"))
        return ds;
    if (c.eh("TPD"))
        return subpasta("TEMP");
    if (c.eh("TPB")) {
        subpasta("TEMP");
        return anoBase + QLatin1String("TEMP") + wsBase;
    }
    if (c.eh("DE"))
        return subpasta("EXPORTA");
    if (c.eh("DI"))
        return subpasta("IMPORTA");
    if (c.eh("RTM")) {
        const QString pasta = ds + QLatin1String("RTM") + ws;
        criaDiretorio(pasta);
        return pasta;
    }
    if (c.eh("EXE"))
        return comSeparador(i.raizServidor, separadorEstacao(i.raizServidor));
    return {};
}

QString caminhoLocal(const Instalacao &i, const Codigo &c)
{
    const QString &sep = i.sep;
    const QString base = i.caminhoBaseDados + QLatin1String("ARQ");
    auto criada = [](const QString &pasta) {
        criaDiretorio(pasta);
        return pasta;
    };

    if (c.eh("B") || c.eh("D") || c.eh("BK"))
        return base + i.ano + sep;
    if (c.comeca("BA") || c.comeca("DA"))
        return base + c.ano(-c.n()) + sep;
    if (c.comeca("B2A"))
        return base + c.ano(-2) + sep;
    if (c.comeca("B3A"))
        return base + c.ano(-3) + sep;
    if (c.comeca("B4A"))
        return base + c.ano(-4) + sep;
    if (c.eh("AP"))
        return i.caminhoBaseDados;
    if (c.eh("BKAD") || c.eh("BKAB"))
        return criada(base + i.ano + sep + QLatin1String("BCK") + sep);
    if (c.eh("TPB") || c.eh("TPD"))
        return criada(base + i.ano + sep + QLatin1String("TEMP") + sep);
    if (c.eh("DE"))
        return criada(base + i.ano + sep + QLatin1String("EXPORTA") + sep);
    if (c.eh("DI"))
        return criada(base + i.ano + sep + QLatin1String("IMPORTA") + sep);
    if (c.eh("RTM"))
        return criada(i.caminhoBaseDados + QLatin1String("RTM") + sep);
    if (c.eh("EXE"))
        return comSeparador(i.raizBase, sep);
    return comSeparador(i.raizBase, sep) + QLatin1String("TABDEF") + sep;
}

// The per-user folder under terminal services, from "APPDATA"; empty when it is blank.
QString pastaUsuario(const QString &programa, bool porInstalacao)
{
    const QString appData = qEnvironmentVariable("APPDATA");
    if (trimControl(appData).isEmpty())
        return {};
    const QString sep = appData.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
    QString pasta = appData + sep + QLatin1String("Kesh") + sep;
    if (trimControl(qEnvironmentVariable("USERDOMAIN")).toUpper() == QLatin1String("RIREZE")
        || porInstalacao) {
        // The folder that holds the program's folder names the installation. The program's
        // folder is split at "\", or at "/" when it is written with "/" only.
        QString caminho = programa;
        caminho.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QStringList partes = caminho.split(separadorEstacao(caminho));
        if (partes.size() > 2) {
            const QString instalacao = trimControl(partes.at(partes.size() - 3));
            if (!instalacao.isEmpty())
                pasta += instalacao + sep;
        }
    }
    return pasta + QLatin1String("LUMET_8") + sep;
}

QString diretorioIni(const QString &nomeArquivo)
{
    const QString programa = diretorioPrograma();
    const IniFile local(programa + QStringLiteral("LUMET.INI"));
    const bool terminal
        = trimControl(local.readString(kSecao, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")))
        == QLatin1String("S");
    const bool porInstalacao = terminal
        && trimControl(local.readString(kSecao,
               QStringLiteral("TERMINAL_SERVICES_INSTALL_KESH_CIDADE_LUMET_EXES"), QStringLiteral("N")))
            == QLatin1String("S");

    const QString usuario = pastaUsuario(programa, porInstalacao);
    if (usuario.isEmpty() || !terminal)
        return programa;
    if (!QFileInfo(findFileIgnoringCase(usuario, nomeArquivo)).isFile()) {
        try {
            criaDiretorio(usuario);
        } catch (const VardelError &) {
            return programa;
        }
        // QFile::copy never replaces an existing file.
        if (!QFile::copy(findFileIgnoringCase(programa, nomeArquivo), usuario + nomeArquivo))
            return programa;
    }
    return QFileInfo(findFileIgnoringCase(usuario, nomeArquivo)).isFile() ? usuario : programa;
}

} // namespace

QString DiretorioIni(const QString &nomeArquivo)
{
    try {
        if (g_ganchoDiretorioIni)
            g_ganchoDiretorioIni();
        return diretorioIni(nomeArquivo);
    } catch (...) {
        return diretorioPrograma();
    }
}

QString RetornaCaminho(const QString &codigo)
{
    const Instalacao inst = lerInstalacao();
    const Codigo c { inst, codigo.toUpper() };
    return inst.servidor.isEmpty() ? caminhoLocal(inst, c) : caminhoServidor(inst, c);
}

bool caminhoDestaMaquina(const QString &caminho)
{
    if (caminho.trimmed().isEmpty() || !QDir::isAbsolutePath(caminho))
        return false;
    return QDir::separator() == QLatin1Char('\\') || !caminho.contains(QLatin1Char('\\'));
}

bool pastaExiste(const QString &pasta)
{
    return caminhoDestaMaquina(pasta) && QFileInfo(pasta).isDir();
}

bool criaPastaDestaMaquina(const QString &pasta)
{
    if (!caminhoDestaMaquina(pasta))
        return false;
    return QFileInfo(pasta).isDir() || QDir().mkpath(pasta);
}

QString pastaDoArquivo(const QString &arquivo)
{
    const qsizetype i
        = std::max(arquivo.lastIndexOf(QLatin1Char('/')), arquivo.lastIndexOf(QLatin1Char('\\')));
    return i < 0 ? QString() : arquivo.left(i + 1);
}

} // namespace vardel
