// A PostgreSQL database holding the little of a KORVA database that a session needs (the dual
// table, the role password hashes, one shared table, the completion mark), and PostgreSQL-text statements run on a
// PgConnection directly, so the session's own rules (snapshots, savepoints, errors) are tested
// apart from the translator.
#pragma once

#include "test_support.h"

#include "../support/pg_test_database.h"
#include "engine/role_password.h"
#include "postgres/pg_connection.h"
#include "postgres/pg_database_mark.h"
#include "postgres/pg_statement.h"

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace korva::test {

// Runs PostgreSQL text as the cluster's superuser (outside any session under test).
inline void admin(const std::string& conninfo, const std::string& sql)
{
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    const auto status = PQresultStatus(r);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql << ": " << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
}

class PgKorvaDatabase : public PgTestDatabase
{
public:
    PgKorvaDatabase()
    {
        if (!ok())
            return;
        admin(conninfo(),
              "CREATE SCHEMA korva; CREATE SCHEMA korva_mat; "
              "CREATE TABLE korva.dual (dummy varchar(1)); INSERT INTO korva.dual VALUES ('X'); "
              "CREATE TABLE korva.role_senha (role_name varchar(30) PRIMARY KEY, senha_hash "
              "varchar(200) NOT NULL); "
              "CREATE TABLE korva_mat.almoxarifado (codigo_almoxarifado numeric(6) PRIMARY KEY, "
              "nome varchar(60) NOT NULL, codigo_empresa numeric(4) NOT NULL); "
              "INSERT INTO korva_mat.almoxarifado SELECT g, 'A' || g, 1 FROM "
              "generate_series(1, 10) g; "
              "INSERT INTO korva.role_senha VALUES ('KORVA_USER', '" +
                  server::hashRolePassword(kRolePassword) + "'); " +
                  server::pgMarkTableStatement() + "; " + server::pgMarkStatement());
    }
};

// A statement of PostgreSQL text whose $i stands for binds[i - 1].
inline sql::Translation pgText(const std::string& text, std::vector<std::string> binds = {},
                               sql::Step::Kind kind = sql::Step::Kind::Query)
{
    sql::Translation t;
    sql::Step s;
    s.kind = kind;
    s.text = text;
    s.binds = binds;
    t.steps.push_back(s);
    t.binds = std::move(binds);
    return t;
}

inline sql::Translation pgDml(const std::string& text, std::vector<std::string> binds = {})
{
    return pgText(text, std::move(binds), sql::Step::Kind::Dml);
}

// A PL/SQL block of the given DML statements.
inline sql::Translation pgBlock(const std::vector<std::string>& texts)
{
    sql::Translation t;
    t.block = true;
    for (const auto& text : texts) {
        sql::Step s;
        s.kind = sql::Step::Kind::Dml;
        s.text = text;
        t.steps.push_back(s);
    }
    return t;
}

inline std::unique_ptr<server::PgStatement> pgPrepare(server::PgConnection& c, sql::Translation t)
{
    return std::make_unique<server::PgStatement>(c, std::move(t));
}

// Every row as text ("NULL" for null).
inline std::vector<std::vector<std::string>> pgRows(server::PgConnection& c, sql::Translation t)
{
    auto st = pgPrepare(c, std::move(t));
    std::vector<std::vector<std::string>> out;
    while (st->step()) {
        std::vector<std::string> row;
        for (int i = 0; i < st->columnCount(); ++i) {
            const char* v = st->columnText(i);
            row.push_back(v ? v : "NULL");
        }
        out.push_back(row);
    }
    return out;
}

inline std::string pgScalar(server::PgConnection& c, const std::string& text)
{
    const auto r = pgRows(c, pgText(text));
    return r.empty() ? "<no row>" : r[0][0];
}

inline void pgExec(server::PgConnection& c, sql::Translation t)
{
    pgPrepare(c, std::move(t))->step();
}

// The ORA text a statement fails with, "" when it does not fail.
template <class F> std::string failure(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

} // namespace korva::test
