#pragma once
// What the bridge's two classes share: their own database connection to the accounting
// database (the suite's user, the password setting, WIN1252, dialect 3) and the settings
// of the installation file that the bridge reads.
//
// Installation settings ("Lumet.ini", section [LUMET]):
//   Wendra_Cancel_Cadastro_Descartado  a register id of the cancellation bucket that is taken
//                                      as absent (default 21958): the bucket is created anew
//   Wendra_Cancel_Pasta_Descartada     the same for its folder id (default 48598)

#include "environment/firebird/Connection.h"

#include <QString>

namespace vardel
{

// The connection parameters of the bridge for a database location.
ConnectionParams parametrosPonte(const QString &baseDados);

struct IdsDescartados {
    qint64 cadastro = 21958;
    qint64 pasta = 48598;
};
// From the installation file of DiretorioIni; absent or non-numeric keys keep the defaults.
IdsDescartados idsDescartadosDaInstalacao();

} // namespace vardel
