#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>

// `co_await Delay(interval)` resumes the coroutine after the interval, on its thread's event loop.
// The timer lives in the coroutine's frame: a coroutine destroyed while it waits is never resumed.
// (The library's own sleep binds Qt's private-signal tag, which Qt passes as null, to a
// reference: undefined behaviour that the sanitizers report.)
class Delay
{
public:
    explicit Delay(std::chrono::milliseconds interval) : _interval(interval) {}
    bool await_ready() const noexcept { return _interval.count() <= 0; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        _timer = std::make_unique<QTimer>();
        _timer->setSingleShot(true);
        QObject::connect(_timer.get(), &QTimer::timeout, _timer.get(), [waiting] { waiting.resume(); });
        _timer->start(_interval);
    }
    void await_resume() const noexcept {}

private:
    std::chrono::milliseconds _interval;
    std::unique_ptr<QTimer> _timer;
};
