/*
 * Turns the rows of a source into pages of drawing operations that can be painted later without
 * the source. The caller fills bands with items; layout() then walks the rows once, runs the
 * events, places the items and hands back a document of pages, shared styles and images.
 * Operations refer to styles, images and page characters by index, so these lists only grow during
 * a run. Positions are millimetres until paintPage() turns them into device units. The number
 * formats serve the layout and, for the page total, the later reading of the text.
 */
#include "relatorio/RelatorioBandas.h"

#include "environment/base/Errors.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <optional>

namespace vardel
{

// ---------------------------------------------------------------------------------------
// Display formats

namespace
{

// One section of a numeric format in parsed form. The section "R$ "#,##0.00 gives the prefix R$
// with its space, intMin 1, decMin and decMax 2, and grouped true.
struct SecaoNumerica {
    QString prefix;
    QString suffix;
    int intMin = 0;
    int decMin = 0;
    int decMax = 0;
    bool grouped = false;
    bool vazia = true; // the section's text was empty
};

// Splits a format at the semicolons outside quotes. The quotes stay in the text because leSecao()
// still needs them to tell literals from placeholders. The result has at least one section, even
// for an empty format, which formataNumero() relies on.
QStringList secoes(const QString &formato)
{
    QStringList r;
    QString atual;
    QChar aspa;
    for (const QChar c : formato) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            atual += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspa = c;
            atual += c;
        } else if (c == QLatin1Char(';')) {
            r << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    r << atual;
    return r;
}

SecaoNumerica leSecao(const QString &s)
{
    SecaoNumerica r;
    r.vazia = s.isEmpty();
    bool digitos = false;
    bool decimais = false;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        // Literal text goes to the prefix until the first digit placeholder or decimal point, and
        // to the suffix from then on.
        QString *literal = digitos ? &r.suffix : &r.prefix;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Without a closing quote the literal runs to the end of the section, and setting i to
            // n ends the loop.
            const qsizetype fim = s.indexOf(c, i + 1);
            *literal += s.mid(i + 1, (fim < 0 ? n : fim) - i - 1);
            i = fim < 0 ? n : fim;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            digitos = true;
            if (decimais) {
                ++r.decMax;
                // A 0 makes all decimals up to its place mandatory: "0.0#" gives decMin 1 and
                // decMax 2, while "0.#0" gives 2 and 2.
                if (c == QLatin1Char('0'))
                    r.decMin = r.decMax;
            } else if (c == QLatin1Char('0')) {
                ++r.intMin;
            }
        } else if (c == QLatin1Char('.') && !decimais) {
            decimais = true;
            // The point counts as a digit, so that literals after it land in the suffix even in a
            // section such as ".00".
            digitos = true;
        } else if (c == QLatin1Char(',') && !decimais) {
            // Where the comma stands does not matter: anywhere before the point it turns on groups
            // of three.
            r.grouped = true;
        } else {
            *literal += c;
        }
    }
    return r;
}

// Builds the text from the digits of the unscaled integer and drops the sign, which the caller or
// the section's literals must supply. With "#,##0.00", 12345.67 is the integer 1234567, split into
// "12345" and "67", grouped as 12 and 345.
QString aplicaSecao(const SecaoNumerica &s, const Decimal &absoluto)
{
    const Decimal v = absoluto.rescaled(s.decMax);
    QString todos = QString::number(quint64(v.value < 0 ? -v.value : v.value));
    // Leaves at least one digit before the decimals: 0.05 with two decimals is "5", becomes "005"
    // and splits into "0" and "05".
    if (todos.size() <= s.decMax)
        todos = QString(s.decMax - todos.size() + 1, QLatin1Char('0')) + todos;
    QString inteiros = todos.left(todos.size() - s.decMax);
    QString decimais = todos.right(s.decMax);
    // Drops only the optional zeros: under "0.0#", 1.50 keeps "5" and 1.00 keeps "0".
    while (decimais.size() > s.decMin && decimais.endsWith(QLatin1Char('0')))
        decimais.chop(1);
    // Without a 0 before the point a zero integer part vanishes: "#.00" prints 0.5 with nothing
    // before the separator.
    if (inteiros == QLatin1String("0") && s.intMin == 0)
        inteiros.clear();
    // Padding comes before grouping so that the added zeros are grouped too: 7 under "0,000"
    // becomes "0007", then 0 and 007.
    if (inteiros.size() < s.intMin)
        inteiros = QString(s.intMin - inteiros.size(), QLatin1Char('0')) + inteiros;
    const QLocale local;
    if (s.grouped && inteiros.size() > 3) {
        const QString separador = local.groupSeparator();
        QString agrupado;
        const qsizetype n = inteiros.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                agrupado += separador;
            agrupado += inteiros.at(i);
        }
        inteiros = agrupado;
    }
    QString r = s.prefix + inteiros;
    if (!decimais.isEmpty())
        r += local.decimalPoint() + decimais;
    return r + s.suffix;
}

