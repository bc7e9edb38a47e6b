#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

// Saves the screen around a window, so menus and dialogs on top are in the picture, once the
// event loop has settled: <dir>/<name>-<appearance>.png (appearance from FENU_APPEARANCE).
inline void saveWindowPicture(const QWidget &window, const QString &dir, const QString &name)
{
    settle();
    const QString suffix = qEnvironmentVariable("FENU_APPEARANCE", QStringLiteral("light"));
    const QRect area = window.frameGeometry();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(dir + QLatin1Char('/') + name + QLatin1Char('-') + suffix + QStringLiteral(".png"));
}
