#pragma once
// The rows a banded report runs over. The source decides order and filter: row 0 is the
// first row of its current order. An adapter over an in-memory table implements this.

#include "environment/firebird/Value.h"

#include <QList>
#include <QStringList>
#include <vector>

namespace vardel
{

class FonteRelatorio
{
public:
    virtual ~FonteRelatorio() = default;
    virtual int rowCount() const = 0;
    // Index of a field by name (case-insensitive), -1 when the source has no such field.
    virtual int fieldIndex(const QString &name) const = 0;
    virtual Value value(int row, int field) const = 0;
    // Called before the events of each band with the row they see (-1: none). A source
    // with a cursor moves it there, so that events may read the table itself.
    virtual void moveTo(int row) const { Q_UNUSED(row); }

    // Convenience: the value of a field by name; a null Value for an unknown field or row.
    Value value(int row, const QString &name) const;
};

// A small source kept in memory: fixed field names, rows appended in order. Serves for
// single-record sources (the entity row of a page header) and for tests.
class TabelaRelatorio : public FonteRelatorio
{
public:
    explicit TabelaRelatorio(const QStringList &fields);

    void appendRow(const QList<Value> &values); // missing trailing values are null
    void setValue(int row, const QString &field, const Value &value);
    void clear() { m_rows.clear(); }

    int rowCount() const override { return int(m_rows.size()); }
    int fieldIndex(const QString &name) const override;
    Value value(int row, int field) const override;
    using FonteRelatorio::value;

private:
    QStringList m_fields;
    std::vector<QList<Value>> m_rows;
};

} // namespace vardel
