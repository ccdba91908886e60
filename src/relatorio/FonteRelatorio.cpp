/*
 * Finds fields by name for any source, and keeps a small table in which each row holds exactly one
 * value per declared field.
 */
#include "relatorio/FonteRelatorio.h"

namespace vardel
{

Value FonteRelatorio::value(int row, const QString &name) const
{
    const int field = fieldIndex(name);
    if (field < 0 || row < 0 || row >= rowCount())
        return {};
    return value(row, field);
}

TabelaRelatorio::TabelaRelatorio(const QStringList &fields)
    : m_fields(fields)
{
}

void TabelaRelatorio::appendRow(const QList<Value> &values)
{
    QList<Value> row = values;
    // Pads a short row with null values and cuts surplus ones, so that value() can index a
    // declared field without looking at the row's own length.
    row.resize(m_fields.size());
    m_rows.push_back(std::move(row));
}

void TabelaRelatorio::setValue(int row, const QString &field, const Value &value)
{
    const int i = fieldIndex(field);
    if (i >= 0 && row >= 0 && row < rowCount())
        m_rows[size_t(row)][i] = value;
}

int TabelaRelatorio::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Value TabelaRelatorio::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows[size_t(row)].at(field);
}

} // namespace vardel
