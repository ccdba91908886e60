/*
 * Builds the parameterised INSERT, UPDATE and DELETE text for one row and appends the matching
 * values to the caller's parameter list. The constructor checks and quotes the names once, keeping
 * m_columns parallel to m_fields, so one position serves both lists and the row's values. update()
 * and remove() share appendWhere(), which reads the positions given to setWhereFields(), so that
 * call has to come first.
 */
#include "environment/tabelas/UpdateStatements.h"

#include "environment/base/Errors.h"
#include "environment/tabelas/MemTableInterno.h"

#include <QRegularExpression>
#include <QStringList>

namespace vardel
{

namespace
{

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

QString sqlName(const QString &name)
{
    if (!isPlainIdentifier(name))
        throw DatabaseError(QStringLiteral("Nome inválido para a instrução de atualização: '%1'").arg(name));
    // Firebird compares quoted names case-sensitively and stores unquoted ones in upper case, so
    // "nome" has to become "NOME" to find a column created without quotes.
    return QLatin1Char('"') + name.toUpper() + QLatin1Char('"');
}

} // namespace

UpdateStatements::UpdateStatements(const QString &table, const QList<FieldDef> &fields)
    : m_table(sqlName(table))
    , m_fields(fields)
{
    m_columns.reserve(size_t(m_fields.size()));
    for (const FieldDef &f : m_fields)
        m_columns.push_back(sqlName(f.name));
}

QString UpdateStatements::parameter(const char *prefix, int field) const
{
    // The prefix keeps the new and old value of one field apart when an UPDATE both sets and
    // compares it, as in :NEW_NOME and :OLD_NOME.
    return QString::fromLatin1(prefix) + m_fields[field].name.toUpper();
}

QString UpdateStatements::insert(const std::vector<Value> &values, NamedParams &params) const
{
    QStringList cols, vals;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Value &v = values[size_t(i)];
        // A null column is left out rather than written as null, which lets the database apply the
        // column's default.
        if (v.isNull())
            continue;
        const QString p = parameter("NEW_", i);
        cols << m_columns[size_t(i)];
        vals << QLatin1Char(':') + p;
        params.emplace_back(p, v);
    }
    return cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(m_table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
}

QString UpdateStatements::update(
    const std::vector<Value> &values, const std::vector<Value> &original, NamedParams &params) const
{
    QStringList sets;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Value &v = values[size_t(i)];
        // A field changed to null does differ from its original, so it stays in the SET list with
        // a null parameter.
        if (memtable::sameValue(v, original[size_t(i)]))
            continue;
        const QString p = parameter("NEW_", i);
        sets << m_columns[size_t(i)] + QStringLiteral(" = :") + p;
        params.emplace_back(p, v);
    }
    // Returns before appendWhere(), so params is left untouched when there is nothing to update.
    if (sets.isEmpty())
        return QString();
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(m_table, sets.join(QStringLiteral(", ")));
    appendWhere(original, sql, params);
    return sql;
}

QString UpdateStatements::remove(const std::vector<Value> &original, NamedParams &params) const
{
    QString sql = QStringLiteral("DELETE FROM %1").arg(m_table);
    appendWhere(original, sql, params);
    return sql;
}

void UpdateStatements::appendWhere(
    const std::vector<Value> &original, QString &sql, NamedParams &params) const
{
    QStringList partes;
    for (int i : m_whereFields) {
        const Value &v = original[size_t(i)];
        // In SQL a comparison with "= NULL" is never true, so a null original needs IS NULL, and
        // that takes no parameter.
        if (v.isNull()) {
            partes << m_columns[size_t(i)] + QStringLiteral(" IS NULL");
        } else {
            const QString p = parameter("OLD_", i);
            partes << m_columns[size_t(i)] + QStringLiteral(" = :") + p;
            params.emplace_back(p, v);
        }
    }
    sql += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
}

} // namespace vardel
