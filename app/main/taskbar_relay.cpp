#include "main/taskbar_relay.h"

#include "models/glance_feed.h"
#include "window/app_window.h"

#include <QTimer>
#include <QtGlobal>

#include <utility>

TaskbarRelay::TaskbarRelay(GlanceFeed &feed, AppWindow &window, QObject *parent)
    : TaskbarRelay(feed, window, Options{}, parent)
{
}

TaskbarRelay::TaskbarRelay(GlanceFeed &feed, AppWindow &window, Options options, QObject *parent)
    : QObject(parent), _window(window), _options(options), _spacing(new QTimer(this)), _hold(new QTimer(this))
{
    _spacing->setSingleShot(true);
    _spacing->setInterval(_options.spacing);
    connect(_spacing, &QTimer::timeout, this, &TaskbarRelay::_flush);
    _hold->setSingleShot(true);
    _hold->setInterval(_options.hold);
    connect(_hold, &QTimer::timeout, this, [this] {
        _pending = TaskbarValue();
        _flush();
    });
    connect(&feed, &GlanceFeed::viewChanged, this, &TaskbarRelay::_onView);
}

TaskbarValue TaskbarRelay::value(const glance::View &view)
{
    using State = TaskbarValue::State;
    State state = State::none;
    switch (view.state) {
    case glance::State::idle: state = State::none; break;
    case glance::State::normal: state = State::normal; break;
    case glance::State::indeterminate: state = State::indeterminate; break;
    case glance::State::paused: state = State::paused; break;
    case glance::State::error: state = State::error; break;
    }
    // Permille: finer than any taskbar draws, and the same value for the same bar.
    return TaskbarValue::of(state, qRound64(view.progress * 1000), view.count);
}

void TaskbarRelay::stop()
{
    _stopped = true;
    _pending.reset();
    _spacing->stop();
    _hold->stop();
}

void TaskbarRelay::_onView(const glance::View &view)
{
    if (_stopped)
        return;
    if (view.finished) {
        // The bar reaches its end, or shows the failure, a moment before it goes away.
        _pending = view.state == glance::State::error ? value(view) : value({glance::State::normal, 1.0, 0, false});
        _hold->start();
    } else if (view.state == glance::State::idle && _hold->isActive()) {
        return;  // the hold clears it
    } else {
        _hold->stop();
        _pending = value(view);
    }
    if (!_spacing->isActive())
        _flush();
}

void TaskbarRelay::_flush()
{
    if (!_pending || _stopped)
        return;
    const TaskbarValue next = *std::exchange(_pending, std::nullopt);
    if (next == _sent)
        return;
    _sent = next;
    _window.setProgress(next);
    _spacing->start();
}
