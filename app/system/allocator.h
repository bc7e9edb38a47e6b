#pragma once

#include <QtGlobal>

// The process's allocator, tuned for a program that parses long answers on worker threads and
// then lives for days in the tray. Called first thing in main, before any thread starts.
void tuneAllocator();
// Pages the allocator only keeps for reuse go back to the system a moment later (several calls
// in a short while give back once): after a page let its lists go.
void releaseFreedMemorySoon();
// The same after a long answer, once its reading (on a worker) has freed its temporaries.
void releaseFreedMemory(qsizetype answerBytes);
