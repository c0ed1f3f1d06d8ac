// The exception every failure of the database layer raises: the server's own message, or one of
// this layer's (unknown alias, missing field, parameter without value). Handlers show message().
#pragma once

#include <QString>

#include <stdexcept>

namespace korva::db {

class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString& message);

    QString message() const;
};

} // namespace korva::db
