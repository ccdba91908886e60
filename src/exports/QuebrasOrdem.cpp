/*
 * Finds the payments that were passed over: rows for which another row of the same group, due
 * later, was paid first. linhasDaOrdem() turns the working set into plain rows with a group number
 * and title, and the constructor compares them once and keeps the breaks. The counts and texts
 * only read that result. A break holds indexes into the object's own rows, so it has meaning only
 * for the object that produced it.
 */
#include "exports/QuebrasOrdem.h"

#include "environment/tabelas/MemTable.h"
#include "environment/texto/Rotinas.h"
#include "exports/FornecedorInvalido.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <map>

namespace vardel
{

namespace
{

QString texto(const Value &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The time of day is dropped, so later comparisons are by whole days. Null gives an invalid date,
// which stands for "no date" from here on.
QDate dataDe(const Value &v)
{
    if (v.isNull())
        return {};
    if (const auto *dt = std::get_if<QDateTime>(&v.storage()))
        return dt->date();
    return v.toDate();
}

QString data(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// Moves the table's cursor and leaves it on the first row. Groups are told apart by a change of TI
// between neighbouring rows, so the table must already be in its final order.
std::vector<LinhaOrdemPagamento> QuebrasOrdem::linhasDaOrdem(MemTable &t)
{
    const int fTI = t.checkedFieldIndex(QStringLiteral("TI"));
    const int fVI = t.checkedFieldIndex(QStringLiteral("VI"));
    const int fBALCO = t.checkedFieldIndex(QStringLiteral("BALCO"));
    const int fCATEC = t.checkedFieldIndex(QStringLiteral("CATEC"));
    const int fNEMPG = t.checkedFieldIndex(QStringLiteral("NEMPG"));
    const int fSUB = t.checkedFieldIndex(QStringLiteral("SUB"));
    const int fVENCI = t.checkedFieldIndex(QStringLiteral("VENCI"));
    const int fDTPAG = t.checkedFieldIndex(QStringLiteral("DTPAG"));
    const int fDTJUS = t.checkedFieldIndex(QStringLiteral("DTJUS"));

    std::vector<LinhaOrdemPagamento> linhas;
    linhas.reserve(size_t(t.recordCount()));
    // The group titles as the file writes them: at each change of TI, unless the first row
    // of the group is a placeholder or a linked group has no code; rows of a group without
    // title stay under the previous title.
    int grupo = 0;
    QString nomeGrupo;
    qint64 tiAtual = 0;
    // Needed because 0, the starting value of tiAtual, could also be the TI of the first row.
    bool inicio = true;
    for (t.first(); !t.eof(); t.next()) {
        const qint64 ti = t.value(fTI).toInt();
        const QString balco = texto(t.value(fBALCO));
        const bool marcador = balco == QLatin1String("-");
        if (inicio || ti != tiAtual) {
            const bool vinculado = texto(t.value(fVI)) == QLatin1String("S");
            const QString catec = texto(t.value(fCATEC));
            const QString codigo = vinculado ? balco : catec.mid(0, 1) + catec.mid(2, 1) + catec.mid(4, 2);
            if (!marcador && !(vinculado && codigo.isEmpty())) {
                ++grupo;
                nomeGrupo = (vinculado ? QStringLiteral("Vinculado") : QStringLiteral("Não vinculado"))
                    + QLatin1Char(' ') + CompletaDireita(codigo, QStringLiteral(" "), 30).trimmed();
            }
            tiAtual = ti;
            inicio = false;
        }
        // Skipped only after the group change was handled, so a placeholder still sets tiAtual.
        if (marcador)
            continue;
        LinhaOrdemPagamento l;
        l.grupo = grupo;
        l.nomeGrupo = nomeGrupo;
        l.nempg = t.value(fNEMPG).toInt();
        l.sub = t.value(fSUB).isNull() ? 0 : t.value(fSUB).toInt();
        l.vencimento = dataDe(t.value(fVENCI));
        l.pagamento = dataDe(t.value(fDTPAG));
        l.justificativa = dataDe(t.value(fDTJUS));
        linhas.push_back(l);
    }
    t.first();
    return linhas;
}

// Row A is broken when a row B of its group, due later, was paid on or after A's due date and A is
// unpaid or was paid after B. With A due on the 10th and paid on the 25th, and B due on the 20th
// and paid on the 15th, A is broken by B; had B been paid on the 5th, it would not count.
QuebrasOrdem::QuebrasOrdem(std::vector<LinhaOrdemPagamento> linhas)
    : m_linhas(std::move(linhas))
{
    // Per group, the rows with a due date from the latest due date down. Before the rows of
    // one due date are looked at, the map holds the payment days of the paid rows due later,
    // each with the first of them in the file: the earliest of those days on or after a
    // row's due date is its earliest possible jumper.
    std::map<int, std::vector<int>> porGrupo;
    // A row without a due date has no place in the order, so it neither breaks nor is broken.
    for (int i = 0; i < int(m_linhas.size()); ++i)
        if (m_linhas[size_t(i)].vencimento.isValid())
            porGrupo[m_linhas[size_t(i)].grupo].push_back(i);

    for (auto &[grupo, indices] : porGrupo) {
        std::stable_sort(indices.begin(), indices.end(),
            [&](int a, int b) { return m_linhas[size_t(a)].vencimento > m_linhas[size_t(b)].vencimento; });
        std::map<qint64, int> pagosDepois; // payment day -> first row in the file
        for (size_t i = 0; i < indices.size();) {
            const QDate vencimento = m_linhas[size_t(indices[i])].vencimento;
            size_t fim = i;
            while (fim < indices.size() && m_linhas[size_t(indices[fim])].vencimento == vencimento)
                ++fim;
            // The whole block of one due date is checked before any of it enters the map, so rows
            // due on the same day never pass each other.
            for (size_t k = i; k < fim; ++k) {
                const LinhaOrdemPagamento &a = m_linhas[size_t(indices[k])];
                const auto b = pagosDepois.lower_bound(vencimento.toJulianDay());
                if (b == pagosDepois.end())
                    continue;
                // The earliest day is enough: if A was not paid after it, A was not paid after any
                // later one. Payment on the same day is no break.
                if (!a.pagamento.isValid() || a.pagamento.toJulianDay() > b->first)
                    m_quebras.push_back({ indices[k], b->second, a.justificativa.isValid() });
            }
            for (size_t k = i; k < fim; ++k) {
                const LinhaOrdemPagamento &b = m_linhas[size_t(indices[k])];
                if (!b.pagamento.isValid())
                    continue;
                const auto [it, novo] = pagosDepois.emplace(b.pagamento.toJulianDay(), indices[k]);
                // Of several rows paid on one day, the one nearest the top of the file is named.
                if (!novo)
                    it->second = std::min(it->second, indices[k]);
            }
            i = fim;
        }
    }
    // The breaks were found by group and falling due date; this restores file order.
    std::sort(m_quebras.begin(), m_quebras.end(),
        [](const QuebraOrdem &a, const QuebraOrdem &b) { return a.linha < b.linha; });
}

int QuebrasOrdem::justificadas() const
{
    return int(std::count_if(
        m_quebras.begin(), m_quebras.end(), [](const QuebraOrdem &q) { return q.justificada; }));
}

int QuebrasOrdem::grupos() const
{
    QSet<int> g;
    for (const QuebraOrdem &q : m_quebras)
        g.insert(m_linhas[size_t(q.linha)].grupo);
    return int(g.size());
}

// The eight columns must stay in the order in which linhaTexto() writes them.
QString QuebrasOrdem::cabecalhoTexto()
{
    return QStringLiteral(
        "grupo\tempenho\tvencimento\tpagamento\tpassado_por\tvencimento_dele\tpagamento_dele\tjustificativa");
}

// Only the passed-over row can be open; the other is always paid, since only paid rows enter the
// map.
QString QuebrasOrdem::linhaTexto(const QuebraOrdem &q) const
{
    const LinhaOrdemPagamento &a = m_linhas[size_t(q.linha)];
    const LinhaOrdemPagamento &b = m_linhas[size_t(q.passadoPor)];
    const QChar tab = u'\t';
    return a.nomeGrupo + tab + textoEmpenho(a.nempg, a.sub) + tab + data(a.vencimento) + tab
        + (a.pagamento.isValid() ? data(a.pagamento) : QStringLiteral("em aberto")) + tab
        + textoEmpenho(b.nempg, b.sub) + tab + data(b.vencimento) + tab + data(b.pagamento) + tab
        + data(a.justificativa);
}

QString QuebrasOrdem::resumo() const
{
    return QStringLiteral("%1 quebra(s) da ordem cronológica, %2 justificada(s), em %3 grupo(s).")
        .arg(m_quebras.size())
        .arg(justificadas())
        .arg(grupos());
}

} // namespace vardel
