// A fresh embedded database for one test: created in a temporary folder with the demo data, with
// a random role password that exists only in this process (set as KORVA_ROLE_PASSWORD).
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <vector>

struct korva_db;

namespace korva::test {

class TestDatabase
{
public:
    // mode as korva_create_database: 0 empty schemas, 1 demo data.
    explicit TestDatabase(int mode = 1);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QString path() const { return m_path; }
    QString rolePassword() const { return m_rolePassword; }
    QString dir() const { return m_dir.path(); }

    // A new connection, closed when the test database goes.
    korva_db* connect(const char* user = "KORVA");

    // Runs statements on a connection; fails the test on error. Returns the first column of the
    // first row as text, when there is one.
    static QString exec(korva_db* db, const QString& sql);

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_rolePassword;
    std::vector<korva_db*> m_connections;
};

// A random password for this run only; never printed.
QString randomPassword();

} // namespace korva::test
