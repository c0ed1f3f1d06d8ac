// Key preview: one application-wide event filter that shows each character key to the Form that
// contains the focused control before the control gets it (Form::FormKeyPress).
#pragma once

namespace korva::ui {

// Installs the filter on the application once; later calls do nothing.
void installKeyPreview();

} // namespace korva::ui