// Parsed sections of a numeric format; formats repeat on every row, so they are parsed once.
const QList<SecaoNumerica> &secoesNumericas(const QString &formato)
{
    // One cache per thread, so no lock is needed. The returned reference holds only until a call
    // with a format not yet cached, which may clear or rearrange the table.
    thread_local QHash<QString, QList<SecaoNumerica>> cache;
    auto it = cache.constFind(formato);
    if (it == cache.constEnd()) {
        QList<SecaoNumerica> lidas;
        for (const QString &s : secoes(formato))
            lidas.append(leSecao(s));
        // Keeps formats built at run time from growing the cache without end. Clearing comes
        // before the insertion, so the iterator returned below stays valid.
        if (cache.size() > 256)
            cache.clear();
        it = cache.insert(formato, lidas);
    }
    return *it;
}

// Largest number of decimals any section of a numeric format asks for.
int casasDoFormato(const QString &formato)
{
    int casas = 0;
    for (const SecaoNumerica &s : secoesNumericas(formato))
        casas = std::max(casas, s.decMax);
    return casas;
}

// The text of a value without a display format, chosen by its stored type. Invalid date-times and
// times give an empty text, and a decimal keeps its own scale.
QString textoPadrao(const Value &valor)
{
    const auto &v = valor.storage();
    if (const auto *d = std::get_if<QDate>(&v))
        return formataData(*d);
    if (const auto *dt = std::get_if<QDateTime>(&v)) {
        if (!dt->isValid())
            return {};
        QString r = formataData(dt->date());
        // A time of exactly midnight is taken as no time, and only the date prints.
        if (dt->time() != QTime(0, 0))
            r += QLatin1Char(' ') + QLocale().toString(dt->time(), QStringLiteral("HH:mm:ss"));
        return r;
    }
    if (const auto *t = std::get_if<QTime>(&v))
        return t->isValid() ? QLocale().toString(*t, QStringLiteral("HH:mm:ss")) : QString();
    if (const auto *dec = std::get_if<Decimal>(&v))
        return formataDecimal(*dec, dec->scale);
    if (std::holds_alternative<double>(v)) {
        QString t = valor.toString();
        return t.replace(QLatin1Char('.'), separadorDecimal());
    }
    return valor.toString();
}

} // namespace

QString formataNumero(const Decimal &valor, const QString &formato)
{
    if (formato.isEmpty())
        return formataDecimal(valor, valor.scale);
    const QList<SecaoNumerica> partes = secoesNumericas(formato); // a copy: the cache may be cleared
    const SecaoNumerica &positiva = partes.at(0);
    // The section is chosen by the value at the first section's decimals, not by the raw value:
    // -0.004 under "0.00" counts as zero and so prints without a minus sign.
    const Decimal arredondado = valor.rescaled(positiva.decMax);
    // With "0.00;;-" a zero prints as "-": the third section has no placeholder, so only its
    // literal remains.
    if (arredondado.value == 0 && partes.size() >= 3 && !partes.at(2).vazia)
        return aplicaSecao(partes.at(2), valor);
    if (arredondado.value < 0) {
        // A negative section brings its own sign: -5 under "0.00;(0.00)" prints in parentheses,
        // without a minus. If that section is missing or empty, the first one is used with a minus
        // in front.
        if (partes.size() >= 2 && !partes.at(1).vazia)
            return aplicaSecao(partes.at(1), valor);
        return QStringLiteral("-") + aplicaSecao(positiva, valor);
    }
    return aplicaSecao(positiva, valor);
}

// Formats a value by its stored type. Null gives an empty text whatever the format, and a type
// without a rule here falls back to its plain text.
QString formataValor(const Value &valor, const QString &formato)
{
    if (valor.isNull())
        return {};
    if (formato.isEmpty())
        return textoPadrao(valor);
    const auto &v = valor.storage();
    if (const auto *d = std::get_if<QDate>(&v))
        return formataData(*d, formato);
    // Only the date part reaches the format.
    if (const auto *dt = std::get_if<QDateTime>(&v))
        return dt->isValid() ? formataData(dt->date(), formato) : QString();
    if (const auto *dec = std::get_if<Decimal>(&v))
        return formataNumero(*dec, formato);
    if (const auto *i = std::get_if<qint64>(&v))
        return formataNumero(Decimal { *i, 0 }, formato);
    if (std::holds_alternative<double>(v) || std::holds_alternative<QString>(v)) {
        try {
            // Blank text is returned as it is, before a conversion is tried.
            if (std::holds_alternative<QString>(v) && valor.toString().trimmed().isEmpty())
                return valor.toString();
            // Converts with the decimals of the widest section, so that the section chosen later
            // still has all it needs: "0.00;0.000" asks for 3. Text that does not convert is
            // printed unchanged by the handler below.
            return formataNumero(valor.toDecimal(casasDoFormato(formato)), formato);
        } catch (const ConversionError &) {
            return valor.toString();
        }
    }
    return valor.toString();
}

// ---------------------------------------------------------------------------------------
// Items and bands

