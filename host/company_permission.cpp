// The permission check of korva-host balance-sheet, asked of the server with the window's rule.
#include "company_permission.h"

#include "korva/dbi.h"

#include <stdexcept>

namespace korva::host {
namespace {

// The first companies that the user may not see: a given one, or (for 0) any one.
long long firstHidden(korva_db* db, int company)
{
    const char* sql =
        "select nvl(min(codigo_empresa), -1) from korva_fis.empresa e "
        " where (:empresa = 0 or e.codigo_empresa = :empresa) "
        "   and nvl(korva.permissao_empresa(e.codigo_empresa), 0) <> 1";
    korva_stmt* st = nullptr;
    long long hidden = -1;
    bool ok = korva_prepare(db, sql, &st) == KORVA_OK &&
              korva_bind_int64(st, "empresa", company) == KORVA_OK &&
              korva_step(st) == KORVA_ROW;
    if (ok)
        hidden = korva_column_int64(st, 0);
    korva_finalize(st);
    if (!ok)
        throw std::runtime_error(korva_errmsg(db));
    return hidden;
}

bool exists(korva_db* db, int company)
{
    korva_stmt* st = nullptr;
    bool ok = korva_prepare(db, "select count(*) from korva_fis.empresa where codigo_empresa = :c",
                            &st) == KORVA_OK &&
              korva_bind_int64(st, "c", company) == KORVA_OK && korva_step(st) == KORVA_ROW;
    const bool found = ok && korva_column_int64(st, 0) > 0;
    korva_finalize(st);
    if (!ok)
        throw std::runtime_error(korva_errmsg(db));
    return found;
}

std::string problem(korva_db* db, const char* flag, int company, bool allMeansAll)
{
    const std::string user = korva_user(db);
    if (company == 0) {
        if (!allMeansAll)
            return {};
        const long long hidden = firstHidden(db, 0);
        if (hidden < 0)
            return {};
        return std::string(flag) + " 0 asks for every company, and user " + user +
               " may not see company " + std::to_string(hidden);
    }
    if (!exists(db, company))
        return std::string(flag) + ": there is no company " + std::to_string(company);
    if (firstHidden(db, company) >= 0)
        return std::string(flag) + ": user " + user + " may not see company " +
               std::to_string(company);
    return {};
}

} // namespace

std::string companyPermissionProblem(korva_db* db, int company, int localCompany)
{
    // The local company's list offers "<Todas>" (0) to everyone; the company's does not, and
    // 0 there shows every company's figures.
    std::string found = problem(db, "--company", company, true);
    if (found.empty())
        found = problem(db, "--local-company", localCompany, false);
    return found;
}

} // namespace korva::host
