// The default beep (the platform's message beep 0) that refused keys and failed checks sound.
// Tests install a hook to count beeps instead of hearing them.
#pragma once

#include <functional>

namespace korva::ui {

void messageBeep();

using BeepHook = std::function<void()>;
// Installs hook (empty: the real beep) and returns the previous one.
BeepHook setBeepHook(BeepHook hook);

} // namespace korva::ui
