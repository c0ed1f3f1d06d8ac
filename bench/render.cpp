// korva-bench render: a balance-sheet-like report of N pages (two nested groups with
// keep-together, a per-group running sum on the group's last line, large-group totals) laid out
// by the engine and written to PDF, against the same page content drawn straight with QPainter
// into QPdfWriter. Rows are synthesised on demand so the data costs no memory.
#include "commands.h"

#include "balance_sheet_template.h"

#include "report/fonts.h"
#include "report/itemfactory.h"
#include "report/layoutengine.h"
#include "report/pdfdevice.h"
#include "report/printcontext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace korva::bench {

using namespace korva::report;
using namespace Qt::StringLiterals;

namespace {

// Every inner group has exactly this many rows: SyntheticRows trims its count to a multiple of it,
// and drawStraight reserves room for a whole group of this many detail lines before starting one.
constexpr int kGroupSize = 25;
// The heights are in millimetres. drawStraight starts each page's detail at kMargin + kHeader =
// 47.89 mm and stops at bottom = 279.4 − 6.35 − 4.498 = 268.552 mm, where the footer begins.
constexpr double kMargin = 6.35;
constexpr double kHeader = 41.54, kLargeHeader = 6.085, kDetail = 3.704, kGroupFooter = 1.852;
constexpr double kLargeFooter = 5.556, kFooter = 4.498;
const QSizeF kLetter(215.9, 279.4);
const QString kAmount = u"#,0.00;(#,0.00)"_s;
const QString kCompany = u"( 01) EMPRESA DEMONSTRAÇÃO LTDA"_s;
const QString kUser = u"KORVA"_s;

// The balance sheet's thirteen columns, computed from the row number.
class SyntheticRows : public RowSource
{
public:
    // The count is rounded down to whole groups, e.g. 5010 becomes 5000, so that every group ends
    // on a row whose ROWCONTROL_NUM equals kGroupSize. Fewer than 25 rows gives an empty source.
    explicit SyntheticRows(int rows) : m_rows(rows - rows % kGroupSize) {}
    QStringList fieldNames() const override
    {
        return {u"CODIGO_GRANDE_GRUPO"_s,
                u"DESCRICAO_GRANDE_GRUPO"_s,
                u"CODIGO_GRUPO"_s,
                u"DESCRICAO_GRUPO"_s,
                u"ORIGEM"_s,
                u"CODIGO_SUBGRUPO"_s,
                u"DESCRICAO_SUBGRUPO"_s,
                u"DETALHES_1"_s,
                u"DETALHES_2"_s,
                u"SALDO"_s,
                u"SALDO_COMPUTADO"_s,
                u"ROWCONTROL_COUNT"_s,
                u"ROWCONTROL_NUM"_s};
    }
    // There is no query to fail, so rewinding always succeeds; an empty source is reported through
    // eof instead.
    bool first() override
    {
        m_current = 0;
        return true;
    }
    bool eof() const override { return m_current >= m_rows; }
    void next() override { ++m_current; }
    // The cursor reads through valueAt, so the engine's sequential pass and drawStraight's random
    // access see identical values.
    QVariant value(int field) const override { return valueAt(m_current, field); }
    int rowCount() const { return m_rows; }

