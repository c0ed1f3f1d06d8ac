// LeParametrosSessao: the host's session parameters, read once and deleted.
#include "sessionparameters.h"

#include "db/query.h"

namespace korva::module {

QString LeParametrosSessao()
{
    // One query object serves both statements: it reads the matching rows, is closed, and is then
    // reused for the delete.
    db::Query query(QStringLiteral("data_base"));
    query.setSql({QStringLiteral(
        "select * from korva.korva_session where name like '*BDE*%' order by n_value")});
    query.open();
    QString lines;
    // Each row becomes one line; a row named "*BDE*USER NAME" with c_value "x" gives "USER NAME=x"
    // followed by CR LF.
    for (query.first(); !query.eof(); query.next()) {
        QString name = query.fieldByName(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines += name + u'=' + query.fieldByName(QStringLiteral("c_value")).asString() +
                 QStringLiteral("\r\n");
    }
    query.close();
    // The delete uses the same name pattern as the select, so the rows it removes are the ones
    // just read.
    query.setSql({QStringLiteral("delete korva.korva_session where name like '*BDE*%'")});
    query.execSql();
    return lines;
}

} // namespace korva::module
