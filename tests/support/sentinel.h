#pragma once

#include "api/agent.h"
#include "await_task.h"
#include "fake_agent.h"

// Sends a request of no meaning through the one agent client and waits for its answer: every
// request the client sent before has reached the fake agent by then, and every answer the fake
// wrote before has reached the client. "Nothing was sent" is checked after it, never after a wait.
inline bool sentinelPassed(FakeAgent &fake)
{
    const int before = fake.count(QLatin1String(FakeAgent::kSentinel));
    const bool answered = awaitTask(agent().get(QLatin1String(FakeAgent::kSentinel))).value.has_value();
    return answered && fake.count(QLatin1String(FakeAgent::kSentinel)) == before + 1;
}
