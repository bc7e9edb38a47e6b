#pragma once

#include <QJsonObject>

#include <deque>
#include <vector>

// The queue at a glance: how fast bytes flow over the last two minutes, and how far the
// transfers started since the queue was last idle have come. Fed by the polls that already
// read "/api/transfers"; nothing here asks the agent for anything.
namespace glance {

// Moving: bytes flow now (running). Waiting: part of the batch, yet nothing flows (queued,
// connecting, retrying, verifying …).
enum class Phase : quint8 { moving, waiting, paused, failed, done, cancelled };

// One transfer as these views need it; read with the rest of the queue.
struct Item {
    qint64 id = 0;
    qint64 size = 0;   // 0 when the agent does not know it
    qint64 done = 0;
    qint64 rate = 0;
    Phase phase = Phase::moving;
    bool download = false;

    bool operator==(const Item &other) const = default;
};
Item itemOf(const QJsonObject &transfer);
Phase phaseOf(const QString &state);

// Bytes per second in each direction, as the agent measures them, over the moving transfers;
// the sums stop at the largest value rather than wrap.
struct Flow {
    qint64 down = 0;
    qint64 up = 0;
    bool operator==(const Flow &other) const = default;
};
Flow flowOf(const std::vector<Item> &items);

// Flow samples of the last two minutes, oldest first.
class Throughput
{
public:
    static constexpr qint64 kWindowMs = 120'000;
    // Further apart than this, two samples are not joined: the polls stopped in between.
    static constexpr qint64 kGapMs = 8'000;

    struct Sample {
        qint64 at = 0;   // steady clock, milliseconds
        Flow flow;
    };

    // A sample from the past of the last one (a clock that went back) starts the record again.
    void add(qint64 atMs, Flow flow);
    void clear() { _samples.clear(); }
    const std::deque<Sample> &samples() const { return _samples; }
    // The latest figures; zero before the first sample.
    Flow latest() const { return _samples.empty() ? Flow{} : _samples.back().flow; }
    // Nothing flowed in the whole window.
    bool quiet() const;
    // The highest speed of either direction in the window.
    qint64 peak() const;
    // The sample nearest to a time, if one lies within a gap's reach of it.
    const Sample *nearest(qint64 atMs) const;

private:
    std::deque<Sample> _samples;
};

// The taskbar's view of the queue: a state, the overall fraction done, the transfers moving.
enum class State : quint8 { idle, normal, indeterminate, paused, error };
struct View {
    State state = State::idle;
    double progress = 0;     // in [0, 1]; meaningful for normal, paused and error
    int count = 0;           // transfers moving bytes
    // The batch ended at this update: well (state idle), or with a failure (state error), shown
    // for a moment before the taskbar clears.
    bool finished = false;
    bool operator==(const View &other) const = default;
};

// Items in the order the batch walks them: by id, a repeated id once (its last entry). A queue
// read away from the window comes in this order, so a poll costs one pass, not a sort.
void sortById(std::vector<Item> &items);

// The batch: every transfer seen moving, waiting or paused since the queue was last idle; it ends
// when none of its members is left moving, waiting or paused, failed members included. Progress is the
// bytes done over the bytes known of its members; a member that finished keeps counting as full
// after it leaves the list, one that leaves unfinished (cancelled, dropped, an agent that forgot
// it) stops counting. Sizes the agent does not know count in the badge, never in the bytes.
class QueueProgress
{
public:
    // Items in any order; sorted by id, they are walked beside the members without a copy.
    View update(const std::vector<Item> &items);
    const View &view() const { return _view; }
    bool open() const { return !_members.empty(); }
    void reset();

private:
    struct Member {
        qint64 id = 0;
        qint64 size = 0;
        qint64 done = 0;
        Phase phase = Phase::moving;
    };
    View _merge(const std::vector<Item> &sorted);

    std::vector<Member> _members;   // by id
    std::vector<Member> _next;      // the next poll's members, kept for its room
    View _view;
};

} // namespace glance
