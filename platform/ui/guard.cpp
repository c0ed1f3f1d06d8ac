// The handler of unhandled exceptions, its default message and the silent abort.
#include "ui/guard.h"

#include "ui/messages.h"

#include <QCoreApplication>

namespace korva::ui {

namespace {

ExceptionHandler& installedHandler()
{
    static ExceptionHandler handler;
    return handler;
}

void showDefaultMessage(std::exception_ptr error)
{
    MessageRequest request;
    request.text = exceptionText(error);
    request.title = QCoreApplication::applicationName();
    request.icon = MessageIcon::Error;
    request.buttons = MessageButton::Ok;
    showMessage(request);
}

} // namespace

void abortSilently()
{
    throw SilentAbort();
}

ExceptionHandler setExceptionHandler(ExceptionHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

QString exceptionText(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void handleException(std::exception_ptr error) noexcept
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return;
    } catch (...) {
    }
    try {
        // A copy: the handler may replace itself while it runs.
        const ExceptionHandler handler = installedHandler();
        if (handler)
            handler(error);
        else
            showDefaultMessage(error);
        return;
    } catch (const SilentAbort&) {
        return;
    } catch (...) {
    }
    try {
        showDefaultMessage(error);
    } catch (...) {
    }
}

} // namespace korva::ui
