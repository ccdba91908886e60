/*
 * Formats sizes, reads file facts and hands documents to the desktop on behalf of the file-server
 * client. The routines are static and share nothing but a MIME database kept between calls. Only
 * AbreDocumento reaches the user interface, and the path it shows on failure passes through
 * TextoVisivel first.
 */
#include "filemanager/TFunctions.h"

#include "environment/base/UserInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

namespace vardel
{

QString TFunctions::FormatFileSize(qint64 tamanho)
{
    static const char *const unidades[] = { "Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB" };
    // smallest e with size <= 1024^(e+1); exact in integers up to EB
    int e = 0;
    long double limite = 1024.0L;
    // Strict ">" keeps 1024 in "Bytes"; 1536 passes once, so e is 1 and 1536 / 1024 gives 1.5. The
    // bound of 8 keeps e inside the nine units.
    while (e < 8 && static_cast<long double>(tamanho) > limite) {
        ++e;
        limite *= 1024.0L;
    }
    long double divisor = 1.0L;
    for (int i = 0; i < e; ++i)
        divisor *= 1024.0L;
    const double valor = static_cast<double>(static_cast<long double>(tamanho) / divisor);
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    QString texto = local.toString(valor, 'f', 2);
    const QString decimal = local.decimalPoint();
    // Zeros are cut only behind a separator: "1024.00" loses two zeros, then the separator, and
    // stays "1024".
    if (texto.contains(decimal)) {
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        if (texto.endsWith(decimal))
            texto.chop(decimal.size());
    }
    return texto + QLatin1Char(' ') + QLatin1String(unidades[e]);
}

QString TFunctions::GetFileMIMEType(const QString &caminho)
{
    static const QMimeDatabase banco;
    // Matches by name alone, without reading the content, so the file need not exist.
    const QMimeType tipo = banco.mimeTypeForFile(caminho, QMimeDatabase::MatchExtension);
    return tipo.isValid() ? tipo.name() : QStringLiteral("application/octet-stream");
}

qint64 TFunctions::GetFileSize(const QString &caminho)
{
    const QFileInfo info(caminho);
    // A folder gives -1 too, while an empty file gives 0.
    return info.exists() && info.isFile() ? info.size() : -1;
}

QString TFunctions::GetTempDirectory()
{
    QString pasta = QDir::tempPath();
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

QString TFunctions::TextoVisivel(QString texto)
{
    for (QChar &c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return texto;
}

bool TFunctions::AbreDocumento(const QString &caminho)
{
    if (userInterface().openDocument(caminho))
        return true;
    userInterface().messageBox(QStringLiteral("Atenção"),
        QStringLiteral(
            "Não foi possível abrir o arquivo %1: nenhum programa do sistema o abriu. O arquivo continua "
            "nessa pasta.")
            .arg(TextoVisivel(QDir::toNativeSeparators(caminho))),
        MsgIcon::Warning);
    return false;
}

} // namespace vardel
