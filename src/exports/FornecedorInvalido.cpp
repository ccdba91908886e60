#include "exports/FornecedorInvalido.h"

#include "environment/base/UserInterface.h"
#include "relatorio/RelatorioBandas.h"

namespace vardel
{

namespace
{

// A text of one tab-separated field.
QString campo(QString texto)
{
    for (QChar &c : texto)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return texto;
}

} // namespace

QString textoEmpenho(qint64 nempg, qint64 numsub)
{
    QString t = QString::number(nempg);
    if (numsub > 0)
        t += QLatin1Char('/') + QString::number(numsub);
    return t;
}

QString FornecedorInvalido::linha() const
{
    const QChar tab = u'\t';
    return QStringLiteral("CPF/CNPJ inválido") + tab + campo(empenho) + tab + campo(fornecedor) + tab
        + campo(documento);
}

void avisaFornecedoresInvalidos(
    const QList<FornecedorInvalido> &lista, const MostraFornecedoresInvalidos &mostra)
{
    if (lista.isEmpty())
        return;
    userInterface().messageBox(
        QStringLiteral("Atenção"), QString::fromUtf8(kMsgCpfCnpjInvalido), MsgIcon::Warning);
    if (mostra) {
        mostra(lista);
        return;
    }
    for (const FornecedorInvalido &f : lista)
        userInterface().notice(f.linha());
}

std::unique_ptr<DocumentoRelatorio> relatorioFornecedoresInvalidos(
    const QList<FornecedorInvalido> &lista, const QString &entidade, const QString &origem)
{
    TabelaRelatorio linhas(
        { QStringLiteral("EMPENHO"), QStringLiteral("FORNECEDOR"), QStringLiteral("DOCUMENTO") });
    for (const FornecedorInvalido &f : lista)
        linhas.appendRow({ Value(f.empenho), Value(f.fornecedor), Value(f.documento) });

    const QString arial = QStringLiteral("Arial");
    RelatorioBandas r;
    r.setSource(&linhas);
    r.setPageSizeMm(RelatorioBandas::letterMm());
    r.setMarginsMm(6.35);
    r.setDefaultFont(QFont(arial, 8));
    const double largura = r.pageSizeMm().width() - 2 * r.marginsMm();

    BandaRelatorio &cab = r.pageHeader();
    cab.setHeight(27);
    cab.addLabel(QStringLiteral("Entidade"), { 0, 0, largura - 32, 6 }, entidade).setFont(arial, 12, true);
    cab.addPageNumber(QStringLiteral("Pagina"), { largura - 30, 0, 30, 4 }, QStringLiteral("'Página '0"))
        .setAlignment(Qt::AlignRight);
    cab.addLabel(QStringLiteral("Titulo"), { 0, 8, largura, 5 },
           QStringLiteral("FORNECEDORES COM CPF/CNPJ INVÁLIDO"))
        .setFont(arial, 10, true)
        .setAlignment(Qt::AlignHCenter);
    cab.addLabel(QStringLiteral("Origem"), { 0, 13.5, largura, 4 }, origem).setAlignment(Qt::AlignHCenter);
    const QFont titulos(arial, 8, QFont::Bold);
    cab.addLabel(QStringLiteral("ColEmpenho"), { 0, 21, 25, 4 }, QStringLiteral("Empenho")).setFont(titulos);
    cab.addLabel(QStringLiteral("ColFornecedor"), { 27, 21, 120, 4 }, QStringLiteral("Fornecedor"))
        .setFont(titulos);
    cab.addLabel(QStringLiteral("ColDocumento"), { 150, 21, largura - 150, 4 },
           QStringLiteral("CPF/CNPJ no cadastro"))
        .setFont(titulos);
    cab.addLine(QStringLiteral("Linha"), { 0, 26 }, { largura, 26 });

    BandaRelatorio &det = r.detail();
    det.setHeight(4.2);
    det.addField(QStringLiteral("Empenho"), { 0, 0.3, 25, 3.8 }, QStringLiteral("EMPENHO"));
    det.addField(QStringLiteral("Fornecedor"), { 27, 0.3, 121, 3.8 }, QStringLiteral("FORNECEDOR"));
    det.addField(QStringLiteral("Documento"), { 150, 0.3, largura - 150, 3.8 }, QStringLiteral("DOCUMENTO"));

    BandaRelatorio &sum = r.summary();
    sum.setHeight(14);
    sum.addLine(QStringLiteral("LinhaFim"), { 0, 1 }, { largura, 1 });
    sum.addLabel(QStringLiteral("Total"), { 0, 2, largura, 4 },
        QStringLiteral("%1 linha(s). Os arquivos levam estes CPF/CNPJ como estão no cadastro.")
            .arg(lista.size()));
    sum.addLabel(QStringLiteral("Aviso"), { 0, 7, largura, 6 }, QString::fromUtf8(kMsgCpfCnpjInvalido))
        .setWordWrap(true);
    return r.layout();
}

} // namespace vardel
