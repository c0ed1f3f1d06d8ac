// The "Printer" device: the print dialog (page range, printing to a file allowed), then the
// chosen pages on the printer with the document name "Report".
#pragma once

#include "displaylist.h"

#include <QString>

#include <functional>

class QPrinter;

namespace korva::report {

class PrinterDevice
{
public:
    // Shows the dialog for the printer; false when the user cancels. Replaceable so tests and
    // batch runs can print without a person.
    using Dialog = std::function<bool(QPrinter& printer, int pageCount)>;
    static Dialog standardDialog();

    explicit PrinterDevice(Dialog dialog = standardDialog()) : m_dialog(std::move(dialog)) {}

    // False when cancelled or when the printer could not start; errorString() says which.
    bool print(const DisplayList& pages);
    QString errorString() const { return m_error; }
    bool cancelled() const { return m_cancelled; }

private:
    Dialog m_dialog;
    QString m_error;
    bool m_cancelled = false;
};

} // namespace korva::report
