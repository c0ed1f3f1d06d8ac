// Key preview: one application-wide event filter that shows each character key to the Form that
// contains the focused control before the control gets it (Form::FormKeyPress).
#pragma once

namespace korva::ui {

// Installs the filter on the application once; later calls do nothing.
void installKeyPreview();
// Removes the filter again. A library must call it before it is unloaded from a host whose
// application outlives it: the filter's code goes with the library.
void removeKeyPreview();

} // namespace korva::ui
