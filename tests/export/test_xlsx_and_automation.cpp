// The spreadsheet writer read back from its files, and the automation registry with the office
// suite provider run against a stand-in `soffice`.
#include "exportfixture.h"
#include "xlsxreadback.h"

#include "automation/automation.h"
#include "automation/officesuite.h"
#include "xlsx/workbook.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

using korva::automation::AutomationError;
using korva::automation::Dispatch;
using korva::xlsx::Workbook;
using korva::xlsx::WorkbookError;

namespace {

using XlsxWriter = ExportFixture;

TEST_F(XlsxWriter, CellsOfEveryKindAndSheetSettingsReadBack)
{
    Workbook book;
    auto& s = book.sheet(0);
    s.setName(QString::fromUtf8("Relatório"));
    s.setText(0, 0, QString::fromUtf8("Descrição"), {QString(), true});
    s.setNumber(1, 0, 1234.56, {QStringLiteral("#,##0.00;(#,##0.00)"), false});
    s.setInteger(2, 0, 9007199254740991LL);
    s.setDateTime(3, 0, 45356.0);
    s.setDateTime(4, 0, 45356.5);
    s.setFormula(5, 0, QStringLiteral("SUM(B1:B1)"), 1234.56);
    s.setRowOutlineLevel(1, 2);
    s.setColumnWidth(0, 20);
    s.setFrozenRows(1);
    s.setPaper(korva::xlsx::Paper::Letter);
    const QString file = path(QStringLiteral("kinds.xlsx"));
    book.save(file);

    const XlsxBook read = readXlsx(file);
    ASSERT_EQ(read.sheetNames(), QStringList{QString::fromUtf8("Relatório")});
    const XlsxSheet& r = read.sheets[0];
    EXPECT_EQ(r.cell(QStringLiteral("A1"))->value, QString::fromUtf8("Descrição"));
    EXPECT_EQ(r.cell(QStringLiteral("B1"))->value, u"1234.56");
    EXPECT_EQ(r.cell(QStringLiteral("B1"))->numberFormat, u"#,##0.00;(#,##0.00)");
    EXPECT_EQ(r.cell(QStringLiteral("C1"))->value, u"9007199254740991");
    EXPECT_EQ(r.cell(QStringLiteral("D1"))->value, u"45356");
    EXPECT_EQ(r.cell(QStringLiteral("D1"))->numberFormat, u"dd/mm/yyyy");
    EXPECT_EQ(r.cell(QStringLiteral("E1"))->numberFormat, u"dd/mm/yyyy hh:mm:ss");
    EXPECT_EQ(r.cell(QStringLiteral("F1"))->formula, u"SUM(B1:B1)");
    EXPECT_EQ(r.cell(QStringLiteral("F1"))->value, u"1234.56");
    EXPECT_EQ(r.rowLevels.at(2), 2);
    EXPECT_EQ(r.frozenRows, 1);
    EXPECT_EQ(r.paperSize, 1);
    EXPECT_GT(r.columnWidths.at(1), 19.0);
}

TEST_F(XlsxWriter, SheetsStayBetweenSavesAndAClearedSheetIsWrittenAfresh)
{
    Workbook book;
    book.sheet(0).setText(0, 0, QStringLiteral("velho"));
    book.sheet(0).setText(3, 9, QStringLiteral("longe"));
    const QString file = path(QStringLiteral("again.xlsx"));
    book.save(file);
    book.sheet(0).clear();
    book.sheet(0).setText(0, 0, QStringLiteral("novo"));
    book.addSheet();
    book.save(file);

    const XlsxBook read = readXlsx(file);
    EXPECT_EQ(read.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}));
    EXPECT_EQ(read.sheets[0].cell(QStringLiteral("A1"))->value, u"novo");
    EXPECT_EQ(read.sheets[0].cell(QStringLiteral("D10")), nullptr);
}

