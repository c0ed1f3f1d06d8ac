// The default beep, with a hook for tests.
#include "ui/beep.h"

#include <QApplication>

#include <utility>

namespace korva::ui {

namespace {

BeepHook& installedHook()
{
    static BeepHook hook;
    return hook;
}

} // namespace

void messageBeep()
{
    if (const BeepHook hook = installedHook()) {
        hook();
        return;
    }
    QApplication::beep();
}

BeepHook setBeepHook(BeepHook hook)
{
    return std::exchange(installedHook(), std::move(hook));
}

} // namespace korva::ui
