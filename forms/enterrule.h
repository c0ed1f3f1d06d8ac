// The Enter rule of the framework's windows (their FormKeyPress): Enter moves to the next control
// in tab order, except that a data grid moves to its next column (wrapping to column 0) and keeps
// the key, and a multi-line text box keeps Enter for its line break.
//
// Qt stand-ins: the data-aware grid is any QTableView (its field count is the model's column
// count), a multi-line text box is a QPlainTextEdit or QTextEdit, and the next-dialog-control
// message is Form::selectNextControl().
#pragma once

#include <QChar>

namespace korva::ui {
class Form;
}

namespace korva::forms {

void EnterRule(ui::Form& form, QChar& Key);

} // namespace korva::forms
