// How server code plugs into the engine.
//
// A server function or procedure is one row of a table: its Oracle name, its argument count
// and a C++ implementation. Procedures are functions whose result is ignored. An
// implementation gets the session it runs in, so it can read the session state (current
// company, user) and run its own prepared statements on the same connection
// (Session::cached), and throws korva::sql::Error to fail in Oracle's words.
//
// A schema module bundles a group of tables with their functions and data: the foundation
// (server/schema) is one; server/finance adds another by defining financeModule() (see
// modules.cpp and docs/server.md).
#pragma once

#include "value.h"

#include <span>
#include <string>

struct sqlite3;
struct sqlite3_value;
struct sqlite3_context;

namespace korva::server {

class Session;

// Arguments of one call, typed the way the server stores them.
class Args
{
public:
    Args(int argc, sqlite3_value** argv, sqlite3_context* context = nullptr)
        : m_argc(argc), m_argv(argv), m_context(context)
    {
    }
    int count() const { return m_argc; }
    bool isNull(int i) const;
    bool isDate(int i) const;    // a value that a date function produced (SYSDATE, TO_DATE, ...)
    bool isNumeric(int i) const; // integer or real storage
    double number(int i) const;  // text converts as SQLite does; NULL gives 0
    // number(i) truncated toward zero and held within [lo, hi] (NaN gives lo), for counts,
    // positions and lengths that must not overflow a C++ integer.
    int64_t clamped(int i, int64_t lo, int64_t hi) const;
    int64_t integer(int i) const;
    std::string text(int i) const;
    Value value(int i) const;
    sqlite3_value* raw(int i) const { return m_argv[i]; }
    // The engine's call context (for per-statement data kept on constant arguments), or null.
    sqlite3_context* context() const { return m_context; }

private:
    int m_argc;
    sqlite3_value** m_argv;
    sqlite3_context* m_context;
};

using ScalarFunction = Value (*)(Session& session, const Args& args);

struct FunctionDef
{
    // Oracle name with its schema and package ("KORVA.PKG_KORVA.GET_EMPRESA"), or the target
    // name of a built-in ("KORVA_DECODE").
    const char* name;
    int argc; // -1: any number (the implementation then checks the count itself)
    ScalarFunction impl;
    bool deterministic = false;
};

struct SchemaModule
{
    const char* name;
    // Oracle-dialect DDL run once when a database is created (CREATE TABLE / INDEX / VIEW).
    std::span<const char* const> createStatements;
    std::span<const FunctionDef> functions;
    // Optional: seeds the demo data set / a synthetic set of the given scale. Run inside one
    // transaction on a session of the new database, after every module's DDL.
    void (*seedDemo)(Session& session) = nullptr;
    void (*seedScale)(Session& session, int scale) = nullptr;
    // Optional: per-connection set-up in the target dialect (TEMP tables and triggers, names
    // written as the target spells them: KORVA__CLAUSULA_IN), run on every open.
    std::span<const char* const> sessionStatements = {};
    // Optional: per-connection set-up in code (internal functions of the module's own
    // statements), run on every open after the session statements.
    void (*onConnect)(sqlite3* db) = nullptr;
};

} // namespace korva::server
