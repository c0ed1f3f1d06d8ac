// The report opener behind the export Ex_F_RBalancoPatrimonialFinanceiro, and the release of
// the windows it opened.
#pragma once

namespace korva::module {

// A new balance sheet window, kept in F_RBalancoPatrimonialFinanceiro, shown by its
// ExibeFormulario(modal). A modal window is destroyed before this returns; a non-modal one lives
// until it is released by LiberaJanelas.
void AbreF_RBalancoPatrimonialFinanceiro(bool modal);

// Destroys every window the opener made that is still alive. LibExit calls it: no window of the
// module may outlive the module's code.
void LiberaJanelas();

} // namespace korva::module
