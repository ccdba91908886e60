#pragma once
// A register of the files area: ties folders and files to one record of a calling system.

#include "workflow/JsonOrdenado.h"

#include <QString>

namespace vardel
{

class TWendraFilesCadastro
{
public:
    QString Tabela;
    QString Sistema = QStringLiteral("ZOV");
    QString Origem;
    qint64 Id = 0; // not sent

    JsonOrdenado json() const
    {
        JsonOrdenado j;
        j.add(QStringLiteral("tabela_cad"), Tabela)
            .add(QStringLiteral("sistema_cad"), Sistema)
            .add(QStringLiteral("origem_cad"), Origem);
        return j;
    }
};

} // namespace vardel
