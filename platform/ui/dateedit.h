// The date edit of the parameter windows: a masked "dd/mm/yyyy" input whose value is a platform
// date-time. Text that is not a whole valid date (empty, half typed, 31/02/2025) is "no date",
// so the window's period check refuses it with its own message instead of guessing a day.
#pragma once

#include "core/datetime.h"

#include <QLineEdit>

namespace korva::ui {

class DateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateEdit(const QString& name, QWidget* parent = nullptr);

    // 0 when the text is not a valid date.
    DateTime date() const;
    // A value of 0 or less empties the edit.
    void setDate(DateTime value);
};

} // namespace korva::ui
