// The finance rules, each written once: an Oracle-dialect query over the function's arguments
// (:1, :2, :3) that answers one call. The embedded server's single lookup runs its SQLite
// translation; the PostgreSQL function is its PostgreSQL translation. The bulk answers
// (finance_bulk.h) read the same rules over whole tables, as speed devices of the embedded
// server alone.
#pragma once

#include "../dialect/translator.h"

#include <span>
#include <string>

namespace korva::server::finance {

struct FinanceRule
{
    const char* name;        // Oracle name: KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO
    const char* pgArguments; // PostgreSQL argument types: "numeric, timestamp"
    const char* lookup;      // Oracle-dialect query of one row and column
    bool nullOnNull = true;  // NULL for a NULL argument without running the lookup (STRICT)
    // Optional: the same rule for every key at once, given the other arguments (an
    // Oracle-dialect query of columns K1, K2, ... for the key arguments and V, one row per key;
    // a key it lacks keeps the lookup's answer). PostgreSQL joins it where a statement asks the
    // rule for many keys (InlineRoutine::answerSet); the tests hold it to the lookup key by key.
    const char* answerSet = nullptr;
    const char* keyArguments = nullptr; // "1" or "1,3": the arguments K1, K2, ... stand for
};

enum class Rule
{
    SaldoAnterior,
    AbertoReceber,
    AbertoPagar,
    Estoque,
    CustoMedio,
    SaldoBoletim,
    Indice,
    Compensacao,
    Ressarcimento,
};

const FinanceRule& rule(Rule which);
std::span<const FinanceRule> rules();

// The rule's lookup in SQLite's text, translated once; its binds are named ":k_1", ":k_2", ...
const char* sqliteLookup(Rule which);

// CREATE FUNCTION for PostgreSQL, the lookup's translation as its body.
std::string postgresFunction(const FinanceRule& rule);
// The same function for statements to read as a sub-select of its body.
sql::InlineRoutine postgresInline(const FinanceRule& rule);

} // namespace korva::server::finance
