#pragma once
// Chronological order of payments (TFrmOrdemCronologica): the semester's payments and
// liquidated unpaid commitments, grouped by source of funds and numbered by due and
// payment date, written as the court's SISOCP import file and shown as a report.
//
// The main window (or vardel-cli) hands over its inputs explicitly and presses the run:
//
//     OrdemCronologica ordem(conexao);          // the main window's Conexao
//     EntradaOrdemCronologica e;
//     e.semestre = cbSemestre index;            // 0 first, 1 second
//     e.acima = edtAcima text;                  // "80000,00"
//     e.arquivo = edDirSISOCP text;             // full file name
//     e.progresso = [&](int i, int n) { ProgressBar1 ... };
//     ordem.BtnImprimir(e);                     // messages and preview through userInterface()
//
// Failures leave by exception (the caller shows "O seguinte erro ocorreu:" and passes it on);
// the file on disk is replaced only by a complete new one.

#include "environment/base/Errors.h"
#include "environment/firebird/Connection.h"
#include "environment/firebird/Value.h"
#include "environment/tabelas/MemTable.h"
#include "exports/FornecedorInvalido.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vardel
{

class DocumentoRelatorio;

// Caption of the form, also the title of its report preview.
inline constexpr const char *kTituloOrdemCronologica = "Ordem Cronológica de Pagamento...";
// Supplier name of the rows that stand for a group without payments.
inline constexpr const char *kNenhumPagamento = "NENHUM PGTO NO PERIODO";
// A run stopped because another workstation's run holds the database's preparation.
inline constexpr const char *kMsgOutraGeracao
    = "Outra estação está gerando o SISOCP desta base de dados; tente novamente em instantes.";
// A run stopped by a signal (Ctrl-C, the end of the session), the triggers on again.
inline constexpr const char *kMsgGeracaoInterrompida = "Geração interrompida; os gatilhos foram reativados.";
// Why the due dates could not be filled when rows were held by another transaction.
inline constexpr const char *kMotivoRegistrosEmUso = "registros em uso por outra estação";

// Another workstation is generating the SISOCP of the same database (message kMsgOutraGeracao).
class OutraGeracaoError : public VardelError
{
public:
    OutraGeracaoError()
        : VardelError(QString::fromUtf8(kMsgOutraGeracao))
    {
    }
};

struct EntradaOrdemCronologica {
    int semestre = -1; // 0 "1º Semestre", 1 "2º Semestre"
    QString acima = QStringLiteral("80000"); // threshold as typed (regional decimal separator)
    QString arquivo; // full name of the SISOCP file
    std::function<void(int, int)> progresso; // row i (1-based) of n, after each row
    bool visualizar = true; // preview the report at the end
    // Seconds the due-date updates wait for rows another transaction holds, and the run for
    // another workstation's preparation of the same database; then the run gives up on them.
    int esperaTravas = 10;
    // Shows the rows whose supplier's tax id has wrong check digits, after the warning that
    // follows the run's own messages; null: one notice per row.
    MostraFornecedoresInvalidos mostraFornecedoresInvalidos;
};

// What the rows of the working set need from the database beyond the selection, fetched
// for all selected commitments at once.
struct ConsultasOrdem {
    // Sub-commitments of each commitment: (NUMSUB, NUMLIQ) sorted by NUMSUB.
    struct Sub {
        qint64 numsub;
        Value numliq;
    };
    QHash<qint64, std::vector<Sub>> subs;
    // Liquidations (viewliq) by (pkemp, numsub).
    QSet<QPair<qint64, qint64>> liquidacoes;
    // The first invoice (nota) of each liquidation, in the database's own order.
    QHash<QPair<qint64, qint64>, QString> notas;
    // Group name (vingruponome) by resource code "VINGRUPO.VINCODIGO".
    QHash<QString, QString> nomesGrupo;

    // The liquidation of a sub-commitment that has an invoice, as (pkemp, numsub) of viewliq.
    std::optional<QPair<qint64, qint64>> liquidacaoComNota(qint64 pkemp, qint64 sub) const;
    // Sub-commitments of pkemp numbered up to sub, and all of them.
    int contaAte(qint64 pkemp, qint64 sub) const;
    int conta(qint64 pkemp) const;
};

// The entity row ("select * from cadcli") as the run reads it.
struct EntidadeOrdem {
    QString clnt1, pren, endere, cgc, mexer;
    QByteArray logo;
};

// Document type and number of a payment record, and of a report row.
struct DocumentoOrdem {
    QString tipo;
    QString numero;
};

// Texts of the report computed from the current row.
namespace relatorio_ordem
{
// TIT3: the linked resource line.
QString linhaVinculada(const ConsultasOrdem &c, const QString &vi, const QString &balco);
// TIT4: the unlinked resource line.
QString linhaNaoVinculada(const QString &vi, const QString &catec);
// Page footer: NEMPG as "00000", with "/" and SUB as "0000" when SUB is more than 1.
QString numeroEmpenho(qint64 nempg, qint64 sub);
} // namespace relatorio_ordem

class OrdemCronologica
{
public:
    explicit OrdemCronologica(Connection &conexao);
    ~OrdemCronologica();
    OrdemCronologica(const OrdemCronologica &) = delete;
    OrdemCronologica &operator=(const OrdemCronologica &) = delete;

    // The whole run: period, database preparation, selection, grouping, order, the file,
    // "Arquivo criado com sucesso !", the missing-tax-id warning and the report preview;
    // then the warning about tax ids with wrong check digits and their list.
    void BtnImprimir(const EntradaOrdemCronologica &entrada);
    // The first part of the run: everything up to the file and its success message.
    void geraArquivo(const EntradaOrdemCronologica &entrada);
    // The selection of a run without the file: the entity, the period, the database
    // preparation, the selection, the groups and the final order (Query1).
    void preparaOrdem(const EntradaOrdemCronologica &entrada);
    // The second part: lays out the report of the working set (relatorio()).
    void montaRelatorio();

    // ---- After (or during) a run
    const QString &DATAINICIAL() const { return m_dataInicial; } // dd/mm/yyyy
    const QString &DATAFINAL() const { return m_dataFinal; }
    const QString &ano() const { return m_ano; }
    // The working set in its final order (file and report order).
    MemTable &Query1() { return m_query1; }
    // The laid-out report (after the run).
    const DocumentoRelatorio *relatorio() const { return m_relatorio.get(); }
    bool faltaCnpj() const { return m_faltaCnpj; }
    const EntidadeOrdem &entidade() const { return m_entidade; }
    int semestre() const { return m_semestre; }
    // The rows of the working set (file order, placeholders left out) whose supplier's tax
    // id has digits but wrong check digits or a length of neither CPF nor CNPJ.
    QList<FornecedorInvalido> fornecedoresInvalidos();

    // ---- Steps, for the caller that wants them one by one (and for checks)
    // The threshold as the statement compares it: "80000.00".
    static QString textoAcima(const QString &acima);
    // The selection with markers :INICIO, :FIM (dates) and :ACIMA (threshold).
    static QString sqlSelecao();
    // The selection with the values written in (the form in which it is logged).
    static QString sqlSelecaoComValores(const QDate &inicio, const QDate &fim, const QString &acima);
    // The list of linked resource codes (QUERY2) for the year.
    static QString sqlVinculados(int ano);
    // Period from the year text and semester index; throws ConversionError.
    void definePeriodo(const QString &ano, int semestre);
    // Triggers off; the two due-date updates in one transaction, committed together (an
    // error rolls both back and is shown once the triggers are on, and the run goes on);
    // triggers on. A signal kept meanwhile stops the run once they are on again.
    void preparaBase();
    // Runs the selection into the working set.
    void seleciona(const QString &acima);
    // Groups, final order and numbering.
    void agrupa();
    void ordena();
    // Everything the rows need from the database (one statement per kind, in batches).
    void consulta();
    // The records of the file (without line ends), in order; raises the missing-tax-id flag.
    QStringList registros(int semestre, const QString &clnt1, const QString &pren);
    // Document type and number of the current row, for the file and for the report.
    static DocumentoOrdem documentoArquivo(
        const ConsultasOrdem &c, qint64 pkemp, qint64 sub, const QString &docum);
    static DocumentoOrdem documentoRelatorio(const ConsultasOrdem &c, qint64 pkemp, qint64 sub);
    static QString parcela(const ConsultasOrdem &c, qint64 pkemp, qint64 sub);
    const ConsultasOrdem &consultas() const { return m_consultas; }

    // The six triggers switched off around the due-date updates.
    static const QStringList &gatilhos();
    // Switches on those of the six that a run stopped half-way (killed, power cut, lost
    // connection) left off, and says so in one line (userInterface().notice). Called when a
    // program opens the yearly database, and at the start of every run. While another
    // workstation's run holds the preparation (TravaGeracaoSisocp) the triggers are its own
    // and nothing is done. Never raises: a failure is one more line, and whatever started
    // goes on. Returns the triggers switched on.
    static QStringList reativaGatilhos(Connection &conexao);
    // The output file a run can write: not a folder, in an existing folder this user can
    // write to. Throws VardelError naming what is wrong; checked before the database is touched.
    static void verificaArquivo(const QString &arquivo);
    // Runs f right after the triggers were switched off (tests stop the run there).
    void setAposDesligarGatilhos(std::function<void()> f) { m_aposDesligar = std::move(f); }

private:
    void lerEntidade();
    void verificaInterrupcao() const;
    void gravaArquivo(const QString &caminho, const QStringList &linhas);

    Connection &m_conexao;
    MemTable m_query1;
    ConsultasOrdem m_consultas;
    EntidadeOrdem m_entidade;
    QString m_ano;
    int m_anoNumero = 0;
    int m_semestre = -1;
    QDate m_inicio, m_fim;
    QString m_dataInicial, m_dataFinal;
    bool m_faltaCnpj = false;
    std::unique_ptr<DocumentoRelatorio> m_relatorio;
    std::function<void(int, int)> m_progresso;
    std::function<void()> m_aposDesligar;
    int m_esperaTravas = 10;
};

} // namespace vardel
