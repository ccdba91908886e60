#pragma once
// The statements that write the pending changes of an in-memory table to a database table:
// one INSERT, UPDATE or DELETE per row, the table's and fields' names checked and quoted, every
// value a parameter (":NEW_<FIELD>" for the values written, ":OLD_<FIELD>" for the values
// compared).

#include "environment/tabelas/MemTable.h"

#include <QList>
#include <QString>
#include <vector>

namespace vardel
{

class UpdateStatements
{
public:
    // Raises DatabaseError when the table's or a field's name is not a plain identifier.
    UpdateStatements(const QString &table, const QList<FieldDef> &fields);

    // The fields the WHERE clause of UPDATE and DELETE compares (positions in the fields).
    void setWhereFields(std::vector<int> fields) { m_whereFields = std::move(fields); }
    const std::vector<int> &whereFields() const { return m_whereFields; }

    // INSERT of the row's non-null values ("DEFAULT VALUES" when every value is null).
    QString insert(const std::vector<Value> &values, NamedParams &params) const;
    // UPDATE of the fields whose value differs from the original; empty when none does.
    QString update(
        const std::vector<Value> &values, const std::vector<Value> &original, NamedParams &params) const;
    // DELETE of the row as it was.
    QString remove(const std::vector<Value> &original, NamedParams &params) const;

private:
    QString parameter(const char *prefix, int field) const;
    void appendWhere(const std::vector<Value> &original, QString &sql, NamedParams &params) const;

    QString m_table; // quoted
    QList<FieldDef> m_fields;
    std::vector<QString> m_columns; // quoted
    std::vector<int> m_whereFields;
};

} // namespace vardel
