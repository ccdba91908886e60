/*
 * Points TZ at the system's zone file, unless TZ is set or that file is missing.
 */
#include "app/comum/FusoHorario.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace vardel
{

void FusoHorario::fixa()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace vardel
