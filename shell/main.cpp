#include "api/agent.h"
#include "command_line.h"
#include "first_frame_probe.h"
#include "icons/lu.h"
#include "main/fenu_app.h"
#include "main/file_handover.h"
#include "models/invite_link.h"
#include "shell_window.h"
#include "single_instance.h"
#include "state_probe.h"
#include "start_up.h"
#include "system/allocator.h"
#include "system/autostart.h"
#include "system/link_handler.h"
#include "theme/fenu_logo.h"
#include "theme/theme.h"
#include "window/app_window.h"

#include <QApplication>
#include <QDir>
#include <QThreadPool>

#include <cstdio>

#ifdef Q_OS_WIN
#include "win/win_exit.h"
#include "win/win_send_to.h"
#endif

namespace {

// What the command line hands the first instance. Its folder may be another: paths go made
// absolute against this launch's, and the window that takes them checks them.
Handover handoverFor(const CommandLine &commandLine)
{
    Handover handover{commandLine.link, {}, {}, commandLine.refused && !commandLine.refusedPaths,
                      commandLine.refusedPaths};
    const QDir here = QDir::current();
    for (const QString &path : commandLine.send)
        handover.send.append(QDir::cleanPath(here.absoluteFilePath(path)));
    if (!commandLine.shareFolder.isEmpty())
        handover.shareFolder = QDir::cleanPath(here.absoluteFilePath(commandLine.shareFolder));
    if (handover.refusedPaths)
        std::fprintf(stderr, "fenu_app: %s\n", qPrintable(pathsRefusedText()));
    return handover;
}

int run(int argc, char **argv)
{
    tuneAllocator();
    // Read before Qt sees it: a link never brings Qt options with it.
    const CommandLine commandLine = readCommandLine(programArguments(argc, argv));
    QtArgv qtArgv(commandLine.qtArguments);
    preferRasterWayland();
    QApplication application(qtArgv.argc, qtArgv.pointers.data());
    settleRasterWayland();

    const DataLocation location =
        decideDataLocation(qEnvironmentVariable("FENU_HOME"), QCoreApplication::applicationDirPath());
    announceDataLocation(location);
    const QString &link = commandLine.link;
    if (commandLine.refused && !commandLine.refusedPaths)
        std::fprintf(stderr, "fenu_app: %s\n", qPrintable(invite_link::commandLineRefusedText()));
    // Paths are read against this launch's folder before they go to a first instance elsewhere.
    const Handover handover = handoverFor(commandLine);
    SingleInstance instance(instanceKey(location.path));
    if (!instance.claim(handover))
        return 0;
    // The fonts are registered, the logo decoded and the icons parsed on workers while the
    // theme and the window are made.
    startLoadingFonts();
    QThreadPool::globalInstance()->start([] { FenuLogo::source(); });
    startParsingIcons();
    // The agent answers the first screen's questions while the window is being made.
    agent().askEarly({QStringLiteral("/api/status"), QStringLiteral("/api/remote")});
    // A link or files are shown at once, whatever else the command line says.
    const bool hidden = link.isEmpty() && !commandLine.refused && handover.send.isEmpty()
        && handover.shareFolder.isEmpty() && startsHidden(commandLine.options);

    prepareApplication(application);
    // The installed copy answers "fenu:" links; a portable one leaves the desktop as it found it.
    if (Autostart::nativeMethod() == Autostart::Method::Registry && Autostart::supported() && !Autostart::portable()) {
        LinkHandler().set(true);
#ifdef Q_OS_WIN
        // And "Envoyer vers › Fenu" in Explorer, for this copy.
        win::setSendTo(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString(), true);
#endif
    }
    // Hiding to the tray is not an ending; destroying the window is.
    QApplication::setQuitOnLastWindowClosed(false);
    auto *window = new ShellWindow(hidden);
    if (!window->createNative())
        return 1;
    window->setShowMessage(instance.showMessage());
    QObject::connect(window, &QObject::destroyed, &application, &QCoreApplication::quit);
    QObject::connect(&instance, &SingleInstance::showRequested, window, &ShellWindow::present);
    QObject::connect(&instance, &SingleInstance::linkReceived, window, &ShellWindow::openLink);
    QObject::connect(&instance, &SingleInstance::refusedReceived, window, &ShellWindow::refuseLink);
    QObject::connect(&instance, &SingleInstance::sendReceived, window, &ShellWindow::sendPaths);
    QObject::connect(&instance, &SingleInstance::shareFolderReceived, window, &ShellWindow::shareFolder);
    QObject::connect(&instance, &SingleInstance::pathsRefusedReceived, window, &ShellWindow::refusePaths);

    // The window bridge starts before the root screen, which asks for the tray at once.
    AppWindow::instance().init(window->applicationEnd());
    // The content is the first to measure text, which would be measured in a fallback face
    // before the fonts are in.
    loadFonts();
    window->setContent(new FenuApp);
    installFirstFrameProbe(window);
    installStateProbe(window);
    window->showWhenReady();
    if (!link.isEmpty())
        window->openLink(link);
    if (handover.refused)
        window->refuseLink();
    if (handover.refusedPaths)
        window->refusePaths();
    if (!handover.send.isEmpty())
        window->sendPaths(handover.send);
    if (!handover.shareFolder.isEmpty())
        window->shareFolder(handover.shareFolder);
    return application.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Everything of ours, the application object and its post routines included, is gone when
    // run() returns; what is left is the runtime's own teardown.
    const int code = run(argc, argv);
#ifdef Q_OS_WIN
    win::endProcess(code);
#endif
    return code;
}
