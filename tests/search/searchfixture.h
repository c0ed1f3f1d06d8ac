// A small people table on a fresh embedded database, served under the alias "Data_Base" as the
// module's queries expect. Rows (CODIGO, NOME, ATIVO):
//   1 Ana 1 · 2 O'Brien 1 · 3 AÇÃO 0 · 4 (null) 1 · 5 50% off 1 · 6 a_b 0 · 7 axb 1 · 12 Doze 1
#pragma once

#include "testdatabase.h"

#include <QList>
#include <QString>

#include <memory>

struct korva_db;

namespace korva::db {
class Database;
class Query;
} // namespace korva::db

namespace korva::test {

class SearchFixture
{
public:
    SearchFixture();
    ~SearchFixture();

    korva_db* connection() const { return m_host; }
    void exec(const QString& sql) { TestDatabase::exec(m_host, sql); }

    // The integers of column `column` of every row of an open query, in order.
    static QList<qint64> column(db::Query& query, int column = 0);

private:
    TestDatabase m_db{0};
    korva_db* m_host = nullptr;
    std::unique_ptr<db::Database> m_database;
};

// The people table's name.
inline const QString kPessoa = QStringLiteral("KORVA_GER.PESQ_PESSOA");

} // namespace korva::test
