// korva-host init-db FILE [--demo | --scale N]: a new database file with the schemas and the
// role; --demo seeds the demo data set, --scale N a synthetic one, after saying how big it will
// be (a scale that does not fit in the folder's free space is refused before anything is made).
// Says which leftovers of earlier runs it removed, and on a terminal how far the building is.
// A PostgreSQL connection string instead of FILE creates the KORVA database there; --replace
// drops one it already holds, and --deployment names the file the generated role password goes
// to (there is no file beside which it could live). The connection string is never printed: it
// may hold a password.
#include "command.h"
#include "progress.h"

#include "../server/postgres/server_name.h"
#include "korva/dbi.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace korva::host {
namespace {

struct Reporting
{
    std::string file;
    Progress progress;
};

void removed(void* context, const char* leftover)
{
    auto& r = *static_cast<Reporting*>(context);
    r.progress.clear();
    std::printf("removed %s, left by an earlier init-db of %s that did not finish\n", leftover,
                r.file.c_str());
    std::fflush(stdout);
}

void progressed(void* context, int stage, int64_t done, int64_t total)
{
    auto& r = *static_cast<Reporting*>(context);
    if (stage == KORVA_CREATE_BUILDING)
        r.progress.step("building " + r.file, done >> 20, total >> 20, "MB");
    else
        r.progress.step("writing out " + r.file);
}

} // namespace

int runInitDb(const CommandLine& args)
{
    const Command& self = findCommand("init-db");
    const std::string& file = args.operands.front();
    int mode = 0;
    int scale = 0;
    if (args.has("--demo") && args.has("--scale"))
        return usageError(self, "--demo and --scale exclude each other");
    if (args.has("--demo"))
        mode = 1;
    if (const auto text = args.value("--scale")) {
        char* end = nullptr;
        const long n = std::strtol(text->c_str(), &end, 10);
        if (text->empty() || !end || *end || n < 1 || n > 1000000)
            return usageError(self, "--scale needs a whole number from 1 to 1000000");
        mode = 2;
        scale = static_cast<int>(n);
    }
    const bool postgres = korva::server::isPostgresName(file);
    if (!postgres && (args.has("--replace") || args.has("--deployment")))
        return usageError(self, "--replace and --deployment are for a PostgreSQL database");
    // What the output calls the database: a connection string may hold a password.
    const std::string shown = postgres ? "the PostgreSQL database" : file;
    if (const auto deployment = args.value("--deployment")) {
        if (deployment->empty())
            return usageError(self, "--deployment: the file name is empty");
        ::setenv("KORVA_DEPLOYMENT_FILE", deployment->c_str(), 1);
    }
    if (args.has("--replace"))
        mode |= KORVA_CREATE_REPLACE;
    if (scale > 0) {
        const long long megabytes = (korva_database_size_estimate(mode, scale) >> 20) + 1;
        std::printf("creating %s with synthetic data of scale %d: about %lld MB\n", shown.c_str(),
                    scale, megabytes);
        std::fflush(stdout);
    }
    char err[1024] = "";
    Reporting reporting{shown, Progress()};
    const korva_create_reporter reporter{&reporting, removed, progressed};
    const int rc = korva_create_database_ex(file.c_str(), mode, scale, &reporter, err, sizeof err);
    reporting.progress.clear();
    if (rc != KORVA_OK) {
        std::fprintf(stderr, "%s\n", err);
        return 1;
    }
    const int seed = mode & ~KORVA_CREATE_REPLACE;
    const char* how = seed == 1   ? "with the demo data"
                      : seed == 2 ? "with synthetic data"
                                  : "empty";
    std::printf("created %s (%s)\n", shown.c_str(), how);
    const char* env = std::getenv("KORVA_ROLE_PASSWORD");
    if (!env || !*env) {
        const char* deployment = std::getenv("KORVA_DEPLOYMENT_FILE");
        if (postgres)
            std::printf("role password written to %s\n", deployment ? deployment : "");
        else
            std::printf("role password written to %s.deployment.ini\n", file.c_str());
    }
    return 0;
}

} // namespace korva::host
