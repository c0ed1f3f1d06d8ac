// The data module: Database1 with its after-connect statements, the localizer and the dispatcher.
#include "datamodule_library.h"
#include "databasealias.h"

#include "core/os.h"
#include "db/database.h"
#include "db/databaseerror.h"
#include "db/params.h"
#include "db/query.h"
#include "i18n/languagedispatcher.h"
#include "i18n/localizer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Functions, not namespace-scope QStrings: the load sequence may run before dynamic initialisers.
QString alias()
{
    return korva::session::aliasDataBase();
}
QString role()
{
    return QStringLiteral("KORVA_USER");
}

// The role password goes into the statement text (SET ROLE takes no bind). A plain identifier is
// written as is; anything else is quoted, and a password that cannot be quoted is refused, so the
// setting can never change what the statement does.
QString rolePasswordLiteral(const QString& password)
{
    // Accepts only a letter followed by letters, digits, "_", "$" or "#". For example, "Korva_1"
    // passes through unchanged, while "1abc" or "pa ss" goes on to the quoted form. The pattern is
    // static, so it is compiled once.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    if (plain.match(password).hasMatch())
        return password;
    // A double quote would end the quoted identifier early, and a control character (below 0x20)
    // cannot be written inside it, so either one refuses the password. The error text names the
    // role, never the password.
    for (const QChar c : password)
        if (c == u'"' || c.unicode() < 0x20)
            throw korva::db::DatabaseError(
                QStringLiteral("A senha do papel %1 contém caracteres que não podem ser usados.")
                    .arg(role()));
    // For example, pa ss becomes "pa ss", with the double quotes included in the statement.
    return u'"' + password + u'"';
}

} // namespace

// The dispatcher and Database1 are Qt children of this object, and the localizer is held by the
// unique_ptr. An empty localizerDir falls back to the executable's folder.
TDataModule_Library::TDataModule_Library(QObject* parent,
                                         const korva::session::DeploymentSettings& settings,
                                         const QString& localizerDir)
    : QObject(parent), siLangDispatcher_Main(new korva::i18n::LanguageDispatcher(this)),
      Database1(new korva::db::Database(alias(), this)),
      cxLocalizer(std::make_unique<korva::i18n::Localizer>()),
      m_rolePassword(settings.rolePassword),
      m_localizerDir(localizerDir.isEmpty() ? korva::os::executableDir() : localizerDir)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    // Registers this dispatcher as the main one; the destructor clears that slot again only if it
    // still holds this dispatcher.
    korva::i18n::LanguageDispatcher::setMain(siLangDispatcher_Main);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setParams(storedParams(settings));
    // The lambda captures this. That is sound only because Database1 is a child of this object and
    // is destroyed with it.
    Database1->setAfterConnect(
        [this](korva::db::Database& sender) { Database1AfterConnect(sender); });
    // Runs last, so that m_localizerDir and cxLocalizer are already set when it looks for the
    // localizer file.
    DataModuleCreate(this);
}

TDataModule_Library::~TDataModule_Library()
{
    // The component forgets an adopted handle; the host's connection stays open.
    Database1->close();
    // If another dispatcher has since taken the main slot, it is left in place.
    if (korva::i18n::LanguageDispatcher::main() == siLangDispatcher_Main)
        korva::i18n::LanguageDispatcher::setMain(nullptr);
}

// Only the first three entries come from the settings; the rest are fixed. "DEFAULT COMPANY=1" is
// the entry that defaultCompany later reads back from the connected component's parameters.
QStringList TDataModule_Library::storedParams(const korva::session::DeploymentSettings& settings)
{
    return {
        QStringLiteral("SERVER NAME=") + settings.serverName,
        QStringLiteral("USER NAME=") + settings.userName,
        QStringLiteral("PASSWORD=") + settings.password,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

// Parses with the default locale. Under pt_BR, "2,5" gives 2.5. RejectGroupSeparator makes "1.000"
// fail there, and a failed or empty value returns 1.
double TDataModule_Library::defaultCompany(const QStringList& params)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(
        korva::db::params::value(params, QStringLiteral("DEFAULT COMPANY")).trimmed(), &ok);
    return ok ? value : 1;
}

void TDataModule_Library::DataModuleCreate(QObject* Sender)
{
    const QString path = QDir(m_localizerDir).filePath(QStringLiteral("traducaodevexpress.ini"));
    // Without the file, the localizer stays inactive and no error is raised.
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer->loadFromFile(path);
    cxLocalizer->setLanguageIndex(1);
    cxLocalizer->setActive(true);
}

// The order is fixed: the role is enabled first, then the NLS parameters, then the company. The
// query goes through the alias that Database1 itself serves. An empty role password throws before
// any statement is sent.
void TDataModule_Library::Database1AfterConnect(korva::db::Database& Sender)
{
    korva::db::Query query(alias());
    if (m_rolePassword.isEmpty())
        throw korva::db::DatabaseError(
            QStringLiteral("A senha do papel %1 não está configurada (KORVA_ROLE_PASSWORD).")
                .arg(role()));
    query.setSql({QStringLiteral("SET ROLE %1 IDENTIFIED BY ").arg(role()) +
                  rolePasswordLiteral(m_rolePassword)});
    // The error is rethrown as a new DatabaseError whose message has every occurrence of the
    // password replaced by "****".
    try {
        query.execSql();
    } catch (const korva::db::DatabaseError& e) {
        // The server may quote the statement back; the password must not travel with the error.
        QString message = e.message();
        message.replace(m_rolePassword, QStringLiteral("****"));
        throw korva::db::DatabaseError(message);
    }
    query.setSql({QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;")});
    query.execSql();
    query.setSql({QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;")});
    // The company comes from Sender.params(), so it falls back to 1 unless the connected component
    // carries another "DEFAULT COMPANY".
    query.paramByName(QStringLiteral("empresa")).setAsFloat(defaultCompany(Sender.params()));
    query.execSql();
}

// Sends the same statement as the last step of Database1AfterConnect, but with any code. Server
// errors pass through.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    korva::db::Query query(alias());
    query.setSql({QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;")});
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    query.execSql();
}