Value ContextoRelatorio::value(const QString &field) const
{
    // Row -1 is what page, summary and footer events see when the report has no rows; they get
    // null values then.
    if (!m_source || m_row < 0)
        return {};
    return m_source->value(m_row, field);
}

ItemRelatorio::ItemRelatorio(Tipo type, const QString &name, const QRectF &geometry)
    : m_type(type)
    , m_name(name)
    , m_geometry(geometry)
{
}

ItemRelatorio &ItemRelatorio::setGeometry(const QRectF &mm)
{
    m_geometry = mm;
    return *this;
}

ItemRelatorio &ItemRelatorio::setText(const QString &text)
{
    m_text = text;
    return *this;
}

ItemRelatorio &ItemRelatorio::setField(const QString &field, const FonteRelatorio *source)
{
    m_field = field;
    m_fieldSource = source;
    return *this;
}

ItemRelatorio &ItemRelatorio::setDisplayFormat(const QString &format)
{
    m_format = format;
    return *this;
}

ItemRelatorio &ItemRelatorio::setPageVariable(Variavel variable)
{
    m_variable = variable;
    return *this;
}

ItemRelatorio &ItemRelatorio::setFont(const QFont &font)
{
    m_font = font;
    changed();
    return *this;
}

ItemRelatorio &ItemRelatorio::setFont(const QString &family, double pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return setFont(f);
}

ItemRelatorio &ItemRelatorio::setAlignment(Qt::Alignment alignment)
{
    // Fills in the missing half of an alignment: AlignRight alone becomes right and top.
    // placeText() and the painting thus find both a horizontal and a vertical flag.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignTop;
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    m_alignment = alignment;
    changed();
    return *this;
}

ItemRelatorio &ItemRelatorio::setWordWrap(bool on)
{
    m_wordWrap = on;
    changed();
    return *this;
}

ItemRelatorio &ItemRelatorio::setAutoSize(bool on)
{
    m_autoSize = on;
    changed();
    return *this;
}

ItemRelatorio &ItemRelatorio::setColor(const QColor &color)
{
    m_color = color;
    changed();
    return *this;
}

ItemRelatorio &ItemRelatorio::setBrush(const QColor &color)
{
    m_brush = color;
    changed();
    return *this;
}

ItemRelatorio &ItemRelatorio::setPenWidth(double mm)
{
    m_penWidth = mm;
    changed();
    return *this;
}

ItemRelatorio &ItemRelatorio::setImage(const QImage &image)
{
    m_image = image;
    // Makes placeImage() add the new image at the next print. Operations already laid out keep the
    // index of the earlier image.
    m_imageIndex = -1;
    return *this;
}

ItemRelatorio &ItemRelatorio::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

ItemRelatorio &ItemRelatorio::setGetTextEvent(EventoTexto event)
{
    m_getText = std::move(event);
    return *this;
}

ItemRelatorio &ItemRelatorio::setPrintEvent(EventoImpressao event)
{
    m_print = std::move(event);
    return *this;
}

// The band owns the item. The returned reference survives later additions, since the list holds
// pointers and growing it does not move the items.
ItemRelatorio &BandaRelatorio::add(std::unique_ptr<ItemRelatorio> item)
{
    m_items.push_back(std::move(item));
    return *m_items.back();
}

ItemRelatorio &BandaRelatorio::addLabel(const QString &name, const QRectF &mm, const QString &text)
{
    return add(std::make_unique<ItemRelatorio>(ItemRelatorio::Tipo::Texto, name, mm)).setText(text);
}

ItemRelatorio &BandaRelatorio::addField(
    const QString &name, const QRectF &mm, const QString &field, const QString &format)
{
    return add(std::make_unique<ItemRelatorio>(ItemRelatorio::Tipo::Texto, name, mm))
        .setField(field)
        .setDisplayFormat(format);
}

ItemRelatorio &BandaRelatorio::addPageNumber(const QString &name, const QRectF &mm, const QString &format)
{
    return add(std::make_unique<ItemRelatorio>(ItemRelatorio::Tipo::Texto, name, mm))
        .setPageVariable(ItemRelatorio::Variavel::NumeroPagina)
        .setDisplayFormat(format);
}

ItemRelatorio &BandaRelatorio::addImage(const QString &name, const QRectF &mm, const QImage &image)
{
    return add(std::make_unique<ItemRelatorio>(ItemRelatorio::Tipo::Imagem, name, mm)).setImage(image);
}

ItemRelatorio &BandaRelatorio::addLine(const QString &name, const QPointF &from, const QPointF &to)
{
    // The rectangle carries the start point and the signed distance to the end: (0, 5) to (100, 5)
    // is 100 wide and 0 high. Lines going up or left have negative extents, so the rectangle must
    // not be normalized.
    return add(std::make_unique<ItemRelatorio>(ItemRelatorio::Tipo::Linha, name, QRectF(from, to)));
}

