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

#include "../dialect/translator.h"
#include "value.h"

#include <sqlite3.h>

#include <span>
#include <string>

namespace korva::server {

// The subtype a date value carries through the engine (SYSDATE, TO_DATE, date columns), so
// that functions and result columns can tell a date from a number.
inline constexpr unsigned kDateSubtype = 'D';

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
    // Asked for every argument of every call: inline.
    bool isNull(int i) const { return sqlite3_value_type(m_argv[i]) == SQLITE_NULL; }
    // A value that a date function produced (SYSDATE, TO_DATE, ...).
    bool isDate(int i) const { return sqlite3_value_subtype(m_argv[i]) == kDateSubtype; }
    // Integer or real storage.
    bool isNumeric(int i) const
    {
        const int t = sqlite3_value_type(m_argv[i]);
        return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    }
    // Text converts as SQLite does; NULL gives 0.
    double number(int i) const { return sqlite3_value_double(m_argv[i]); }
    // number(i) truncated toward zero and held within [lo, hi] (NaN gives lo), for counts,
    // positions and lengths that must not overflow a C++ integer.
    int64_t clamped(int i, int64_t lo, int64_t hi) const;
    int64_t integer(int i) const { return sqlite3_value_int64(m_argv[i]); }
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
    // Optional: the module's server functions as PostgreSQL functions (CREATE FUNCTION texts in
    // PostgreSQL's own dialect, names as the translator spells them for that target), run once
    // when a PostgreSQL database is created, after the tables.
    std::span<const char* const> pgFunctionStatements = {};
    // Optional: the same session tables for a PostgreSQL connection, in PostgreSQL's text
    // (TEMP tables named <schema>__<table> in lower case: pg_temp.korva__clausula_in), run on
    // every connect. Last, so that modules listing the fields above in order need not name it.
    std::span<const char* const> pgSessionStatements = {};
    // Optional: those of pgFunctionStatements that a statement reads as a sub-select of their
    // body instead of a call (SchemaHints::inlineRoutines): the server plans the body with the
    // statement, where a call per row starts an executor of its own.
    std::span<const sql::InlineRoutine> pgInlineRoutines = {};
};

} // namespace korva::server
