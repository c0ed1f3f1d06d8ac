// The database layer's exception type.
#include "databaseerror.h"

namespace korva::db {

DatabaseError::DatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString DatabaseError::message() const
{
    return QString::fromUtf8(what());
}

} // namespace korva::db