// Filled without an outline, since painting omits the pen at width 0; setPenWidth() on the result
// gives it a border.
ItemRelatorio &BandaRelatorio::addRectangle(const QString &name, const QRectF &mm, const QColor &brush)
{
    return add(std::make_unique<ItemRelatorio>(ItemRelatorio::Tipo::Retangulo, name, mm))
        .setBrush(brush)
        .setPenWidth(0);
}

// Finds the first item with exactly this name, case included, unlike the lookup of fields. Null
// when the band has none.
ItemRelatorio *BandaRelatorio::item(const QString &name) const
{
    for (const auto &i : m_items) {
        if (i->name() == name)
            return i.get();
    }
    return nullptr;
}

// All six bands exist from the start, so the layout uses them without a null test; one left with
// no height and no items takes no room.
RelatorioBandas::RelatorioBandas()
    : m_pageSize(letterMm())
    , m_pageHeader(std::make_unique<BandaRelatorio>(BandaRelatorio::Tipo::CabecalhoPagina))
    , m_groupHeader(std::make_unique<BandaRelatorio>(BandaRelatorio::Tipo::CabecalhoGrupo))
    , m_detail(std::make_unique<BandaRelatorio>(BandaRelatorio::Tipo::Detalhe))
    , m_groupFooter(std::make_unique<BandaRelatorio>(BandaRelatorio::Tipo::RodapeGrupo))
    , m_summary(std::make_unique<BandaRelatorio>(BandaRelatorio::Tipo::Sumario))
    , m_pageFooter(std::make_unique<BandaRelatorio>(BandaRelatorio::Tipo::RodapePagina))
{
    m_defaultFont = QFont(QStringLiteral("Arial"));
    m_defaultFont.setPointSizeF(8);
}

RelatorioBandas::~RelatorioBandas() = default;

// An empty field turns grouping off. With newPage, each group after the first starts on a fresh
// page.
void RelatorioBandas::setGroupField(const QString &field, bool newPage)
{
    m_groupField = field;
    m_groupNewPage = newPage;
}

// ---------------------------------------------------------------------------------------
// Layout

namespace
{

// Measures texts as on a 600 dpi page, so that sizes do not depend on the screen.
const QPaintDevice *dispositivoMedida()
{
    // Built once and never painted on; it only lends its resolution to the font metrics. 600 /
    // 0.0254 rounds to 23622 dots per metre.
    static const QImage imagem = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int pontosPorMetro = qRound(600 / 0.0254);
        i.setDotsPerMeterX(pontosPorMetro);
        i.setDotsPerMeterY(pontosPorMetro);
        return i;
    }();
    return &imagem;
}

// About 23.62. It must match the resolution of the measuring image, or text widths in millimetres
// come out wrong.
constexpr double kPontosPorMm = 600 / 25.4;

// The largest rectangle of the image's proportions inside the frame, centred: 200 x 100 pixels in
// a frame of 50 x 50 mm give 50 x 25 mm, set 12.5 mm below the top. Empty if either size is empty.
QRectF ajustaImagem(const QSize &imagem, const QRectF &quadro)
{
    if (imagem.isEmpty() || quadro.isEmpty())
        return {};
    const QSizeF tamanho = QSizeF(imagem).scaled(quadro.size(), Qt::KeepAspectRatio);
    return QRectF(quadro.center().x() - tamanho.width() / 2, quadro.center().y() - tamanho.height() / 2,
        tamanho.width(), tamanho.height());
}

} // namespace

// The state of one layout run. run() gives the document away, so an object serves for a single
// run. While it works, m_metrics has one entry for each style of the document, under the same
// index.
class MontadorRelatorio
{
public:
    explicit MontadorRelatorio(RelatorioBandas &report)
        : r(report)
    {
    }

    std::unique_ptr<DocumentoRelatorio> run()
    {
        m_doc = std::make_unique<DocumentoRelatorio>();
        m_doc->m_pageSize = r.m_pageSize;
        m_ctx.m_source = r.m_source;
        // Done before the first page, so that an unknown field raises before any event has run.
        for (BandaRelatorio *b : bands())
            prepare(*b);
        int groupField = -1;
        if (!r.m_groupField.isEmpty() && r.m_source) {
            groupField = r.m_source->fieldIndex(r.m_groupField);
            if (groupField < 0)
                throw VardelError(QStringLiteral("Campo \"%1\" não encontrado nos dados do relatório.")
                                      .arg(r.m_groupField));
        }

        const int rows = r.m_source ? r.m_source->rowCount() : 0;
        // A report without rows still gets one page, with its header, summary and footer on row
        // -1.
        startPage(rows > 0 ? 0 : -1);
        Value groupValue;
        for (int row = 0; row < rows; ++row) {
            if (groupField >= 0) {
                Value v = r.m_source->value(row, groupField);
                // A group ends where the value differs from the previous row's, so the source must
                // deliver equal values together. With A, A, B the header prints on row 0, the
                // footer on row 1 and the next header on row 2.
                if (row == 0 || !(v == groupValue)) {
                    if (row > 0) {
                        // The footer gets the last row of the group it closes, so that its fields
                        // and events still see that group.
                        flow(*r.m_groupFooter, row - 1);
                        // Avoids a blank page when nothing has flowed onto the current one.
                        if (r.m_groupNewPage && !m_pageEmpty) {
                            finishPage(row - 1);
                            startPage(row);
                        }
                    }
                    // Asks for room for one detail band as well, so that a header is not left
                    // alone at the foot of a page.
                    flow(*r.m_groupHeader, row, r.m_detail->height());
                    groupValue = std::move(v);
                }
            }
            flow(*r.m_detail, row);
            // Set after flow(): if the row moves to a new page, the footer of the old page must
            // still see the row before it.
            m_lastRowOnPage = row;
        }
        const int last = rows - 1;
        if (groupField >= 0 && rows > 0)
            flow(*r.m_groupFooter, last);
        flow(*r.m_summary, last);
        finishPage(last);

        // Done last, when the list of pages no longer grows. The document stays at the same heap
        // address when its pointer is handed over, so these back pointers remain valid.
        for (PaginaRelatorio &p : m_doc->m_pages)
            p.m_document = m_doc.get();
        return std::move(m_doc);
    }

private:
    std::vector<BandaRelatorio *> bands() const
    {
        return { r.m_pageHeader.get(), r.m_groupHeader.get(), r.m_detail.get(), r.m_groupFooter.get(),
            r.m_summary.get(), r.m_pageFooter.get() };
    }

