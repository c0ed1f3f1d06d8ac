// TNumEdit: focus handling, the key filter, the range check and the unfocused painting.
//
// Win32 edit details and their Qt counterparts:
// - no ES_AUTOHSCROLL (the box never scrolls): after each typed key the text must still fit in
//   the contents rectangle, else the key is undone and beeps;
// - ES_LEFT / ES_RIGHT / ES_CENTER: QLineEdit's alignment (no window re-creation needed);
// - EM_GETMARGINS: Qt's line edit keeps 2 pixels either side of its text inside the contents
//   rectangle (plus any textMargins()); the border and 3-D frame are the style's panel.
#include "forms/tnumedit.h"

#include "ui/beep.h"
#include "ui/guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace korva::forms {

namespace {

constexpr QChar kCtrlC(3);
constexpr QChar kBackspace(8);
constexpr QChar kCtrlV(22);
constexpr QChar kCtrlX(24);
constexpr int kLineEditSideMargin = 2;

// While one box puts the focus back after a failed range check, other boxes losing the focus on
// the way must not start their own check (two boxes out of range would bounce for ever).
bool g_refocusing = false;

Qt::Alignment qtAlignment(numedit::Align alignment)
{
    switch (alignment) {
    case numedit::Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case numedit::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case numedit::Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

// The character a key press types, as the platform's character message would carry it; null for
// keys that type nothing (arrows, Delete, Home, function keys, Alt combinations).
QChar characterOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods.testFlag(Qt::AltModifier))
        return {};
    const int key = event->key();
    if (key == Qt::Key_Backspace)
        return kBackspace;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QChar(13);
    if (key == Qt::Key_Escape)
        return QChar(27);
    if (mods.testFlag(Qt::ControlModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(key - Qt::Key_A + 1);
        return {};
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0);
    return {};
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
    QLineEdit::setAlignment(qtAlignment(m_alignment));
}

QChar TNumEdit::separator() const
{
    return numedit::decimalSeparator(locale());
}

QString TNumEdit::fixedText(double value) const
{
    return numedit::fixedText(value, m_decimals, locale());
}

double TNumEdit::GetValue() const
{
    if (!objectName().isEmpty() && text() == objectName())
        return 0;
    return numedit::TextToValue(text(), locale());
}

void TNumEdit::SetValue(double value)
{
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(int decimals)
{
    m_decimals = std::clamp(decimals, 0, 255);
    setText(fixedText(GetValue()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetAlignment(numedit::Align alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    QLineEdit::setAlignment(qtAlignment(alignment));
    if (hasFocus())
        selectAll();
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

QString TNumEdit::paintedText() const
{
    const double value = GetValue();
    return m_showSeparator ? numedit::separatedText(value, m_decimals, locale()) : fixedText(value);
}

bool TNumEdit::wholeTextSelected() const
{
    return selectedText().size() == text().size();
}

int TNumEdit::caret() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

// ---- focus and mouse -------------------------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    // An entry is the focus arriving at a box that was not entered: also when its window first
    // activates with the focus on it, but not when a window comes back to the front, nor when a
    // failed range check puts the focus back.
    if (m_entered) {
        QLineEdit::focusInEvent(event);
        return;
    }
    m_entered = true;
    setText(fixedText(GetValue()));
    QLineEdit::focusInEvent(event);
    if (OnEnter)
        ui::guarded([this] { OnEnter(this); });
    selectAll();
    m_selectAllOnClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // The click that gives the focus selects all (Qt gives the focus before the press arrives).
    if (m_selectAllOnClick && event->button() == Qt::LeftButton)
        selectAll();
    m_selectAllOnClick = false;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    m_selectAllOnClick = false;
    if (g_refocusing || !m_entered || event->reason() == Qt::ActiveWindowFocusReason
        || event->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (!CheckRange())
        return; // the focus is back here; no exit
    m_entered = false;
    QLineEdit::focusOutEvent(event);
    update();
    if (OnExit)
        ui::guarded([this] { OnExit(this); });
}

bool TNumEdit::CheckRange()
{
    if (m_maxValue == 0 && m_minValue == 0)
        return true;
    const double value = GetValue();
    if (value >= m_minValue && value <= m_maxValue)
        return true;
    if (OnOutOfRange)
        ui::guarded([this] { OnOutOfRange(this); });
    else
        ui::messageBeep();
    g_refocusing = true;
    setFocus(Qt::OtherFocusReason);
    g_refocusing = false;
    selectAll();
    return false;
}

// ---- keys ------------------------------------------------------------------------------------

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    if (OnKeyDown) {
        ui::guarded([&] { OnKeyDown(this, key, event->modifiers()); });
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QChar ch = characterOf(event);
    if (ch.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (OnKeyPress)
        ui::guarded([&] { OnKeyPress(this, ch); });
    if (!ch.isNull())
        FilterKey(ch);
    if (ch == u'-')
        ToggleSign(ch);
    if (!ch.isNull() && ch == separator())
        DecimalSeparatorKey(ch);
    if (!ch.isNull())
        LimitDecimals(ch);
    event->accept();
    if (!ch.isNull())
        typeCharacter(ch);
}

void TNumEdit::refuse(QChar& Key)
{
    ui::messageBeep();
    Key = QChar();
}

void TNumEdit::FilterKey(QChar& Key)
{
    if (Key == u',' || Key == u'.')
        Key = separator();
    const char16_t c = Key.unicode();
    const bool allowed = c == kCtrlC || c == kBackspace || c == kCtrlV || c == kCtrlX || c == u','
                         || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9')
                         || Key == separator();
    if (!allowed || c > 63) {
        refuse(Key);
        return;
    }
    // Nothing goes in front of the minus sign.
    if (Key != u'-' && GetValue() < 0 && cursorPosition() == 0 && !hasSelectedText()) {
        refuse(Key);
        return;
    }
    if (Key == separator() && m_decimals == 0)
        refuse(Key);
}

void TNumEdit::ToggleSign(QChar& Key)
{
    if (wholeTextSelected())
        return; // "-" replaces the text and reads as 0
    const int position = cursorPosition();
    const qsizetype before = text().size();
    const double value = GetValue();
    if (value > 0)
        setText(u'-' + text());
    else if (value < 0)
        setText(text().mid(1));
    setCursorPosition(std::max(0, int(position + text().size() - before)));
    Key = QChar();
}

void TNumEdit::DecimalSeparatorKey(QChar& Key)
{
    const qsizetype p = text().indexOf(separator()) + 1;
    const bool whole = wholeTextSelected();
    if (p > 0 && !whole) {
        setCursorPosition(int(p));
        Key = QChar();
        return;
    }
    const int position = caret();
    if (!whole && position + m_decimals < text().size()) {
        setText(text().left(position + m_decimals));
        setCursorPosition(position);
    }
}

void TNumEdit::LimitDecimals(QChar& Key)
{
    const qsizetype p = text().indexOf(separator()) + 1;
    const int position = cursorPosition();
    if (p == 0 || position < p || text().size() - p < m_decimals || hasSelectedText())
        return;
    // Keys that insert nothing are left alone (copy and cut as well as backspace).
    if (Key == kBackspace || Key == kCtrlC || Key == kCtrlX)
        return;
    if (position < text().size()) {
        setText(text().left(text().size() - 1));
        setCursorPosition(position);
        return;
    }
    refuse(Key);
}

bool TNumEdit::textFits() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .marginsRemoved(textMargins());
    const int room = contents.width() - 2 * kLineEditSideMargin;
    return fontMetrics().horizontalAdvance(text()) + 1 <= room;
}

void TNumEdit::typeCharacter(QChar key)
{
    const QString before = text();
    const int position = cursorPosition();
    const int selStart = selectionStart();
    const int selLength = int(selectedText().size());
    switch (key.unicode()) {
    case 3: copy(); return;
    case 8: backspace(); break;
    case 22: paste(); break;
    case 24: cut(); break;
    default: insert(QString(key)); break;
    }
    if (text().size() > before.size() && !textFits()) {
        setText(before);
        if (selStart >= 0)
            setSelection(selStart, selLength);
        else
            setCursorPosition(position);
        ui::messageBeep();
    }
}

// ---- painting --------------------------------------------------------------------------------

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const QString shown = paintedText();
    const QFontMetrics metrics(font());
    const int x = numedit::textLeft(m_alignment, contents.left(), contents.left() + contents.width(),
                                    metrics.horizontalAdvance(shown), kLineEditSideMargin);
    const int y = contents.top() + (contents.height() - metrics.height() + 1) / 2 + metrics.ascent();
    painter.setClipRect(contents);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(x, y, shown);
}

} // namespace korva::forms
