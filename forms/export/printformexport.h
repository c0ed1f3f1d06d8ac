// What the export operations of one print form keep between calls: the spreadsheet writer XLS
// (so each workbook export adds a sheet to the same workbook) and the automation objects of the
// file opener, which stay alive until the form goes. A child object of the form.
#pragma once

#include "automation/automation.h"
#include "xlsx/workbook.h"

#include <QObject>

namespace korva::forms {

class PrintFormExport : public QObject
{
    Q_OBJECT

public:
    explicit PrintFormExport(QObject* form);

    xlsx::Workbook XLS;
    automation::Dispatch ExcelApp;
    automation::Dispatch OpenOffice;
    automation::Dispatch OpenDesktop;
    automation::Dispatch DocOpenOffice;
};

} // namespace korva::forms
