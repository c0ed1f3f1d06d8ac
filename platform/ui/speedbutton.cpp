// The toolbar button: style, accelerator and the guarded OnClick slot.
#include "ui/speedbutton.h"

#include "ui/guard.h"

#include <QEvent>
#include <QFont>
#include <QPalette>

namespace korva::ui {

SpeedButton::SpeedButton(const QString& name, QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(name);
    setFixedSize(kWidth, kHeight);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(12, 12));

    // "MS Sans Serif" height -11, bold, navy: the toolkit's sans at 11 pixels.
    QFont captionFont = font();
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    setFont(captionFont);
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    setPalette(pal);

    connect(this, &QAbstractButton::clicked, this, [this] {
        guarded([this] {
            if (m_onClick)
                m_onClick(this);
        });
    });
}

void SpeedButton::setGlyph(const QIcon& glyph)
{
    setIcon(glyph);
}

void SpeedButton::Click()
{
    if (m_onClick)
        m_onClick(this);
}

bool SpeedButton::event(QEvent* event)
{
    // QAbstractButton answers its mnemonic with a click delayed by a timer; the platform's
    // accelerator clicks at once.
    if (event->type() == QEvent::Shortcut) {
        if (isEnabled())
            click();
        return true;
    }
    return QToolButton::event(event);
}

} // namespace korva::ui
