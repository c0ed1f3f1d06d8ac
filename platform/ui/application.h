// The module's application object. A library loaded into a host must work whether or not the
// host already runs a Qt application: there is exactly one per process, and the module either
// shares the host's or makes its own on first need.
#pragma once

class QApplication;

namespace korva::ui {

// Returns the process's QApplication, creating one when the process has no application object
// yet. The created one lives until releaseOwnedApplication() (or process exit); its argc/argv are
// static so they outlive it, as Qt requires.
//
// Without a display (no DISPLAY / WAYLAND_DISPLAY and no QT_QPA_PLATFORM chosen) the created
// application uses the "offscreen" platform instead of letting Qt abort the host process.
//
// Returns null when the host runs a non-widget QCoreApplication: a second application object
// cannot be made, and widgets cannot run on the host's; callers report that as an error.
QApplication* ensureApplication();

// True when ensureApplication() made the application (the host had none).
bool applicationCreatedHere();

// Destroys the application object only if it was created here; the host's is never touched.
// Call it when the module is released and no module window is left.
void releaseOwnedApplication();

} // namespace korva::ui
