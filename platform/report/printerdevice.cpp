// Printing a display list. The printer is set to the page size of the report before the dialog
// so the dialog shows it; the page range comes back from the dialog.
#include "printerdevice.h"

#include "pagepainter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace korva::report {

using namespace Qt::StringLiterals;

PrinterDevice::Dialog PrinterDevice::standardDialog()
{
    return [](QPrinter& printer, int pageCount) {
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, std::max(1, pageCount));
        return dialog.exec() == QDialog::Accepted;
    };
}

bool PrinterDevice::print(const DisplayList& pages)
{
    m_error.clear();
    m_cancelled = false;
    if (pages.pageCount() == 0) {
        m_error = u"O relatório não tem páginas."_s;
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(u"Report"_s);
    const QSizeF sizeMm(pages.pageSize().width() / 1000.0, pages.pageSize().height() / 1000.0);
    printer.setPageSize(QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(sizeMm.width() > sizeMm.height() ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setFromTo(1, pages.pageCount());
    if (m_dialog && !m_dialog(printer, pages.pageCount())) {
        m_cancelled = true;
        return false;
    }
    int from = 0;
    int to = pages.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = std::min(to, printer.toPage() - 1);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_error = u"Não foi possível iniciar a impressão."_s;
        return false;
    }
    const QRectF target = printer.paperRect(QPrinter::DevicePixel);
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer.newPage();
        paintPage(painter, pages, page, QRectF(QPointF(0, 0), target.size()));
    }
    painter.end();
    return true;
}

} // namespace korva::report
