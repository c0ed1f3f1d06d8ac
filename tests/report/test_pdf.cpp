// Balance sheet reports written to PDF and read back with poppler: positions and alignment,
// formats, group breaks with keep-together, running sums, the growing memo, header and footer on
// every page, the outline, the metadata and the embedded fonts.
#include "fixtures.h"
#include "pdfreadback.h"

#include "report/itemfactory.h"
#include "report/report.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace korva::report;
using namespace Qt::StringLiterals;

namespace {

constexpr double kLeft = 6.35; // page margin
constexpr double kTol = 0.6;   // mm; glyph side bearings

struct Rendered
{
    QString file;
    std::vector<PdfWord> words;
};

Rendered render(ReportTemplate layout, const std::vector<fixture::LedgerLine>& lines,
                const QString& name)
{
    auto rows = fixture::ledgerRows(lines);
    Report report(std::move(layout));
    report.setPipeline(rows.get());
    report.setLocale(NumberLocale::brazilian());
    report.setClock(&fixture::fixedClock);
    report.setDeviceType(u"PDFFile"_s);
    const QString file = fixture::tempPdfPath(name);
    QFile::remove(file);
    report.setTextFileName(file);
    EXPECT_TRUE(report.print()) << report.errorString().toStdString();
    return {file, readWords(file)};
}

PdfWord only(const std::vector<PdfWord>& words, const QString& text)
{
    const auto found = wordsNamed(words, text);
    EXPECT_EQ(found.size(), 1u) << text.toStdString();
    return found.empty() ? PdfWord{} : found.front();
}

const std::vector<fixture::LedgerLine> kSmall = {
    {1, u"ATIVO"_s, 10, u"CAIXA"_s, u"Caixa geral"_s, 1000.5},
    {1, u"ATIVO"_s, 10, u"CAIXA"_s, u"Caixa filial"_s, 234.0},
    {1, u"ATIVO"_s, 20, u"CLIENTES"_s, u"Duplicatas"_s, -1234.5},
    {2, u"PASSIVO"_s, 30, u"FORNECEDORES"_s, u"Fornecedor"_s, 500.0},
    {2, u"PASSIVO"_s, 30, u"FORNECEDORES"_s, u"Devolucoes"_s, QVariant()},
};

TEST(ReportPdf, PlacesAlignsAndFormatsItems)
{
    const Rendered r = render(fixture::balanceSheet(), kSmall, u"small.pdf"_s);
    ASSERT_EQ(pageCount(r.words), 1);

    // Right-aligned texts end at their box's right edge, left-aligned ones start at the left.
    EXPECT_NEAR(only(r.words, u"Patrimonial"_s).mm.right(), kLeft + 153.447 + 49.212, kTol);
    EXPECT_NEAR(only(r.words, u"Empresa:"_s).mm.right(), kLeft + 10.848 + 10.054, kTol);
    EXPECT_NEAR(only(r.words, u"ppEmpresa"_s).mm.left(), kLeft + 21.431, kTol);
    const PdfWord amount = only(r.words, u"1.000,50"_s);
    EXPECT_NEAR(amount.mm.right(), kLeft + 138.642 + 29.369, kTol);
    EXPECT_NEAR(only(r.words, u"CAIXA"_s).mm.left(), kLeft + 2.646, kTol);

    // The first detail line sits under the page header and the large group's header.
    EXPECT_NEAR(amount.mm.top(), 6.35 + 41.54 + 6.085, 1.0);
    EXPECT_NEAR(only(r.words, u"filial"_s).mm.top() - amount.mm.top(), 3.704, 0.05);

    // The group's name on its first line only; the subtotal on its last line only.
    EXPECT_EQ(lineOf(r.words, amount), u"CAIXA Caixa geral 1.000,50"_s);
    const PdfWord second = only(r.words, u"filial"_s);
    EXPECT_EQ(lineOf(r.words, second), u"Caixa filial 234,00 1.234,50"_s);
    EXPECT_NEAR(wordsNamed(r.words, u"1.234,50"_s).front().mm.right(), kLeft + 171.186 + 30.692,
                kTol);

    // Negative amounts in parentheses; a group of one line prints its subtotal on it; a null
    // amount prints nothing and adds nothing.
    EXPECT_EQ(lineOf(r.words, only(r.words, u"Duplicatas"_s)),
              u"CLIENTES Duplicatas (1.234,50) (1.234,50)"_s);
    EXPECT_EQ(lineOf(r.words, only(r.words, u"Devolucoes"_s)), u"Devolucoes 500,00"_s);

    // Large-group totals reset per large group; the result sums the whole report.
    EXPECT_EQ(wordsNamed(r.words, u"0,00"_s).size(), 1u); // ATIVO nets to zero
    const auto passivoTotal = wordsNamed(r.words, u"500,00"_s);
    ASSERT_EQ(passivoTotal.size(), 3u); // line, subtotal, large-group total
    EXPECT_NEAR(passivoTotal.back().mm.right(), kLeft + 159.279 + 42.598, kTol);
    const PdfWord result = only(r.words, u"(500,00)"_s);
    EXPECT_EQ(lineOf(r.words, result), u"RESULTADO DO BALANÇO (500,00)"_s);
    EXPECT_GT(result.mm.top(), passivoTotal.back().mm.bottom());

    // Footer at the bottom of the page with the pinned print date and the page number.
    const PdfWord page = only(r.words, u"Página:"_s);
    EXPECT_EQ(lineOf(r.words, page),
              u"QUARVELO Software ppNomeUsuario Emissão: 13/12/2024 14:05 Página: 1"_s);
    EXPECT_NEAR(page.mm.top(), 279.4 - 6.35 - 4.498 + 0.529, 1.0);
}

TEST(ReportPdf, GroupsKeepTogetherAndSumsResetPerGroup)
{
    const auto lines = fixture::manyLines(230, 9);
    const Rendered r = render(fixture::balanceSheet(), lines, u"many.pdf"_s);
    const int pages = pageCount(r.words);
    ASSERT_GE(pages, 4);

    // Header and footer on every page, the footer numbering the pages.
    for (int p = 1; p <= pages; ++p) {
        EXPECT_EQ(wordsNamed(r.words, u"Patrimonial"_s, p).size(), 1u) << p;
        const auto footer = wordsNamed(r.words, u"Página:"_s, p);
        ASSERT_EQ(footer.size(), 1u) << p;
        EXPECT_TRUE(lineOf(r.words, footer.front()).endsWith(u"Página: %1"_s.arg(p))) << p;
    }

    // No group is split: all lines of a group sit on the page of its first line, and a group
    // moved to a new page left room at the bottom of the previous one.
    std::map<int, int> pageOfGroup;
    std::map<int, double> sumOfGroup;
    int groupsMoved = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto found = wordsNamed(r.words, QString::number(i + 1));
        const auto word = std::find_if(found.begin(), found.end(), [&](const PdfWord& w) {
            return lineOf(r.words, w).contains(u"Conta %1 "_s.arg(i + 1));
        });
        ASSERT_NE(word, found.end()) << i;
        const int group = lines[i].group;
        if (!pageOfGroup.count(group)) {
            pageOfGroup[group] = word->page;
            if (word->page > 1 && pageOfGroup.count(group - 1) &&
                pageOfGroup[group - 1] == word->page - 1)
                ++groupsMoved;
        }
        EXPECT_EQ(word->page, pageOfGroup[group]) << "line " << i + 1 << " of group " << group;
        sumOfGroup[group] += lines[i].amount.toDouble();
    }
    EXPECT_GT(groupsMoved, 0);

