#pragma once
// A process (fluxo) to create and a procedure (trâmite) to post to a process. The service
// defines their members; the caller fills Dados with them.

#include <QJsonObject>

namespace vardel
{

class TWendraFluxo
{
public:
    QJsonObject Dados;
    QJsonObject toJson() const { return Dados; }
};

class TWendraTramite
{
public:
    qint64 Fluxo = 0; // the process the procedure is posted to
    QJsonObject Dados;
    QJsonObject toJson() const { return Dados; }
};

} // namespace vardel
