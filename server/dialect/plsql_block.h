// PL/SQL anonymous blocks and SET ROLE: the statements that are not plain SQL.
#pragma once

#include "target_dialect.h"
#include "tokenizer.h"
#include "translator.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace korva::sql {

// "BEGIN call; DML; ... END;" as one step per statement inside.
Translation translateBlock(std::string_view text, const std::vector<Token>& tokens,
                           const TargetDialect& target, const SchemaHints* hints);
// "SET ROLE name [IDENTIFIED BY password]"; sig holds the indexes of the non-blank tokens.
Step translateSetRole(std::string_view text, const std::vector<Token>& tokens,
                      const std::vector<size_t>& sig);

// The user binds of a whole translation in first-use order, with a set for the lookups, so
// a block of many statements collects them in time linear in its length.
struct BindCollector
{
    std::vector<std::string>& names;
    std::unordered_set<std::string> known{};

    void add(const std::string& name)
    {
        if (known.insert(name).second)
            names.push_back(name);
    }
};

// Runs the rewrite rules over tokens [begin, end) (defined in translator.cpp).
Step translateStatement(std::string_view text, const std::vector<Token>& tokens, size_t begin,
                        size_t end, Step::Kind kind, const TargetDialect& target,
                        BindCollector& allBinds, const SchemaHints* hints);

} // namespace korva::sql
