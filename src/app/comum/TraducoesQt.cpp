/*
 * Loads Qt's Brazilian Portuguese catalogue and installs it, giving back null when either step
 * fails.
 */
#include "app/comum/TraducoesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vardel
{

QTranslator *TraducoesQt::instala(QCoreApplication &app)
{
    // "qt_pt_BR" gathers the catalogues of every Qt module installed (qtbase, ...).
    auto *traducao = new QTranslator(&app);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The application is already the parent, so without this delete a failed translator would
        // stay in memory until it ends.
        delete traducao;
        return nullptr;
    }
    if (!QCoreApplication::installTranslator(traducao)) {
        delete traducao;
        return nullptr;
    }
    return traducao;
}

} // namespace vardel
