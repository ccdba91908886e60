/*
 * Draws the program's own SVG pictures and fills the image lists that windows read by index.
 * iconeVardel looks a name up in the table of drawings and renders it at several sizes; the TDMImg
 * constructor combines these icons with the standard pictures of the application's style. The
 * order in which pictures are appended fixes their indexes, so inserting or removing one shifts
 * those behind it. A QApplication must exist before any of this runs, and DMImg() gives access to
 * the current module.
 */
#include "app/ui/TDMImg.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QSvgRenderer>

namespace vardel
{

namespace
{

// Not an owner: the constructor sets it and the destructor clears it.
TDMImg *g_dmImg = nullptr;

// Flat pictures on a 24 x 24 grid, in the program's colours.
const QHash<QString, const char *> &desenhos()
{
    // Built on the first call and kept until the program ends. Each value is only the inside of a
    // drawing; desenha adds the svg element around it.
    static const QHash<QString, const char *> d = {
        { QStringLiteral("pasta"),
            R"(<path d="M2 6.5a1.5 1.5 0 0 1 1.5-1.5h5l2 2.2h10a1.5 1.5 0 0 1 1.5 1.5V18.5A1.5 1.5 0 0 1 20.5 20h-17A1.5 1.5 0 0 1 2 18.5z" fill="#E8A317"/>
            <path d="M2 9.5h20v9a1.5 1.5 0 0 1-1.5 1.5h-17A1.5 1.5 0 0 1 2 18.5z" fill="#F6C445"/>)" },
        { QStringLiteral("gerar"),
            R"(<path d="M5 2.5h9.5L19 7v14.5H5z" fill="#fff" stroke="#1F4E79" stroke-width="1.5" stroke-linejoin="round"/>
            <path d="M14.5 2.5V7H19" fill="none" stroke="#1F4E79" stroke-width="1.5" stroke-linejoin="round"/>
            <path d="M12 10v7m-3.2-3.2L12 17l3.2-3.2" fill="none" stroke="#2E7D32" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)" },
        { QStringLiteral("anexo"),
            R"(<rect x="4.5" y="3.5" width="15" height="18" rx="1.5" fill="#fff" stroke="#1F4E79" stroke-width="1.5"/>
            <rect x="8.5" y="2" width="7" height="3.5" rx="1" fill="#2E86AB"/>
            <path d="M8 10h8M8 13.5h8M8 17h5" stroke="#2E86AB" stroke-width="1.6" stroke-linecap="round"/>)" },
        { QStringLiteral("parametros"),
            R"(<path d="M4 6h16M4 12h16M4 18h16" stroke="#1F4E79" stroke-width="1.8" stroke-linecap="round"/>
            <circle cx="9" cy="6" r="2.4" fill="#F6C445" stroke="#1F4E79" stroke-width="1.4"/>
            <circle cx="15.5" cy="12" r="2.4" fill="#F6C445" stroke="#1F4E79" stroke-width="1.4"/>
            <circle cx="7" cy="18" r="2.4" fill="#F6C445" stroke="#1F4E79" stroke-width="1.4"/>)" },
        { QStringLiteral("sisocp"),
            R"(<rect x="3" y="4.5" width="18" height="16" rx="2" fill="#fff" stroke="#1F4E79" stroke-width="1.5"/>
            <path d="M3 9h18" stroke="#1F4E79" stroke-width="1.5"/>
            <path d="M7.5 2.5v4M16.5 2.5v4" stroke="#1F4E79" stroke-width="1.6" stroke-linecap="round"/>
            <path d="M7 13h2M11 13h2M15 13h2M7 16.5h2M11 16.5h2" stroke="#2E86AB" stroke-width="1.8" stroke-linecap="round"/>)" },
        { QStringLiteral("sisadi"),
            R"(<ellipse cx="12" cy="17" rx="7.5" ry="3" fill="#F6C445" stroke="#B7791F" stroke-width="1.3"/>
            <ellipse cx="12" cy="13" rx="7.5" ry="3" fill="#F6C445" stroke="#B7791F" stroke-width="1.3"/>
            <ellipse cx="12" cy="9" rx="7.5" ry="3" fill="#FAD776" stroke="#B7791F" stroke-width="1.3"/>
            <path d="M12 7.4v3.2" stroke="#B7791F" stroke-width="1.3" stroke-linecap="round"/>)" },
        { QStringLiteral("siops"),
            R"(<path d="M12 20.5s-8-4.8-8-10.2A4.3 4.3 0 0 1 12 7.6a4.3 4.3 0 0 1 8 2.7c0 5.4-8 10.2-8 10.2z" fill="#D64545"/>
            <path d="M12 10.5v5M9.5 13h5" stroke="#fff" stroke-width="1.8" stroke-linecap="round"/>)" },
        { QStringLiteral("sair"),
            R"(<path d="M13 3.5H5.5v17H13" fill="none" stroke="#1F4E79" stroke-width="1.7" stroke-linejoin="round"/>
            <path d="M10 12h10.5m-3.5-3.5L20.5 12 17 15.5" fill="none" stroke="#C62828" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)" },
        { QStringLiteral("calendario"),
            R"(<rect x="3" y="4.5" width="18" height="16" rx="2" fill="#fff" stroke="#1F4E79" stroke-width="1.5"/>
            <path d="M3 4.5h18V9H3z" fill="#2E86AB"/>
            <path d="M7.5 2.5v4M16.5 2.5v4" stroke="#1F4E79" stroke-width="1.6" stroke-linecap="round"/>
            <rect x="9.5" y="12" width="5" height="5" rx="0.8" fill="#F6C445"/>)" },
        { QStringLiteral("menu"),
            R"(<path d="M4 6.5h16M4 12h16M4 17.5h16" stroke="#1F4E79" stroke-width="2" stroke-linecap="round"/>)" },
        { QStringLiteral("lupa"),
            R"(<circle cx="10" cy="10" r="6" fill="#E3F2FD" stroke="#1F4E79" stroke-width="1.8"/>
            <path d="M14.5 14.5l5.5 5.5" stroke="#1F4E79" stroke-width="2.4" stroke-linecap="round"/>)" },
        { QStringLiteral("aguarde"),
            R"(<path d="M6 2.5h12M6 21.5h12" stroke="#1F4E79" stroke-width="1.8" stroke-linecap="round"/>
            <path d="M7.5 2.5c0 5 9 5 9 9.5s-9 4.5-9 9.5m9 0c0-5-9-5-9-9.5s9-4.5 9-9.5" fill="none" stroke="#1F4E79" stroke-width="1.5"/>
            <path d="M9 19.5c1-2 5-2 6 0z" fill="#F6C445"/>)" },
        { QStringLiteral("ok"),
            R"(<circle cx="12" cy="12" r="9.5" fill="#2E7D32"/>
            <path d="M7.5 12.3l3 3 6-6.3" fill="none" stroke="#fff" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)" },
    };
    return d;
}

QPixmap desenha(const char *corpo, int lado, bool claro)
{
    QByteArray desenho(corpo);
    // For a dark background the dark outlines turn light and the white areas turn dark blue. The
    // replacement works on the exact text, so a drawing must spell its colours as #1F4E79 and
    // fill="#fff" to take part. White strokes, such as the tick in "ok", stay white.
    if (claro)
        desenho.replace("#1F4E79", "#DCE6F0").replace("fill=\"#fff\"", "fill=\"#2B4A68\"");
    // The viewBox maps the 24-unit grid to the whole pixmap: with lado 48 a unit is 2 pixels, and
    // a stroke of 1.5 becomes 3 pixels wide.
    const QByteArray svg = QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>")
        + desenho + QByteArrayLiteral("</svg>");
    QSvgRenderer renderer(svg);
    QPixmap pixmap(lado, lado);
    // A new pixmap has undefined contents, so it must be cleared before the drawing goes over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return pixmap;
}

QIcon iconeStyle(QStyle::StandardPixmap sp)
{
    return QApplication::style()->standardIcon(sp);
}

// A greyed copy of an icon's picture, as its only (normal) mode.
QIcon cinza(const QIcon &icone, int lado)
{
    // Stored as a normal picture, the grey form can have its own index in a list. It exists only
    // in the size lado.
    return QIcon(icone.pixmap(lado, lado, QIcon::Disabled));
}

} // namespace

QIcon iconeVardel(const QString &nome, bool claro)
{
    // desenhos() returns the same table each time, so this iterator can be compared with the end
    // taken from the next call.
    const auto it = desenhos().constFind(nome);
    if (it == desenhos().constEnd())
        return {};
    QIcon icone;
    // Each size is rendered from the vectors, which keeps small pictures sharp. A size in between
    // is scaled down from a larger one: 40 pixels come from the 48 picture.
    for (const int lado : { 16, 20, 24, 32, 48 })
        icone.addPixmap(desenha(it.value(), lado, claro));
    return icone;
}

TDMImg::TDMImg(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMImg"));

    // Img16x16: general pictures; 20 and 21 are the folder buttons' pictures.
    const QStyle::StandardPixmap gerais[] = {
        QStyle::SP_FileIcon,
        QStyle::SP_DirIcon,
        QStyle::SP_DialogSaveButton,
        QStyle::SP_DialogOpenButton,
        QStyle::SP_DialogOkButton,
        QStyle::SP_DialogCancelButton,
        QStyle::SP_DialogApplyButton,
        QStyle::SP_DialogCloseButton,
        QStyle::SP_DialogHelpButton,
        QStyle::SP_BrowserReload,
        QStyle::SP_BrowserStop,
        QStyle::SP_ArrowUp,
        QStyle::SP_ArrowDown,
        QStyle::SP_ArrowLeft,
        QStyle::SP_ArrowRight,
        QStyle::SP_FileDialogNewFolder,
        QStyle::SP_TrashIcon,
        QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxCritical,
    };
    // The array holds 20 pictures and fills indexes 0 to 19, so the folder lands on kPasta (20)
    // and its grey form on kPastaDesabilitada (21). A change to the array's length must be matched
    // in both constants.
    for (const auto sp : gerais)
        Img16x16 << iconeStyle(sp);
    const QIcon pasta = iconeVardel(QStringLiteral("pasta"));
    Img16x16 << pasta << cinza(pasta, 16);

    ImgImpressao << iconeVardel(QStringLiteral("gerar")) << iconeStyle(QStyle::SP_FileDialogContentsView);
    const QStringList cadastro
        = { QStringLiteral("anexo"), QStringLiteral("parametros"), QStringLiteral("lupa") };
    // Both lists get the same order: 0 anexo, 1 parametros, 2 lupa.
    for (const QString &n : cadastro) {
        ImgCadastro32x32 << iconeVardel(n);
        ImgCadastro26x26 << iconeVardel(n);
    }
    const QStringList gerais2 = { QStringLiteral("sisocp"), QStringLiteral("parametros"),
        QStringLiteral("anexo"), QStringLiteral("sisadi"), QStringLiteral("siops"), QStringLiteral("sair"),
        QStringLiteral("calendario"), QStringLiteral("menu"), QStringLiteral("aguarde"),
        QStringLiteral("ok") };
    // The four lists share one index per name, from 0 for sisocp to 9 for ok. An unknown name
    // would add a null icon and still take its place, so the later indexes would hold.
    for (const QString &n : gerais2) {
        const QIcon i = iconeVardel(n);
        Img24x24 << i;
        ImgGeral32x32 << i;
        ImgGeral26x26 << i;
        ImgGeral48x48 << i;
    }
    // Published last, when the lists are full. A later instance replaces an earlier one here.
    g_dmImg = this;
}

TDMImg::~TDMImg()
{
    // If a second module has taken over, destroying the first must not clear the pointer to the
    // second.
    if (g_dmImg == this)
        g_dmImg = nullptr;
}

QIcon TDMImg::icone16(int habilitada, int desabilitada) const
{
    // Checked first because QList::at() requires a valid index.
    if (habilitada < 0 || habilitada >= Img16x16.size() || desabilitada < 0
        || desabilitada >= Img16x16.size())
        return {};
    QIcon icone;
    for (const int lado : { 16, 20, 24 }) {
        // The second picture goes in as the Disabled mode, so a disabled button shows it instead
        // of a grey version made by Qt. With kPasta and kPastaDesabilitada this gives the folder
        // button's icon.
        icone.addPixmap(Img16x16.at(habilitada).pixmap(lado, lado), QIcon::Normal);
        icone.addPixmap(Img16x16.at(desabilitada).pixmap(lado, lado), QIcon::Disabled);
    }
    return icone;
}

// Null before the module is created and after it is destroyed.
TDMImg *DMImg()
{
    return g_dmImg;
}

} // namespace vardel
