/*
 * Turns file extensions and a few interface figures into icons that are built as SVG text in
 * memory, with no image files to load. An extension is looked up to get an index, the index picks
 * a label and a colour, and these are pasted into a shared page drawing. Figures skip the lookup
 * and have their own fixed drawings. Both paths end in the same wrapper and the same rasteriser,
 * and only the extension table is kept between calls, so each picture is composed and parsed anew.
 */
#include "filemanager/ui/TDMImagens.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace vardel
{

namespace
{

// One row per picture index. Both strings are pasted into the SVG unescaped, so they must be valid
// there as text and as an attribute value.
struct FileKind {
    const char *label; // the text on the page's band; nullptr for the plain page
    const char *colour; // the band's colour
};

// Indices 0..23, in the table's order.
constexpr FileKind kKinds[TDMImagens::Count] = {
    { "AI", "#E8710A" },
    { "AVI", "#8E44AD" },
    { "CSS", "#2965F1" },
    { "CSV", "#3A8F5C" },
    { "DOC", "#2B579A" },
    { "EXE", "#5C2D91" },
    { "HTML", "#E34C26" },
    { "ISO", "#6B6B6B" },
    { "JPG", "#0F9D58" },
    { "JS", "#B89600" },
    { "JSON", "#7A6A00" },
    { "MP3", "#D81B60" },
    { "MP4", "#6A1B9A" },
    { "PDF", "#D13438" },
    { "PNG", "#00897B" },
    { "PPT", "#C43E1C" },
    { "PSD", "#0A6EBD" },
    { "RTF", "#4E6E8E" },
    { "SVG", "#E67E22" },
    { "TXT", "#605E5C" },
    { nullptr, nullptr },
    { "XLS", "#217346" },
    { "XML", "#00838F" },
    { "ZIP", "#A67C00" },
};

// Keys are upper case and carry the dot, so callers must pass them in that form. Several
// extensions may share a picture (.DOC and .DOCX both give 4), and none maps to 20, the row
// without a label.
const QHash<QString, int> &extensionTable()
{
    // Built on the first call and kept for the life of the process, which is why a reference can
    // be returned.
    static const QHash<QString, int> table = {
        { ".AI", 0 },
        { ".AVI", 1 },
        { ".CSS", 2 },
        { ".CSV", 3 },
        { ".DOC", 4 },
        { ".DOCX", 4 },
        { ".EXE", 5 },
        { ".HTML", 6 },
        { ".ISO", 7 },
        { ".JPG", 8 },
        { ".JPEG", 8 },
        { ".JS", 9 },
        { ".JSON", 10 },
        { ".MP3", 11 },
        { ".MP4", 12 },
        { ".PDF", 13 },
        { ".PNG", 14 },
        { ".PPT", 15 },
        { ".PPTX", 15 },
        { ".PSD", 16 },
        { ".RTF", 17 },
        { ".SVG", 18 },
        { ".TXT", 19 },
        { ".XLS", 21 },
        { ".XLSX", 21 },
        { ".XML", 22 },
        { ".ZIP", 23 },
        { ".RAR", 23 },
    };
    return table;
}

// Every file kind is the same page with a folded corner; the kind is told by a coloured band
// with its name. The plain page (any other kind) has grey lines instead.
const char *const kPage
    = R"(<path d="M7 2.5h12.5l6 6V29.5H7z" fill="#FFFFFF" stroke="#8A8886" stroke-width="1"/>)"
      R"(<path d="M19.5 2.5v6h6" fill="#E1DFDD" stroke="#8A8886" stroke-width="1" stroke-linejoin="round"/>)";

// Gives every drawing the same 32 by 32 coordinate space; the body must be well-formed markup in
// those units.
QByteArray svgDocument(const QByteArray &body)
{
    return QByteArray(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">)")
        + body + "</svg>";
}

// Does no range check of its own: the index must already lie within the table, which Svg(int)
// ensures.
QByteArray kindSvg(int index)
{
    QByteArray body(kPage);
    const FileKind &kind = kKinds[index];
    // Must come before the label and colour are used, since both are null in the plain row.
    if (!kind.label) {
        body
            += R"(<path d="M10 14h12M10 18h12M10 22h12M10 26h8" stroke="#A19F9D" stroke-width="1.5" stroke-linecap="round"/>)";
        return svgDocument(body);
    }
    const QByteArray label(kind.label);
    // Longer names such as HTML get smaller type to fit the 21-unit band, and their baseline rises
    // from 22.6 to 22.2 to stay centred in it.
    const QByteArray fontSize = label.size() >= 4 ? "5.6" : "7";
    body += QByteArray(R"(<rect x="3" y="15" width="21" height="10" rx="1.5" fill=")") + kind.colour
        + R"("/>)";
    body += R"(<text x="13.5" y=")" + QByteArray(label.size() >= 4 ? "22.2" : "22.6")
        + R"(" text-anchor="middle" font-family="DejaVu Sans, Arial, sans-serif" font-weight="bold" font-size=")"
        + fontSize + R"(" fill="#FFFFFF">)" + label + "</text>";
    return svgDocument(body);
}

