// The report opener behind the export Ex_F_RBalancoPatrimonialFinanceiro.
//
// The balance sheet window's folder (reports/balance_sheet, CMake target korva_balance_sheet)
// provides this function: create the window, keep it in F_RBalancoPatrimonialFinanceiro and call
// its ExibeFormulario(modal). The module calls it only when that target is built
// (KORVA_HAS_BALANCE_SHEET); until then the export opens nothing.
#pragma once

void AbreF_RBalancoPatrimonialFinanceiro(bool modal);
