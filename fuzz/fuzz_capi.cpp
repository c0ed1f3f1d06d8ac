// Fuzz target of the C API as a host meets it: random statements through korva_prepare_len on a
// demo database, every column reader on every column of every row (and on columns out of
// range), then a reset and a second run. Nothing may throw across the boundary or crash; a
// failure only comes back as a status and korva_errmsg.
#include "korva/dbi.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

korva_db* connection()
{
    static korva_db* db = [] {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("korva-fuzz-capi-" + std::to_string(getpid()) + ".db"))
                                     .string();
        for (const char* suffix : {"", "-wal", "-shm", ".deployment.ini"})
            std::remove((path + suffix).c_str());
        setenv("KORVA_ROLE_PASSWORD", "fuzz", 1);
        char err[512] = "";
        korva_db* opened = nullptr;
        if (korva_create_database(path.c_str(), 1, 0, err, sizeof err) != KORVA_OK ||
            korva_open(path.c_str(), "KORVA", &opened) != KORVA_OK) {
            std::fprintf(stderr, "cannot set up the fuzz database: %s\n", err);
            std::abort();
        }
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((path + suffix).c_str()); // the open connection keeps the file alive
        return opened;
    }();
    return db;
}

// Reads everything a host could read of the current row; the values themselves do not matter.
size_t readRow(korva_stmt* st)
{
    size_t seen = 0;
    const int columns = korva_column_count(st);
    for (int c = -1; c <= columns; ++c) {
        seen += static_cast<size_t>(korva_column_type(st, c));
        seen += static_cast<size_t>(korva_column_decltype(st, c));
        if (const char* name = korva_column_name(st, c))
            seen += name[0] != 0;
        seen += static_cast<size_t>(korva_column_int64(st, c) & 1);
        seen += korva_column_double(st, c) > 0;
        if (const char* text = korva_column_text(st, c))
            seen += text[0] != 0;
        seen += korva_column_blob(st, c) != nullptr;
        seen += static_cast<size_t>(korva_column_bytes(st, c));
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korva_db* db = connection();
    korva_stmt* st = nullptr;
    if (korva_prepare_len(db, reinterpret_cast<const char*>(data), static_cast<int>(size), &st) !=
        KORVA_OK)
        return 0;
    for (int i = 0, n = korva_bind_count(st); i < n; ++i)
        korva_bind_int64(st, korva_bind_name(st, i), i);
    volatile size_t seen = readRow(st); // before any step: no row yet
    for (int pass = 0; pass < 2; ++pass) {
        for (int rows = 0; rows < 20 && korva_step(st) == KORVA_ROW; ++rows)
            seen = seen + readRow(st);
        korva_reset(st);
    }
    korva_finalize(st);
    // A failed call leaves its reason; it must be readable text.
    seen = seen + std::char_traits<char>::length(korva_errmsg(db));
    return 0;
}
