#pragma once
// Readers of the values in the service's JSON that the file, folder and register records
// share (their dates and integers are in TGrArquivo.h).

#include <QJsonValue>
#include <QString>

namespace vardel
{

// A text member: a string as it is, a number as its digits, anything else padrao.
QString textoDeJson(const QJsonValue &v, const QString &padrao = {});
// A yes/no flag ("S"/"N"): a string as it is, anything else padrao.
QString flagDeJson(const QJsonValue &v, const QString &padrao);

} // namespace vardel
