// TNumEdit: a single-line edit for numbers with a fixed number of decimals. Focused, it shows the
// plain number for typing (no thousands separators) with all of it selected on arrival; without
// focus it paints the number itself, with thousands separators if wanted, aligned left, right or
// centre. Keystrokes are filtered so only a well-formed number can be typed (a refused key beeps),
// text that would not fit in the box is refused (the box never scrolls), and an optional range
// check on leaving keeps the focus and withholds OnExit.
//
// The value is always derived from the text; separators come from the widget's locale()
// (QLocale's default unless set), so tests pin the Brazilian one.
//
// Events (NotifyEvent-style slots, run inside the guard): OnEnter, OnExit, OnKeyDown (Qt key code,
// may be set to 0 to swallow), OnKeyPress (character, may be changed or cleared), OnOutOfRange.
// textChanged() stands for OnChange.
#pragma once

#include "forms/numedittext.h"
#include "ui/form.h"

#include <QLineEdit>

namespace korva::forms {

class TNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    numedit::Align Alignment() const { return m_alignment; }
    void SetAlignment(numedit::Align alignment);
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals); // 0..255
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    bool ShowSeparator() const { return m_showSeparator; }
    void SetShowSeparator(bool show);
    double Value() const { return GetValue(); }
    double GetValue() const;
    void SetValue(double value);

    ui::NotifyEvent OnEnter;
    ui::NotifyEvent OnExit;
    ui::NotifyEvent OnOutOfRange;
    ui::KeyEvent OnKeyDown;
    ui::KeyPressEvent OnKeyPress;

    // The text the unfocused box paints.
    QString paintedText() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString fixedText(double value) const;
    QChar separator() const;
    bool wholeTextSelected() const;
    int caret() const;

    void FilterKey(QChar& Key);
    void ToggleSign(QChar& Key);
    void DecimalSeparatorKey(QChar& Key);
    void LimitDecimals(QChar& Key);
    bool CheckRange();
    void refuse(QChar& Key);
    bool textFits() const;
    void typeCharacter(QChar key);

    numedit::Align m_alignment = numedit::Align::Right;
    int m_decimals = 2;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_showSeparator = true;
    bool m_selectAllOnClick = false;
    bool m_entered = false;
};

} // namespace korva::forms