    // A large group's header is never left alone at the foot of a page.
    for (const QString& large : {u"ATIVO"_s, u"PASSIVO"_s}) {
        const auto header = wordsNamed(r.words, large);
        ASSERT_EQ(header.size(), 1u) << large.toStdString();
        const bool lineBelow = std::any_of(r.words.begin(), r.words.end(), [&](const PdfWord& w) {
            return w.page == header.front().page && w.text == u"Conta"_s &&
                   w.mm.top() > header.front().mm.top();
        });
        EXPECT_TRUE(lineBelow) << large.toStdString();
    }

    // Each group's subtotal, on its last line, counts that group alone.
    for (const auto& [group, sum] : sumOfGroup) {
        const QString expected = formatNumber(sum, u"#,0.00;(#,0.00)"_s, NumberLocale::brazilian());
        const auto hits = wordsNamed(r.words, expected);
        const bool onSubtotal = std::any_of(hits.begin(), hits.end(), [](const PdfWord& w) {
            return std::abs(w.mm.right() - (kLeft + 171.186 + 30.692)) < kTol;
        });
        EXPECT_TRUE(onSubtotal) << "group " << group << " subtotal " << expected.toStdString();
    }
}

TEST(ReportPdf, MemoGrowsTheDetailLineAndBreaksAtWords)
{
    const QString longText =
        u"Lançamento sem contrapartida no período informado: a conta de resultado não foi "
        u"encerrada "
        "e o saldo transportado diverge do balancete anterior em mais de um centavo por documento"_s;
    std::vector<fixture::LedgerLine> lines = kSmall;
    lines[0].text = longText;
    ReportTemplate layout = fixture::balanceSheet();
    ReportItem* text = layout.findItem(u"ppDBText21"_s);
    text->kind = ItemKind::Memo;
    text->stretch = true;
    const Rendered r = render(std::move(layout), lines, u"memo.pdf"_s);

    // Every word of the text is printed whole, on several lines inside the memo's width.
    std::vector<PdfWord> memoWords;
    for (const QString& word : longText.split(u' ')) {
        const auto hits = wordsNamed(r.words, word);
        ASSERT_FALSE(hits.empty()) << word.toStdString();
        memoWords.push_back(hits.front());
    }
    double top = 1e9, bottom = 0;
    for (const PdfWord& w : memoWords) {
        EXPECT_GE(w.mm.left(), kLeft + 46.302 - kTol);
        EXPECT_LE(w.mm.right(), kLeft + 46.302 + 65.881 + kTol);
        top = std::min(top, w.mm.top());
        bottom = std::max(bottom, w.mm.bottom());
    }
    EXPECT_GT(bottom - top, 3 * 3.0);
    // The next line starts below the memo's last line.
    EXPECT_GT(only(r.words, u"filial"_s).mm.top(), bottom - 0.2);
}

