// Key preview: one application-wide event filter that shows each character key to the Form that
// contains the focused control before the control gets it (Form::FormKeyPress).
#pragma once

namespace korva::ui {

// Installs the filter on the application once; later calls do nothing.
void installKeyPreview();
// Removes the filter again. A library that installed it calls this before it is unloaded: the
// filter's code goes with the library while the host's application would keep calling it.
void removeKeyPreview();

} // namespace korva::ui
