// One application object per process: share the host's, or create and later release our own.
#include "ui/application.h"

#include <QApplication>
#include <QByteArray>

#include <cstdlib>

namespace korva::ui {

namespace {

// Qt keeps references to argc and argv for the whole life of the application object.
int g_argc = 1;
char g_argv0[] = "korva-module";
char* g_argv[] = {g_argv0, nullptr};

QApplication* g_ownApplication = nullptr;

void chooseHeadlessPlatformIfNeeded()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_UNIX)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
#endif
}

} // namespace

QApplication* ensureApplication()
{
    if (auto* existing = QCoreApplication::instance())
        return qobject_cast<QApplication*>(existing);
    chooseHeadlessPlatformIfNeeded();
    g_ownApplication = new QApplication(g_argc, g_argv);
    return g_ownApplication;
}

bool applicationCreatedHere()
{
    return g_ownApplication != nullptr && QCoreApplication::instance() == g_ownApplication;
}

void releaseOwnedApplication()
{
    if (!applicationCreatedHere()) {
        g_ownApplication = nullptr;
        return;
    }
    delete g_ownApplication;
    g_ownApplication = nullptr;
}

} // namespace korva::ui
