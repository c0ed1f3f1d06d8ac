// The platform form: the base of every module window. It is where the form description's
// bindings by name live, once for all windows:
//
// - Form events are virtual handler methods named as the description names them (FormCreate,
//   FormShow, FormDestroy, FormKeyPress). This base wires Qt's events to them once; a descendant
//   that declares a handler of the same name overrides it, receives the event and calls the base
//   version as its first step:
//
//       void FormShow(QObject* Sender) override
//       {
//           TF_Single_Form5::FormShow(Sender);
//           ...
//       }
//
// - Component events (a button's OnClick) are NotifyEvent slots on the component (see
//   SpeedButton). The description binds them with bind(&Class::B_SairClick), which dispatches
//   virtually, so a descendant's B_SairClick receives the click. A slot holds one handler and can
//   be read and replaced, which is what the print form's guard relies on.
//
// Every hook and every bound handler runs inside the guard (ui/guard.h).
//
// Lifetime: create forms with Form::create<T>(...) so FormCreate runs once the whole object
// exists (a constructor cannot reach a descendant's override). FormDestroy runs when the form is
// released (ui::release, deleteLater, or closing with WA_DeleteOnClose), before any destructor;
// a plain `delete` skips it, so release forms instead.
#pragma once

#include <QChar>
#include <QDialog>

class QAction;

#include <functional>
#include <type_traits>
#include <utility>

namespace korva::ui {

// An event handler taking its sender, as components call them.
using NotifyEvent = std::function<void(QObject* Sender)>;
// A key-down handler: Key is a Qt::Key code the handler may set to 0 to swallow the key.
using KeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
// A character-key handler: Key may be changed, or set to 0 (a null QChar) to swallow it.
using KeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

// Binds a menu item or shortcut action: its trigger runs handler with the action as Sender,
// inside the guard.
void bindTriggered(QAction* action, NotifyEvent handler);

class Form : public QDialog
{
    Q_OBJECT

public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    template <class T, class... Args>
    static T* create(Args&&... args)
    {
        static_assert(std::is_base_of_v<Form, T>);
        T* form = new T(std::forward<Args>(args)...);
        form->afterConstruction();
        return form;
    }

    // Handlers bound by name. Empty here.
    virtual void FormCreate(QObject* Sender) {}
    virtual void FormShow(QObject* Sender) {}
    virtual void FormDestroy(QObject* Sender) {}
    // Runs for every character key pressed anywhere on the form while keyPreview() is on, before
    // the focused control sees it. Setting Key to 0 swallows it; another character replaces it.
    virtual void FormKeyPress(QObject* Sender, QChar& Key) {}

    // A NotifyEvent that calls method on this form. The call is virtual: a descendant's override
    // of the same name receives it.
    template <class F>
    NotifyEvent bind(void (F::*method)(QObject*))
    {
        static_assert(std::is_base_of_v<Form, F>);
        F* self = static_cast<F*>(this);
        return [self, method](QObject* sender) { (self->*method)(sender); };
    }

    // Centred on the screen when first shown.
    void setCenteredOnScreen(bool on) { m_centered = on; }

    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }

    // The control that has (or, while the form is inactive, will get) the focus.
    QWidget* activeControl() const;
    // Null takes the focus away from every control: the editor that had it commits its value and
    // runs its exit handling now.
    void setActiveControl(QWidget* control);
    // Moves the focus to the next control in tab order, as Tab does.
    void selectNextControl();
    // Processes the application's pending events once.
    static void processPendingMessages();

    // Runs FormCreate once; create<T>() calls it. Safe to call again.
    void afterConstruction();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Esc does not close a form by itself: closing on Esc is a shortcut a window binds if it wants.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class KeyPreviewFilter;
    void runDestroy();
    void previewKeyPress(QChar& key);

    bool m_keyPreview = false;
    bool m_centered = false;
    bool m_shownOnce = false;
    bool m_created = false;
    bool m_destroyed = false;
};

} // namespace korva::ui
