/*
 * Shows an already laid-out report in a modal dialog, one page at a time, and can save it as PDF
 * or print it. The page spin box holds the current page: buttons and direct edits both go through
 * showPage, which clamps the index, updates the box and hands the page to the PaginaPrevia widget.
 * Zoom only changes that widget's pixels per millimetre. Screen and printer share paintPage, which
 * draws in millimetres, so each caller scales its painter first. The report is held by reference
 * and must outlive the dialog.
 */
#include "relatorio/ui/PreviaRelatorio.h"

#include "environment/base/Errors.h"
#include "environment/base/UserInterface.h"
#include "relatorio/PdfRelatorio.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vardel
{

// One page of the report at the chosen zoom.
class PaginaPrevia : public QWidget
{
public:
    explicit PaginaPrevia(const PaginasRelatorio &report, QWidget *parent)
        : QWidget(parent)
        , m_report(report)
    {
        // Qt skips erasing the background with this attribute, so paintEvent has to fill the whole
        // rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setPage(int index)
    {
        m_index = index;
        update();
    }
    void setPixelsPerMm(double ppm)
    {
        m_ppm = ppm;
        const QSizeF mm = m_report.pageSizeMm();
        // The widget takes the size of the scaled page, which is what gives the scroll area
        // something to scroll. Fractions of a pixel are cut off.
        setFixedSize(int(mm.width() * m_ppm), int(mm.height() * m_ppm));
        update();
    }
    double pixelsPerMm() const { return m_ppm; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // An empty report leaves index 0 out of range, so only the white sheet is drawn.
        if (m_index < 0 || m_index >= m_report.pageCount())
            return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(m_ppm, m_ppm);
        m_report.paintPage(m_index, p);
    }

private:
    const PaginasRelatorio &m_report;
    int m_index = 0;
    double m_ppm = 3.0;
};

PreviaRelatorio::PreviaRelatorio(const PaginasRelatorio &report, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_title(title)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("Visualização do relatório") : title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(true);

    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle *st = style();
    bar->addAction(st->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Primeira"), this,
        [this] { showPage(0); });
    bar->addAction(st->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Anterior"), this,
        [this] { showPage(currentPage() - 1); });
    m_pageBox = new QSpinBox(this);
    // The upper limit stays at 1 for an empty report, keeping the range valid.
    m_pageBox->setRange(1, qMax(1, report.pageCount()));
    m_pageBox->setObjectName(QStringLiteral("spPagina"));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral(" de %1 ").arg(report.pageCount()), this);
    bar->addWidget(m_pageCount);
    bar->addAction(st->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Próxima"), this,
        [this] { showPage(currentPage() + 1); });
    bar->addAction(st->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Última"), this,
        [this] { showPage(m_report.pageCount() - 1); });
    bar->addSeparator();
    m_zoom = new QComboBox(this);
    m_zoom->addItems({ QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
        QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%") });
    m_zoom->setCurrentIndex(2);
    bar->addWidget(m_zoom);
    bar->addSeparator();
    bar->addAction(st->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Salvar PDF"), this,
        &PreviaRelatorio::saveAsPdf);
    bar->addAction(st->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Imprimir"), this,
        &PreviaRelatorio::print);
    bar->addSeparator();
    bar->addAction(
        st->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Fechar"), this, &QDialog::accept);

    m_page = new PaginaPrevia(report, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    // Connected only after the page widget exists, because showPage uses it. The box counts from 1
    // and showPage from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    // The initial zoom was selected before the signal was connected, so it has to be applied by
    // hand here.
    applyZoom();
    showPage(0);
    resize(1000, 720);
}

int PreviaRelatorio::currentPage() const
{
    return m_pageBox->value() - 1;
}

void PreviaRelatorio::showPage(int index)
{
    if (m_report.pageCount() == 0)
        return;
    // Clamping lets the previous and next buttons pass an index one step outside the report: -1
    // becomes 0, and 10 in a ten-page report becomes 9.
    index = qBound(0, index, m_report.pageCount() - 1);
    // Changing the box emits valueChanged, which re-enters showPage with the same index. The
    // values then match, so the recursion stops after one level.
    if (m_pageBox->value() != index + 1)
        m_pageBox->setValue(index + 1);
    m_page->setPage(index);
}

void PreviaRelatorio::applyZoom()
{
    // Drops the percent sign before converting, so every entry in the list must end in exactly
    // one. At "50%" the scale is 96 / 25.4 * 0.5, about 1.89 pixels per millimetre.
    const double percent = m_zoom->currentText().chopped(1).toDouble();
    // 100% shows the page at its printed size on a 96 dpi screen.
    m_page->setPixelsPerMm(96.0 / 25.4 * percent / 100.0);
}

void PreviaRelatorio::saveAsPdf()
{
    auto path = userInterface().saveFile(QStringLiteral("Salvar relatório em PDF"),
        QStringLiteral("relatorio.pdf"), QStringLiteral("PDF (*.pdf)"));
    // No path means there is nothing to write, so the method ends without a message.
    if (!path)
        return;
    try {
        gravaPdf(m_report, *path, m_title);
    } catch (const VardelError &e) {
        userInterface().messageBox(QStringLiteral("Atenção"), e.message(), MsgIcon::Warning);
    }
}

void PreviaRelatorio::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(m_report.pageSizeMm(), QPageSize::Millimeter));
    // Puts the origin at the paper's corner instead of the printable area's, matching page
    // coordinates that are measured from the page's corner.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    // Read after the dialog closes, since the user may have picked another printer there. At 600
    // dpi this gives about 23.6 dots per millimetre.
    const double dotsPerMm = printer.resolution() / 25.4;
    // The printer reports 0 when no range was chosen, which selects the whole report. A range of 3
    // to 5 becomes indexes 2 to 4, and the loop also stops at the last existing page.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? printer.toPage() - 1 : m_report.pageCount() - 1;
    for (int i = first; i <= last && i < m_report.pageCount(); ++i) {
        // The painter already starts on a fresh page, so a break is needed only before the later
        // ones.
        if (i > first)
            printer.newPage();
        // Without save and restore the scale would multiply with each page.
        painter.save();
        painter.scale(dotsPerMm, dotsPerMm);
        m_report.paintPage(i, painter);
        painter.restore();
    }
}

} // namespace vardel
