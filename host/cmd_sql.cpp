// korva-host sql FILE [--user NAME]: a small SQL shell over the embedded server. Runs the
// statements of standard input in one session; prints each result set as a tab-separated header
// and rows (NULL empty, numbers in plain notation, dates as YYYY-MM-DD HH:MM:SS).
//
// The first statement that fails stops the script: its error goes to standard error with the
// line where the statement starts, nothing after it runs, and the exit status is 1. Later
// statements of a script usually build on the earlier ones, so going on would act on a state
// the script's author did not expect.
#include "command.h"
#include "sql_script.h"

#include "korva/dbi.h"

#include <climits>
#include <cstdio>
#include <iostream>
#include <string>

namespace korva::host {
namespace {

// False when a value cannot be read (the reason is korva_errmsg).
bool printRow(korva_stmt* st, int columns, bool header)
{
    std::string line;
    for (int c = 0; c < columns; ++c) {
        if (c)
            line += '\t';
        if (header) {
            line += korva_column_name(st, c);
        } else if (korva_column_type(st, c) == KORVA_BLOB) {
            line += "(BLOB " + std::to_string(korva_column_bytes(st, c)) + " bytes)";
        } else if (const char* t = korva_column_text(st, c)) {
            line += t;
        } else if (korva_column_type(st, c) != KORVA_NULL) {
            return false;
        }
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
    return true;
}

bool runStatement(korva_db* db, const std::string& text, int line)
{
    const auto failed = [&] {
        std::fflush(stdout);
        std::fprintf(stderr, "korva-host sql: line %d: %s\n", line, korva_errmsg(db));
        return false;
    };
    if (text.size() > INT_MAX)
        return failed();
    korva_stmt* st = nullptr;
    // With its length, so that a NUL inside is refused instead of ending the text there.
    if (korva_prepare_len(db, text.data(), static_cast<int>(text.size()), &st) != KORVA_OK)
        return failed();
    // The header waits for the first step, so a query failing at once prints only its error.
    const int columns = korva_column_count(st);
    int rc = korva_step(st);
    bool ok = true;
    if (columns > 0 && (rc == KORVA_ROW || rc == KORVA_DONE))
        ok = printRow(st, columns, true);
    for (; ok && rc == KORVA_ROW; rc = korva_step(st))
        ok = printRow(st, columns, false);
    ok = ok && rc == KORVA_DONE;
    if (!ok)
        failed();
    korva_finalize(st);
    std::fflush(stdout);
    return ok;
}

} // namespace

int runSql(const CommandLine& args)
{
    const std::string& file = args.operands.front();
    const std::string user = args.value("--user").value_or("KORVA");
    korva_db* db = nullptr;
    if (korva_open(file.c_str(), user.c_str(), &db) != KORVA_OK) {
        std::fprintf(stderr, "korva-host sql: %s\n", korva_errmsg(db));
        korva_close(db);
        return 1;
    }
    SqlScript script(std::cin);
    bool ok = true;
    while (ok) {
        const auto text = script.next();
        if (!text)
            break;
        ok = runStatement(db, *text, script.line());
    }
    korva_close(db);
    return ok ? 0 : 1;
}

} // namespace korva::host
