#pragma once
// On-screen report preview: pages are painted only when shown, so a report of thousands
// of pages opens at once.

#include "relatorio/PaginasRelatorio.h"

#include <QDialog>

class QLabel;
class QSpinBox;
class QComboBox;
class QScrollArea;

namespace vardel
{

class PaginaPrevia;

class PreviaRelatorio : public QDialog
{
    Q_OBJECT
public:
    PreviaRelatorio(const PaginasRelatorio &report, const QString &title, QWidget *parent = nullptr);

    int currentPage() const; // 0-based
    void showPage(int index);

private:
    void saveAsPdf();
    void print();
    void applyZoom();

    const PaginasRelatorio &m_report;
    QString m_title;
    PaginaPrevia *m_page;
    QScrollArea *m_scroll;
    QSpinBox *m_pageBox;
    QLabel *m_pageCount;
    QComboBox *m_zoom;
};

} // namespace vardel
