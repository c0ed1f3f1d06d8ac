// The office suite provider: serves "com.sun.star.ServiceManager" and "com.sun.star.frame.Desktop"
// with the installed LibreOffice, reached as the program `soffice` on the PATH. The objects know
// only what the module asks of them: the service manager's createInstance of the desktop, and
// the desktop's loadComponentFromURL, which opens a local file in a new office window. Without
// `soffice` on the PATH, creating either object fails. Nothing is ever found running, so
// attaching to a running object fails too and callers create one.
#pragma once

#include "automation/registry.h"

namespace korva::automation {

class OfficeSuiteProvider : public Provider
{
public:
    static QString serviceManagerId() { return QStringLiteral("com.sun.star.ServiceManager"); }
    static QString desktopId() { return QStringLiteral("com.sun.star.frame.Desktop"); }

    ObjectPtr create(const QString& progId) override;
};

// The local path a "file:" URL names, as the module writes them ("file:///" then the path with
// forward slashes, not percent-encoded); empty when url is not a file URL.
QString localPathOfFileUrl(const QString& url);

} // namespace korva::automation
