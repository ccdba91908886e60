// The report of the breaks of the chronological order: Letter portrait, the entity and the
// semester on every page, one section per group with its jumped rows in the file's order,
// unjustified breaks on a red band, the count at the end.

#include "exports/FornecedorInvalido.h"
#include "exports/OrdemCronologica.h"
#include "exports/QuebrasOrdem.h"
#include "relatorio/RelatorioBandas.h"

namespace vardel
{

namespace
{

const QColor kVermelho(251, 91, 83);

// An invalid date becomes an empty string, so a missing date leaves its cell blank; where a blank
// would mislead, the caller puts its own words.
QString data(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// Flattens the breaks into a table of ready texts, declares the bands over that table's field
// names, then lays the pages out. semestre counts from zero, while inicio and fim are printed
// exactly as given.
std::unique_ptr<DocumentoRelatorio> QuebrasOrdem::relatorio(
    const EntidadeOrdem &entidade, int semestre, const QString &inicio, const QString &fim) const
{
    // The names are what the group and detail bands look up below, and their order must match the
    // values of appendRow. GI and JUSTIFICADA are not printed: one separates the groups, the other
    // switches the red band.
    TabelaRelatorio linhas({ QStringLiteral("GI"), QStringLiteral("GRUPO"), QStringLiteral("EMPENHO"),
        QStringLiteral("VENCIMENTO"), QStringLiteral("PAGAMENTO"), QStringLiteral("PASSADO_POR"),
        QStringLiteral("VENCIMENTO_DELE"), QStringLiteral("PAGAMENTO_DELE"), QStringLiteral("JUSTIFICATIVA"),
        QStringLiteral("JUSTIFICADA") });
    for (const QuebraOrdem &q : m_quebras) {
        // Both indexes point into m_linhas and are not checked here; a QuebraOrdem left at its
        // default -1 would turn into a huge size_t.
        const LinhaOrdemPagamento &a = m_linhas[size_t(q.linha)];
        const LinhaOrdemPagamento &b = m_linhas[size_t(q.passadoPor)];
        // Only the jumped row can be unpaid, hence "em aberto" for a alone: a row counts as a
        // jumper only once it has been paid.
        linhas.appendRow({ Value(qint64(a.grupo)), Value(a.nomeGrupo), Value(textoEmpenho(a.nempg, a.sub)),
            Value(data(a.vencimento)),
            Value(a.pagamento.isValid() ? data(a.pagamento) : QStringLiteral("em aberto")),
            Value(textoEmpenho(b.nempg, b.sub)), Value(data(b.vencimento)), Value(data(b.pagamento)),
            Value(q.justificada ? data(a.justificativa) : QStringLiteral("sem justificativa")),
            Value(q.justificada) });
    }

    const QString arial = QStringLiteral("Arial");
    RelatorioBandas r;
    r.setSource(&linhas);
    r.setPageSizeMm(RelatorioBandas::letterMm());
    r.setMarginsMm(6.35);
    r.setDefaultFont(QFont(arial, 8));
    // Printable width in millimetres, about 215.9 - 2 * 6.35 = 203.2 on Letter; the right-hand
    // positions are derived from it.
    const double largura = r.pageSizeMm().width() - 2 * r.marginsMm();

    // ---- Page header: the entity block, the title and the semester.
    BandaRelatorio &cab = r.pageHeader();
    cab.setHeight(34);
    // Stays a null image when the entity has no logo or its bytes cannot be decoded; the rest of
    // the header keeps its place.
    QImage logo;
    if (!entidade.logo.isEmpty())
        logo.loadFromData(entidade.logo);
    cab.addImage(QStringLiteral("Logo"), { 0, 0, 22, 20 }, logo);
    cab.addLabel(QStringLiteral("CLNT1"), { 25, 0, 140, 6 }, entidade.clnt1).setFont(arial, 12, true);
    cab.addLabel(QStringLiteral("ENDERE"), { 25, 6.5, 140, 4 }, entidade.endere);
    cab.addLabel(QStringLiteral("CGC"), { 25, 10.5, 80, 4 }, entidade.cgc);
    cab.addLabel(
        QStringLiteral("Exercicio"), { 25, 14.5, 60, 4 }, QStringLiteral("Exercício: ") + entidade.mexer);
    cab.addPageNumber(QStringLiteral("Pagina"), { largura - 30, 0, 30, 4 }, QStringLiteral("'Página '0"))
        .setAlignment(Qt::AlignRight);
    cab.addLabel(QStringLiteral("Titulo"), { 0, 22, largura, 5 },
           QStringLiteral("QUEBRAS DA ORDEM CRONOLÓGICA DE PAGAMENTOS"))
        .setFont(arial, 10, true)
        .setAlignment(Qt::AlignHCenter);
    // A semestre of 0 prints "1º Semestre". The number fills %1 first, then the three texts fill
    // %2 to %4 in one call, so a percent sign inside one of them is not expanded again.
    cab.addLabel(QStringLiteral("Semestre"), { 0, 27.5, largura, 4 },
           QStringLiteral("%1º Semestre de %2 - Período: %3 a %4")
               .arg(semestre + 1)
               .arg(entidade.mexer, inicio, fim))
        .setAlignment(Qt::AlignHCenter);
    cab.addLine(QStringLiteral("LinhaCab"), { 0, 33 }, { largura, 33 });

    // ---- One section per group: its title and the column headings.
    struct Coluna {
        // nome keeps the item names distinct, since titles such as "Empenho" occur twice; campo
        // must be a column of linhas.
        const char *nome, *titulo, *campo;
        double x, w;
    };
    // Headings and detail fields both take x and w from here, so they stay aligned. The last
    // column ends 1 mm before the margin: 150 + (largura - 151).
    const Coluna colunas[] = {
        { "Empenho", "Empenho", "EMPENHO", 1, 22 },
        { "Vencimento", "Vencimento", "VENCIMENTO", 25, 20 },
        { "Pagamento", "Pagamento", "PAGAMENTO", 47, 22 },
        { "PassadoPor", "Empenho", "PASSADO_POR", 76, 22 },
        { "VencimentoDele", "Vencimento", "VENCIMENTO_DELE", 100, 20 },
        { "PagamentoDele", "Pagamento", "PAGAMENTO_DELE", 122, 20 },
        { "Justificativa", "Justificativa", "JUSTIFICATIVA", 150, largura - 151 },
    };
    // Grouping goes by the group number, while the title prints the text of GRUPO.
    r.setGroupField(QStringLiteral("GI"), false);
    BandaRelatorio &grupo = r.groupHeader();
    grupo.setHeight(15);
    const QFont negrito(arial, 8, QFont::Bold);
    grupo.addField(QStringLiteral("Grupo"), { 0, 1.5, largura, 4.5 }, QStringLiteral("GRUPO"))
        .setFont(arial, 9, true);
    // Spans the three columns of the jumped row, from 1 to 47 + 22 = 69; the caption for the
    // jumper likewise runs from 76 to 122 + 20 = 142. Moving a column means moving these too.
    grupo.addLabel(QStringLiteral("LblPassado"), { 1, 6.5, 68, 3.5 }, QStringLiteral("Pago fora da ordem"))
        .setFont(negrito)
        .setAlignment(Qt::AlignHCenter);
    grupo.addLine(QStringLiteral("LinhaPassado"), { 1, 10 }, { 69, 10 });
    grupo.addLabel(QStringLiteral("LblPassou"), { 76, 6.5, 66, 3.5 }, QStringLiteral("Passou à frente"))
        .setFont(negrito)
        .setAlignment(Qt::AlignHCenter);
    grupo.addLine(QStringLiteral("LinhaPassou"), { 76, 10 }, { 142, 10 });
    for (const Coluna &c : colunas)
        grupo
            .addLabel(QStringLiteral("Col") + QString::fromLatin1(c.nome), { c.x, 10.5, c.w, 3.5 },
                QString::fromUtf8(c.titulo))
            .setFont(negrito);
    grupo.addLine(QStringLiteral("LinhaTitulos"), { 0, 14.5 }, { largura, 14.5 });
    r.groupFooter().setHeight(3);

    // ---- Detail: one jumped row; unjustified on a red band.
    BandaRelatorio &det = r.detail();
    det.setHeight(4.2);
    // As tall as the detail band, so it fills the whole row. The event answers for each row and
    // lets the rectangle print only where JUSTIFICADA is false.
    det.addRectangle(QStringLiteral("FaixaVermelha"), { 0, 0, largura, 4.2 }, kVermelho)
        .setPenWidth(0)
        .setPrintEvent(
            [](const ContextoRelatorio &ctx) { return !ctx.value(QStringLiteral("JUSTIFICADA")).toBool(); });
    for (const Coluna &c : colunas)
        det.addField(QString::fromLatin1(c.nome), { c.x, 0.4, c.w, 3.6 }, QString::fromLatin1(c.campo));

    // ---- Summary: the count, or that there is nothing to see.
    BandaRelatorio &sum = r.summary();
    sum.setHeight(16);
    sum.addLine(QStringLiteral("LinhaFim"), { 0, 1 }, { largura, 1 });
    // With no breaks the table has no rows, and this sentence tells the reader that the report is
    // empty on purpose.
    sum.addLabel(QStringLiteral("Resumo"), { 0, 2.5, largura, 4 },
           m_quebras.empty() ? QStringLiteral("Nenhuma quebra da ordem cronológica no semestre.") : resumo())
        .setFont(negrito);
    if (!m_quebras.empty())
        sum.addLabel(QStringLiteral("Legenda"), { 0, 7.5, largura, 8 },
               QStringLiteral("Em vermelho, as quebras sem justificativa: informe a data de justificativa do "
                              "empenho pago fora da ordem antes de enviar o arquivo ao Tribunal."))
            .setWordWrap(true);
    // r holds the address of the local table linhas, so the layout has to run before this function
    // returns.
    return r.layout();
}

} // namespace vardel
