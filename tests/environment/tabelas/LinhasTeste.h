#pragma once
// Rows for the in-memory table tests: a RowSource over a vector, and helpers to read a
// column of the visible rows.
#include "environment/tabelas/MemTable.h"

#include <QList>
#include <vector>

namespace vardel::teste
{

inline FieldDef campo(
    const char *nome, FieldType tipo, int tamanho = 0, int escala = 0, bool obrigatorio = false)
{
    FieldDef f;
    f.name = QString::fromUtf8(nome);
    f.type = tipo;
    f.size = tamanho;
    f.scale = escala;
    f.required = obrigatorio;
    return f;
}

class LinhasFonte : public RowSource
{
public:
    LinhasFonte(QList<FieldDef> campos, std::vector<std::vector<Value>> linhas)
        : m_campos(std::move(campos))
        , m_linhas(std::move(linhas))
    {
    }
    QList<FieldDef> fields() override { return m_campos; }
    bool fetch(std::vector<Value> &row) override
    {
        if (m_pos >= m_linhas.size())
            return false;
        row = m_linhas[m_pos++];
        return true;
    }
    qint64 sizeHint() override { return qint64(m_linhas.size() - m_pos); }

private:
    QList<FieldDef> m_campos;
    std::vector<std::vector<Value>> m_linhas;
    size_t m_pos = 0;
};

// The values of one field over the rows the cursor sees, from the first; the cursor ends at eof.
inline QStringList coluna(MemTable &t, const QString &campo)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << (t.value(campo).isNull() ? QStringLiteral("<null>") : t.value(campo).toString());
    return out;
}

} // namespace vardel::teste
