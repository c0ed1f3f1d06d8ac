// The one place that lists the schema modules. The foundation always comes first, then the
// posting lots behind the accounting inconsistencies; the finance module is compiled in when
// server/finance/ exists (its CMakeLists.txt adds its sources to korva_server and defines
// KORVA_HAVE_FINANCE_MODULE).
#include "modules.h"

namespace korva::server {

const SchemaModule& foundationModule();
const SchemaModule& postingModule();
#ifdef KORVA_HAVE_FINANCE_MODULE
const SchemaModule& financeModule();
#endif

const std::vector<const SchemaModule*>& schemaModules()
{
    static const std::vector<const SchemaModule*> modules = {
        &foundationModule(),
        &postingModule(),
#ifdef KORVA_HAVE_FINANCE_MODULE
        &financeModule(),
#endif
    };
    return modules;
}

} // namespace korva::server
