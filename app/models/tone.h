#pragma once

// The colour a model asks for, named by its purpose; the widgets turn it into a theme token
// (theme/tone.h), so a model stays free of the theme and can be checked without widgets.
enum class Tone { muted, accent, ok, warn, danger, line };
