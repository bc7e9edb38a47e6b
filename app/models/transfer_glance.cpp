#include "models/transfer_glance.h"

#include "models/transfers_state.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace glance {

Phase phaseOf(const QString &state)
{
    if (state == QLatin1String("done"))
        return Phase::done;
    if (state == QLatin1String("failed"))
        return Phase::failed;
    if (state == QLatin1String("cancelled"))
        return Phase::cancelled;
    if (state == QLatin1String("paused"))
        return Phase::paused;
    return Phase::moving;
}

Item itemOf(const QJsonObject &t)
{
    return {transfers::id(t), std::max<qint64>(0, transfers::size(t)), std::max<qint64>(0, transfers::done(t)),
            std::max<qint64>(0, transfers::rate(t)), phaseOf(transfers::state(t)), transfers::isDownload(t)};
}

Flow flowOf(const std::vector<Item> &items)
{
    Flow flow;
    for (const Item &item : items) {
        // A paused or finished transfer may still carry the last rate it was measured at.
        if (item.phase != Phase::moving)
            continue;
        (item.download ? flow.down : flow.up) += item.rate;
    }
    return flow;
}

void Throughput::add(qint64 atMs, Flow flow)
{
    if (!_samples.empty() && atMs < _samples.back().at)
        _samples.clear();
    _samples.push_back({atMs, flow});
    while (_samples.front().at < atMs - kWindowMs)
        _samples.pop_front();
}

bool Throughput::quiet() const
{
    return std::all_of(_samples.begin(), _samples.end(),
                       [](const Sample &s) { return s.flow.down == 0 && s.flow.up == 0; });
}

qint64 Throughput::peak() const
{
    qint64 most = 0;
    for (const Sample &s : _samples)
        most = std::max({most, s.flow.down, s.flow.up});
    return most;
}

const Throughput::Sample *Throughput::nearest(qint64 atMs) const
{
    if (_samples.empty())
        return nullptr;
    auto after = std::lower_bound(_samples.begin(), _samples.end(), atMs,
                                  [](const Sample &s, qint64 at) { return s.at < at; });
    const Sample *best = nullptr;
    if (after != _samples.end())
        best = &*after;
    if (after != _samples.begin()) {
        const Sample *before = &*std::prev(after);
        if (!best || atMs - before->at <= best->at - atMs)
            best = before;
    }
    return std::abs(best->at - atMs) <= kGapMs ? best : nullptr;
}

View QueueProgress::update(const std::vector<Item> &items)
{
    ++_round;
    for (const Item &item : items) {
        auto it = _members.find(item.id);
        if (it == _members.end()) {
            // Only what moves (or waits on the user) starts or joins the batch; old results do not.
            if (item.phase != Phase::moving && item.phase != Phase::paused)
                continue;
            it = _members.insert(item.id, {});
        }
        it->size = item.size;
        // A retry or an agent that starts over moves a counter back: the bar follows it.
        it->done = item.size > 0 ? std::min(item.done, item.size) : item.done;
        it->phase = item.phase;
        it->seenAt = _round;
    }

    int moving = 0, paused = 0, failed = 0;
    double known = 0, done = 0;
    for (auto it = _members.begin(); it != _members.end();) {
        const bool present = it->seenAt == _round;
        // Finished, it counts as full even once cleared; gone unfinished or cancelled, not at all.
        if (it->phase == Phase::cancelled || (!present && it->phase != Phase::done)) {
            it = _members.erase(it);
            continue;
        }
        moving += it->phase == Phase::moving;
        paused += it->phase == Phase::paused;
        failed += it->phase == Phase::failed;
        if (it->size > 0) {
            known += double(it->size);
            done += double(it->phase == Phase::done ? it->size : it->done);
        }
        ++it;
    }

    View view;
    if (moving == 0 && paused == 0 && failed == 0) {
        view.finished = !_members.isEmpty();
        _members.clear();
    } else {
        view.count = moving;
        view.progress = known > 0 ? std::clamp(done / known, 0.0, 1.0) : 0.0;
        if (failed > 0)
            view.state = State::error;
        else if (moving == 0)
            view.state = State::paused;
        else
            view.state = known > 0 ? State::normal : State::indeterminate;
    }
    _view = view;
    return view;
}

void QueueProgress::reset()
{
    _members.clear();
    _view = {};
}

} // namespace glance
