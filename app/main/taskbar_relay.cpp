#include "main/taskbar_relay.h"

#include "models/glance_feed.h"
#include "window/app_window.h"

#include <QTimer>

#include <utility>

namespace {
QString stateName(glance::State state)
{
    switch (state) {
    case glance::State::idle: return QStringLiteral("none");
    case glance::State::normal: return QStringLiteral("normal");
    case glance::State::indeterminate: return QStringLiteral("indeterminate");
    case glance::State::paused: return QStringLiteral("paused");
    case glance::State::error: return QStringLiteral("error");
    }
    return QStringLiteral("none");
}
} // namespace

TaskbarRelay::TaskbarRelay(GlanceFeed &feed, AppWindow &window, QObject *parent)
    : TaskbarRelay(feed, window, Options{}, parent)
{
}

TaskbarRelay::TaskbarRelay(GlanceFeed &feed, AppWindow &window, Options options, QObject *parent)
    : QObject(parent), _window(window), _options(options), _spacing(new QTimer(this)), _hold(new QTimer(this)),
      _sent(argument({}))
{
    _spacing->setSingleShot(true);
    _spacing->setInterval(_options.spacing);
    connect(_spacing, &QTimer::timeout, this, &TaskbarRelay::_flush);
    _hold->setSingleShot(true);
    _hold->setInterval(_options.hold);
    connect(_hold, &QTimer::timeout, this, [this] {
        _pending = argument({});
        _flush();
    });
    connect(&feed, &GlanceFeed::viewChanged, this, &TaskbarRelay::_onView);
}

QVariantMap TaskbarRelay::argument(const glance::View &view)
{
    // Permille: finer than any taskbar draws, and the same text for the same bar.
    return {{QStringLiteral("state"), stateName(view.state)},
            {QStringLiteral("progress"), QString::number(qRound(view.progress * 1000))},
            {QStringLiteral("count"), QString::number(view.count)}};
}

void TaskbarRelay::_onView(const glance::View &view)
{
    if (view.finished) {
        // The bar reaches its end, or shows the failure, a moment before it goes away.
        _pending = view.state == glance::State::error ? argument(view) : argument({glance::State::normal, 1.0, 0, false});
        _hold->start();
    } else if (view.state == glance::State::idle && _hold->isActive()) {
        return;  // the hold clears it
    } else {
        _hold->stop();
        _pending = argument(view);
    }
    if (!_spacing->isActive())
        _flush();
}

void TaskbarRelay::_flush()
{
    if (!_pending)
        return;
    QVariantMap next = *std::exchange(_pending, std::nullopt);
    if (next == _sent)
        return;
    _sent = next;
    _window.setProgress(next);
    _spacing->start();
}
