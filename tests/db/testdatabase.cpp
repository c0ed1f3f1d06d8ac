// The temporary test database and a small statement runner over the C API.
#include "testdatabase.h"

#include <korva/dbi.h>

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>

namespace korva::test {

QString randomPassword()
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password = QStringLiteral("t");
    for (int i = 0; i < 20; ++i)
        password +=
            QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return password;
}

TestDatabase::TestDatabase(int mode)
{
    m_path = m_dir.filePath(QStringLiteral("test.db"));
    m_rolePassword = randomPassword();
    qputenv("KORVA_ROLE_PASSWORD", m_rolePassword.toUtf8());
    char err[512] = {};
    const int rc = korva_create_database(m_path.toUtf8().constData(), mode, 0, err, sizeof err);
    EXPECT_EQ(rc, KORVA_OK) << err;
    // Should the server have generated its own password, its deployment file holds it.
    const QString deployment = m_path + QStringLiteral(".deployment.ini");
    if (QFile::exists(deployment)) {
        QSettings ini(deployment, QSettings::IniFormat);
        const QString stored = ini.value(QStringLiteral("Database/RolePassword")).toString();
        if (!stored.isEmpty()) {
            m_rolePassword = stored;
            qputenv("KORVA_ROLE_PASSWORD", m_rolePassword.toUtf8());
        }
    }
}

TestDatabase::~TestDatabase()
{
    for (korva_db* db : m_connections)
        korva_close(db);
}

korva_db* TestDatabase::connect(const char* user)
{
    korva_db* db = nullptr;
    const int rc = korva_open(m_path.toUtf8().constData(), user, &db);
    EXPECT_EQ(rc, KORVA_OK) << (db ? korva_errmsg(db) : "no handle");
    m_connections.push_back(db);
    return db;
}

QString TestDatabase::exec(korva_db* db, const QString& sql)
{
    korva_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (korva_prepare(db, text.constData(), &st) != KORVA_OK) {
        ADD_FAILURE() << "prepare failed: " << korva_errmsg(db) << "\n" << text.constData();
        korva_finalize(st);
        return {};
    }
    QString first;
    int rc;
    bool firstRow = true;
    while ((rc = korva_step(st)) == KORVA_ROW) {
        if (firstRow && korva_column_count(st) > 0)
            first = QString::fromUtf8(korva_column_text(st, 0));
        firstRow = false;
    }
    if (rc != KORVA_DONE)
        ADD_FAILURE() << "step failed: " << korva_errmsg(db) << "\n" << text.constData();
    korva_finalize(st);
    return first;
}

} // namespace korva::test
