#pragma once
// A small banded report engine. A report (RelatorioBandas) has bands (page header, one
// optional group with header and footer, detail, summary, page footer); each band has
// items (texts, images, lines, rectangles) placed in millimetres relative to the band.
// layout() runs the report once over its source and returns the laid-out pages
// (DocumentoRelatorio), a PaginasRelatorio that the preview and gravaPdf paint.
//
//     RelatorioBandas r;
//     r.setSource(&fonte);
//     r.pageHeader().setHeight(20);
//     r.pageHeader().addLabel("Titulo", {0, 0, 100, 6}, "ANEXO TC-01").setFont("Arial", 10, true);
//     r.pageHeader().addPageNumber("Pagina", {170, 0, 33, 5}, "pag 00").setAlignment(Qt::AlignRight);
//     r.detail().setHeight(4);
//     r.detail().addField("Valor", {120, 0, 20, 4}, "VADEM", "#,0.00;-#,0.00").setAlignment(Qt::AlignRight);
//     auto doc = r.layout();
//     gravaPdf(*doc, "anexo.pdf");

#include "relatorio/FonteRelatorio.h"
#include "relatorio/PaginasRelatorio.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vardel
{

class BandaRelatorio;
class DocumentoRelatorio;

// Display formats of data-bound texts and page numbers.
//  - numbers: "#,0.00;-#,0.00" (sections positive;negative;zero, ',' asks for grouping,
//    '.' places the decimals, '0' a required digit, '#' an optional one, other characters
//    and quoted texts are printed as they are: "pag 00", "000"); separators are regional;
//  - dates: "dd/mm/yy", "dd/mm/yyyy", "mm/yyyy" ('/' is the regional date separator).
// An empty format gives the value's regional default text. A null value prints empty.
QString formataValor(const Value &valor, const QString &formato);
QString formataNumero(const Decimal &valor, const QString &formato);

// What the events see while the report runs.
class ContextoRelatorio
{
public:
    // Row of the report's source that is current (-1 when the source is empty).
    int row() const { return m_row; }
    // Current page, 1-based.
    int page() const { return m_page; }
    // Value of a field of the current row (null when there is no current row).
    Value value(const QString &field) const;
    const FonteRelatorio *source() const { return m_source; }

private:
    friend class MontadorRelatorio;
    const FonteRelatorio *m_source = nullptr;
    int m_row = -1;
    int m_page = 0;
};

// Get-text: receives the text the item would print (already formatted) and may replace it.
using EventoTexto = std::function<void(QString &text, const ContextoRelatorio &ctx)>;
// Print event of an item: returns whether the item shows for the current row.
using EventoImpressao = std::function<bool(const ContextoRelatorio &ctx)>;
// Before-print of a band: may change item texts and visibility, the band's height or hide it.
using EventoBanda = std::function<void(BandaRelatorio &band, const ContextoRelatorio &ctx)>;

class ItemRelatorio
{
public:
    enum class Tipo { Texto, Imagem, Linha, Retangulo };
    enum class Variavel { Nenhuma, NumeroPagina, TotalPaginas };

    ItemRelatorio(Tipo type, const QString &name, const QRectF &geometry);

    Tipo type() const { return m_type; }
    const QString &name() const { return m_name; }

    // Millimetres, relative to the band's top-left corner. A line goes from the top-left
    // to the bottom-right corner of its geometry (height 0: horizontal rule).
    const QRectF &geometry() const { return m_geometry; }
    ItemRelatorio &setGeometry(const QRectF &mm);

    // Fixed text (a label); ignored when the item is bound to a field or a page variable.
    const QString &text() const { return m_text; }
    ItemRelatorio &setText(const QString &text);

    // Binds the item to a field: of the report's source (current row) when source is null,
    // else of that source's first row (a single-record source such as the entity row).
    // On an image item the field is a blob holding the picture's bytes.
    ItemRelatorio &setField(const QString &field, const FonteRelatorio *source = nullptr);
    const QString &field() const { return m_field; }
    ItemRelatorio &setDisplayFormat(const QString &format);
    const QString &displayFormat() const { return m_format; }
    // Prints the page number or the number of pages with the display format.
    ItemRelatorio &setPageVariable(Variavel variable);

    ItemRelatorio &setFont(const QFont &font);
    ItemRelatorio &setFont(const QString &family, double pointSize, bool bold = false);
    const QFont &font() const { return m_font; }
    // Qt::AlignLeft / AlignRight / AlignHCenter, combined with a vertical alignment
    // (AlignTop by default).
    ItemRelatorio &setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    // Breaks the text into lines inside the rectangle; without it a long text is clipped.
    ItemRelatorio &setWordWrap(bool on);
    // The width follows the text: the left edge stays for left alignment, the right edge
    // for right alignment, the centre for centred texts. The text is never clipped.
    ItemRelatorio &setAutoSize(bool on);
    // Colour of a text, of a line, or of a rectangle's border.
    ItemRelatorio &setColor(const QColor &color);
    // Fill of a rectangle (invalid colour: no fill).
    ItemRelatorio &setBrush(const QColor &color);
    // Width of a line or of a rectangle's border in millimetres (0: a rectangle has no border).
    ItemRelatorio &setPenWidth(double mm);
    // Fixed picture of an image item (shared, never copied per page).
    ItemRelatorio &setImage(const QImage &image);

    ItemRelatorio &setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    ItemRelatorio &setGetTextEvent(EventoTexto event);
    ItemRelatorio &setPrintEvent(EventoImpressao event);

private:
    friend class MontadorRelatorio;
    void changed() { m_styleIndex = -1; }

    Tipo m_type;
    QString m_name;
    QRectF m_geometry;
    QString m_text;
    QString m_field;
    const FonteRelatorio *m_fieldSource = nullptr;
    QString m_format;
    Variavel m_variable = Variavel::Nenhuma;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_wordWrap = false;
    bool m_autoSize = false;
    QColor m_color = Qt::black;
    QColor m_brush;
    double m_penWidth = 0.2;
    QImage m_image;
    bool m_visible = true;
    EventoTexto m_getText;
    EventoImpressao m_print;

    // Layout caches.
    int m_styleIndex = -1;
    int m_fieldIndex = -1;
    int m_imageIndex = -1;
    QByteArray m_lastBlob;
};

// Items paint in the order they were added: add a background rectangle before the texts.
class BandaRelatorio
{
public:
    enum class Tipo { CabecalhoPagina, CabecalhoGrupo, Detalhe, RodapeGrupo, Sumario, RodapePagina };

    explicit BandaRelatorio(Tipo type)
        : m_type(type)
    {
    }
    BandaRelatorio(const BandaRelatorio &) = delete;
    BandaRelatorio &operator=(const BandaRelatorio &) = delete;

    Tipo type() const { return m_type; }
    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    ItemRelatorio &addLabel(const QString &name, const QRectF &mm, const QString &text);
    ItemRelatorio &addField(
        const QString &name, const QRectF &mm, const QString &field, const QString &format = {});
    ItemRelatorio &addPageNumber(const QString &name, const QRectF &mm, const QString &format = {});
    ItemRelatorio &addImage(const QString &name, const QRectF &mm, const QImage &image = {});
    ItemRelatorio &addLine(const QString &name, const QPointF &from, const QPointF &to);
    ItemRelatorio &addRectangle(const QString &name, const QRectF &mm, const QColor &brush = {});

    // The item of that name, null when the band has none.
    ItemRelatorio *item(const QString &name) const;
    const std::vector<std::unique_ptr<ItemRelatorio>> &items() const { return m_items; }

    void setBeforePrint(EventoBanda event) { m_beforePrint = std::move(event); }

private:
    friend class MontadorRelatorio;
    ItemRelatorio &add(std::unique_ptr<ItemRelatorio> item);

    Tipo m_type;
    double m_height = 0;
    bool m_visible = true;
    std::vector<std::unique_ptr<ItemRelatorio>> m_items;
    EventoBanda m_beforePrint;
};

class RelatorioBandas
{
public:
    RelatorioBandas();
    ~RelatorioBandas();
    RelatorioBandas(const RelatorioBandas &) = delete;
    RelatorioBandas &operator=(const RelatorioBandas &) = delete;

    // The rows of the detail band, in the source's order. Without a source (or an empty one)
    // the report still prints its page header, footer and summary.
    void setSource(const FonteRelatorio *source) { m_source = source; }
    const FonteRelatorio *source() const { return m_source; }

    // Letter portrait and 6.35 mm margins unless changed.
    void setPageSizeMm(const QSizeF &size) { m_pageSize = size; }
    QSizeF pageSizeMm() const { return m_pageSize; }
    void setMarginsMm(double margin) { m_margin = margin; }
    double marginsMm() const { return m_margin; }

    BandaRelatorio &pageHeader() { return *m_pageHeader; }
    BandaRelatorio &detail() { return *m_detail; }
    BandaRelatorio &summary() { return *m_summary; }
    BandaRelatorio &pageFooter() { return *m_pageFooter; }

    // Groups the rows by a field: the group header prints before the first row of each
    // value and the footer after its last row; with newPage each group starts a page.
    void setGroupField(const QString &field, bool newPage = true);
    const QString &groupField() const { return m_groupField; }
    BandaRelatorio &groupHeader() { return *m_groupHeader; }
    BandaRelatorio &groupFooter() { return *m_groupFooter; }

    // Font of the items created from now on.
    void setDefaultFont(const QFont &font) { m_defaultFont = font; }
    const QFont &defaultFont() const { return m_defaultFont; }

    // Runs the report: the events fire in print order. Throws VardelError when an item
    // names a field the source does not have.
    std::unique_ptr<DocumentoRelatorio> layout();

    static QSizeF letterMm() { return { 215.9, 279.4 }; }

private:
    friend class MontadorRelatorio;
    const FonteRelatorio *m_source = nullptr;
    QSizeF m_pageSize;
    double m_margin = 6.35;
    QString m_groupField;
    bool m_groupNewPage = true;
    QFont m_defaultFont;
    std::unique_ptr<BandaRelatorio> m_pageHeader, m_groupHeader, m_detail, m_groupFooter, m_summary,
        m_pageFooter;
};

// What a page shows, as tests and callers inspect it (millimetres from the page's corner).
struct TextoPagina {
    QRectF rect;
    QString text;
};
struct RetanguloPagina {
    QRectF rect;
    QColor brush;
};
struct ImagemPagina {
    QRectF rect; // where the picture is drawn (fitted into its item, centred)
    QSize imageSize;
};

class PaginaRelatorio
{
public:
    int number() const { return m_number; } // 1-based
    QList<TextoPagina> texts() const;
    QStringList textStrings() const; // the texts alone, in print order
    QList<RetanguloPagina> rectangles() const;
    QList<QLineF> lines() const;
    QList<ImagemPagina> images() const;

private:
    friend class MontadorRelatorio;
    friend class DocumentoRelatorio;
    // One drawing primitive; texts live in the page's character buffer.
    struct Operacao {
        enum Tipo : quint8 { Texto, TextoTotalPaginas, Linha, Retangulo, Imagem };
        Tipo kind;
        quint16 style;
        float x, y, w, h;
        qint32 start; // text: offset in m_chars; image: index in the document's images
        qint32 length; // text length
    };
    QString textOf(const Operacao &op) const;

    const DocumentoRelatorio *m_document = nullptr;
    int m_number = 0;
    std::vector<Operacao> m_ops;
    QString m_chars;
};

// The laid-out report.
class DocumentoRelatorio : public PaginasRelatorio
{
public:
    int pageCount() const override { return int(m_pages.size()); }
    QSizeF pageSizeMm() const override { return m_pageSize; }
    void paintPage(int index, QPainter &painter) const override;

    const std::vector<PaginaRelatorio> &pages() const { return m_pages; }
    // Approximate memory held by the laid-out pages (primitives and texts), in bytes.
    qint64 memoryBytes() const;

private:
    friend class MontadorRelatorio;
    friend class PaginaRelatorio;
    struct Estilo {
        QFont font;
        QColor color;
        QColor brush;
        double penWidth;
        int textFlags;
    };
    QSizeF m_pageSize;
    std::vector<PaginaRelatorio> m_pages;
    std::vector<Estilo> m_styles;
    std::vector<QImage> m_images;
};

} // namespace vardel
