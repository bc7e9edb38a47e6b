#pragma once

class QWidget;

// For the start-up benchmark only: with FENU_PROBE_FIRST_FRAME set, reports the first
// painted frame and the resident memory on standard error, then ends the program. Set to an
// object name ("share"), the frame counted is the first one that paints a widget of that name
// (the first share row), instead of the first paint of anything in the window. With
// FENU_PROBE_QUIT set too it ends right after the frame, for a profile of start-up alone.
void installFirstFrameProbe(QWidget *window);
