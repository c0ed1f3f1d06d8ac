// TF_Single_Form5: close button, Esc through the context menu, Enter rule, hooks.
#include "forms/tf_single_form5.h"

#include "forms/enterrule.h"
#include "ui/speedbutton.h"

#include <QAction>
#include <QMenu>

namespace korva::forms {

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Sizeable border, system menu and minimize.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setKeyPreview(true);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a tela"), ui::Glyph::Exit);
    B_Sair->setOnClick(bind(&TF_Single_Form5::B_SairClick));

    // The form's context menu is consulted for shortcuts wherever the focus is: the action sits
    // on the window itself as well as in the menu.
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1);
    ui::bindTriggered(Sair1, bind(&TF_Single_Form5::Sair1Click));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });
}

void TF_Single_Form5::FormCreate(QObject* Sender)
{
    TF_Global_Form5::FormCreate(Sender);
    processPendingMessages();
}

void TF_Single_Form5::FormShow(QObject* Sender)
{
    TF_Global_Form5::FormShow(Sender);
}

void TF_Single_Form5::FormDestroy(QObject* Sender)
{
    TF_Global_Form5::FormDestroy(Sender);
}

void TF_Single_Form5::FormKeyPress(QObject* Sender, QChar& Key)
{
    TF_Global_Form5::FormKeyPress(Sender, Key);
    EnterRule(*this, Key);
}

void TF_Single_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject*)
{
    B_Sair->Click();
}

} // namespace korva::forms
