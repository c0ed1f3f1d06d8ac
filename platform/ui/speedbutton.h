// The toolbar button of the module's windows: flat, 65 x 26, bold navy caption under a glyph
// with a normal and a disabled state, hint shown as tooltip, never takes the focus (so pressing it
// does not move the focus away from the editor in use). The ampersand in the caption is the Alt
// accelerator, and an accelerator clicks at once (no delayed "animated" click).
//
// Its click goes to one replaceable NotifyEvent slot, OnClick, run inside the guard with the
// button as Sender:
//
//   B_Sair->setOnClick(bind(&TF_Single_Form5::B_SairClick));
#pragma once

#include "ui/form.h"

#include <QIcon>
#include <QToolButton>

namespace korva::ui {

class SpeedButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int kWidth = 65;
    static constexpr int kHeight = 26;

    // name becomes the objectName, by which handlers and translations find the button.
    SpeedButton(const QString& name, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    QString hint() const { return toolTip(); }
    void setHint(const QString& hint) { setToolTip(hint); }
    // The glyph: normal state, plus the disabled state (drawn greyed from the normal one when
    // not given).
    void setGlyph(const QIcon& glyph);

    const NotifyEvent& onClick() const { return m_onClick; }
    void setOnClick(NotifyEvent handler) { m_onClick = std::move(handler); }

    // Runs OnClick directly, as code "performing a click" does: an exception goes to the caller.
    void Click();

protected:
    bool event(QEvent* event) override;

private:
    NotifyEvent m_onClick;
};

} // namespace korva::ui