    void prepare(BandaRelatorio &band)
    {
        for (const auto &ip : band.m_items) {
            ItemRelatorio &item = *ip;
            // The cached indexes point into the lists of an earlier run's document and would be
            // wrong in the new one.
            item.m_styleIndex = -1;
            item.m_imageIndex = -1;
            item.m_lastBlob = QByteArray();
            item.m_fieldIndex = -1;
            if (item.m_field.isEmpty())
                continue;
            // An item's own source goes before the report's. The index is looked up once here,
            // which spares a search by name on each row.
            const FonteRelatorio *source = item.m_fieldSource ? item.m_fieldSource : r.m_source;
            if (!source)
                continue; // no rows: prints empty
            item.m_fieldIndex = source->fieldIndex(item.m_field);
            if (item.m_fieldIndex < 0)
                throw VardelError(
                    QStringLiteral("Campo \"%1\" não encontrado nos dados do relatório.").arg(item.m_field));
        }
    }

    // Keeps the context and the source's cursor on the same row. With -1 the cursor stays where it
    // was.
    void setRow(int row)
    {
        m_ctx.m_row = row;
        if (r.m_source && row >= 0)
            r.m_source->moveTo(row);
    }

    void startPage(int row)
    {
        PaginaRelatorio page;
        page.m_number = int(m_doc->m_pages.size()) + 1;
        if (m_page) {
            // Pages look alike: room for as much as the previous one held.
            page.m_ops.reserve(m_page->m_ops.size() + 16);
            page.m_chars.reserve(m_page->m_chars.size() + 64);
        }
        // Adding a page may move the others in memory, so m_page is taken anew afterwards and no
        // older pointer to a page may be used.
        m_doc->m_pages.push_back(std::move(page));
        m_page = &m_doc->m_pages.back();
        m_ctx.m_page = m_page->m_number;
        m_y = r.m_margin;
        // On a page 297 mm high with a margin of 10 and a footer of 8, bands may reach down to 279
        // mm.
        m_limit = r.m_pageSize.height() - r.m_margin
            - (r.m_pageFooter->isVisible() ? r.m_pageFooter->height() : 0);
        m_lastRowOnPage = -1;
        BandaRelatorio &header = *r.m_pageHeader;
        setRow(row);
        if (header.m_beforePrint)
            header.m_beforePrint(header, m_ctx);
        if (header.isVisible()) {
            place(header, m_y);
            m_y += header.height();
        }
        // The header does not count as content; flow() relies on this to place a band too tall for
        // any page.
        m_pageEmpty = true;
    }

    void finishPage(int row)
    {
        BandaRelatorio &footer = *r.m_pageFooter;
        // The footer sees the last detail row on its page, not the row that forced the break. The
        // passed row serves only for pages without detail rows.
        setRow(m_lastRowOnPage >= 0 ? m_lastRowOnPage : row);
        if (footer.m_beforePrint)
            footer.m_beforePrint(footer, m_ctx);
        if (footer.isVisible())
            place(footer, r.m_pageSize.height() - r.m_margin - footer.height());
    }

    // A band that flows down the page; keepWith asks for room for what must follow it on
    // the same page (a group header keeps its first row).
    void flow(BandaRelatorio &band, int row, double keepWith = 0)
    {
        setRow(row);
        // Runs before visibility and height are read, so that what the event changes in the band
        // counts for this print.
        if (band.m_beforePrint)
            band.m_beforePrint(band, m_ctx);
        if (!band.isVisible())
            return;
        const double h = band.height();
        // Returns early so that a band with nothing to show does not mark the page as used. A band
        // of zero height with items still prints.
        if (h <= 0 && band.m_items.empty())
            return;
        // With a limit of 279, a band of 5 at 270 fits, but one that must keep another 5 with it
        // breaks the page. The small tolerance absorbs rounding in the summed heights. On an empty
        // page the band is placed regardless, since a further page would offer no more room.
        if (m_y + h + keepWith > m_limit + 1e-6 && !m_pageEmpty) {
            finishPage(row);
            startPage(row);
            // Returns the cursor to the band's row, in case the page header's event moved it.
            setRow(row);
        }
        place(band, m_y);
        m_y += h;
        m_pageEmpty = false;
    }

