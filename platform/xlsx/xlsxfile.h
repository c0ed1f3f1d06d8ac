// Writing worksheets to an xlsx file through libxlsxwriter; the only place that knows the
// library.
#pragma once

#include <QString>

#include <vector>

namespace korva::xlsx {

class Worksheet;

// Writes the sheets, in order, to path; throws WorkbookError naming the cause. The file is
// written beside path under a temporary name and renamed over path when complete.
void writeXlsxFile(const QString& path, const std::vector<const Worksheet*>& sheets);

} // namespace korva::xlsx
