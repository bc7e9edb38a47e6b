#include "system/desktop_services.h"

#include "system/process_runner.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

bool isWebLink(const QString &link)
{
    if (!link.startsWith(QLatin1String("http://")) && !link.startsWith(QLatin1String("https://")))
        return false;
    // The link ends up on a command line: nothing that could end it or start another argument.
    for (const QChar c : link)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('"'))
            return false;
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

std::optional<QString> WindowsDesktopServices::revealCommandLine(const QString &path, bool isFolder)
{
    // A Windows name never holds a quote or a control character; a path that does is not one.
    for (const QChar c : path)
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return std::nullopt;
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString quoted = QLatin1Char('"') + native + QLatin1Char('"');
    return isFolder ? quoted : QStringLiteral("/select,") + quoted;
}

void WindowsDesktopServices::reveal(const QString &path)
{
    if (const auto commandLine = revealCommandLine(path, QFileInfo(path).isDir()))
        _runner.startDetachedNative(QStringLiteral("explorer.exe"), *commandLine);
}

void WindowsDesktopServices::openUrl(const QString &link)
{
    if (isWebLink(link))
        _runner.startDetached(QStringLiteral("rundll32"), {QStringLiteral("url.dll,FileProtocolHandler"), link});
}

FreedesktopDesktopServices::RevealPlan FreedesktopDesktopServices::revealPlan(const QString &path, bool isFolder)
{
    const QFileInfo info(path);
    RevealPlan plan;
    plan.dbusMethod = isFolder ? QStringLiteral("ShowFolders") : QStringLiteral("ShowItems");
    plan.uris = {QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)};
    plan.fallbackFolder = isFolder ? info.absoluteFilePath() : info.absolutePath();
    return plan;
}

void FreedesktopDesktopServices::reveal(const QString &path)
{
    const RevealPlan plan = revealPlan(path, QFileInfo(path).isDir());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), plan.dbusMethod);
    call << plan.uris << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    ProcessRunner *runner = &_runner;
    const QString folder = plan.fallbackFolder;
    if (!bus.isConnected()) {
        runner->startDetached(QStringLiteral("xdg-open"), {folder});
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, runner, folder] {
        if (watcher->isError())
            runner->startDetached(QStringLiteral("xdg-open"), {folder});
        watcher->deleteLater();
    });
}

void FreedesktopDesktopServices::openUrl(const QString &link)
{
    if (isWebLink(link))
        _runner.startDetached(QStringLiteral("xdg-open"), {link});
}

namespace {
DesktopServices *g_services = nullptr;
}

DesktopServices &desktopServices()
{
    if (g_services)
        return *g_services;
#ifdef Q_OS_WIN
    static WindowsDesktopServices platform(processRunner());
#else
    static FreedesktopDesktopServices platform(processRunner());
#endif
    return platform;
}

void setDesktopServices(DesktopServices *services) { g_services = services; }
