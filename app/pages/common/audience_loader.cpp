#include "pages/common/audience_loader.h"

#include "api/agent.h"

#include <QJsonValue>

namespace {
// Every request is awaited to its end, failed or not, so none is left running unowned.
template<typename T>
QCoro::Task<std::optional<QJsonValue>> settle(QCoro::Task<T> &task)
{
    try {
        co_return QJsonValue(co_await task);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}
} // namespace

QCoro::Task<std::optional<Audience>> loadAudience()
{
    // All three are sent before the first is awaited.
    QCoro::Task<QJsonObject> friends = agent().friends();
    QCoro::Task<QJsonArray> circles = agent().circles();
    QCoro::Task<QJsonObject> groups = agent().groups();
    const std::optional<QJsonValue> f = co_await settle(friends);
    const std::optional<QJsonValue> c = co_await settle(circles);
    const std::optional<QJsonValue> g = co_await settle(groups);
    if (!f || !c || !g)
        co_return std::nullopt;
    co_return Audience::read(*f, *c, *g);
}
