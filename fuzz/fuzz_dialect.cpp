// Fuzz target of the dialect front end: any text through the tokenizer and the rewrite rules,
// for either target, either translates or fails with korva::sql::Error; anything else (a crash, an
// out-of-range access, another exception) is a bug.
#include "dialect/translator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    korva::sql::SchemaHints hints;
    hints.dateColumns = {"DATA", "DATA_EMISSAO"};
    hints.limitedTables["KORVA.T"] = {{"A", korva::sql::columnLimit("NUMBER(4,2)")},
                                      {"B", korva::sql::columnLimit("VARCHAR2(3)")}};
    for (const auto target : {korva::sql::Target::SQLite, korva::sql::Target::PostgreSQL}) {
        try {
            const auto t = korva::sql::translate(text, target, size % 2 ? &hints : nullptr);
            for (const auto& step : t.steps)
                if (step.text.empty() && step.kind != korva::sql::Step::Kind::SetRole &&
                    step.kind != korva::sql::Step::Kind::Transaction)
                    std::abort(); // a step that would run nothing
        } catch (const korva::sql::Error&) {
        }
    }
    return 0;
}
