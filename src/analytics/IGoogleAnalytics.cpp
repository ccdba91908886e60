/*
 * Implements the ordered parameter list on a plain list; every operation goes through the linear
 * search in indice, which suits the few dozen entries of a hit.
 */
#include "analytics/IGoogleAnalytics.h"

namespace vardel
{

ListaParametros::ListaParametros(std::initializer_list<Par> pares)
{
    for (const Par &p : pares)
        set(p.first, p.second);
}

qsizetype ListaParametros::indice(const QString &nome) const
{
    for (qsizetype i = 0; i < m_pares.size(); ++i)
        if (m_pares.at(i).first.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ListaParametros::set(const QString &nome, const QString &valor)
{
    const qsizetype i = indice(nome);
    if (valor.isEmpty()) {
        // Removal shifts the later positions, so an index from indice must not be kept across
        // calls.
        if (i >= 0)
            m_pares.removeAt(i);
    } else if (i >= 0) {
        // Only the value changes: setting "TID" over "tid" keeps the first spelling.
        m_pares[i].second = valor;
    } else {
        m_pares.append({ nome, valor });
    }
}

QString ListaParametros::value(const QString &nome) const
{
    const qsizetype i = indice(nome);
    return i >= 0 ? m_pares.at(i).second : QString();
}

bool ListaParametros::contains(const QString &nome) const
{
    return indice(nome) >= 0;
}

} // namespace vardel
