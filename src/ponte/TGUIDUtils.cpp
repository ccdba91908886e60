/*
 * Makes random hexadecimal codes from Qt's version 4 UUIDs.
 */
#include "ponte/TGUIDUtils.h"

#include <QUuid>

namespace vardel
{

QString TGUIDUtils::GetNewGUID()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString TGUIDUtils::GetAuthenticityCode(const QString &guid)
{
    const QString texto = guid.isEmpty() ? GetNewGUID() : guid;
    QString codigo;
    codigo.reserve(16);
    // Odd indexes 1 to 31 avoid the fixed version digit at 12 and the variant digit at 16.
    for (int i = 1; i < texto.size() && i < 32; i += 2)
        codigo += texto.at(i);
    return codigo;
}

} // namespace vardel