    // Every value is derived from the row number alone, so no rows are stored. Example: row 30 is
    // in group 1 with ROWCONTROL_NUM 6, and its amount is (30·7919 mod 1000000)/100 − 2500 =
    // 2375.70 − 2500 = −124.30. Amounts therefore range from −2500.00 to 7499.99.
    QVariant valueAt(int row, int field) const
    {
        const int group = row / kGroupSize;
        // The first half of the rows forms large group 1 (ATIVO) and the rest forms large group 2
        // (PASSIVO).
        const int large = row < m_rows / 2 ? 1 : 2;
        const double amount = double((row * 7919) % 1000000) / 100.0 - 2500.0;
        switch (field) {
        case 0:
            return large;
        case 1:
            return large == 1 ? u"ATIVO"_s : u"PASSIVO"_s;
        case 2:
            return group;
        case 3:
            return u"GRUPO %1"_s.arg(group);
        case 4:
            return u"B"_s;
        case 5:
            return row % 1000;
        case 6:
            return u"Conta contábil número %1"_s.arg(row);
        case 7:
            // Only every third row has a detail text; the other rows return a null value, which
            // prints as empty.
            return row % 3 == 0 ? QVariant(u"%1-%2"_s.arg(1000 + row % 9000).arg(row % 10))
                                : QVariant();
        case 8:
            return QVariant();
        case 9:
            return amount;
        case 10:
            // The computed balance is negated in the second large group; drawStraight adds it into
            // the result line.
            return large == 1 ? amount : -amount;
        case 11:
            // The group size and the 1-based position within the group tell the layout which row
            // opens a group and which row closes it.
            return kGroupSize;
        case 12:
            return row % kGroupSize + 1;
        default:
            return QVariant();
        }
    }

private:
    int m_rows;
    int m_current = 0;
};

// The product's template with the header texts a run would print.
ReportTemplate balanceSheet()
{
    // This works on a copy of the product template. Each header item named below gets the same
    // text that drawStraight prints at that spot, so both PDFs carry the same page content.
    ReportTemplate t = balance_sheet::balanceSheetTemplate();
    t.author = u"korva-bench"_s;
    const std::pair<const char16_t*, QString> texts[] = {
        {u"ppEmpresaLocal", u" <Todas>"_s},           {u"ppEmpresa", kCompany},
        {u"ppPeriodo", u"01/01/2025 a 31/12/2025"_s}, {u"ppDataBase", u"31/12/2025"_s},
        {u"ppAlmoxarifado", u"2001,2002,2003"_s},     {u"ppNomeUsuario", kUser},
    };
    for (const auto& [item, text] : texts)
        t.findItem(QString::fromUtf16(item))->text = text;
    return t;
}

// The same content drawn by hand: fixed positions, a page break when the next line does not fit.
int drawStraight(const SyntheticRows& rows, const QString& file, const QDateTime& printed)
{
    // Zero margins at 1200 dpi let every position below be given in millimetres from the paper
    // edge and scaled by px, about 47.24 device units per millimetre.
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(kLetter, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter p(&writer);
    const double px = 1200.0 / 25.4;
    // Fonts are resolved through the report's own font lookup, so the hand-drawn file uses the
    // same family as the engine.
    const auto font = [](double pt, bool bold = false, bool italic = false) {
        DrawStyle style;
        style.fontFamily = resolveFontFamily(u"Arial"_s);
        style.bold = bold;
        style.italic = italic;
        return styleFont(style, pt);
    };
    const QFont title = font(14, true), caption = font(7, false, true), body = font(7),
                bold7 = font(7, true), bold8 = font(8, true), footer = font(8);
    // x is measured from the left margin and y from the top of the paper. TextDontClip lets long
    // text run past its box instead of being cut.
    const auto text = [&](double x, double y, double w, double h, const QString& s,
                          Qt::Alignment a = Qt::AlignLeft) {
        p.drawText(QRectF((kMargin + x) * px, y * px, w * px, h * px),
                   int(a | Qt::AlignTop | Qt::TextDontClip), s);
    };
    const auto hline = [&](double x, double y, double w, double weight = 0.75) {
        // The line weight is given in points and converted to 1200 dpi units: 0.75 pt becomes 12.5
        // units.
        p.setPen(QPen(Qt::black, weight / 72.0 * 1200.0));
        p.drawLine(QPointF((kMargin + x) * px, y * px), QPointF((kMargin + x + w) * px, y * px));
    };
    const NumberLocale locale = NumberLocale::system();
    const QString when = printed.toString(u"dd/MM/yyyy hh:mm"_s);
    const double bottom = kLetter.height() - kMargin - kFooter;
    int page = 0;
    double y = 0;
    // When a page is open, this first draws that page's footer with its number and moves to a new
    // page. It then draws the header and leaves y just below it.
    const auto startPage = [&] {
        if (page > 0) {
            p.setFont(footer);
            hline(0, bottom, 203.2);
            text(2.646, bottom + 0.529, 27.517, 3.704, u"QUARVELO Software"_s);
            text(77.788, bottom + 0.529, 20.108, 3.704, kUser);
            text(129.047, bottom + 0.529, 11.642, 3.7, u"Emissão:"_s);
            text(141.745, bottom + 0.529, 22.225, 3.7, when);
            text(189.197, bottom + 0.529, 9.261, 3.7, u"Página:"_s);
            text(199.25, bottom + 0.529, 3.44, 3.7, QString::number(page));
            writer.newPage();
        }
        ++page;
        p.setPen(Qt::black);
        p.setFont(title);
        text(153.447, kMargin + 14.552, 49.212, 5.821, u"Balanço Patrimonial"_s, Qt::AlignRight);
        hline(0, kMargin + 20.638, 203.2);
        p.setFont(caption);
        const std::pair<double, std::pair<QString, QString>> captions[] = {
            {21.431, {u"Empresa Local:"_s, u" <Todas>"_s}},
            {25.135, {u"Empresa:"_s, kCompany}},
            {28.84, {u"Período:"_s, u"01/01/2025 a 31/12/2025"_s}},
            {32.808, {u"Data Base:"_s, u"31/12/2025"_s}},
            {36.513, {u"Almoxarifado:"_s, u"2001,2002,2003"_s}},
        };
        for (const auto& [top, pair] : captions) {
            text(0, kMargin + top, 20.902, 3.175, pair.first, Qt::AlignRight);
            text(21.431, kMargin + top, 17.0, 3.175, pair.second);
        }
        p.drawRect(QRectF((kMargin + 156.369) * px, (kMargin + 22.49) * px, 3.0 * px, 3.0 * px));
        p.setFont(font(8, false, true));
        text(160.602, kMargin + 22.49, 41.275, 3.704, u"Ocultar Contas com Saldo Zero"_s);
        p.fillRect(
            QRectF((kMargin + 188.107) * px, (kMargin + 36.314) * px, 14.552 * px, 5.027 * px),
            QColor(201, 201, 201));
        p.setFont(font(10, true));
        text(189.402, kMargin + 36.771, 12.435, 4.233, u"CTB004"_s);
        hline(0, kMargin + 41.253, 203.2);
        y = kMargin + kHeader;
    };
    startPage();
    double groupSum = 0, largeSum = 0, resultSum = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int num = rows.valueAt(r, 12).toInt();
        const bool newLarge = r == 0 || rows.valueAt(r, 0) != rows.valueAt(r - 1, 0);
        // This keeps each group together. At a group's first row, a group needs 25 × 3.704 + 1.852
        // = 94.452 mm. If that much space no longer fits above bottom, the whole group moves to
        // the next page.
        if (num == 1 && y + kDetail * kGroupSize + kGroupFooter > bottom)
            startPage();
        // A large group's heading is drawn above its first row, and its total restarts from zero
        // there.
        if (newLarge) {
            p.setFont(bold8);
            text(0, y + 1.323, 70.908, 4.763, rows.valueAt(r, 1).toString());
            y += kLargeHeader;
            largeSum = 0;
        }
        if (num == 1)
            groupSum = 0;
        const double amount = rows.valueAt(r, 9).toDouble();
        groupSum += amount;
        largeSum += amount;
        resultSum += rows.valueAt(r, 10).toDouble();
        p.setPen(Qt::black);
        if (num == 1) {
            p.setFont(bold7);
            text(2.646, y, 30.692, 3.704, rows.valueAt(r, 3).toString());
        }
        p.setFont(body);
        text(35.19, y, 9.26, 3.704, rows.valueAt(r, 5).toString(), Qt::AlignRight);
        text(46.302, y, 65.881, 3.704, rows.valueAt(r, 6).toString());
        text(113.242, y, 23.813, 3.704, rows.valueAt(r, 7).toString());
        text(138.642, y, 29.369, 3.704, formatNumber(amount, kAmount, locale), Qt::AlignRight);
        // The group's last row carries the group's running sum and a dotted rule, followed by the
        // group footer's height.
        if (num == kGroupSize) {
            p.setFont(bold7);
            text(171.186, y, 30.692, 3.44, formatNumber(groupSum, kAmount, locale), Qt::AlignRight);
            p.setPen(QPen(QColor(192, 192, 192), 0.75 / 72.0 * 1200.0, Qt::DotLine));
            p.drawLine(QPointF((kMargin + 135.202) * px, (y + 3.175) * px),
                       QPointF((kMargin + 203.2) * px, (y + 3.175) * px));
            y += kGroupFooter;
        }
        y += kDetail;
        // A large group ends at the last row or when the next row's field 0 differs. Its total is
        // drawn under a full-width rule.
        const bool endLarge =
            r + 1 == rows.rowCount() || rows.valueAt(r + 1, 0) != rows.valueAt(r, 0);
        if (endLarge) {
            hline(0, y, 203.2);
            p.setFont(bold8);
            text(159.279, y + 1.058, 42.598, 4.498, formatNumber(largeSum, kAmount, locale),
                 Qt::AlignRight);
            y += kLargeFooter;
        }
    }
    // The summary: the result on its grey bar, on a new page when it does not fit.
    if (y + 7.144 > bottom)
        startPage();
    p.fillRect(QRectF(kMargin * px, (y + 0.794) * px, 203.2 * px, 6.085 * px),
               QColor(128, 128, 128));
    p.setPen(Qt::white);
    p.setFont(bold8);
    text(1.058, y + 2.381, 36.513, 3.704, u"RESULTADO DO BALANÇO"_s);
    text(150.548, y + 2.381, 51.329, 4.498, formatNumber(resultSum, kAmount, locale),
         Qt::AlignRight);
    p.setPen(Qt::black);
    // This call also opens one more page and increments page. That is why the count returned below
    // is page − 1.
    startPage(); // closes the last page with its footer
    p.end();
    return page - 1;
}

} // namespace