    // Index of the item's style in the document, shared by items that look alike. A cached index
    // is returned without comparing again; the properties compared here are those whose setters
    // call changed().
    int styleOf(ItemRelatorio &item)
    {
        if (item.m_styleIndex >= 0)
            return item.m_styleIndex;
        // Word wrap and automatic size travel as text flags. An auto-sized text is painted
        // unclipped, so a slight difference between measured and painted width cuts nothing off.
        DocumentoRelatorio::Estilo e { item.m_font, item.m_color, item.m_brush, item.m_penWidth,
            int(item.m_alignment) | (item.m_wordWrap ? Qt::TextWordWrap : 0)
                | (item.m_autoSize ? Qt::TextDontClip : 0) };
        auto &styles = m_doc->m_styles;
        for (size_t i = 0; i < styles.size(); ++i) {
            const auto &s = styles[i];
            if (s.textFlags == e.textFlags && s.penWidth == e.penWidth && s.color == e.color
                && s.brush == e.brush && s.font == e.font) {
                item.m_styleIndex = int(i);
                return item.m_styleIndex;
            }
        }
        // Operations store the style in 16 bits, so a larger index would be cut to a wrong one.
        if (styles.size() >= 0xFFFF)
            throw VardelError(QStringLiteral("O relatório usa estilos demais."));
        styles.push_back(e);
        // Keeps the metrics in step with the styles; textWidth() uses one index for both.
        m_metrics.emplace_back();
        item.m_styleIndex = int(styles.size() - 1);
        return item.m_styleIndex;
    }

