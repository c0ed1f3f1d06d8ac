// Reading the deployment settings from the environment and the deployment file.
#include "deploymentsettings.h"

#include <QFileInfo>
#include <QSettings>

namespace korva::session {

namespace {

// Pairs an environment variable and an INI key with the settings field they fill, through a
// pointer to member, so both loops below work from one table.
struct Key
{
    QString variable;
    QString iniKey;
    QString DeploymentSettings::*field;
};

} // namespace

DeploymentSettings DeploymentSettings::load(const QProcessEnvironment& env)
{
    const Key keys[] = {
        {QStringLiteral("KORVA_DB_SERVER"), QStringLiteral("ServerName"),
         &DeploymentSettings::serverName},
        {QStringLiteral("KORVA_DB_USER"), QStringLiteral("UserName"),
         &DeploymentSettings::userName},
        {QStringLiteral("KORVA_DB_PASSWORD"), QStringLiteral("Password"),
         &DeploymentSettings::password},
        {QStringLiteral("KORVA_ROLE_PASSWORD"), QStringLiteral("RolePassword"),
         &DeploymentSettings::rolePassword},
    };

    // KORVA_DEPLOYMENT_FILE comes first. Otherwise, with KORVA_DB_SERVER=/srv/korva.db, the file
    // /srv/korva.db.deployment.ini is used if it exists.
    QString file = env.value(QStringLiteral("KORVA_DEPLOYMENT_FILE"));
    if (file.isEmpty()) {
        const QString server = env.value(QStringLiteral("KORVA_DB_SERVER"));
        const QString beside = server + QStringLiteral(".deployment.ini");
        if (!server.isEmpty() && QFileInfo::exists(beside))
            file = beside;
    }

    DeploymentSettings settings;
    // A named file that does not exist is skipped silently, and an INI key that is absent leaves
    // its field empty.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Database"));
        for (const Key& key : keys)
            settings.*key.field = ini.value(key.iniKey).toString();
        ini.endGroup();
    }
    // The environment is applied after the file, and contains() checks only that a variable is
    // set. A variable set to an empty value therefore still overrides the file with empty text.
    for (const Key& key : keys)
        if (env.contains(key.variable))
            settings.*key.field = env.value(key.variable);
    return settings;
}

} // namespace korva::session
