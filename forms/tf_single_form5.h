// TF_Single_Form5: the ordinary window of the module. Adds to TF_Global_Form5 the close button
// "&Sair" (Alt+S), Esc as the shortcut of the context menu item Sair1 (which clicks B_Sair, so Esc
// runs whatever a descendant bound to the close button), the Enter rule, and the FormCreate /
// FormShow / FormDestroy hooks that descendants call as their inherited step.
//
// Closing uses the standard close: whether the window is then hidden or released is up to the
// descendant (WA_DeleteOnClose) or to whoever showed it.
#pragma once

#include "forms/tf_global_form5.h"

class QAction;
class QMenu;

namespace korva::forms {

class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    ui::SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Processes the application's pending messages once.
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
};

} // namespace korva::forms
