// The message service: every message box of the module goes through showMessage(). A test (or any
// caller) installs a responder that answers instead of a person and sees the exact text, title,
// icon and buttons; without one a real modal box is shown.
//
//   korva::ui::MessageRequest r;
//   r.text = u"ATENÇÃO: É necessário informar a data inicial."_s;
//   r.title = u".:: Advertência ::."_s;
//   r.icon = korva::ui::MessageIcon::Warning;
//   r.buttons = korva::ui::MessageButton::Ok;
//   korva::ui::showMessage(r);
//
// An empty title is replaced by the standard title of the icon in the active language
// (MessageCaptions; the translation component of a window switches them with the language).
#pragma once

#include <QFlags>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace korva::ui {

enum class MessageIcon { None, Information, Warning, Error, Question };

enum class MessageButton {
    NoButton = 0x0000,
    Ok = 0x0001,
    Cancel = 0x0002,
    Yes = 0x0004,
    No = 0x0008,
    Abort = 0x0010,
    Retry = 0x0020,
    Ignore = 0x0040,
    All = 0x0080,
    NoToAll = 0x0100,
    YesToAll = 0x0200,
    Help = 0x0400,
};
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

struct MessageRequest
{
    QString text;
    QString title; // filled with the icon's standard title before a responder sees it, if empty
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButton::Ok;
    MessageButton defaultButton = MessageButton::NoButton; // NoButton: the first one shown
};

// The answer: the button pressed, or NoButton when a real box was closed without one.
using MessageResponder = std::function<MessageButton(const MessageRequest&)>;

// Installs a responder and returns the previous one; an empty responder restores real boxes.
MessageResponder setMessageResponder(MessageResponder responder);

MessageButton showMessage(const MessageRequest& request);
MessageButton showMessage(const QString& text, const QString& title, MessageIcon icon,
                          MessageButtons buttons = MessageButton::Ok);

// Captions of the standard buttons and titles, per language. Default: Portuguese.
struct MessageCaptions
{
    QHash<MessageButton, QString> buttons;
    QHash<MessageIcon, QString> titles;

    static MessageCaptions portuguese();
};

void setMessageCaptions(const MessageCaptions& captions);
const MessageCaptions& messageCaptions();
// Caption of one button / standard title of one icon under the active captions.
QString buttonCaption(MessageButton button);
QString standardTitle(MessageIcon icon);

// Answers every box while it lives and records what was asked, in order. Answers are taken from
// the queue given to answerNext(); with an empty queue the fallback answer is used (by default
// the first button of the request, in the order of MessageButton).
class ScopedMessageResponder
{
public:
    ScopedMessageResponder();
    explicit ScopedMessageResponder(MessageButton fallback);
    ~ScopedMessageResponder();
    ScopedMessageResponder(const ScopedMessageResponder&) = delete;
    ScopedMessageResponder& operator=(const ScopedMessageResponder&) = delete;

    void answerNext(MessageButton answer) { m_answers.push_back(answer); }
    const std::vector<MessageRequest>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    MessageButton answer(const MessageRequest& request);

    MessageResponder m_previous;
    MessageButton m_fallback = MessageButton::NoButton;
    std::vector<MessageButton> m_answers;
    std::vector<MessageRequest> m_requests;
};

} // namespace korva::ui