TEST_F(XlsxWriter, AFailedSaveLeavesTheOldFileAndNoLeftovers)
{
    const QString file = path(QStringLiteral("keep.xlsx"));
    writeFile(file, "old contents");
    struct Case
    {
        const char* name;
        std::function<void(Workbook&)> spoil;
    };
    const Case cases[] = {
        {"a name the format refuses", [](Workbook& b) { b.sheet(0).setName(QStringLiteral("a/b")); }},
        {"two sheets of one name",
         [](Workbook& b) { b.addSheet().setName(b.sheet(0).name().toUpper()); }},
        {"an over-long text",
         [](Workbook& b) { b.sheet(0).setText(0, 0, QString(40000, u'x')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        c.spoil(book);
        EXPECT_THROW(book.save(file), WorkbookError);
        EXPECT_EQ(fileBytes(file), "old contents");
        EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("keep.xlsx")});
    }
    Workbook book;
    EXPECT_THROW(book.save(path(QStringLiteral("missing/folder/x.xlsx"))), WorkbookError);
    EXPECT_THROW(book.save(QString()), WorkbookError);
    EXPECT_THROW(book.sheet(0).setNumber(0, 0, std::nan("")), std::invalid_argument);
    EXPECT_THROW(book.sheet(0).setText(16384, 0, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(book.sheet(1), WorkbookError);
}

using Automation = ExportFixture;

TEST_F(Automation, NothingServesTheSpreadsheetApplication)
{
    EXPECT_THROW(korva::automation::createOleObject(QStringLiteral("Excel.Application")),
                 AutomationError);
    EXPECT_THROW(korva::automation::getActiveOleObject(QStringLiteral("Excel.Application")),
                 AutomationError);
}

TEST_F(Automation, OfficeSuiteNeedsItsProgramOnThePath)
{
    withoutOfficeSuite();
    for (const char* id : {"com.sun.star.ServiceManager", "com.sun.star.frame.Desktop"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(korva::automation::createOleObject(QLatin1StringView(id)), AutomationError);
        EXPECT_THROW(korva::automation::getActiveOleObject(QLatin1StringView(id)), AutomationError);
    }
}

TEST_F(Automation, OfficeSuiteOpensALocalFileInItsProgram)
{
    withOfficeSuite();
    const QString file = path(QStringLiteral("com espaço.xlsx"));
    writeFile(file, "x");
    const Dispatch manager =
        korva::automation::createOleObject(QStringLiteral("com.sun.star.ServiceManager"));
    const Dispatch desktop = manager.get(QStringLiteral("createInstance"),
                                         {QStringLiteral("com.sun.star.frame.Desktop")});
    const QVariantList rest = {QStringLiteral("_blank"), 0, QVariantList()};
    EXPECT_THROW(desktop.get(QStringLiteral("LoadComponentFromURL"),
                             QVariantList{QVariant(QStringLiteral("file:///") + path(QStringLiteral("none.xlsx")))} + rest),
                 AutomationError);
    EXPECT_THROW(desktop.get(QStringLiteral("LoadComponentFromURL"),
                             QVariantList{QStringLiteral("http://example.org/x.xlsx")} + rest),
                 AutomationError);
    EXPECT_THROW(desktop.call(QStringLiteral("terminate")), AutomationError);
    EXPECT_THROW(manager.get(QStringLiteral("createInstance"), {QStringLiteral("com.sun.star.x")}),
                 AutomationError);

    const Dispatch document = desktop.get(QStringLiteral("LoadComponentFromURL"),
                                          QVariantList{QVariant(QStringLiteral("file://") + file)} + rest);
    EXPECT_FALSE(document.isNull());
    EXPECT_EQ(officeArguments(), QStringList{file});
}

TEST(FileUrls, LocalPathsOfTheModulesUrls)
{
    const std::pair<const char*, const char*> cases[] = {
        {"file:///tmp/a b.xlsx", "/tmp/a b.xlsx"},
        {"file:////tmp/a.xlsx", "/tmp/a.xlsx"},
        {"file:///C:/dados/a.xlsx", "C:/dados/a.xlsx"},
        {"FILE:///tmp/a%20b.xlsx", "/tmp/a%20b.xlsx"},
        {"http://host/a.xlsx", ""},
        {"file://relative.xlsx", ""},
        {"", ""},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(korva::automation::localPathOfFileUrl(QString::fromUtf8(url)), QString::fromUtf8(expected))
            << url;
}

} // namespace
