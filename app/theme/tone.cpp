/*
 * Picks the Fz member for a tone as a pointer to member, with muted for values outside the enum.
 */
#include "theme/tone.h"

FzToken toneToken(Tone tone)
{
    switch (tone) {
    case Tone::muted: return &Fz::muted;
    case Tone::accent: return &Fz::accent;
    case Tone::ok: return &Fz::ok;
    case Tone::warn: return &Fz::warn;
    case Tone::danger: return &Fz::danger;
    case Tone::line: return &Fz::line;
    }
    return &Fz::muted;
}
