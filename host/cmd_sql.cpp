// korva-host sql FILE [--user NAME]: a small SQL shell over the embedded server. Runs every
// statement of standard input in one session; prints each result set as a tab-separated header
// and rows (NULL empty, numbers in plain notation, dates as YYYY-MM-DD HH:MM:SS); an error goes
// to standard error and the exit status is 1 once the remaining statements ran.
#include "command.h"
#include "sql_script.h"

#include "korva/dbi.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace korva::host {
namespace {

void printRow(korva_stmt* st, int columns, bool header)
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
        }
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
}

bool runStatement(korva_db* db, const std::string& text)
{
    korva_stmt* st = nullptr;
    if (korva_prepare(db, text.c_str(), &st) != KORVA_OK) {
        std::fprintf(stderr, "%s\n", korva_errmsg(db));
        return false;
    }
    // The header waits for the first step, so a query failing at once prints only its error.
    const int columns = korva_column_count(st);
    int rc = korva_step(st);
    if (columns > 0 && (rc == KORVA_ROW || rc == KORVA_DONE))
        printRow(st, columns, true);
    for (; rc == KORVA_ROW; rc = korva_step(st))
        printRow(st, columns, false);
    const bool ok = rc == KORVA_DONE;
    if (!ok)
        std::fprintf(stderr, "%s\n", korva_errmsg(db));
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
        std::fprintf(stderr, "%s\n", korva_errmsg(db));
        korva_close(db);
        return 1;
    }
    SqlScript script(std::cin);
    bool ok = true;
    while (auto text = script.next())
        ok = runStatement(db, *text) && ok;
    korva_close(db);
    return ok ? 0 : 1;
}

} // namespace korva::host
