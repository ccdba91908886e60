#pragma once
// Qt's own texts (the file chooser, the standard buttons, Qt's messages) in Brazilian
// Portuguese, whatever the system's language: both programs install them at start-up from
// Qt's translations folder (Debian's package qt6-translations-l10n).

class QCoreApplication;
class QTranslator;

namespace vardel
{

class TraducoesQt
{
public:
    // Installs the translations into the application (which owns them). Null when they are
    // not installed on this machine: Qt's texts then stay in English.
    static QTranslator *instala(QCoreApplication &app);
};

} // namespace vardel
