#pragma once

#include "models/transfer_glance.h"
#include "taskbar_value.h"

#include <QObject>
#include <chrono>
#include <optional>

class AppWindow;
class GlanceFeed;
class QTimer;

// Hands the queue's progress to the native shell's taskbar entry: only what changed, at most a
// few times a second, a finished batch shown full for a moment before it is cleared; nothing
// once the program began to end.
class TaskbarRelay : public QObject
{
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds spacing{250};   // between two updates
        std::chrono::milliseconds hold{1200};     // a finished batch stays full this long
    };
    TaskbarRelay(GlanceFeed &feed, AppWindow &window, QObject *parent = nullptr);
    TaskbarRelay(GlanceFeed &feed, AppWindow &window, Options options, QObject *parent = nullptr);

    // What the taskbar shows for a view of the queue.
    static TaskbarValue value(const glance::View &view);
    // The program ends: the native side clears the entry, and nothing may set it again.
    void stop();

private:
    void _onView(const glance::View &view);
    void _flush();

    AppWindow &_window;
    Options _options;
    QTimer *_spacing;
    QTimer *_hold;
    std::optional<TaskbarValue> _pending;
    TaskbarValue _sent;
    bool _stopped = false;
};
