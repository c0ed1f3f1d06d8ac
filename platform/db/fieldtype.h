// The value types a field or a bound parameter can carry, as the server's C API knows them.
#pragma once

namespace korva::db {

enum class FieldType
{
    Null,
    Integer,
    Number,
    Text,
    DateTime,
    Blob
};

} // namespace korva::db