    // Width of a one-line text in millimetres. Latin-1 texts add up cached character
    // advances (the texts of a report repeat the same few characters row after row).
    double textWidth(int style, const QString &text)
    {
        Medidas &m = m_metrics[size_t(style)];
        // The metrics are made at the first measurement in this style, and -1 marks a character
        // not measured yet.
        if (!m.fm) {
            m.fm.emplace(m_doc->m_styles[size_t(style)].font, dispositivoMedida());
            m.advances.fill(-1);
        }
        double w = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // One character beyond Latin-1 drops the partial sum and measures the whole text at
            // once.
            if (u >= m.advances.size())
                return m.fm->horizontalAdvance(text) / kPontosPorMm;
            float &a = m.advances[u];
            if (a < 0)
                a = float(m.fm->horizontalAdvance(c));
            w += a;
        }
        return w / kPontosPorMm;
    }

    Value fieldValue(const ItemRelatorio &item) const
    {
        if (item.m_fieldIndex < 0)
            return {};
        // An item with its own source reads row 0 whatever row the report is on, as suits a
        // single-record source; an empty source gives null.
        if (item.m_fieldSource)
            return item.m_fieldSource->rowCount() > 0 ? item.m_fieldSource->value(0, item.m_fieldIndex)
                                                      : Value();
        if (m_ctx.m_row < 0)
            return {};
        // The report's source cannot be null here: without one, prepare() leaves the field index
        // at -1.
        return r.m_source->value(m_ctx.m_row, item.m_fieldIndex);
    }

    // Records one operation on the current page, in millimetres. For texts, start and length
    // select characters of the page; for images, start is the index in the document's image list.
    void addOp(PaginaRelatorio::Operacao::Tipo kind, int style, const QRectF &rc, qint32 start = 0,
        qint32 length = 0)
    {
        m_page->m_ops.push_back(PaginaRelatorio::Operacao { kind, quint16(style), float(rc.x()),
            float(rc.y()), float(rc.width()), float(rc.height()), start, length });
    }

    void addText(PaginaRelatorio::Operacao::Tipo kind, int style, const QRectF &rc, const QString &text)
    {
        // All texts of a page share one string: after 12 characters, "Total" is stored with start
        // 12 and length 5.
        const qint32 start = qint32(m_page->m_chars.size());
        m_page->m_chars += text;
        addOp(kind, style, rc, start, qint32(text.size()));
    }

    void place(BandaRelatorio &band, double top)
    {
        // Item positions are relative to the band: an item at (5, 2) in a band at 40 mm, with a
        // margin of 10, lands at (15, 42). Items are recorded in the order they were added, so a
        // background must be added before the text over it.
        const QPointF origin(r.m_margin, top);
        for (const auto &ip : band.m_items) {
            ItemRelatorio &item = *ip;
            if (!item.m_visible)
                continue;
            if (item.m_print && !item.m_print(m_ctx))
                continue;
            const QRectF g = item.m_geometry.translated(origin);
            switch (item.m_type) {
            case ItemRelatorio::Tipo::Texto:
                placeText(item, g);
                break;
            case ItemRelatorio::Tipo::Imagem:
                placeImage(item, g);
                break;
            case ItemRelatorio::Tipo::Linha:
                addOp(PaginaRelatorio::Operacao::Linha, styleOf(item), g);
                break;
            case ItemRelatorio::Tipo::Retangulo:
                addOp(PaginaRelatorio::Operacao::Retangulo, styleOf(item), g);
                break;
            }
        }
    }

    void placeText(ItemRelatorio &item, QRectF g)
    {
        const int style = styleOf(item);
        if (item.m_variable == ItemRelatorio::Variavel::TotalPaginas) {
            // The count is known only at the end: the format is kept and applied when read.
            addText(PaginaRelatorio::Operacao::TextoTotalPaginas, style, g, item.m_format);
            return;
        }
        QString text;
        // A page variable goes before a field, and a field before the fixed text.
        if (item.m_variable == ItemRelatorio::Variavel::NumeroPagina)
            text = formataNumero(Decimal { m_ctx.m_page, 0 }, item.m_format);
        else if (!item.m_field.isEmpty())
            text = formataValor(fieldValue(item), item.m_format);
        else
            text = item.m_text;
        // Runs on the formatted text and before the test for empty, so that a text supplied by the
        // event prints too. The page total has already returned above and does not get here.
        if (item.m_getText)
            item.m_getText(text, m_ctx);
        if (text.isEmpty())
            return;
        // Fits the box to the text and keeps the edge the alignment names. For a box from 100 to
        // 150 and a text 20 wide, right alignment gives 130 to 150, centring 115 to 135 and left
        // 100 to 120.
        if (item.m_autoSize) {
            const double w = textWidth(style, text);
            if (item.m_alignment & Qt::AlignRight)
                g.setLeft(g.right() - w);
            else if (item.m_alignment & Qt::AlignHCenter)
                g = QRectF(g.center().x() - w / 2, g.y(), w, g.height());
            else
                g.setWidth(w);
        }
        addText(PaginaRelatorio::Operacao::Texto, style, g, text);
    }

    void placeImage(ItemRelatorio &item, const QRectF &g)
    {
        auto &images = m_doc->m_images;
        if (!item.m_field.isEmpty()) {
            const QByteArray bytes = fieldValue(item).toBytes();
            // Comparing the address first spares a byte comparison when both share one buffer. An
            // image repeated from print to print is thus decoded and stored once; only the item's
            // previous image is remembered.
            const bool same
                = (bytes.constData() == item.m_lastBlob.constData() && bytes.size() == item.m_lastBlob.size())
                || bytes == item.m_lastBlob;
            if (!same || item.m_imageIndex < 0) {
                item.m_lastBlob = bytes;
                item.m_imageIndex = -1;
                QImage image;
                // Empty or unreadable bytes leave the index at -1, and nothing is drawn.
                if (!bytes.isEmpty() && image.loadFromData(bytes)) {
                    images.push_back(image);
                    item.m_imageIndex = int(images.size() - 1);
                }
            }
        } else if (item.m_imageIndex < 0 && !item.m_image.isNull()) {
            images.push_back(item.m_image);
            item.m_imageIndex = int(images.size() - 1);
        }
        if (item.m_imageIndex < 0)
            return;
        const QRectF alvo = ajustaImagem(images[size_t(item.m_imageIndex)].size(), g);
        if (!alvo.isEmpty())
            addOp(PaginaRelatorio::Operacao::Imagem, 0, alvo, item.m_imageIndex);
    }

    RelatorioBandas &r;
    std::unique_ptr<DocumentoRelatorio> m_doc;
    struct Medidas {
        std::optional<QFontMetricsF> fm;
        // Widths in dots, indexed by character code; they hold no meaning until fm is set and the
        // array filled.
        std::array<float, 256> advances;
    };
    std::vector<Medidas> m_metrics;
    ContextoRelatorio m_ctx;
    // Points into the document's list of pages and is renewed by startPage().
    PaginaRelatorio *m_page = nullptr;
    // Top of the next flowing band, in millimetres from the upper edge of the page.
    double m_y = 0;
    double m_limit = 0;
    bool m_pageEmpty = true;
    // Last detail row placed on the current page, -1 while there is none.
    int m_lastRowOnPage = -1;
};

std::unique_ptr<DocumentoRelatorio> RelatorioBandas::layout()
{
    return MontadorRelatorio(*this).run();
}

// ---------------------------------------------------------------------------------------
// Laid-out pages

QString PaginaRelatorio::textOf(const Operacao &op) const
{
    const QString text = m_chars.mid(op.start, op.length);
    // Here the stored characters are the display format, applied to the final count: with 12
    // pages, "de "0 reads as "de 12".
    if (op.kind == Operacao::TextoTotalPaginas)
        return formataNumero(Decimal { m_document ? m_document->pageCount() : 0, 0 }, text);
    return text;
}

