#pragma once
// Advances (commitments of type "AD"): the SISADI import file of the year, the monthly
// advances annex (annex I, "ANEXO TC-01") as a report, its copy into the court's advances
// workbook, and the list of payments left out of the file for lack of a tax id.
//
// One routine serves both flows, told apart by the tag: 0 selects the whole year (the
// SISADI file, mode "Gerar"), 1 to 12 one month of the annex. The mode text, the workbook
// path and the clear flag live in EstadoAnexoI, which the caller keeps from one run to the
// next (the main window holds one for the whole program run).
//
//     EstadoAnexoI estado;                  // kept by the caller
//     estado.modo = kModoGerar;
//     TFrmAnexo_I anexo(conexao, estado);
//     anexo.Tag = 0;
//     anexo.arquivoSisadi = "/dados/SisAdi_LUMET.txt";
//     anexo.mostraListaErros = [](const QStringList &l) { ... TFrmErro ... };
//     anexo.SpeedButton1Click();

#include "environment/tabelas/MemTable.h"
#include "exports/ArquivoTribunal.h"
#include "exports/FornecedorInvalido.h"
#include "exports/Planilha.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

namespace vardel
{

class Connection;
class Query;
class DocumentoRelatorio;
struct PagamentosSisadi;

inline constexpr const char *kModoGerar = "Gerar";
inline constexpr const char *kAbaAdiantamentos = "ADIANTAMENTOS";

// Messages of the run.
inline constexpr const char *kMsgArquivoCriado = "Arquivo criado com sucesso !";
inline constexpr const char *kMsgErroCaminho
    = "  Atenção:Caminho(Diretório) informado não existe. Verifique!!!";
inline constexpr const char *kMsgPerguntaPlanilha
    = "Deseja Exportar Informações para a Planilha de Adiantamentos do Vardel ?";
inline constexpr const char *kMsgPlanilhaNaoExiste
    = "O Caminho da Planilha informado nos Parâmetros não Existe !";
inline constexpr const char *kLinhaListaErros = "Os Empenhos abaixo possuem CPF do Fornecedor vazio, "
                                                "portanto estes empenhos não foram inseridos no arquivo e "
                                                "devem ser inseridos manualmente no SisAdi!!!";

// The month names, index 1 ("Janeiro") to 12 ("Dezembro"); index 0 is empty.
extern const std::array<const char *, 13> kNomesMes;

// What outlives a run of the advances routine.
struct EstadoAnexoI {
    QString modo; // "" or "Gerar": the SISADI file is written only with "Gerar"
    QString planilha; // the court's advances workbook; empty: no workbook export
    bool limparPlanilha = false; // true: "Limpar Planilha"; false: "Acumulativa"
};

// The entity row (first row of CADCLI) as the advances routine reads it.
struct EntidadeAnexo {
    QString clnt1, mexer, cgc;
    QString pren, pre, conn, con, tesn, tes;
    // Columns of the list above that the table lacks (upper case): each is read as empty
    // here and fails only where it is printed (exigeCampos).
    QStringList ausentes;
};
// Opens the query ("select * from cadcli"), reads its first row and closes it. An empty
// table gives empty texts.
EntidadeAnexo leEntidadeAnexo(Query &qrCliente);
// Throws FieldNotFoundError for the first of the columns (upper case) that the entity's
// table lacks, so that a table of an older structure gets the structure message instead of
// blank names in the annex.
void exigeCampos(const EntidadeAnexo &entidade, std::initializer_list<const char *> campos);

// The payment dates of a run: from inicio to fim, both days whole.
struct PeriodoAnexo {
    QDate inicio;
    QDate fim;
};
// Tag 0: the year; 1 to 12: that month, from its first to its last day. Throws
// VardelError for another tag.
PeriodoAnexo periodoAnexo(int tag, int ano);

// The advances statement: every positive payment of a commitment of type "AD" with the
// supplier and the accounts-rendering date, paid from :INICIO (a date) to before :FIM (the
// day after the period), in payment order.
extern const char *const kSqlAdiantamentos;

// Width of the supplier's name in the advances set: a longer name is cut to its first 50
// characters and trimmed, and the file, the annex and the workbook all take that value.
inline constexpr int kLarguraNomeAdiantamento = 50;
QString nomeAdiantamento(const QString &nome);

// Loads the payments of the period into the table (fields NEMPG, NOME, INSMF, INEST, VADEM,
// DTPAG, CATEC, ATE, PKEMP, NUMSUB); NOME as nomeAdiantamento gives it.
void carregaAdiantamentos(Connection &conexao, const PeriodoAnexo &periodo, MemTable &tabela);

// The SISADI records, one text line each (without line end).
struct CabecalhoSisadi {
    QString entidade, ano, elaborador, responsavel;
    qint64 quantidade = 0;
    Decimal soma;
    QDate hoje;
};
QString linhaCabecalhoSisadi(const CabecalhoSisadi &c);
// The payment record of the table's current row.
QString linhaPagamentoSisadi(const MemTable &tabela);
// "Empenho: <NEMPG> - Fornecedor <NOME>" of the table's current row.
QString linhaListaErros(const MemTable &tabela);

// The annex report of the table's rows (the table must stay open while it is laid out).
std::unique_ptr<DocumentoRelatorio> relatorioAnexoI(
    MemTable &adiantamentos, const EntidadeAnexo &entidade, int mes);
// The state-flag picture at the left of the annex's header (92 by 56 pixels).
QImage imagemBandeira();

// Copies the table's rows into the sheet "ADIANTAMENTOS" of the workbook and signs it.
// Leaves the workbook open, changed and unsaved.
void exportaPlanilhaAdiantamentos(Planilha &planilha, const QString &caminho, bool limpar,
    MemTable &adiantamentos, const EntidadeAnexo &entidade);

// The advances form: a run is one click of SpeedButton1.
class TFrmAnexo_I
{
public:
    TFrmAnexo_I(Connection &conexao, EstadoAnexoI &estado);
    ~TFrmAnexo_I();