QByteArray figureSvg(TDMImagens::Figure figure)
{
    switch (figure) {
    case TDMImagens::Figure::Folder:
        return svgDocument(
            R"(<path d="M3 8.5a2 2 0 0 1 2-2h7l2.5 3H27a2 2 0 0 1 2 2V25a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z" fill="#E8B130" stroke="#B7871B" stroke-width="1"/>)"
            R"(<path d="M3 13h26v12a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z" fill="#F7CB59" stroke="#B7871B" stroke-width="1"/>)");
    case TDMImagens::Figure::Drop:
        return svgDocument(
            R"(<path d="M9 24h-1.5a5.5 5.5 0 0 1-.6-10.97A8 8 0 0 1 22.5 11a6.5 6.5 0 0 1 1 12.93L23 24" fill="none" stroke="#0078D4" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>)"
            R"(<path d="M16 29V16M11.5 20.5 16 16l4.5 4.5" fill="none" stroke="#0078D4" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>)");
    case TDMImagens::Figure::Back:
        return svgDocument(
            R"(<path d="M27 16H6M14 8l-8 8 8 8" fill="none" stroke="#323130" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>)");
    case TDMImagens::Figure::Close:
        return svgDocument(
            R"(<path d="M8 8l16 16M24 8L8 24" fill="none" stroke="#323130" stroke-width="3" stroke-linecap="round"/>)");
    case TDMImagens::Figure::Edit:
        return svgDocument(
            R"(<path d="M6 26l1.5-6L21 6.5l4.5 4.5L12 24.5z" fill="#FFFFFF" stroke="#0078D4" stroke-width="2.2" stroke-linejoin="round"/>)"
            R"(<path d="M18 9.5l4.5 4.5" stroke="#0078D4" stroke-width="2.2"/>)");
    case TDMImagens::Figure::Remove:
        return svgDocument(
            R"(<path d="M6 9h20M13 9V6h6v3M8.5 9l1.5 18h12l1.5-18" fill="none" stroke="#D13438" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)"
            R"(<path d="M14 13.5v9M18 13.5v9" stroke="#D13438" stroke-width="2" stroke-linecap="round"/>)");
    case TDMImagens::Figure::Ok:
        return svgDocument(
            R"(<circle cx="16" cy="16" r="13" fill="#107C10"/>)"
            R"(<path d="M9.5 16.5l4.5 4.5 8.5-9" fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>)");
    }
    // Reached only by a value outside the cases above; the empty document then renders as a fully
    // transparent picture.
    return {};
}

QPixmap render(const QByteArray &svg, int size)
{
    QSvgRenderer renderer(svg);
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined, and the drawings leave much of the square uncovered.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scales the 32-unit drawing to the target square, so at size 16 one unit becomes half a
    // pixel.
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

} // namespace

int TDMImagens::IndexOf(const QString &extension)
{
    // Case is ignored but the dot is required: ".pdf" gives 13, while "pdf" gives Other.
    return extensionTable().value(extension.toUpper(), Other);
}

int TDMImagens::IndexOfFile(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // The suffix comes without its dot, so it is put back to match the table's keys. Only the part
    // after the last dot counts: "a.tar.zip" gives 23, and "README" gives Other.
    return suffix.isEmpty() ? Other : IndexOf(QLatin1Char('.') + suffix);
}

QByteArray TDMImagens::Svg(int index)
{
    // An index out of range, such as -1 or Count, falls back to the plain page instead of reading
    // past the table.
    return kindSvg(index >= 0 && index < Count ? index : Other);
}

QByteArray TDMImagens::Svg(Figure figure)
{
    return figureSvg(figure);
}

QPixmap TDMImagens::Picture(int index, int size)
{
    // Going through Svg brings the same fallback, so a bad index still yields a picture.
    return render(Svg(index), size);
}

QPixmap TDMImagens::Picture(Figure figure, int size)
{
    return render(Svg(figure), size);
}

} // namespace vardel
