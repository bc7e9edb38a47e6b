#pragma once

#include "api/api_exception.h"

#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotask.h>
#include <optional>
#include <type_traits>

// Runs a coroutine to its end in a nested loop and keeps its value or its failure,
// so tests can check both without an unhandled exception stalling the loop.
// A coroutine without a result gives the value true once it ended without failing.
template<typename T>
struct Outcome {
    std::optional<T> value;
    std::optional<QString> error;   // text form of the failure
    bool apiError = false;          // the failure was an ApiException
    bool finished = false;
};

namespace detail_await {
template<typename T>
using ValueOf = std::conditional_t<std::is_void_v<T>, bool, T>;

template<typename T>
QCoro::Task<> drive(QCoro::Task<T> &task, Outcome<ValueOf<T>> &out, QEventLoop &loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out.value = true;
        } else {
            out.value = co_await task;
        }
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
Outcome<detail_await::ValueOf<T>> awaitTask(QCoro::Task<T> task, int timeoutMs = 15000)
{
    Outcome<detail_await::ValueOf<T>> out;
    QEventLoop loop;
    detail_await::drive(task, out, loop);
    if (!out.finished) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return out;
}
