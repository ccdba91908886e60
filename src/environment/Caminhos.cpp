#include "environment/Caminhos.h"

#include <QCoreApplication>
#include <QDir>

namespace vardel {

namespace {
QString g_diretorioPrograma;
}
std::function<void()> g_ganchoDiretorioIni;
namespace {

QString comBarra(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    return dir;
}
}  // namespace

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

}  // namespace vardel

namespace vardel {
// Placeholders until the installation-file rules are in.
QString DiretorioIni(const QString &)
{
    if (g_ganchoDiretorioIni)
        g_ganchoDiretorioIni();
    return diretorioPrograma();
}
QString RetornaCaminho(const QString &) { return {}; }
}  // namespace vardel
