#include "models/transfer_glance.h"

#include "models/transfers_state.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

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
    // Verifying reads the file back at a rate the agent measures too.
    if (state == QLatin1String("running") || state == QLatin1String("verifying"))
        return Phase::moving;
    return Phase::waiting;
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
        qint64 &sum = item.download ? flow.down : flow.up;
        sum = item.rate > std::numeric_limits<qint64>::max() - sum ? std::numeric_limits<qint64>::max() : sum + item.rate;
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

void sortById(std::vector<Item> &items)
{
    const auto byId = [](const Item &a, const Item &b) { return a.id < b.id; };
    if (!std::is_sorted(items.begin(), items.end(), byId))
        std::stable_sort(items.begin(), items.end(), byId);
    // Of a repeated id, the last entry is the one that holds.
    auto kept = items.begin();
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (kept != items.begin() && std::prev(kept)->id == it->id)
            *std::prev(kept) = *it;
        else
            *kept++ = *it;
    }
    items.erase(kept, items.end());
}

View QueueProgress::update(const std::vector<Item> &items)
{
    // Strictly increasing ids (the queue as read): walked as they are.
    if (std::adjacent_find(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.id >= b.id; })
        == items.end())
        return _merge(items);
    std::vector<Item> sorted = items;
    sortById(sorted);
    return _merge(sorted);
}

View QueueProgress::_merge(const std::vector<Item> &sorted)
{
    // One pass over the members and the poll side by side, both by id.
    _next.clear();
    _next.reserve(std::max(_members.size(), sorted.size()));
    auto member = _members.cbegin();
    for (const Item &item : sorted) {
        for (; member != _members.cend() && member->id < item.id; ++member)
            // Gone from the list: finished, it counts as full; unfinished, not at all.
            if (member->phase == Phase::done)
                _next.push_back(*member);
        const bool known = member != _members.cend() && member->id == item.id;
        if (known)
            ++member;
        // Only what is under way (or waits on the user) starts or joins the batch; old results do not.
        if (!known && item.phase != Phase::moving && item.phase != Phase::waiting && item.phase != Phase::paused)
            continue;
        // A cancelled transfer stops counting.
        if (item.phase == Phase::cancelled)
            continue;
        // A retry or an agent that starts over moves a counter back: the bar follows it.
        _next.push_back({item.id, item.size, item.size > 0 ? std::min(item.done, item.size) : item.done, item.phase});
    }
    for (; member != _members.cend(); ++member)
        if (member->phase == Phase::done)
            _next.push_back(*member);
    _members.swap(_next);

    int moving = 0, waiting = 0, paused = 0, failed = 0;
    double known = 0, done = 0;
    for (const Member &m : _members) {
        moving += m.phase == Phase::moving;
        waiting += m.phase == Phase::waiting;
        paused += m.phase == Phase::paused;
        failed += m.phase == Phase::failed;
        if (m.size > 0) {
            known += double(m.size);
            done += double(m.phase == Phase::done ? m.size : m.done);
        }
    }

    View view;
    view.progress = known > 0 ? std::clamp(done / known, 0.0, 1.0) : 0.0;
    if (moving == 0 && waiting == 0 && paused == 0) {
        // Nothing of the batch is under way: it ends, failed or not, and the next transfer
        // starts a new one from zero.
        view.finished = !_members.empty();
        view.state = failed > 0 ? State::error : State::idle;
        if (failed == 0)
            view.progress = 0;
        _members.clear();
    } else {
        view.count = moving;
        if (failed > 0)
            view.state = State::error;
        else if (moving == 0 && waiting == 0)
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
