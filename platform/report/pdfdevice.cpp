// PDF output through QPdfWriter, then the outline and author added by an incremental update,
// which QPdfWriter has no interface for.
#include "pdfdevice.h"

#include "pagepainter.h"
#include "pdfoutline.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace korva::report {

using namespace Qt::StringLiterals;

bool PdfDevice::write(const DisplayList& pages, const PdfMetadata& metadata, int from, int to)
{
    m_error.clear();
    if (to < 0 || to >= pages.pageCount())
        to = pages.pageCount() - 1;
    from = std::max(0, from);
    {
        QPdfWriter writer(m_fileName);
        const QSizeF sizeMm(pages.pageSize().width() / 1000.0, pages.pageSize().height() / 1000.0);
        writer.setPageSize(
            QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        writer.setTitle(metadata.title);
        writer.setCreator(u"Korva"_s);
        QPainter painter;
        if (!painter.begin(&writer)) {
            m_error = u"Não foi possível gravar o arquivo \"%1\"."_s.arg(m_fileName);
            return false;
        }
        const QRectF target(0, 0, sizeMm.width() / 25.4 * writer.resolution(),
                            sizeMm.height() / 25.4 * writer.resolution());
        for (int page = from; page <= to; ++page) {
            if (page > from)
                writer.newPage();
            paintPage(painter, pages, page, target);
        }
        if (!painter.end()) {
            m_error = u"Não foi possível gravar o arquivo \"%1\"."_s.arg(m_fileName);
            return false;
        }
    }
    // Outline nodes of the pages written, renumbered from the first of them.
    std::vector<OutlineEntry> outline;
    for (const OutlineEntry& entry : pages.outline())
        if (entry.page >= from && entry.page <= to) {
            OutlineEntry copy = entry;
            copy.page -= from;
            outline.push_back(copy);
        }
    QString error;
    if (!appendOutlineAndInfo(m_fileName, outline, metadata.title, metadata.author,
                              double(pages.pageSize().height()) / 1000.0, &error)) {
        m_error = error;
        return false;
    }
    return true;
}

} // namespace korva::report
