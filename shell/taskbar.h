#pragma once

#include "taskbar_value.h"

#include <QVariantMap>

#include <memory>

class QWidget;

// The desktop entry that docks match the signals to.
inline constexpr char kLauncherAppUri[] = "application://fr.fenu.Fenu.desktop";
inline constexpr char kLauncherPath[] = "/fr/fenu/Fenu/LauncherEntry";
inline constexpr char kLauncherInterface[] = "com.canonical.Unity.LauncherEntry";
// The properties of a launcher-entry "Update" signal. It has no paused state: a paused queue
// keeps its bar; a failure asks for attention.
QVariantMap launcherEntryProperties(const TaskbarValue &value);

// What shows the progress on the system's taskbar or dock; tests record it instead.
class TaskbarHost
{
public:
    virtual ~TaskbarHost() = default;
    virtual void show(const TaskbarValue &value) = 0;
    // The system made the entry anew (Explorer restarted, the window shown again) and lost what
    // it showed: everything is set again.
    virtual void recreated(const TaskbarValue &value) { show(value); }
    // What the last calls handed the system, for the state probe; empty where nothing is kept.
    virtual QVariantMap sent() const { return {}; }
};

// The platform's: the launcher-entry signals of the session bus on Linux, the taskbar button
// on Windows.
std::unique_ptr<TaskbarHost> systemTaskbarHost(QWidget *window);

// The window's entry: keeps the last value to set it again when the system asks, and shows
// nothing more once it was cleared for the program's end.
class Taskbar
{
public:
    explicit Taskbar(TaskbarHost &host) : _host(host) {}
    // The application side passes on changes only; here each value reaches the system.
    void set(const TaskbarValue &value);
    void recreated();
    // Clears the entry for good: a dock keeps a launcher entry's last word after its program is
    // gone, and an update still on its way must not bring it back.
    void clear();
    const TaskbarValue &value() const { return _value; }
    bool cleared() const { return _cleared; }
    const TaskbarHost &host() const { return _host; }

private:
    TaskbarHost &_host;
    TaskbarValue _value;
    bool _cleared = false;
};
