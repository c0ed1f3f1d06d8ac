// The deployment settings of the module: where its database component connects when it has to
// connect by itself, as whom, and the password of the role it then enables.
//
// They come from the environment (KORVA_DB_SERVER, KORVA_DB_USER, KORVA_DB_PASSWORD,
// KORVA_ROLE_PASSWORD) or from an INI file, section [Database], keys ServerName, UserName,
// Password, RolePassword. The file is the one KORVA_DEPLOYMENT_FILE names; without that variable,
// "<server name>.deployment.ini" beside the database file when it exists (the file that
// `korva-host init-db` writes). A variable that is set wins over the file. There are no built-in
// values, and none of the passwords is ever logged, shown or put in an error text.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace korva::session {

struct DeploymentSettings
{
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;

    static DeploymentSettings
    load(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
};

} // namespace korva::session
