// TF_Global_Form5: the root layout form of the module's ordinary windows. It holds only the white
// toolbar strip; a window puts its own controls on body(), the client area under the strip.
#pragma once

#include "ui/form.h"
#include "ui/glyphs.h"

class QBoxLayout;
class QFrame;

namespace korva::ui {
class SpeedButton;
}

namespace korva::forms {

class TF_Global_Form5 : public ui::Form
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

    // The client area below the toolbar strip.
    QWidget* body() const { return m_body; }

protected:
    // Appends a toolbar button (toolbar style, own glyph) after the ones already there.
    ui::SpeedButton* addToolButton(const QString& name, const QString& caption,
                                   const QString& hint, ui::Glyph glyph);
    // Appends a tool-bar divider of the given width after the buttons already there.
    QWidget* addToolDivider(const QString& name, int width);

private:
    QWidget* m_body = nullptr;
    QBoxLayout* m_buttonRow = nullptr;
};

} // namespace korva::forms
