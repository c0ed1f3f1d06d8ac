// A workbook of worksheets written cell by cell and saved as an xlsx file (the Office Open XML
// spreadsheet format). A new workbook holds one empty sheet. The sheets stay in memory after a
// save, so the same workbook can be changed and saved again, carrying every sheet it holds.
//
//   xlsx::Workbook book;
//   book.sheet(0).setName(u"Relatório"_s);
//   book.sheet(0).setText(0, 0, u"CODIGO"_s);
//   book.sheet(0).setInteger(0, 1, 42);
//   book.save(path);                       // throws WorkbookError when the file cannot be written
#pragma once

#include "xlsx/worksheet.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace korva::xlsx {

class WorkbookError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Workbook
{
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    Worksheet& sheet(int index);
    const Worksheet& sheet(int index) const;
    // Appends an empty sheet named "SheetN" with the first N not yet taken.
    Worksheet& addSheet();

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    // Writes every sheet to path, replacing a file already there only once the new one is
    // complete: a failed save leaves the old file as it was.
    void save(const QString& path) const;
    // Saves to fileName().
    void save() const { save(m_fileName); }

private:
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    QString m_fileName;
};

} // namespace korva::xlsx
