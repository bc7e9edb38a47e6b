#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

// For the picture tools: serve the event loop until something holds (false when the time is up),
// or for a while, so that animations and loads have settled before a window is grabbed.
inline bool waitFor(const std::function<bool()> &ready, int ms = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

inline void settle(int ms = 600)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}
