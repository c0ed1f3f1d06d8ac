// The office suite provider over `soffice`.
#include "automation/officesuite.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace korva::automation {
namespace {

QString officeProgram()
{
    // The program is looked up again on each create, so a change to the PATH is seen by the next
    // create.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty())
        throw AutomationError("no office suite is installed: 'soffice' was not found on the PATH");
    return program;
}

// Being noreturn lets the override bodies below end without a return statement.
[[noreturn]] void unknownMember(const char* object, const QString& member)
{
    throw AutomationError(std::string(object) + " has no member '" + member.toStdString() + "'");
}

// What loadComponentFromURL returns; the module only keeps it.
class OfficeDocument : public Object
{
public:
    // The document object has no members: every call and every property write raises, naming the
    // member.
    QVariant invoke(const QString& member, const QVariantList&) override
    {
        unknownMember("the office document", member);
    }
    void setProperty(const QString& member, const QVariantList&, const QVariant&) override
    {
        unknownMember("the office document", member);
    }
};

class OfficeDesktop : public Object
{
public:
    explicit OfficeDesktop(QString program) : m_program(std::move(program)) {}

    QVariant invoke(const QString& member, const QVariantList& arguments) override
    {
        // The method name is matched without case, so "LoadComponentFromURL" is accepted as well.
        if (member.compare(u"loadComponentFromURL", Qt::CaseInsensitive) != 0)
            unknownMember("the office desktop", member);
        // Only the count of arguments is checked; the target frame, search flags and load options
        // are never read.
        if (arguments.size() != 4)
            throw AutomationError("loadComponentFromURL takes a URL, a target frame, search flags "
                                  "and load options");
        const QString url = arguments[0].toString();
        const QString path = localPathOfFileUrl(url);
        if (path.isEmpty())
            throw AutomationError("the office suite opens local files only, not '" +
                                  url.toStdString() + "'");
        // A directory and a missing path both fail here, before any process is started.
        if (!QFileInfo(path).isFile())
            throw AutomationError("there is no file '" + path.toStdString() + "' to open");
        // The path goes to the program as one argument, never through a shell.
        if (!QProcess::startDetached(m_program, {path}))
            throw AutomationError("the office suite could not be started");
        // The returned document is a fresh object with no link to the started process; it only
        // gives the caller an object result.
        return objectVariant(std::make_shared<OfficeDocument>());
    }
    void setProperty(const QString& member, const QVariantList&, const QVariant&) override
    {
        unknownMember("the office desktop", member);
    }

private:
    QString m_program;
};

class OfficeServiceManager : public Object
{
public:
    explicit OfficeServiceManager(QString program) : m_program(std::move(program)) {}

    QVariant invoke(const QString& member, const QVariantList& arguments) override
    {
        if (member.compare(u"createInstance", Qt::CaseInsensitive) != 0)
            unknownMember("the office service manager", member);
        // With no arguments, value(0) yields an empty variant, so the service name is empty and
        // the check below raises.
        const QString service = arguments.value(0).toString();
        // Unlike the identifier match in create, this comparison is case-sensitive.
        if (service != OfficeSuiteProvider::desktopId())
            throw AutomationError("the office service manager cannot create '" +
                                  service.toStdString() + "'");
        return objectVariant(std::make_shared<OfficeDesktop>(m_program));
    }
    void setProperty(const QString& member, const QVariantList&, const QVariant&) override
    {
        unknownMember("the office service manager", member);
    }

private:
    QString m_program;
};

} // namespace

ObjectPtr OfficeSuiteProvider::create(const QString& progId)
{
    const QString program = officeProgram();
    // The program lookup comes first, so without soffice even an unknown identifier reports the
    // missing office suite.
    if (progId.compare(desktopId(), Qt::CaseInsensitive) == 0)
        return std::make_shared<OfficeDesktop>(program);
    if (progId.compare(serviceManagerId(), Qt::CaseInsensitive) == 0)
        return std::make_shared<OfficeServiceManager>(program);
    throw AutomationError("the office suite does not serve '" + progId.toStdString() + "'");
}

QString localPathOfFileUrl(const QString& url)
{
    if (!url.startsWith(u"file://", Qt::CaseInsensitive))
        return {};
    QString rest = url.mid(7);
    // "file:///C:/dir/x.xlsx" names a drive path; "file:///tmp/x.xlsx" an absolute one.
    if (rest.size() >= 3 && rest[0] == u'/' && rest[1].isLetter() && rest[2] == u':')
        return rest.mid(1);
    while (rest.startsWith(u"//"))
        rest.remove(0, 1);
    return rest.startsWith(u'/') ? rest : QString();
}

} // namespace korva::automation
