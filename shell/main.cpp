#include "first_frame_probe.h"
#include "main/fenu_app.h"
#include "shell_window.h"
#include "single_instance.h"
#include "start_up.h"
#include "window/app_window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);

    const DataLocation location =
        decideDataLocation(qEnvironmentVariable("FENU_HOME"), QCoreApplication::applicationDirPath());
    announceDataLocation(location);
    SingleInstance instance(instanceKey(location.path));
    if (!instance.claim())
        return 0;
    const bool hidden = startsHidden(QCoreApplication::arguments());

    prepareApplication(application);
    // Hiding to the tray is not an ending; destroying the window is.
    QApplication::setQuitOnLastWindowClosed(false);
    auto *window = new ShellWindow(hidden);
    if (!window->createNative())
        return 1;
    window->setShowMessage(instance.showMessage());
    QObject::connect(window, &QObject::destroyed, &application, &QCoreApplication::quit);
    QObject::connect(&instance, &SingleInstance::showRequested, window, &ShellWindow::present);

    // The window bridge starts before the root screen, which asks for the tray at once.
    AppWindow::instance().init(window->applicationEnd());
    window->setContent(new FenuApp);
    installFirstFrameProbe(window);
    window->showWhenReady();
    return application.exec();
}
