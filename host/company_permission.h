// Which companies the connection's user may ask the headless balance sheet for: the same rule as
// the balance sheet window's company lists, which offer only the companies of KORVA_FIS.EMPRESA
// for which KORVA.PERMISSAO_EMPRESA is 1 (and, for the local company, 0 for all of them).
#pragma once

#include <string>

struct korva_db;

namespace korva::host {

// What the user may not see among these choices, as a message; empty when both may be used.
// Company 0 (every company) is allowed only to a user who may see every company.
std::string companyPermissionProblem(korva_db* db, int company, int localCompany);

} // namespace korva::host
