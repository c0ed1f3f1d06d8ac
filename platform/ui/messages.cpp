// The message service: responder hook, standard captions and the real box.
#include "ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace korva::ui {

namespace {

MessageResponder& installedResponder()
{
    static MessageResponder responder;
    return responder;
}

MessageCaptions& activeCaptions()
{
    static MessageCaptions captions = MessageCaptions::portuguese();
    return captions;
}

// Order in which buttons appear in a box and are chosen as the default answer.
constexpr MessageButton kButtonOrder[] = {
    MessageButton::Yes,   MessageButton::No,     MessageButton::Ok,
    MessageButton::Cancel, MessageButton::Abort, MessageButton::Retry,
    MessageButton::Ignore, MessageButton::All,   MessageButton::NoToAll,
    MessageButton::YesToAll, MessageButton::Help,
};

QMessageBox::ButtonRole roleOf(MessageButton button)
{
    switch (button) {
    case MessageButton::Ok:
    case MessageButton::Yes:
    case MessageButton::All:
    case MessageButton::YesToAll:
    case MessageButton::Retry:
    case MessageButton::Ignore:
        return QMessageBox::AcceptRole;
    case MessageButton::No:
    case MessageButton::NoToAll:
        return QMessageBox::NoRole;
    case MessageButton::Cancel:
    case MessageButton::Abort:
        return QMessageBox::RejectRole;
    case MessageButton::Help:
        return QMessageBox::HelpRole;
    case MessageButton::NoButton:
        break;
    }
    return QMessageBox::AcceptRole;
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

MessageButton firstButton(MessageButtons buttons)
{
    for (MessageButton b : kButtonOrder)
        if (buttons.testFlag(b))
            return b;
    return MessageButton::NoButton;
}

MessageButton showRealBox(const MessageRequest& request)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return MessageButton::NoButton;
    QMessageBox box(qtIcon(request.icon), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QHash<QAbstractButton*, MessageButton> answers;
    const MessageButtons buttons = request.buttons ? request.buttons : MessageButtons(MessageButton::Ok);
    for (MessageButton b : kButtonOrder) {
        if (!buttons.testFlag(b))
            continue;
        QPushButton* pushButton = box.addButton(buttonCaption(b), roleOf(b));
        answers.insert(pushButton, b);
        if (b == request.defaultButton || (request.defaultButton == MessageButton::NoButton
                                           && b == firstButton(buttons)))
            box.setDefaultButton(pushButton);
        if (b == MessageButton::Cancel || (buttons == MessageButtons(b)))
            box.setEscapeButton(pushButton);
    }
    box.exec();
    return answers.value(box.clickedButton(), MessageButton::NoButton);
}

} // namespace

MessageCaptions MessageCaptions::portuguese()
{
    MessageCaptions c;
    c.buttons = {
        {MessageButton::Ok, QStringLiteral("OK")},
        {MessageButton::Cancel, QStringLiteral("Cancelar")},
        {MessageButton::Yes, QStringLiteral("&Sim")},
        {MessageButton::No, QString::fromUtf8("&Não")},
        {MessageButton::Abort, QStringLiteral("&Abortar")},
        {MessageButton::Retry, QStringLiteral("&Repetir")},
        {MessageButton::Ignore, QStringLiteral("&Ignorar")},
        {MessageButton::All, QStringLiteral("&Todos")},
        {MessageButton::NoToAll, QString::fromUtf8("N&ão para todos")},
        {MessageButton::YesToAll, QStringLiteral("Sim para t&odos")},
        {MessageButton::Help, QStringLiteral("A&juda")},
    };
    c.titles = {
        {MessageIcon::Warning, QStringLiteral("Aviso")},
        {MessageIcon::Error, QStringLiteral("Erro")},
        {MessageIcon::Information, QString::fromUtf8("Informação")},
        {MessageIcon::Question, QString::fromUtf8("Confirmação")},
    };
    return c;
}

MessageResponder setMessageResponder(MessageResponder responder)
{
    return std::exchange(installedResponder(), std::move(responder));
}

void setMessageCaptions(const MessageCaptions& captions)
{
    activeCaptions() = captions;
}

const MessageCaptions& messageCaptions()
{
    return activeCaptions();
}

QString buttonCaption(MessageButton button)
{
    const QString caption = activeCaptions().buttons.value(button);
    return caption.isEmpty() ? MessageCaptions::portuguese().buttons.value(button) : caption;
}

QString standardTitle(MessageIcon icon)
{
    return activeCaptions().titles.value(icon);
}

MessageButton showMessage(const MessageRequest& request)
{
    MessageRequest resolved = request;
    if (resolved.title.isEmpty())
        resolved.title = standardTitle(resolved.icon);
    if (const MessageResponder responder = installedResponder())
        return responder(resolved);
    return showRealBox(resolved);
}

MessageButton showMessage(const QString& text, const QString& title, MessageIcon icon,
                          MessageButtons buttons)
{
    MessageRequest request;
    request.text = text;
    request.title = title;
    request.icon = icon;
    request.buttons = buttons;
    return showMessage(request);
}

ScopedMessageResponder::ScopedMessageResponder()
    : m_previous(setMessageResponder([this](const MessageRequest& r) { return answer(r); }))
{
}

ScopedMessageResponder::ScopedMessageResponder(MessageButton fallback)
    : ScopedMessageResponder()
{
    m_fallback = fallback;
}

ScopedMessageResponder::~ScopedMessageResponder()
{
    setMessageResponder(std::move(m_previous));
}

MessageButton ScopedMessageResponder::answer(const MessageRequest& request)
{
    m_requests.push_back(request);
    if (!m_answers.empty()) {
        const MessageButton next = m_answers.front();
        m_answers.erase(m_answers.begin());
        return next;
    }
    return m_fallback != MessageButton::NoButton ? m_fallback : firstButton(request.buttons);
}

} // namespace korva::ui
