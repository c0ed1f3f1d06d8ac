// Workbook: the sheets in memory; the file itself is written by xlsxfile.cpp.
#include "xlsx/workbook.h"

#include "xlsx/xlsxfile.h"

#include <QSet>

namespace korva::xlsx {

Workbook::Workbook()
{
    addSheet();
}

Workbook::~Workbook() = default;

Worksheet& Workbook::sheet(int index)
{
    if (index < 0 || index >= sheetCount())
        throw WorkbookError("the workbook has no sheet " + std::to_string(index));
    return *m_sheets[static_cast<size_t>(index)];
}

const Worksheet& Workbook::sheet(int index) const
{
    return const_cast<Workbook*>(this)->sheet(index);
}

Worksheet& Workbook::addSheet()
{
    QSet<QString> taken;
    for (const auto& s : m_sheets)
        taken.insert(s->name().toLower());
    int n = sheetCount() + 1;
    while (taken.contains(QStringLiteral("sheet%1").arg(n)))
        ++n;
    m_sheets.push_back(std::make_unique<Worksheet>(QStringLiteral("Sheet%1").arg(n)));
    return *m_sheets.back();
}

void Workbook::save(const QString& path) const
{
    if (path.isEmpty())
        throw WorkbookError("no file name was given for the workbook");
    std::vector<const Worksheet*> sheets;
    for (const auto& s : m_sheets)
        sheets.push_back(s.get());
    writeXlsxFile(path, sheets);
}

} // namespace korva::xlsx
