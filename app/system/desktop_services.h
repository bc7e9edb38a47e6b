#pragma once

#include <QString>
#include <optional>
#include <QStringList>

class ProcessRunner;

// What the client asks of the desktop: show an item in the file manager, open a web link.
// Failures are never reported: the user simply sees nothing open.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;
    virtual void reveal(const QString &path) = 0;
    virtual void openUrl(const QString &link) = 0;
};

// Only plain web links are handed to the desktop.
bool isWebLink(const QString &link);

// Windows: explorer.exe's command line and rundll32's arguments.
class WindowsDesktopServices final : public DesktopServices
{
public:
    explicit WindowsDesktopServices(ProcessRunner &runner) : _runner(runner) {}
    void reveal(const QString &path) override;
    void openUrl(const QString &link) override;
    // explorer's command line, the path always quoted (explorer splits its switches on commas);
    // nothing for a path that no quoting can hold.
    static std::optional<QString> revealCommandLine(const QString &path, bool isFolder);

private:
    ProcessRunner &_runner;
};

// Linux: the file manager over D-Bus, else the desktop opener on the folder.
class FreedesktopDesktopServices final : public DesktopServices
{
public:
    explicit FreedesktopDesktopServices(ProcessRunner &runner) : _runner(runner) {}
    void reveal(const QString &path) override;
    void openUrl(const QString &link) override;

    struct RevealPlan {
        QString dbusMethod;      // "ShowItems" or "ShowFolders"
        QStringList uris;
        QString fallbackFolder;  // opened with xdg-open when the bus call fails
    };
    static RevealPlan revealPlan(const QString &path, bool isFolder);

private:
    ProcessRunner &_runner;
};

DesktopServices &desktopServices();
void setDesktopServices(DesktopServices *services);  // tests; ownership stays with the caller
