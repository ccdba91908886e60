#include "app/comum/PastaExecucao.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel
{

QString preparaPastaExecucao(const QString &base)
{
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return {};
    const QString pasta = base + QStringLiteral("/vardel-runtime-") + QString::number(getuid());
    const QByteArray caminho = QFile::encodeName(pasta);
    mkdir(caminho.constData(), 0700);
    struct stat st {
    };
    // Only a folder of our own (not one another user placed there, nor a link).
    if (lstat(caminho.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return {};
    if ((st.st_mode & 0777) != 0700 && chmod(caminho.constData(), 0700) != 0)
        return {};
    qputenv("XDG_RUNTIME_DIR", caminho);
    return pasta;
}

} // namespace vardel
