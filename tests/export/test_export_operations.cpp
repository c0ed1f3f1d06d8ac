// The print form base's export operations against the embedded server: the workbook file of
// exportar_excel2 read back cell by cell, the automation member calls of exportar_excel on a
// stand-in spreadsheet application, the fallback chain of abrir_planilha, and exportar_pdf read
// back with pdftotext.
#include "exportfixture.h"
#include "fakeexcel.h"
#include "xlsxreadback.h"

#include "automation/registry.h"
#include "forms/tf_print_form5.h"
#include "report/report.h"
#include "ui/form.h"
#include "ui/show.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>

using korva::forms::TF_Print_Form5;
using korva::ui::MessageButton;
using korva::ui::MessageIcon;

namespace {

const QString kConcluida = QString::fromUtf8("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString kErroArquivo = QString::fromUtf8(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
const QString kSobrescrever =
    QString::fromUtf8("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kSucesso = QString::fromUtf8("Relatório exportado com sucesso");
const QString kNaoIniciou = QString::fromUtf8(
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
    "softwares estão instalado!");

class ExportOperations : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        m_form = korva::ui::Form::create<TF_Print_Form5>();
    }
    void TearDown() override
    {
        delete m_form.data();
        ExportFixture::TearDown();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& r : m_messages.requests())
            out << r.text;
        return out;
    }

    QPointer<TF_Print_Form5> m_form;
};

TEST_F(ExportOperations, WorkbookFileCarriesEachFieldTypeAndAsksToOpenIt)
{
    auto q = tableQuery();
    const QString file = path(QStringLiteral("registros.xlsx"));
    m_form->exportar_excel2(q.get(), file);

    ASSERT_EQ(m_messages.requests().size(), 1u);
    const auto& asked = m_messages.requests()[0];
    EXPECT_EQ(asked.text, kConcluida);
    EXPECT_EQ(asked.title, QString::fromUtf8(".:: Processo Concluído ::."));
    EXPECT_EQ(asked.icon, MessageIcon::Question);
    EXPECT_EQ(asked.buttons, MessageButton::Yes | MessageButton::No);
    EXPECT_TRUE(q->eof());

    const XlsxBook book = readXlsx(file);
    EXPECT_EQ(book.sheetNames(), (QStringList{QString::fromUtf8("Relatório"), QStringLiteral("Sheet2")}));
    const XlsxSheet& s = book.sheets.at(0);
    const char* header[] = {"CODIGO", "VALOR", "NOME", "DATA", "CODIGO_TEXTO"};
    for (int c = 0; c < 5; ++c) {
        const XlsxCell* h = s.cell(QString(QChar(u'A' + c)) + u'1');
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->type, u"s");
        EXPECT_EQ(h->value, QLatin1StringView(header[c]));
    }

    struct Expect
    {
        const char* ref;
        const char* type;
        const char* value;
        const char* format;
    };
    // Whole numbers and numbers as numbers, dates as date serials with a date format, texts
    // (also those that look like numbers or dates) as text.
    const Expect cells[] = {
        {"A2", "", "1", "General"},
        {"B2", "", "1234.5", "General"},
        {"C2", "s", "Ana", "General"},
        {"D2", "", "45356", "dd/mm/yyyy"},
        {"E2", "s", "00123", "General"},
        {"B3", "", "-0.25", "General"},
        {"D3", "", "45657", "dd/mm/yyyy"},
        {"E3", "s", "05/03/2024", "General"},
        {"A4", "", "3", "General"},
    };
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.ref);
        const XlsxCell* cell = s.cell(QLatin1StringView(e.ref));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, QLatin1StringView(e.type));
        EXPECT_EQ(cell->value, QLatin1StringView(e.value));
        EXPECT_EQ(cell->numberFormat, QLatin1StringView(e.format));
    }
    // Nulls leave the cell empty: no zero amount, no 1899 date.
    EXPECT_EQ(s.cell(QStringLiteral("B4")), nullptr);
    EXPECT_EQ(s.cell(QStringLiteral("D4")), nullptr);
    EXPECT_EQ(s.lastRow(), 4);
}

