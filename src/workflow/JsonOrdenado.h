#pragma once
// A JSON object written with its members in the order they were added (QJsonObject sorts
// them), for the records whose member order the service fixes.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace vardel
{

class JsonOrdenado
{
public:
    JsonOrdenado &add(const QString &nome, const QJsonValue &valor)
    {
        m_membros.append({ nome, valor });
        return *this;
    }
    QByteArray texto() const
    {
        QByteArray t = "{";
        for (const auto &m : m_membros) {
            if (t.size() > 1)
                t += ',';
            t += valorJson(QJsonValue(m.first)) + ':' + valorJson(m.second);
        }
        return t + '}';
    }
    QJsonObject objeto() const
    {
        QJsonObject o;
        for (const auto &m : m_membros)
            o.insert(m.first, m.second);
        return o;
    }

private:
    static QByteArray valorJson(const QJsonValue &v)
    {
        const QByteArray a = QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact);
        return a.mid(1, a.size() - 2);
    }
    QList<QPair<QString, QJsonValue>> m_membros;
};

} // namespace vardel
