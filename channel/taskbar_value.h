#pragma once

#include <algorithm>

// What the taskbar entry shows of the transfer queue, the same value from the model to the
// native shell's button or launcher entry. Plain C++ so the Windows pieces take it as it is.
// It is held in range when it is made, and only then.
class TaskbarValue
{
public:
    enum class State { none, normal, indeterminate, paused, error };

    TaskbarValue() = default;
    // Idle shows nothing whatever came with it; a bar without a fraction carries none.
    static constexpr TaskbarValue of(State state, long long permille, long long count)
    {
        TaskbarValue value;
        if (state == State::none)
            return value;
        value._state = state;
        value._permille = state == State::indeterminate ? 0 : int(std::clamp(permille, 0LL, 1000LL));
        value._count = std::max(count, 0LL);
        return value;
    }

    constexpr State state() const { return _state; }
    constexpr int permille() const { return _permille; }    // 0 to 1000
    constexpr long long count() const { return _count; }    // transfers moving; 0 shows no badge
    // Normal, paused and failed show a bar with a fraction; indeterminate moves without one.
    constexpr bool hasBar() const { return _state == State::normal || _state == State::paused || _state == State::error; }

    constexpr bool operator==(const TaskbarValue &other) const = default;

private:
    State _state = State::none;
    int _permille = 0;
    long long _count = 0;
};