TEST_F(ExportOperations, EachFurtherWorkbookExportAddsOneSheetAndAnEmptyQueryGivesTheHeaderOnly)
{
    const QString file = path(QStringLiteral("vazio.xlsx"));
    auto all = tableQuery();
    m_form->exportar_excel2(all.get(), file);
    auto none = tableQuery(QStringLiteral("WHERE CODIGO > 99"));
    m_form->exportar_excel2(none.get(), file);

    const XlsxBook book = readXlsx(file);
    EXPECT_EQ(book.sheetNames(), (QStringList{QString::fromUtf8("Relatório"), QStringLiteral("Sheet2"),
                                              QStringLiteral("Sheet3")}));
    const XlsxSheet& s = book.sheets.at(0);
    EXPECT_EQ(s.lastRow(), 1);
    EXPECT_EQ(s.cells.size(), 5u);
    EXPECT_EQ(s.cell(QStringLiteral("E1"))->value, u"CODIGO_TEXTO");
}

TEST_F(ExportOperations, WorkbookThatCannotBeWrittenShowsTheErrorAndAsksNothing)
{
    auto q = tableQuery();
    m_form->exportar_excel2(q.get(), path(QStringLiteral("no/such/folder/x.xlsx")));
    ASSERT_EQ(texts(), QStringList{kErroArquivo});
    EXPECT_EQ(m_messages.requests()[0].icon, MessageIcon::Information);
    m_messages.clear();

    auto closed = std::make_unique<korva::db::Query>(QStringLiteral("Data_Base"));
    m_form->exportar_excel2(closed.get(), path(QStringLiteral("closed.xlsx")));
    EXPECT_EQ(texts(), QStringList{kErroArquivo});
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("closed.xlsx"))));
}

TEST_F(ExportOperations, WorkbookExportOverwritesWithoutAsking)
{
    const QString file = path(QStringLiteral("existente.xlsx"));
    writeFile(file, "old");
    auto q = tableQuery();
    m_form->exportar_excel2(q.get(), file);
    EXPECT_EQ(texts(), QStringList{kConcluida});
    EXPECT_EQ(readXlsx(file).sheets.at(0).cell(QStringLiteral("C2"))->value, u"Ana");
}

