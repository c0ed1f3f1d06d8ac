#include "backend.h"

#include "../postgres/pg_connection.h"
#include "../postgres/server_name.h"
#include "sqlite_backend.h"

namespace korva::server {

void Cursor::readRow(korva_value* values, int count)
{
    for (int col = 0; col < count; ++col) {
        korva_value& v = values[col];
        v = korva_value{};
        v.type = columnType(col);
        switch (v.type) {
        case KORVA_INTEGER:
            v.integer = columnInt64(col);
            break;
        case KORVA_NUMBER:
        case KORVA_DATETIME:
            v.number = columnDouble(col);
            break;
        case KORVA_TEXT:
            v.data = columnText(col);
            v.bytes = columnBytes(col);
            break;
        case KORVA_BLOB:
            v.data = columnBlob(col);
            v.bytes = columnBytes(col);
            break;
        default:
            break;
        }
    }
}

std::unique_ptr<Connection> openConnection(const std::string& name, const std::string& user)
{
    if (isPostgresName(name))
        return PgConnection::open(name, user);
    return openSqliteConnection(name, user);
}

} // namespace korva::server