int runRender(const QStringList& arguments)
{
    // The default is 5000 pages, written into the system's temporary directory unless --out is
    // given.
    const int wantedPages = option(arguments, u"--pages"_s, u"5000"_s).toInt();
    const QString dir = option(arguments, u"--out"_s, QDir::tempPath());
    if (wantedPages <= 0) {
        std::fprintf(stderr, "render: --pages must be a positive number\n");
        return 2;
    }
    // Both renderings share one print time, so their footers print the same text.
    const QDateTime printed = QDateTime::currentDateTime();
    LayoutSettings settings;
    settings.printDateTime = printed;

    // Rows per page from a short trial, so the real run lands near the wanted page count.
    double rowsPerPage = 50;
    {
        // The trial lays out 200 groups (5000 rows) to measure rows per page. For example, if it
        // gave 100 pages, rowsPerPage would be 50, and 5000 wanted pages would ask for 250025
        // rows.
        ReportTemplate trial = balanceSheet();
        SyntheticRows rows(kGroupSize * 200);
        DisplayList pages;
        LayoutEngine engine(trial, &rows, settings, pages);
        engine.run();
        rowsPerPage = double(rows.rowCount()) / pages.pageCount();
    }
    // One extra group offsets the rounding down to whole groups done in SyntheticRows.
    SyntheticRows rows(int(wantedPages * rowsPerPage) + kGroupSize);

    ReportTemplate layout = balanceSheet();
    DisplayList pages;
    QElapsedTimer clock;
    clock.start();
    LayoutEngine engine(layout, &rows, settings, pages);
    // The time until the first step returns is reported as the first-page latency. The clock keeps
    // running, so layoutS includes this step.
    engine.step();
    const double firstPageMs = clock.nsecsElapsed() / 1e6;
    engine.run();
    const double layoutS = clock.nsecsElapsed() / 1e9;
    const QString engineFile = QDir(dir).filePath(u"korva-bench-engine.pdf"_s);
    PdfDevice device(engineFile);
    if (!device.write(pages, {layout.title, layout.author})) {
        std::fprintf(stderr, "render: %s\n", qUtf8Printable(device.errorString()));
        return 1;
    }
    // This figure is cumulative: layout plus PDF writing, measured from the same start.
    const double engineS = clock.nsecsElapsed() / 1e9;
    const double listBytesPerPage = double(pages.byteSize()) / pages.pageCount();

    const QString straightFile = QDir(dir).filePath(u"korva-bench-straight.pdf"_s);
    clock.restart();
    // The same row source is read by index, so the engine's cursor position does not matter here.
    const int straightPages = drawStraight(rows, straightFile, printed);
    const double straightS = clock.nsecsElapsed() / 1e9;

    const double enginePps = pages.pageCount() / engineS;
    const double straightPps = straightPages / straightS;
    std::printf("pages (engine)             %d\n", pages.pageCount());
    std::printf("pages (straight)           %d\n", straightPages);
    std::printf("engine layout              %.2f s\n", layoutS);
    std::printf("engine layout + PDF        %.2f s\n", engineS);
    std::printf("engine pages/s             %.1f\n", enginePps);
    std::printf("straight pages/s           %.1f\n", straightPps);
    std::printf("first page                 %.1f ms\n", firstPageMs);
    std::printf("display list bytes/page    %.0f\n", listBytesPerPage);
    std::printf("peak memory                %.1f MB\n", peakMemoryBytes() / (1024.0 * 1024.0));
    // A ratio above 1 means the engine produced pages faster than drawing them by hand.
    std::printf("ratio %.2f\n", enginePps / straightPps);
    return 0;
}

} // namespace korva::bench