TEST_F(ExportOperations, OpeningWithNeitherApplicationWarnsAndKeepsTheFile)
{
    withoutOfficeSuite();
    m_messages.answerNext(MessageButton::Yes);
    auto q = tableQuery();
    const QString file = path(QStringLiteral("abrir.xlsx"));
    m_form->exportar_excel2(q.get(), file);
    ASSERT_EQ(texts(), (QStringList{kConcluida, kNaoIniciou}));
    EXPECT_EQ(m_messages.requests()[1].title, QString::fromUtf8(".:: Advertência ::."));
    EXPECT_EQ(m_messages.requests()[1].icon, MessageIcon::Warning);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(ExportOperations, OpenerFallsBackFromTheSpreadsheetApplicationToTheOfficeSuite)
{
    const QString file = path(QStringLiteral("planilha.xlsx"));
    writeFile(file, "x");

    // The spreadsheet application opens the file: nothing else is tried.
    {
        auto excel = std::make_shared<FakeExcelState>();
        korva::automation::ScopedProvider provider(QStringLiteral("Excel.Application"),
                                                   std::make_shared<FakeExcelProvider>(excel));
        withoutOfficeSuite();
        m_form->abrir_planilha(file);
        EXPECT_EQ(excel->calls, (QStringList{QStringLiteral("create Excel.Application"),
                                             QStringLiteral("Application.Workbooks()"),
                                             QStringLiteral("Workbooks.Open(") + file + u')',
                                             QStringLiteral("Application.Visible() = true")}));
        EXPECT_TRUE(m_messages.requests().empty());
    }
    // It fails to open the file: the office suite gets it, as a file URL.
    {
        auto excel = std::make_shared<FakeExcelState>();
        excel->failOn = QStringLiteral("Open");
        korva::automation::ScopedProvider provider(QStringLiteral("Excel.Application"),
                                                   std::make_shared<FakeExcelProvider>(excel));
        withOfficeSuite();
        m_form->abrir_planilha(file);
        EXPECT_EQ(officeArguments(), QStringList{file});
        EXPECT_TRUE(m_messages.requests().empty());
    }
    // Neither: the warning, and nothing raised.
    withoutOfficeSuite();
    m_form->abrir_planilha(file);
    EXPECT_EQ(texts(), QStringList{kNaoIniciou});
    EXPECT_THROW(m_form->abrir_planilha_excel(file), std::exception);
    EXPECT_THROW(m_form->abrir_planilha_openoffice(file), std::exception);
}

TEST_F(ExportOperations, SpreadsheetApplicationExportCallsItsMembersInOrder)
{
    auto excel = std::make_shared<FakeExcelState>();
    korva::automation::ScopedProvider provider(QStringLiteral("Excel.Application"),
                                               std::make_shared<FakeExcelProvider>(excel));
    auto q = tableQuery(QStringLiteral("WHERE CODIGO = 1"));
    const QString file = path(QStringLiteral("auto.xlsx"));
    m_form->exportar_excel(q.get(), file, 2);

    const QStringList expected = {
        QStringLiteral("create Excel.Application"),
        QStringLiteral("Application.Workbooks()"),
        QStringLiteral("Workbooks.Count()"),
        QStringLiteral("Workbooks.Add(-4167)"),
        QStringLiteral("Workbook.WorkSheets(1)"),
        // CODIGO: the header fits the default width; the value 1 too.
        QStringLiteral("Worksheet.Columns(1)"),
        QStringLiteral("Column.ColumnWidth()"),
        QStringLiteral("Worksheet.Cells(1,1) = CODIGO"),
        QStringLiteral("Worksheet.Columns(1)"),
        QStringLiteral("Column.ColumnWidth()"),
        QStringLiteral("Worksheet.Cells(2,1) = number:1"),
        // VALOR: "1234,5" fits as well.
        QStringLiteral("Worksheet.Columns(2)"),
        QStringLiteral("Column.ColumnWidth()"),
        QStringLiteral("Worksheet.Cells(1,2) = VALOR"),
        QStringLiteral("Worksheet.Columns(2)"),
        QStringLiteral("Column.ColumnWidth()"),
        QStringLiteral("Worksheet.Cells(2,2) = number:1234.5"),
        QStringLiteral("Application.WorkBooks(1)"),
        QStringLiteral("Workbook.SaveAs(") + file + u')',
        QStringLiteral("Application.Quit()"),
    };
    EXPECT_EQ(excel->calls, expected);
    EXPECT_EQ(texts(), QStringList{kSucesso});
    EXPECT_TRUE(q->eof());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExportOperations, SpreadsheetApplicationExportReadsTextsAndWidensColumns)
{
    auto excel = std::make_shared<FakeExcelState>();
    excel->widths[5] = 30; // already wider than anything: kept
    korva::automation::ScopedProvider provider(QStringLiteral("Excel.Application"),
                                               std::make_shared<FakeExcelProvider>(excel));
    auto q = openQuery(QStringLiteral(
        "SELECT CODIGO_TEXTO, NOME AS NOME_CLIENTE, NOME || 'xxxxxxxxx' AS N, DATA, NOME AS LARGA\n"
        "FROM KORVA.T_EXPORTA WHERE CODIGO IN (1, 2) ORDER BY CODIGO"));
    m_form->exportar_excel(q.get(), path(QStringLiteral("textos.xlsx")), 0);

    // A text that reads as a number becomes the number; one that reads as a date, the date.
    EXPECT_EQ(excel->cells[std::make_pair(2, 1)], QVariant(123.0));
    EXPECT_EQ(excel->cells[std::make_pair(3, 1)], QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(excel->cells[std::make_pair(2, 2)], QVariant(QStringLiteral("Ana")));
    EXPECT_EQ(excel->cells[std::make_pair(2, 4)], QVariant(QDate(2024, 3, 5)));
    // A 12-character header widens to 15; a 12-character value to 22, which the longer value of
    // the next row ("Brunoxxxxxxxxx", 14) no longer changes.
    EXPECT_EQ(excel->width(2), 15);
    EXPECT_EQ(excel->width(3), 22);
    EXPECT_EQ(excel->width(5), 30);
    EXPECT_EQ(excel->cells[std::make_pair(1, 5)], QVariant(QStringLiteral("LARGA")));
}

TEST_F(ExportOperations, SpreadsheetApplicationExportAsksBeforeReplacingAndWritesNoHeaderForNoRows)
{
    auto excel = std::make_shared<FakeExcelState>();
    korva::automation::ScopedProvider provider(QStringLiteral("Excel.Application"),
                                               std::make_shared<FakeExcelProvider>(excel));
    const QString file = path(QStringLiteral("existe.xlsx"));
    writeFile(file, "keep me");
    auto q = tableQuery();
    m_form->exportar_excel(q.get(), file, 0); // the responder answers No
    EXPECT_EQ(texts(), QStringList{kSobrescrever});
    EXPECT_EQ(m_messages.requests()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(excel->created, 0);
    EXPECT_EQ(fileBytes(file), "keep me");

    m_messages.clear();
    auto none = tableQuery(QStringLiteral("WHERE CODIGO > 99"));
    m_form->exportar_excel(none.get(), path(QStringLiteral("novo.xlsx")), 0);
    EXPECT_TRUE(excel->cells.empty());
    EXPECT_TRUE(excel->calls.contains(QStringLiteral("Application.Quit()")));
    EXPECT_EQ(texts(), QStringList{kSucesso});
}

TEST_F(ExportOperations, SpreadsheetApplicationExportFailsWithoutTheApplicationOrOnTooManyColumns)
{
    auto q = tableQuery();
    EXPECT_THROW(m_form->exportar_excel(q.get(), path(QStringLiteral("a.xlsx")), 0), std::exception);

    auto excel = std::make_shared<FakeExcelState>();
    korva::automation::ScopedProvider provider(QStringLiteral("Excel.Application"),
                                               std::make_shared<FakeExcelProvider>(excel));
    EXPECT_THROW(m_form->exportar_excel(q.get(), path(QStringLiteral("b.xlsx")), 6), std::exception);
    EXPECT_FALSE(excel->calls.contains(QStringLiteral("Application.Quit()")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(ExportOperations, PdfExportWritesTheReportAndAsksBeforeReplacing)
{
    SmallReport small;
    korva::report::Report& report = *small.report;

    const QString file = path(QStringLiteral("relatorio.pdf"));
    m_form->exportar_pdf(&report, file);
    EXPECT_EQ(texts(), QStringList{kSucesso});
    EXPECT_EQ(report.deviceType(), QStringLiteral("PDFFile"));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QString::fromUtf8("Relatório de Teste"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Conta Movimento")) << text.toStdString();

    // Refused: the file stays as it was. Accepted: it is replaced.
    writeFile(file, "old");
    m_messages.clear();
    m_form->exportar_pdf(&report, file);
    EXPECT_EQ(texts(), QStringList{kSobrescrever});
    EXPECT_EQ(fileBytes(file), "old");

    m_messages.clear();
    m_messages.answerNext(MessageButton::Yes);
    m_form->exportar_pdf(&report, file);
    EXPECT_EQ(texts(), (QStringList{kSobrescrever, kSucesso}));
    EXPECT_TRUE(fileBytes(file).startsWith("%PDF"));

    // An engine failure goes to the caller.
    EXPECT_THROW(m_form->exportar_pdf(&report, path(QStringLiteral("no/folder/r.pdf"))),
                 std::exception);
}

} // namespace
