// Poppler's output parsed with regular expressions: both formats are simple, line-based XML.
#include "pdfreadback.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr double kMmPerPt = 25.4 / 72.0;

QString unescape(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}
} // namespace

QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<PdfWord> readWords(const QString& pdf)
{
    const QString html = runTool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    std::vector<PdfWord> words;
    int page = 0;
    const QRegularExpression pageRe(u"<page "_s);
    const QRegularExpression wordRe(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re"_s);
    for (const QString& line : html.split(u'\n')) {
        if (pageRe.match(line).hasMatch()) {
            ++page;
            continue;
        }
        const auto m = wordRe.match(line);
        if (!m.hasMatch())
            continue;
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        words.push_back(
            {page, unescape(m.captured(5)),
             QRectF(QPointF(x0 * kMmPerPt, y0 * kMmPerPt), QPointF(x1 * kMmPerPt, y1 * kMmPerPt))});
    }
    return words;
}

std::vector<PdfOutlineItem> readOutline(const QString& pdf)
{
    const QString xml = runTool(u"pdftohtml"_s, {u"-xml"_s, u"-i"_s, u"-stdout"_s, u"-q"_s, pdf});
    std::vector<PdfOutlineItem> items;
    int level = -1;
    const QRegularExpression tokenRe(
        uR"re(<outline>|</outline>|<item page="(\d+)">([^<]*)</item>)re"_s);
    auto it = tokenRe.globalMatch(xml);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0) == u"<outline>")
            ++level;
        else if (m.captured(0) == u"</outline>")
            --level;
        else
            items.push_back({level, unescape(m.captured(2)), m.captured(1).toInt()});
    }
    return items;
}

std::vector<PdfWord> wordsNamed(const std::vector<PdfWord>& words, const QString& text, int page)
{
    std::vector<PdfWord> found;
    for (const PdfWord& w : words)
        if (w.text == text && (page == 0 || w.page == page))
            found.push_back(w);
    return found;
}

QString lineOf(const std::vector<PdfWord>& words, const PdfWord& word)
{
    std::vector<PdfWord> line;
    for (const PdfWord& w : words)
        if (w.page == word.page && std::abs(w.mm.center().y() - word.mm.center().y()) < 1.0)
            line.push_back(w);
    std::sort(line.begin(), line.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.mm.left() < b.mm.left(); });
    QStringList texts;
    for (const PdfWord& w : line)
        texts << w.text;
    return texts.join(u' ');
}

int pageCount(const std::vector<PdfWord>& words)
{
    int pages = 0;
    for (const PdfWord& w : words)
        pages = std::max(pages, w.page);
    return pages;
}
