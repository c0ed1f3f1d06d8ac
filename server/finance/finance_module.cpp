// The finance module as the engine sees it: one SchemaModule bundling the pieces of this folder.
#include "finance_module.h"
#include "finance_bulk_sink.h"

namespace korva::server {

const SchemaModule& financeModule()
{
    static const SchemaModule module{
        "finance",
        finance::createStatements(),
        finance::functions(),
        finance::seedDemo,
        finance::seedScale,
        {},
        finance::registerBulkSink,
        finance::pgFunctionStatements(),
        {},
        finance::pgInlineRoutines(),
    };
    return module;
}

} // namespace korva::server
