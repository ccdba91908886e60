// The chronological-order report (relatorio): Letter portrait, the entity block and the
// resource lines on every page, one resource group per page, one line per row of the
// working set in its final order, rows without tax id on a red band.

#include "exports/OrdemCronologica.h"

#include "environment/texto/Regional.h"
#include "relatorio/FonteMemTable.h"
#include "relatorio/RelatorioBandas.h"

namespace vardel
{

namespace
{

// A null column reads as the empty text, so the tests below on VI, CATEC and INSMF treat null and
// empty alike.
QString texto(const Value &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Shared by the column headings and the detail fields, so both keep the same text size.
constexpr double kFonteDetalhe = 6;
// Used for the band, its fields and the red rectangle alike, so the rectangle fills the full
// height of the row.
constexpr double kAlturaDetalhe = 3.4;
const QColor kVermelho(251, 91, 83);

} // namespace

// Texts of the report that depend on the current row.
namespace relatorio_ordem
{

// Only the exact text "S" in vi counts as linked. The group name follows the code directly, and a
// code that nomesGrupo lacks prints alone, because QHash::value() then gives an empty text.
QString linhaVinculada(const ConsultasOrdem &c, const QString &vi, const QString &balco)
{
    if (vi == QLatin1String("S"))
        return QStringLiteral("( X ) Vinculada - ") + balco + c.nomesGrupo.value(balco);
    return QStringLiteral("(   ) Vinculada - No Contrato/Convenio:");
}

// The first character of catec decides: "4.4.90" gives CAE:4000, while "3.3.90" and an empty catec
// give CAE:3000. A linked row leaves the box blank, so exactly one of the TIT3 and TIT4 lines
// carries the X.
QString linhaNaoVinculada(const QString &vi, const QString &catec)
{
    if (vi == QLatin1String("S"))
        return QStringLiteral("(   ) Não vinculada - CAE:");
    if (!catec.isEmpty() && !catec.startsWith(QLatin1Char('3')))
        return QStringLiteral("( X ) Não vinculada - CAE:4000");
    return QStringLiteral("( X ) Não vinculada - CAE:3000");
}

// For example (123, 2) gives "00123/0002", while (123, 1) and (123, 0) give "00123". Numbers
// longer than the padding are not cut: 123456 stays "123456".
QString numeroEmpenho(qint64 nempg, qint64 sub)
{
    const QString n = QString::number(nempg).rightJustified(5, QLatin1Char('0'));
    if (sub <= 1)
        return n;
    return n + QLatin1Char('/') + QString::number(sub).rightJustified(4, QLatin1Char('0'));
}

} // namespace relatorio_ordem

// Reads only what earlier steps left in the object: the entity, the period texts, m_query1 in its
// final order and m_consultas. It sorts and selects nothing itself, so those must be filled first.
void OrdemCronologica::montaRelatorio()
{
    using namespace relatorio_ordem;
    const EntidadeOrdem &e = m_entidade;

    // A one-row table of its own, because the report's main source is the working set, which holds
    // the payments and not the entity.
    TabelaRelatorio cliente({ QStringLiteral("CLNT1"), QStringLiteral("ENDERE"), QStringLiteral("CGC"),
        QStringLiteral("MEXER"), QStringLiteral("LOGO") });
    cliente.appendRow(QList<Value> { Value(e.clnt1), Value(e.endere), Value(e.cgc), Value(e.mexer),
        e.logo.isEmpty() ? Value() : Value(e.logo) });

    FonteMemTable fonte(m_query1);
    const ConsultasOrdem &consultas = m_consultas;

    // The builder gets pointers to fonte and cliente, and its events hold a reference to the
    // lookups, so layout() has to run while these locals are alive.
    RelatorioBandas r;
    r.setSource(&fonte);
    r.setPageSizeMm(RelatorioBandas::letterMm());
    r.setMarginsMm(6.35);
    r.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    // Printable width in mm: Letter is 215.9 wide, less 6.35 on each side, which leaves about
    // 203.2. The rightmost detail column ends at 200.5 and the red band at 201.7.
    const double largura = r.pageSizeMm().width() - 2 * r.marginsMm();

    // ---- Page header: the entity block, the title, the organ and the resource lines.
    BandaRelatorio &cab = r.pageHeader();
    cab.setHeight(43);
    cab.addImage(QStringLiteral("Logo"), { 0, 0, 22, 20 }).setField(QStringLiteral("LOGO"), &cliente);
    cab.addField(QStringLiteral("CLNT1"), { 25, 0, 140, 6 }, QStringLiteral("CLNT1"))
        .setFont(QStringLiteral("Arial"), 12, true);
    cab.addField(QStringLiteral("ENDERE"), { 25, 6.5, 140, 4 }, QStringLiteral("ENDERE"));
    cab.addField(QStringLiteral("CGC"), { 25, 10.5, 80, 4 }, QStringLiteral("CGC"));
    cab.addLabel(QStringLiteral("LblExercicio"), { 25, 14.5, 15, 4 }, QStringLiteral("Exercício:"));
    cab.addField(QStringLiteral("MEXER"), { 41.5, 14.5, 20, 4 }, QStringLiteral("MEXER"));
    // The fields were added by column name alone, which in the detail band means a column of the
    // working set; this points them to the entity table instead.
    for (const char *n : { "CLNT1", "ENDERE", "CGC", "MEXER" })
        cab.item(QString::fromLatin1(n))->setField(QString::fromLatin1(n), &cliente);
    cab.addPageNumber(QStringLiteral("Pagina"), { largura - 30, 0, 30, 4 }, QStringLiteral("pag 00"))
        .setAlignment(Qt::AlignRight);
    cab.addLabel(QStringLiteral("Titulo"), { 0, 22, largura, 5 },
           QStringLiteral("ORDEM CRONOLÓGICA DE PAGAMENTO PERIODO: ") + m_dataInicial
               + QStringLiteral(" ate ") + m_dataFinal)
        .setFont(QStringLiteral("Arial"), 10, true)
        .setAlignment(Qt::AlignHCenter);
    cab.addLabel(QStringLiteral("TIT1"), { 0, 28, largura, 4 }, QStringLiteral("Orgao/Entidade: ") + e.clnt1);
    cab.addLabel(QStringLiteral("LblFonte"), { 0, 32.5, 30, 4 }, QStringLiteral("Fonte de recurso:"));
    // The text is worked out from the row at hand when the header prints. Since each TI starts a
    // new page, that row speaks for the whole page.
    cab.addLabel(QStringLiteral("TIT3"), { 31, 32.5, largura - 31, 4 }, QString())
        .setGetTextEvent([&consultas](QString &t, const ContextoRelatorio &ctx) {
            t = linhaVinculada(
                consultas, texto(ctx.value(QStringLiteral("VI"))), texto(ctx.value(QStringLiteral("BALCO"))));
        });
    cab.addLabel(QStringLiteral("TIT4"), { 31, 36.5, largura - 31, 4 }, QString())
        .setGetTextEvent([](QString &t, const ContextoRelatorio &ctx) {
            t = linhaNaoVinculada(
                texto(ctx.value(QStringLiteral("VI"))), texto(ctx.value(QStringLiteral("CATEC"))));
        });
    cab.addLine(QStringLiteral("LinhaCab"), { 0, 42 }, { largura, 42 });

    // ---- Group on TI: each group on its own page, with the column headings.
    r.setGroupField(QStringLiteral("TI"), true);
    BandaRelatorio &grupo = r.groupHeader();
    grupo.setHeight(9);
    const QFont titulos(QStringLiteral("Arial"), kFonteDetalhe, QFont::Bold);
    // The upper heading spans the columns from Tipo (72.8) to Dt Pgto (ending near 160), and
    // Justificativa those from NP (164.3) to Seq (ending at 200.5). Moving a column means moving
    // these too.
    grupo
        .addLabel(QStringLiteral("LblDocumento"), { 72.8, 0.5, 160.0 - 72.8, 3 }, QStringLiteral("Documento"))
        .setFont(titulos)
        .setAlignment(Qt::AlignHCenter);
    grupo.addLine(QStringLiteral("LinhaDocumento"), { 72.8, 3.6 }, { 160.0, 3.6 });
    grupo
        .addLabel(QStringLiteral("LblJustificativa"), { 164.3, 0.5, 200.5 - 164.3, 3 },
            QStringLiteral("Justificativa"))
        .setFont(titulos)
        .setAlignment(Qt::AlignHCenter);
    grupo.addLine(QStringLiteral("LinhaJustificativa"), { 164.3, 3.6 }, { 200.5, 3.6 });
    struct Coluna {
        const char *titulo;
        double esquerda, largura;
        bool direita;
    };
    // Left edge and width in mm, then whether the heading is right-aligned. The left edges and
    // alignments are repeated by hand in the detail fields below, so a change here needs the same
    // change there.
    const Coluna colunas[] = {
        { "Empenho", 1.1, 12.7, false },
        { "Proc./ Contr.", 14.6, 15.1, false },
        { "Contratado/Fornecedor", 30.4, 40.7, false },
        { "Tipo", 72.8, 13.5, false },
        { "Numero", 87.3, 14.3, false },
        { "Data", 104.0, 12, false },
        { "Valor R$", 116.0, 16.0, true },
        { "Venc", 133.1, 12, false },
        { "Dt Pgto", 147.9, 12, false },
        { "NP", 164.3, 4.5, true },
        { "S/N", 171.7, 15.6, false },
        { "SE", 188.6, 5.0, true },
        { "Seq", 195.5, 5.0, true },
    };
    for (const Coluna &c : colunas)
        grupo
            .addLabel(QStringLiteral("Col") + QString::fromUtf8(c.titulo), { c.esquerda, 4.5, c.largura, 3 },
                QString::fromUtf8(c.titulo))
            .setFont(titulos)
            .setAlignment(c.direita ? Qt::AlignRight : Qt::AlignLeft);
    grupo.addLine(QStringLiteral("LinhaTitulos"), { 0, 8.3 }, { largura, 8.3 });
    r.groupFooter().setHeight(2);
    r.groupFooter().addLine(QStringLiteral("LinhaGrupo"), { 0, 1 }, { largura, 1 });

    // ---- Detail: one row of the working set.
    BandaRelatorio &det = r.detail();
    det.setHeight(kAlturaDetalhe);
    const QFont fonteDet(QStringLiteral("Arial"), kFonteDetalhe);
    det.addRectangle(QStringLiteral("FaixaVermelha"), { 1.1, 0, 200.6, kAlturaDetalhe }, kVermelho)
        .setPenWidth(0)
        .setPrintEvent([](const ContextoRelatorio &ctx) {
            return texto(ctx.value(QStringLiteral("INSMF"))).isEmpty()
                && !texto(ctx.value(QStringLiteral("NOME"))).contains(QLatin1String("NENHUM P"));
        });
    // Returns the new item by reference so that alignment, autosize or an event can be chained to
    // the call.
    const auto campo = [&](const char *nome, const char *coluna, double esquerda, double larg,
                           const QString &formato = {}) -> ItemRelatorio & {
        return det
            .addField(QString::fromLatin1(nome), { esquerda, 0, larg, kAlturaDetalhe },
                QString::fromLatin1(coluna), formato)
            .setFont(fonteDet);
    };
    campo("nempg", "NEMPG", 1.1, 12.7);
    campo("PROC", "PROC", 14.6, 15.1);
    campo("nome", "NOME", 30.4, 40.7);
    det.addLabel(QStringLiteral("LblTipoDoc"), { 72.8, 0, 13.5, kAlturaDetalhe }, QString())
        .setFont(fonteDet);
    det.addLabel(QStringLiteral("LblDoc"), { 87.3, 0, 14.3, kAlturaDetalhe }, QString()).setFont(fonteDet);
    campo("datae", "DATAE", 104.0, 10, QStringLiteral("dd/mm/yy")).setAutoSize(true);
    // The part after the semicolon is the format for negative amounts, which keeps the minus sign
    // in front.
    campo("vadem", "VADEM", 116.0, 16.0, QStringLiteral("#,0.00;-#,0.00"))
        .setAlignment(Qt::AlignRight)
        .setAutoSize(true);
    campo("venci", "VENCI", 133.1, 10, QStringLiteral("dd/mm/yy")).setAutoSize(true);
    campo("dtpag", "DTPAG", 147.9, 10, QStringLiteral("dd/mm/yy")).setAutoSize(true);
    campo("SUBEM", "SUBEM", 164.3, 4.5).setAlignment(Qt::AlignRight);
    // A row without a justification date shows "NÃO" under the S/N heading; otherwise the date
    // itself stays.
    campo("DTJUS", "DTJUS", 171.7, 15.6).setGetTextEvent([](QString &t, const ContextoRelatorio &) {
        if (t.isEmpty())
            t = QStringLiteral("NÃO");
    });
    campo("SE", "SE", 188.6, 5.0).setAlignment(Qt::AlignRight);
    campo("SEQ", "SEQ", 195.5, 5.0, QStringLiteral("000")).setAlignment(Qt::AlignRight);
    // Type and number come from a single lookup, so both labels are filled here, once per row,
    // instead of in two separate events. The lookup reads only m_consultas, which must therefore
    // be loaded before the layout.
    det.setBeforePrint([&consultas](BandaRelatorio &band, const ContextoRelatorio &ctx) {
        const DocumentoOrdem d = documentoRelatorio(
            consultas, ctx.value(QStringLiteral("PKEMP")).toInt(), ctx.value(QStringLiteral("SUB")).toInt());
        band.item(QStringLiteral("LblTipoDoc"))->setText(d.tipo);
        band.item(QStringLiteral("LblDoc"))->setText(d.numero);
    });

    // ---- Page footer: a rule, the document and the commitment number of the last row of the page.
    BandaRelatorio &rod = r.pageFooter();
    rod.setHeight(6);
    rod.addLine(QStringLiteral("LinhaRodape"), { 0, 0.5 }, { largura, 0.5 });
    rod.addField(QStringLiteral("docum"), { 0, 1.5, 120, 4 }, QStringLiteral("DOCUM"));
    rod.addLabel(QStringLiteral("LblEmpenho"), { largura - 60, 1.5, 60, 4 }, QString())
        .setAlignment(Qt::AlignRight)
        .setGetTextEvent([](QString &t, const ContextoRelatorio &ctx) {
            // A negative row means there is no current row to take a number from, so the label is
            // left blank.
            if (ctx.row() < 0) {
                t.clear();
                return;
            }
            t = numeroEmpenho(
                ctx.value(QStringLiteral("NEMPG")).toInt(), ctx.value(QStringLiteral("SUB")).toInt());
        });

    // Replaces the report of an earlier run, which is destroyed here; pointers obtained from
    // relatorio() before this become invalid.
    m_relatorio = r.layout();
    // The layout reads its rows through m_query1, so the cursor is put back on the first row for
    // whoever uses Query1() next.
    m_query1.first();
}

} // namespace vardel
