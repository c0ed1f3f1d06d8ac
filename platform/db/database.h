// A database component: the connection that every query naming its alias runs on.
//
// It either runs on a foreign connection handle it adopted (a host's), which it never closes, or
// connects by itself from its parameter list ("SERVER NAME" is the database file, "USER NAME" the
// user); only in the second case does it run its after-connect handler. It keeps the queries that
// are open on it so that closing the component closes them first.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

struct korva_db;

namespace korva::db {

class DatabaseRegistry;
class Query;

class Database : public QObject
{
    Q_OBJECT
public:
    using AfterConnectHandler = std::function<void(Database& sender)>;

    // Registers the component under `databaseName` in `registry` (the process-wide one by default).
    explicit Database(const QString& databaseName, QObject* parent = nullptr,
                      DatabaseRegistry* registry = nullptr);
    ~Database() override;

    QString databaseName() const { return m_databaseName; }

    QStringList params() const { return m_params; }
    // The platform only lets the list change while the component is not connected.
    void setParams(const QStringList& lines);
    // First line named `name`, compared without case; empty when absent.
    QString paramValue(const QString& name) const;

    void setAfterConnect(AfterConnectHandler handler) { m_afterConnect = std::move(handler); }

    bool isConnected() const { return m_handle != nullptr; }
    bool ownsConnection() const { return m_handle && m_owned; }
    korva_db* handle() const { return m_handle; }

    // Runs on `handle` without owning it; a null handle adopts nothing. Refused while connected.
    void adoptHandle(korva_db* handle);
    // Connects by itself with its parameters, then runs the after-connect handler. When the
    // handler fails the connection stays open and the error goes to the caller.
    void open();
    // Closes every open query, then closes its own connection or forgets an adopted handle.
    void close();
    void closeDatasets();
    int openDatasetCount() const { return static_cast<int>(m_datasets.size()); }

    // The connection a query should run on, connecting by itself first when there is none.
    korva_db* connection();

private:
    friend class Query;
    void attach(Query* query);
    void detach(Query* query);

    QString m_databaseName;
    DatabaseRegistry* m_registry;
    QStringList m_params;
    AfterConnectHandler m_afterConnect;
    korva_db* m_handle = nullptr;
    bool m_owned = false;
    std::vector<Query*> m_datasets;
};

} // namespace korva::db
