#pragma once
// Small file routines of the file-server client.

#include <QString>

namespace vardel
{

class TFunctions
{
public:
    // 1024 -> "1024 Bytes", 1536 -> "1,5 KB" (local decimal separator, mask "###0.##").
    static QString FormatFileSize(qint64 tamanho);
    // The MIME type registered for the file's extension ("application/octet-stream" if none).
    static QString GetFileMIMEType(const QString &caminho);
    // Size in bytes; -1 when the file cannot be read.
    static qint64 GetFileSize(const QString &caminho);
    // The system's temporary folder, with its trailing separator.
    static QString GetTempDirectory();
    // A text of the service as it may be shown or printed: every control character (below
    // U+0020, and U+007F) becomes "?".
    static QString TextoVisivel(QString texto);
    // Opens a local file in the program the system associates with it, through the
    // user-interface port; when that fails the user is told ("Não foi possível abrir …").
    // Interface thread only. Returns whether it opened.
    static bool AbreDocumento(const QString &caminho);
};

} // namespace vardel
