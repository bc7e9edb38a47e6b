#pragma once

#include "api/api_exception.h"

#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotask.h>
#include <optional>

// Runs a coroutine to its end in a nested loop and keeps its value or its failure,
// so tests can check both without an unhandled exception stalling the loop.
template<typename T>
struct Outcome {
    std::optional<T> value;
    std::optional<QString> error;   // text form of the failure
    bool apiError = false;          // the failure was an ApiException
    bool finished = false;
};

namespace detail_await {
template<typename T>
QCoro::Task<> drive(QCoro::Task<T> &task, Outcome<T> &out, QEventLoop &loop)
{
    try {
        out.value = co_await task;
    } catch (const ApiException &error) {
        out.error = error.message();
        out.apiError = true;
    } catch (const std::exception &error) {
        out.error = QString::fromUtf8(error.what());
    }
    out.finished = true;
    loop.quit();
}

inline QCoro::Task<> driveVoid(QCoro::Task<> &task, Outcome<bool> &out, QEventLoop &loop)
{
    try {
        co_await task;
        out.value = true;
    } catch (const ApiException &error) {
        out.error = error.message();
        out.apiError = true;
    } catch (const std::exception &error) {
        out.error = QString::fromUtf8(error.what());
    }
    out.finished = true;
    loop.quit();
}
} // namespace detail_await

template<typename T>
Outcome<T> awaitTask(QCoro::Task<T> task, int timeoutMs = 15000)
{
    Outcome<T> out;
    QEventLoop loop;
    detail_await::drive(task, out, loop);
    if (!out.finished) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return out;
}

// A coroutine without a result: the value is true once it ended without failing.
inline Outcome<bool> awaitTask(QCoro::Task<> task, int timeoutMs = 15000)
{
    Outcome<bool> out;
    QEventLoop loop;
    detail_await::driveVoid(task, out, loop);
    if (!out.finished) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return out;
}
