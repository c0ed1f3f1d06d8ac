// The masked date edit.
#include "ui/dateedit.h"

namespace korva::ui {

namespace {

const QString kMask = QStringLiteral("99/99/9999;_");

} // namespace

DateEdit::DateEdit(const QString& name, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(name);
    setInputMask(kMask);
}

DateTime DateEdit::date() const
{
    const QDate parsed = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
    return parsed.isValid() ? fromQDate(parsed) : 0.0;
}

void DateEdit::setDate(DateTime value)
{
    setText(isNoDate(value) ? QString() : formatDate(value));
}

} // namespace korva::ui
