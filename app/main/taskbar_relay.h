#pragma once

#include "models/transfer_glance.h"

#include <QObject>
#include <QVariantMap>
#include <chrono>
#include <optional>

class AppWindow;
class GlanceFeed;
class QTimer;

// Hands the queue's progress to the native shell's taskbar entry: only what changed, at most a
// few times a second, a finished batch shown full for a moment before it is cleared.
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

    // The channel's argument for a view: texts only, as the channel carries no numbers.
    static QVariantMap argument(const glance::View &view);

private:
    void _onView(const glance::View &view);
    void _flush();

    AppWindow &_window;
    Options _options;
    QTimer *_spacing;
    QTimer *_hold;
    std::optional<QVariantMap> _pending;
    QVariantMap _sent;
};
