// The completion mark of a database file: set in the creation's one transaction, together with
// the data, so a file holding it was created whole. Every connection refuses a file without it
// (a half-made database, an empty or foreign SQLite file).
#pragma once

#include <string>

struct sqlite3;

namespace korva::server {

// Sets the mark; inside the creation's transaction.
void markDatabaseComplete(sqlite3* db);
// Throws sql::Error (ORA-01122) when the open file does not carry the mark.
void requireCompleteDatabase(sqlite3* db, const std::string& path);

} // namespace korva::server
