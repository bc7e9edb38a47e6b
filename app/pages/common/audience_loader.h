#pragma once

#include "models/grants.h"

#include <optional>
#include <qcoro/qcorotask.h>

// The user's friends, circles and groups, asked of the coordinator together and awaited
// together. Nothing when any request fails or any answer has the wrong shape: the caller
// keeps the audience it had.
QCoro::Task<std::optional<Audience>> loadAudience();
