// No exception crosses the toolkit: every event handler of a module window runs inside guarded(),
// which hands an escaping exception to the one installed handler of unhandled exceptions and
// swallows the silent abort.
//
//   connect(button, &QAbstractButton::clicked, this, [this] {
//       korva::ui::guarded([&] { doTheWork(); });
//   });
//
// A refused user action ends with abortSilently(): no message, nothing else runs. Typical use is
// after a warning box:  if (invalid) { showMessage(...); korva::ui::abortSilently(); }
#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace korva::ui {

// The platform's silent abort. Every guard ignores it; the exception handler never sees it.
class SilentAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void abortSilently();

// The handler of unhandled exceptions. It receives the exception as an exception_ptr (rethrow it
// to inspect its type); never a SilentAbort.
using ExceptionHandler = std::function<void(std::exception_ptr)>;

// Installs handler and returns the one it replaces. An empty handler restores the default: a
// plain error message box (through the message service) with the exception's text and the
// application's name as title.
ExceptionHandler setExceptionHandler(ExceptionHandler handler);

// Routes one caught exception: SilentAbort is dropped, anything else goes to the installed handler.
// Never throws: if the handler itself throws, the default message reports the original exception,
// and anything thrown after that is dropped.
void handleException(std::exception_ptr error) noexcept;

// The exception's text: what() read as UTF-8, or a fixed text for a non-standard exception.
QString exceptionText(std::exception_ptr error);

// Runs work; whatever escapes it goes to handleException(). This is the guard every event
// handler of a module window runs inside.
template <class Work>
void guarded(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        handleException(std::current_exception());
    }
}

// connect() for a module window's own signal handlers: the handler runs inside the guard.
//
//   korva::ui::connectGuarded(edit, &QLineEdit::editingFinished, this, [this] { EditExit(edit); });
template <class Sender, class Signal, class Handler>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context,
                                       Handler handler)
{
    return QObject::connect(sender, signal, context,
                            [handler = std::move(handler)](auto&&... args) {
                                guarded([&] { handler(std::forward<decltype(args)>(args)...); });
                            });
}

// Installs a handler for as long as it lives (tests, nested modal runs).
class ScopedExceptionHandler
{
public:
    explicit ScopedExceptionHandler(ExceptionHandler handler)
        : m_previous(setExceptionHandler(std::move(handler)))
    {
    }
    ~ScopedExceptionHandler() { setExceptionHandler(std::move(m_previous)); }
    ScopedExceptionHandler(const ScopedExceptionHandler&) = delete;
    ScopedExceptionHandler& operator=(const ScopedExceptionHandler&) = delete;

private:
    ExceptionHandler m_previous;
};

} // namespace korva::ui