    // 0: the SISADI file of the year; 1 to 12: annex I of that month.
    int Tag = 0;
    // The entity query ("select * from cadcli"); null: the form reads CADCLI on its own.
    Query *qrCliente = nullptr;
    // Where the SISADI file goes, and the names of its header.
    QString arquivoSisadi = arquivoSisadiPadrao();
    QString elaborador;
    QString responsavel;
    // Date of the header (invalid: today).
    QDate hoje;
    // Progress of the file: (row, rows), the bar repainted at once.
    std::function<void(int posicao, int maximo)> progresso;
    // Shows the list of left-out commitments (TFrmErro) with its lines; null: a message box.
    std::function<void(const QStringList &linhas)> mostraListaErros;
    // Shows the payments of the file whose supplier's tax id has wrong check digits, after
    // the warning that follows the run's own messages; null: one notice per payment.
    MostraFornecedoresInvalidos mostraFornecedoresInvalidos;
    // The spreadsheet program for the workbook export; null: the export fails with a message.
    ProgramaPlanilha programaPlanilha;

    void SpeedButton1Click();

    // After a run: the lines the list window showed (empty when it was not shown), and
    // whether the SISADI file was written completely.
    const QStringList &linhasListaErros() const { return m_linhasLista; }
    bool arquivoGravado() const { return m_arquivoGravado; }
    // The payments written to the SISADI file with a tax id of wrong check digits.
    const QList<FornecedorInvalido> &fornecedoresInvalidos() const { return m_invalidos; }
    MemTable &qrRelatorio() { return m_qrRelatorio; }

private:
    // The year's or the month's file from its payments (those of the working set, or read
    // straight from the statement when the file alone is asked for).
    void gravaSisadi(const EntidadeAnexo &entidade, const PagamentosSisadi &p, QStringList &lista);
    void exportaPlanilha(const EntidadeAnexo &entidade);

    Connection &m_conexao;
    EstadoAnexoI &m_estado;
    MemTable m_qrRelatorio;
    QStringList m_linhasLista;
    QList<FornecedorInvalido> m_invalidos;
    bool m_arquivoGravado = false;
};

} // namespace vardel
