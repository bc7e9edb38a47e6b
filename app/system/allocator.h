#pragma once

#include <QtGlobal>

// The process's allocator, tuned for a program that parses long answers on worker threads and
// then lives for days in the tray. Called first thing in main, before any thread starts.
void tuneAllocator();
// After a long answer was read and its temporaries freed: pages the allocator only keeps for
// reuse go back to the system. Several calls in a short while give back once.
void releaseFreedMemory(qsizetype answerBytes);
