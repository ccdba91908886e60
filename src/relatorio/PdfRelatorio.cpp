/*
 * Paints a report page by page into a PDF that takes the target's place only once it is complete.
 */
#include "relatorio/PdfRelatorio.h"

#include "environment/base/Errors.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace vardel
{

void gravaPdf(const PaginasRelatorio &report, const QString &path, const QString &title)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw VardelError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    {
        // This block ends the writer's life before commit(), so that its last output is in the
        // file.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Vardel"));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(report.pageSizeMm(), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // At 600 dpi this is about 23.62 dots, the size of one painter unit.
        const double dotsPerMm = writer.resolution() / 25.4;
        for (int i = 0; i < report.pageCount(); ++i) {
            // The writer starts with a page open, so only the later ones ask for another.
            if (i > 0)
                writer.newPage();
            painter.save();
            painter.scale(dotsPerMm, dotsPerMm);
            report.paintPage(i, painter);
            painter.restore();
        }
        painter.end();
    }
    if (!file.commit())
        throw VardelError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

} // namespace vardel
