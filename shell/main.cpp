#include "api/agent.h"
#include "first_frame_probe.h"
#include "icons/lu.h"
#include "main/fenu_app.h"
#include "shell_window.h"
#include "single_instance.h"
#include "start_up.h"
#include "system/autostart.h"
#include "system/link_handler.h"
#include "theme/fenu_logo.h"
#include "theme/theme.h"
#include "window/app_window.h"

#include <QApplication>
#include <QThreadPool>

int main(int argc, char **argv)
{
    preferRasterWayland();
    QApplication application(argc, argv);
    settleRasterWayland();

    const DataLocation location =
        decideDataLocation(qEnvironmentVariable("FENU_HOME"), QCoreApplication::applicationDirPath());
    announceDataLocation(location);
    const QStringList arguments = QCoreApplication::arguments();
    const QString link = linkArgument(arguments);
    SingleInstance instance(instanceKey(location.path));
    if (!instance.claim(link))
        return 0;
    // The fonts are registered, the logo decoded and the icons parsed on workers while the
    // theme and the window are made.
    startLoadingFonts();
    QThreadPool::globalInstance()->start([] { FenuLogo::source(); });
    startParsingIcons();
    // The agent answers the first screen's questions while the window is being made.
    agent().askEarly({QStringLiteral("/api/status"), QStringLiteral("/api/remote")});
    // A link is shown at once, whatever else the command line says.
    const bool hidden = link.isEmpty() && startsHidden(optionArguments(arguments));

    prepareApplication(application);
    // The installed copy answers "fenu:" links; a portable one leaves the desktop as it found it.
    if (Autostart::nativeMethod() == Autostart::Method::Registry && Autostart::supported() && !Autostart::portable())
        LinkHandler().set(true);
    // Hiding to the tray is not an ending; destroying the window is.
    QApplication::setQuitOnLastWindowClosed(false);
    auto *window = new ShellWindow(hidden);
    if (!window->createNative())
        return 1;
    window->setShowMessage(instance.showMessage());
    QObject::connect(window, &QObject::destroyed, &application, &QCoreApplication::quit);
    QObject::connect(&instance, &SingleInstance::showRequested, window, &ShellWindow::present);
    QObject::connect(&instance, &SingleInstance::linkReceived, window, &ShellWindow::openLink);

    // The window bridge starts before the root screen, which asks for the tray at once.
    AppWindow::instance().init(window->applicationEnd());
    // The content is the first to measure text, which would be measured in a fallback face
    // before the fonts are in.
    loadFonts();
    window->setContent(new FenuApp);
    installFirstFrameProbe(window);
    window->showWhenReady();
    if (!link.isEmpty())
        window->openLink(link);
    return application.exec();
}