TEST(ReportPdf, OutlineMetadataAndEmbeddedFonts)
{
    const Rendered r = render(fixture::balanceSheet(), kSmall, u"outline.pdf"_s);
    const auto outline = readOutline(r.file);
    ASSERT_EQ(outline.size(), 6u);
    const std::vector<std::pair<int, QString>> expected = {
        {0, u"Página 1"_s}, {1, u"ATIVO"_s},   {2, u"CAIXA"_s},
        {2, u"CLIENTES"_s}, {1, u"PASSIVO"_s}, {2, u"FORNECEDORES"_s}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(outline[i].level, expected[i].first) << i;
        EXPECT_EQ(outline[i].title, expected[i].second) << i;
        EXPECT_EQ(outline[i].page, 1);
    }

    const QString info = runTool(u"pdfinfo"_s, {r.file});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Title:\\s+Balanço de Teste"_s)))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Author:\\s+Korva Testes"_s)))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));

    const QString fonts = runTool(u"pdffonts"_s, {r.file});
    EXPECT_TRUE(fonts.contains(u"LiberationSans"_s)) << fonts.toStdString();
    for (const QString& line : fonts.split(u'\n').mid(2)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(u" yes "_s)) << "not embedded: " << line.toStdString();
        }
    }
}

TEST(ReportPdf, OutlineHasANodePerPageWithTheGroupsStartingThere)
{
    const auto lines = fixture::manyLines(230, 9);
    const Rendered r = render(fixture::balanceSheet(), lines, u"outline-many.pdf"_s);
    const auto outline = readOutline(r.file);
    int pages = 0;
    std::map<QString, int> groupPage;
    for (const PdfOutlineItem& item : outline) {
        if (item.level == 0) {
            ++pages;
            EXPECT_EQ(item.title, u"Página %1"_s.arg(pages));
            EXPECT_EQ(item.page, pages);
        } else {
            EXPECT_EQ(item.page, pages) << item.title.toStdString();
            if (item.title.startsWith(u"GRUPO"_s))
                groupPage[item.title] = item.page;
        }
    }
    EXPECT_EQ(pages, pageCount(r.words));
    EXPECT_EQ(groupPage.size(), size_t((230 + 8) / 9));
    // The node of a group points at the page where its first line is.
    const auto first = wordsNamed(r.words, u"GRUPO"_s);
    for (const PdfWord& w : first) {
        const QString name = lineOf(r.words, w).section(u' ', 0, 1);
        EXPECT_EQ(groupPage[name], w.page) << name.toStdString();
    }
}

