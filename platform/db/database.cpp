// The database component: adopted or own connection, parameter list, after-connect handler.
#include "database.h"

#include "databaseerror.h"
#include "databaseregistry.h"
#include "params.h"
#include "query.h"

#include <korva/dbi.h>

#include <algorithm>

namespace korva::db {

Database::Database(const QString& databaseName, QObject* parent, DatabaseRegistry* registry)
    : QObject(parent), m_databaseName(databaseName),
      m_registry(registry ? registry : &DatabaseRegistry::global())
{
    setObjectName(databaseName);
    m_registry->add(this);
}

Database::~Database()
{
    close();
    m_registry->remove(this);
}

void Database::setParams(const QStringList& lines)
{
    if (m_handle)
        throw DatabaseError(
            QStringLiteral("Database \"%1\": the parameters cannot change while it is "
                           "connected")
                .arg(m_databaseName));
    m_params = lines;
}

QString Database::paramValue(const QString& name) const
{
    return params::value(m_params, name);
}

void Database::adoptHandle(korva_db* handle)
{
    if (m_handle)
        throw DatabaseError(
            QStringLiteral("Database \"%1\" is already connected").arg(m_databaseName));
    m_handle = handle;
    m_owned = false;
}

void Database::open()
{
    if (m_handle)
        return;
    const QString path = paramValue(QStringLiteral("SERVER NAME"));
    if (path.isEmpty())
        throw DatabaseError(
            QStringLiteral("Database \"%1\": no database file is set (parameter SERVER "
                           "NAME)")
                .arg(m_databaseName));
    const QByteArray user = paramValue(QStringLiteral("USER NAME")).toUtf8();
    korva_db* db = nullptr;
    if (korva_open(path.toUtf8().constData(), user.constData(), &db) != KORVA_OK) {
        const QString message = db ? QString::fromUtf8(korva_errmsg(db))
                                   : QStringLiteral("cannot open the database file %1").arg(path);
        korva_close(db);
        throw DatabaseError(message);
    }
    m_handle = db;
    m_owned = true;
    if (m_afterConnect)
        m_afterConnect(*this);
}

void Database::close()
{
    closeDatasets();
    if (m_handle && m_owned)
        korva_close(m_handle);
    m_handle = nullptr;
    m_owned = false;
}

void Database::closeDatasets()
{
    // Closing a query detaches it, so work on a copy.
    const std::vector<Query*> open = m_datasets;
    for (Query* query : open)
        query->close();
}

korva_db* Database::connection()
{
    open();
    return m_handle;
}

void Database::attach(Query* query)
{
    if (std::find(m_datasets.begin(), m_datasets.end(), query) == m_datasets.end())
        m_datasets.push_back(query);
}

void Database::detach(Query* query)
{
    std::erase(m_datasets, query);
}

} // namespace korva::db
