#pragma once

#include "models/tone.h"
#include "theme/fz.h"

// The theme token that paints a model's tone.
FzToken toneToken(Tone tone);