TEST(ReportPdf, PrinterDevicePrintsTheChosenPageRangeUnderTheDocumentName)
{
    auto rows = fixture::ledgerRows(fixture::manyLines(230, 9));
    Report report(fixture::balanceSheet());
    report.setPipeline(rows.get());
    report.setLocale(NumberLocale::brazilian());
    report.setDeviceType(u"printer"_s);
    const QString file = fixture::tempPdfPath(u"printed.pdf"_s);
    QFile::remove(file);
    QString docName;
    report.setPrintDialog([&](QPrinter& printer, int pageCount) {
        EXPECT_GE(pageCount, 4);
        docName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    ASSERT_TRUE(report.print()) << report.errorString().toStdString();
    EXPECT_EQ(docName, u"Report"_s);
    const auto words = readWords(file);
    ASSERT_EQ(pageCount(words), 2);
    EXPECT_TRUE(lineOf(words, wordsNamed(words, u"Página:"_s, 1).front()).endsWith(u"Página: 2"_s));
    EXPECT_TRUE(lineOf(words, wordsNamed(words, u"Página:"_s, 2).front()).endsWith(u"Página: 3"_s));

    // Cancelling the dialog prints nothing and is not an error.
    report.setPrintDialog([](QPrinter&, int) { return false; });
    EXPECT_FALSE(report.print());
    EXPECT_TRUE(report.errorString().isEmpty());
}

TEST(ReportPdf, PageSizeOrientationAndStretchedImage)
{
    struct Case
    {
        QSizeF size;
        bool landscape;
        const char* pdfinfoSize;
    };
    const Case cases[] = {{{215.9, 279.4}, false, "612 x 792 pts"},
                          {{210.079, 296.863}, false, "595 x 842 pts"},
                          {{210.0, 297.0}, true, "842 x 595 pts"}};
    for (const Case& c : cases) {
        ReportTemplate layout = fixture::balanceSheet();
        layout.page.size = c.size;
        layout.page.landscape = c.landscape;
        // A 100 x 40 logo stretched to a 51.858 x 20.373 mm box without keeping its proportions.
        QImage logo(100, 40, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        layout.findItem(u"ppImage1"_s)->image = logo;
        const Rendered r = render(std::move(layout), kSmall, u"size.pdf"_s);
        const QString info = runTool(u"pdfinfo"_s, {r.file});
        EXPECT_TRUE(info.contains(QString::fromUtf8(c.pdfinfoSize))) << info.toStdString();
        // pdfimages lists the image's resolution on the page: pixels over the box's inches.
        const QStringList list = runTool(u"pdfimages"_s, {u"-list"_s, r.file}).split(u'\n');
        ASSERT_GE(list.size(), 3);
        const QStringList columns = list.at(2).simplified().split(u' ');
        ASSERT_GE(columns.size(), 14) << list.at(2).toStdString();
        EXPECT_EQ(columns.at(3), u"100"_s);
        EXPECT_EQ(columns.at(4), u"40"_s);
        EXPECT_NEAR(columns.at(12).toDouble(), 100 / (51.858 / 25.4), 1.0);
        EXPECT_NEAR(columns.at(13).toDouble(), 40 / (20.373 / 25.4), 1.0);
    }
}

TEST(ReportPdf, UnwritableFileIsAClearError)
{
    auto rows = fixture::ledgerRows(kSmall);
    Report report(fixture::balanceSheet());
    report.setPipeline(rows.get());
    report.setDeviceType(u"PDFFile"_s);
    report.setTextFileName(u"/nonexistent-dir/x/report.pdf"_s);
    EXPECT_FALSE(report.print());
    EXPECT_TRUE(report.errorString().contains(u"report.pdf"_s))
        << report.errorString().toStdString();
    EXPECT_FALSE(report.writePdf(QString()));
    EXPECT_FALSE(report.errorString().isEmpty());
}

TEST(ReportPdf, WithoutAFileNameThePdfGoesToReportPdfInTheDocumentsFolder)
{
    const QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    auto rows = fixture::ledgerRows(kSmall);
    Report report(fixture::balanceSheet());
    report.setPipeline(rows.get());
    report.setDeviceType(u"PDFFile"_s);
    const bool printed = report.print();
    const QString expected = Report::defaultFileName();
    qputenv("HOME", savedHome);
    ASSERT_TRUE(printed) << report.errorString().toStdString();
    EXPECT_TRUE(expected.startsWith(home.path())) << expected.toStdString();
    EXPECT_TRUE(expected.endsWith(u"/Report.pdf"_s));
    EXPECT_FALSE(wordsNamed(readWords(expected), u"RESULTADO"_s).empty());
}

} // namespace
