#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QWidget;

// The taskbar entry's progress as the application sends it over "setProgress".
struct TaskbarProgress {
    enum class State { none, normal, indeterminate, paused, error };
    State state = State::none;
    int permille = 0;     // 0 to 1000
    qint64 count = 0;     // transfers moving

    bool operator==(const TaskbarProgress &other) const = default;
};

// Nothing when the argument is not a map of the expected texts; numbers are held in range.
std::optional<TaskbarProgress> parseTaskbarProgress(const QVariant &argument);

// The desktop entry that docks match the signals to.
inline constexpr char kLauncherAppUri[] = "application://fr.fenu.Fenu.desktop";
inline constexpr char kLauncherPath[] = "/fr/fenu/Fenu/LauncherEntry";
inline constexpr char kLauncherInterface[] = "com.canonical.Unity.LauncherEntry";
// The properties of a launcher-entry "Update" signal. It has no paused state: a paused queue
// keeps its bar; a failure asks for attention.
QVariantMap launcherEntryProperties(const TaskbarProgress &progress);

// What shows the progress on the system's taskbar or dock; tests record it instead.
class TaskbarHost
{
public:
    virtual ~TaskbarHost() = default;
    virtual void show(const TaskbarProgress &progress) = 0;
};

// The platform's: the launcher-entry signals of the session bus on Linux, the taskbar button
// on Windows.
std::unique_ptr<TaskbarHost> systemTaskbarHost(QWidget *window);

// Passes on only what changed.
class Taskbar
{
public:
    explicit Taskbar(TaskbarHost &host) : _host(host) {}
    void set(const TaskbarProgress &progress);
    const TaskbarProgress &progress() const { return _progress; }

private:
    TaskbarHost &_host;
    TaskbarProgress _progress;
};
