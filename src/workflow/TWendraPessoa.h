/*
 * Carries one person to and from the service's JSON, together with two members that stay on this
 * side. toJson() and fromJson() use the same five member names and have to change together.
 */
#pragma once
// A person known to the workflow service, with the internal user found for it.

#include <QJsonObject>
#include <QString>

namespace vardel
{

class TWendraPessoa
{
public:
    qint64 Id = 0;
    qint16 Tipo = 0;
    QString Documento;
    QString Nome;
    qint16 Status = 0;
    qint64 IdUsuario = 0; // not sent
    QString Login; // not sent

    QJsonObject toJson() const
    {
        QJsonObject o;
        o.insert(QStringLiteral("id_pes"), Id);
        o.insert(QStringLiteral("tipo_pes"), Tipo);
        o.insert(QStringLiteral("documento_pes"), Documento);
        o.insert(QStringLiteral("nome_pes"), Nome);
        o.insert(QStringLiteral("status_pes"), Status);
        return o;
    }
    static TWendraPessoa fromJson(const QJsonObject &o)
    {
        // Absent members give 0 or an empty text. IdUsuario and Login are not read from the
        // answer, so they keep their defaults until the caller fills them.
        TWendraPessoa p;
        p.Id = o.value(QStringLiteral("id_pes")).toInteger();
        p.Tipo = qint16(o.value(QStringLiteral("tipo_pes")).toInteger());
        p.Documento = o.value(QStringLiteral("documento_pes")).toString();
        p.Nome = o.value(QStringLiteral("nome_pes")).toString();
        p.Status = qint16(o.value(QStringLiteral("status_pes")).toInteger());
        return p;
    }
};

} // namespace vardel
