#pragma once
// Rows of a court file whose supplier's tax id has wrong check digits (DocumentoFiscal).
// The files carry them as they are; after the run's own messages the user is warned once
// and shown the list (the window as a report that can be printed, vardel-cli as lines on
// standard error).

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace vardel
{

class DocumentoRelatorio;

inline constexpr const char *kMsgCpfCnpjInvalido
    = "Alguns fornecedores estão com CPF/CNPJ inválido. Confira o cadastro de fornecedores antes de enviar o "
      "arquivo ao Tribunal.";
inline constexpr const char *kTituloFornecedoresInvalidos = "Fornecedores com CPF/CNPJ inválido";

// The commitment as the lists name it: NEMPG, and "/" NUMSUB for a sub-commitment.
QString textoEmpenho(qint64 nempg, qint64 numsub);

struct FornecedorInvalido {
    QString empenho; // textoEmpenho
    QString fornecedor; // the supplier's name
    QString documento; // the tax id as stored

    // "CPF/CNPJ inválido<TAB>empenho<TAB>fornecedor<TAB>documento" (tabs and line breaks
    // inside the texts become blanks).
    QString linha() const;
};

// Shows the list after the warning; null: one notice per line (linha()).
using MostraFornecedoresInvalidos = std::function<void(const QList<FornecedorInvalido> &)>;

// Nothing when the list is empty; else the warning (caption "Atenção") and the list.
void avisaFornecedoresInvalidos(
    const QList<FornecedorInvalido> &lista, const MostraFornecedoresInvalidos &mostra);

// The list as a report: the entity, what was generated, one line per row.
std::unique_ptr<DocumentoRelatorio> relatorioFornecedoresInvalidos(
    const QList<FornecedorInvalido> &lista, const QString &entidade, const QString &origem);

} // namespace vardel
