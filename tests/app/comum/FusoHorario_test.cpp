// The time zone fixed at start-up: the same local times as before, and a TZ of the user's kept.
#include "app/comum/FusoHorario.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

using namespace vardel;

namespace
{

// Restores TZ (set or unset) after the test.
struct GuardaTz {
    bool tinha = qEnvironmentVariableIsSet("TZ");
    QByteArray valor = qgetenv("TZ");
    ~GuardaTz()
    {
        if (tinha)
            qputenv("TZ", valor);
        else
            qunsetenv("TZ");
        tzset();
    }
};

QList<qint64> instantes()
{
    // Local midnights and noons across the year (and a summer-time year in Brazil).
    QList<qint64> r;
    for (const QDate d : { QDate(2018, 1, 15), QDate(2018, 11, 10), QDate(2025, 3, 1), QDate(2025, 7, 31) })
        for (const QTime t : { QTime(0, 0), QTime(12, 30) })
            r << QDateTime(d, t).toSecsSinceEpoch();
    return r;
}

} // namespace

TEST(FusoHorario, SemTzUsaOMesmoFusoDoSistema)
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        GTEST_SKIP() << "sem /etc/localtime";
    GuardaTz guarda;
    qunsetenv("TZ");
    tzset();
    const QList<qint64> antes = instantes();
    const QByteArray zonaAntes = QTimeZone::systemTimeZoneId();

    FusoHorario::fixa();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(instantes(), antes);
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zonaAntes);
}

TEST(FusoHorario, TzDoUsuarioFicaComoEsta)
{
    GuardaTz guarda;
    for (const char *tz : { "America/Sao_Paulo", "" }) {
        qputenv("TZ", tz);
        FusoHorario::fixa();
        EXPECT_EQ(qgetenv("TZ"), QByteArray(tz));
    }
}
