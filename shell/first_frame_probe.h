#pragma once

class QWidget;

// For the start-up benchmark only: with FENU_PROBE_FIRST_FRAME set, reports the first
// painted frame and the resident memory on standard error, then ends the program.
void installFirstFrameProbe(QWidget *window);
