#pragma once
// Breaks of the chronological order of payments within the groups of one SISOCP run. The
// court checks that each source of funds was paid in the order of due dates and that every
// departure carries a justification; this tells the accountant before the court does.
//
// Rule, over the rows of the run as the file orders them (placeholders left out; rows the
// file leaves out for a missing tax id take part):
//  - rows belong together when the file puts them under the same group title;
//  - row A is jumped by row B of its group when both have a due date, A's is earlier than
//    B's, B was paid on or after A's due date, and A was paid later than B or is unpaid;
//    equal due dates never break, and a row without due date takes no part;
//  - the row that jumped A is the earliest-paid of its jumpers (ties: the first in the file);
//  - a jumped row with a justification date is a justified break.
//
//     OrdemCronologica ordem(conexao);
//     ordem.preparaOrdem(entrada);                     // the selection of the run, no file
//     const QuebrasOrdem q(QuebrasOrdem::linhasDaOrdem(ordem.Query1()));
//     for (const QuebraOrdem &b : q.quebras()) out << q.linhaTexto(b);

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace vardel
{

class DocumentoRelatorio;
class MemTable;
struct EntidadeOrdem;

inline constexpr const char *kTituloQuebrasOrdem = "Quebras da Ordem Cronológica de Pagamentos";

// One row of the run, in the file's order.
struct LinhaOrdemPagamento {
    int grupo = 0; // the group title the file puts the row under (same number, same group)
    QString nomeGrupo; // kind word, a blank and group code, as in that title: "Vinculado 002.001"
    qint64 nempg = 0;
    qint64 sub = 0; // sub-commitment number; 0 for a commitment without
    QDate vencimento; // invalid: no due date
    QDate pagamento; // invalid: unpaid
    QDate justificativa; // invalid: not justified
};

// A jumped row and the row that jumped it (indexes into the rows given).
struct QuebraOrdem {
    int linha = -1;
    int passadoPor = -1;
    bool justificada = false;
};

class QuebrasOrdem
{
public:
    explicit QuebrasOrdem(std::vector<LinhaOrdemPagamento> linhas);

    // The rows of a run's working set in its final order (file order), placeholders left out.
    static std::vector<LinhaOrdemPagamento> linhasDaOrdem(MemTable &query1);

    const std::vector<LinhaOrdemPagamento> &linhas() const { return m_linhas; }
    // The jumped rows in the file's order.
    const std::vector<QuebraOrdem> &quebras() const { return m_quebras; }
    int justificadas() const;
    int semJustificativa() const { return int(m_quebras.size()) - justificadas(); }
    // Groups holding at least one jumped row.
    int grupos() const;

    // The tab-separated header and the line of one break (dates dd/mm/yyyy; an unpaid row's
    // payment "em aberto"; the justification date or nothing).
    static QString cabecalhoTexto();
    QString linhaTexto(const QuebraOrdem &q) const;
    // "N quebra(s) da ordem cronológica, J justificada(s), em G grupo(s)."
    QString resumo() const;

    // The report "Quebras da Ordem Cronológica de Pagamentos": the entity, the semester and
    // its period, one section per group, unjustified rows on a red band.
    std::unique_ptr<DocumentoRelatorio> relatorio(
        const EntidadeOrdem &entidade, int semestre, const QString &inicio, const QString &fim) const;

private:
    std::vector<LinhaOrdemPagamento> m_linhas;
    std::vector<QuebraOrdem> m_quebras;
};

} // namespace vardel
