#pragma once
// A laid-out report: a fixed number of pages that can be painted one at a time, to the
// screen preview or to PDF. The report engine produces these; the preview only pages.

#include <QSizeF>
#include <QString>

class QPainter;

namespace vardel
{

class PaginasRelatorio
{
public:
    virtual ~PaginasRelatorio() = default;
    virtual int pageCount() const = 0;
    // Page size in millimetres (all pages of a report share it).
    virtual QSizeF pageSizeMm() const = 0;
    // Paints page index (0-based) with the painter's coordinates in millimetres
    // (the caller scales the painter so that 1 unit = 1 mm).
    virtual void paintPage(int index, QPainter &painter) const = 0;
};

} // namespace vardel
