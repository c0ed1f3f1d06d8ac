// What the PostgreSQL database tests share: a libpq session on a test database, rows as texts,
// numbers compared as decimals.
#pragma once

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva::test {

using Rows = std::vector<std::vector<std::string>>;

class PgSession
{
public:
    explicit PgSession(const std::string& conninfo) : m_conn(PQconnectdb(conninfo.c_str()))
    {
        EXPECT_EQ(PQstatus(m_conn), CONNECTION_OK) << PQerrorMessage(m_conn);
    }
    ~PgSession() { PQfinish(m_conn); }
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;
    PGconn* handle() const { return m_conn; }

    // The rows ("NULL" for null); on failure the error's SQLSTATE and message as one row
    // {"ERROR", sqlstate, message}.
    Rows query(const std::string& sql)
    {
        PGresult* r = PQexec(m_conn, sql.c_str());
        Rows out;
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK) {
            for (int i = 0; i < PQntuples(r); ++i) {
                out.emplace_back();
                for (int c = 0; c < PQnfields(r); ++c)
                    out.back().push_back(PQgetisnull(r, i, c) ? "NULL" : PQgetvalue(r, i, c));
            }
        } else if (status != PGRES_COMMAND_OK) {
            const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            const char* message = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
            out.push_back({"ERROR", state ? state : "", message ? message : ""});
        }
        PQclear(r);
        return out;
    }
    std::string scalar(const std::string& sql)
    {
        const Rows r = query(sql);
        return r.empty() || r[0].empty() ? "<no row>" : r[0][0];
    }

private:
    PGconn* m_conn;
};

// A number's text in one form whichever server wrote it: no trailing zeros after the point, no
// lone point ("600.00" and "600" are both "600"). Other texts are left as they are.
inline std::string decimalText(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("-0123456789.") != std::string::npos ||
        text.find('.') == std::string::npos)
        return text;
    std::string out = text;
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    if (out == "-0")
        out = "0";
    return out;
}

} // namespace korva::test
