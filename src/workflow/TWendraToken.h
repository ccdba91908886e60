#pragma once
// The answer of a sign-in: the access and refresh tokens.

#include <QJsonObject>
#include <QString>

namespace vardel
{

class TWendraToken
{
public:
    // Read from JSON: the bare tokens of "access" and "refresh" (empty when absent).
    static TWendraToken fromJson(const QJsonObject &o)
    {
        TWendraToken t;
        t.m_access = o.value(QStringLiteral("access")).toString();
        t.m_refresh = o.value(QStringLiteral("refresh")).toString();
        return t;
    }
    QString Access() const { return m_access; }
    QString Refresh() const { return m_refresh; }
    // Assigned through the properties, they store "Bearer " followed by the value.
    void setAccess(const QString &v) { m_access = QStringLiteral("Bearer ") + v; }
    void setRefresh(const QString &v) { m_refresh = QStringLiteral("Bearer ") + v; }

private:
    QString m_access, m_refresh;
};

} // namespace vardel