QList<TextoPagina> PaginaRelatorio::texts() const
{
    QList<TextoPagina> r;
    for (const Operacao &op : m_ops) {
        if (op.kind == Operacao::Texto || op.kind == Operacao::TextoTotalPaginas)
            r.append({ QRectF(op.x, op.y, op.w, op.h), textOf(op) });
    }
    return r;
}

QStringList PaginaRelatorio::textStrings() const
{
    QStringList r;
    for (const Operacao &op : m_ops) {
        if (op.kind == Operacao::Texto || op.kind == Operacao::TextoTotalPaginas)
            r.append(textOf(op));
    }
    return r;
}

QList<RetanguloPagina> PaginaRelatorio::rectangles() const
{
    QList<RetanguloPagina> r;
    for (const Operacao &op : m_ops) {
        if (op.kind == Operacao::Retangulo)
            r.append({ QRectF(op.x, op.y, op.w, op.h), m_document->m_styles[op.style].brush });
    }
    return r;
}

QList<QLineF> PaginaRelatorio::lines() const
{
    QList<QLineF> r;
    for (const Operacao &op : m_ops) {
        // Adds the signed extent to the start point, which gives back the end passed to addLine().
        if (op.kind == Operacao::Linha)
            r.append(QLineF(op.x, op.y, op.x + op.w, op.y + op.h));
    }
    return r;
}

QList<ImagemPagina> PaginaRelatorio::images() const
{
    QList<ImagemPagina> r;
    for (const Operacao &op : m_ops) {
        // Pairs the fitted rectangle in millimetres with the image's own size in pixels.
        if (op.kind == Operacao::Imagem)
            r.append({ QRectF(op.x, op.y, op.w, op.h), m_document->m_images[size_t(op.start)].size() });
    }
    return r;
}

qint64 DocumentoRelatorio::memoryBytes() const
{
    auto tamanho = [](size_t n, size_t cada) { return qint64(n) * qint64(cada); };
    // An estimate from reserved capacity rather than used size, with two bytes per character;
    // styles are not counted.
    qint64 bytes = tamanho(m_pages.capacity(), sizeof(PaginaRelatorio));
    for (const PaginaRelatorio &p : m_pages)
        bytes += tamanho(p.m_ops.capacity(), sizeof(PaginaRelatorio::Operacao))
            + qint64(p.m_chars.capacity()) * 2;
    for (const QImage &i : m_images)
        bytes += i.sizeInBytes();
    return bytes;
}

void DocumentoRelatorio::paintPage(int index, QPainter &painter) const
{
    if (index < 0 || index >= pageCount())
        return;
    const PaginaRelatorio &page = m_pages[size_t(index)];
    // Work in the device's own units so that fonts keep their point sizes: k units per mm.
    const QPaintDevice *device = painter.device();
    // At 600 dpi k is about 23.62. If the caller scaled the painter to millimetres by that factor,
    // the scaling by 1 / k cancels it, and one unit is one dot again.
    const double k = (device ? device->logicalDpiY() : 96) / 25.4;
    painter.save();
    painter.scale(1 / k, 1 / k);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Style whose font and pen are set on the painter, so that runs of texts in one style set them
    // once; -1 when unknown.
    int current = -1;
    for (const PaginaRelatorio::Operacao &op : page.m_ops) {
        const QRectF rc(op.x * k, op.y * k, op.w * k, op.h * k);
        // Images are handled before the style lookup: they carry style 0 without registering one,
        // and the style list may be empty.
        if (op.kind == PaginaRelatorio::Operacao::Imagem) {
            painter.drawImage(rc, m_images[size_t(op.start)]);
            continue;
        }
        const Estilo &s = m_styles[op.style];
        switch (op.kind) {
        case PaginaRelatorio::Operacao::Texto:
        case PaginaRelatorio::Operacao::TextoTotalPaginas:
            if (current != op.style) {
                painter.setFont(s.font);
                painter.setPen(s.color);
                current = op.style;
            }
            painter.drawText(rc, s.textFlags, page.textOf(op));
            break;
        case PaginaRelatorio::Operacao::Linha:
            painter.setPen(QPen(s.color, s.penWidth * k, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(rc.topLeft(), rc.bottomRight());
            // The pen is now the line's, so the next text must set its own again.
            current = -1;
            break;
        case PaginaRelatorio::Operacao::Retangulo:
            // Qt draws a pen of width 0 as a hairline, so having no outline needs NoPen.
            if (s.penWidth > 0)
                painter.setPen(QPen(s.color, s.penWidth * k));
            else
                painter.setPen(Qt::NoPen);
            painter.setBrush(s.brush.isValid() ? QBrush(s.brush) : QBrush(Qt::NoBrush));
            painter.drawRect(rc);
            painter.setBrush(Qt::NoBrush);
            current = -1;
            break;
        // Already drawn above; listed so that the switch names each kind.
        case PaginaRelatorio::Operacao::Imagem:
            break;
        }
    }
    painter.restore();
}

} // namespace vardel
