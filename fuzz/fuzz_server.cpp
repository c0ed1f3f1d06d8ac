// Fuzz target of the whole server: random statements run on a session of a demo database, so
// the built-in and server functions meet odd arguments (huge positions, bad formats, dates out
// of range). A statement either runs or fails with korva::sql::Error; a step budget stops
// runaway queries.
#include "data/database_creator.h"
#include "dialect/translator.h"
#include "engine/session.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

korva::server::Session& session()
{
    static std::unique_ptr<korva::server::Session> s = [] {
        const std::string path = (std::filesystem::temp_directory_path()
                                  / ("korva-fuzz-server-" + std::to_string(getpid()) + ".db"))
                                     .string();
        for (const char* suffix : {"", "-wal", "-shm", ".deployment.ini"})
            std::remove((path + suffix).c_str());
        setenv("KORVA_ROLE_PASSWORD", "fuzz", 1);
        korva::server::createDatabase(path, korva::server::SeedMode::Demo, 0);
        auto session = korva::server::Session::open(path, "KORVA");
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((path + suffix).c_str()); // the open connection keeps the file alive
        return session;
    }();
    return *s;
}

int budget(void* remaining)
{
    return --*static_cast<long*>(remaining) < 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korva::server::Session& s = session();
    long remaining = 2000;
    sqlite3_progress_handler(s.handle(), 100, budget, &remaining);
    try {
        auto st = s.prepare(std::string_view(reinterpret_cast<const char*>(data), size));
        for (int rows = 0; rows < 50 && st->step(); ++rows)
            for (int c = 0; c < st->columnCount(); ++c)
                st->column(c);
    } catch (const korva::sql::Error&) {
    }
    sqlite3_progress_handler(s.handle(), 0, nullptr, nullptr);
    return 0;
}
