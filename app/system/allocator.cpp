#include "system/allocator.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void tuneAllocator()
{
#if defined(__GLIBC__)
    // glibc gives each thread that allocates its own arena, and what a worker frees after parsing
    // a long answer stays in that arena for good. One arena for all: the rows workers read live on
    // in the window, and in an arena of their own the freed rows of a page left behind pinned
    // pages that neither a trim nor the next answers gave back (about 10 MB a minute after leaving
    // the administration, against 1 MB in one arena). Windows has one process heap already.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void releaseFreedMemorySoon()
{
#if defined(__GLIBC__)
    // Late enough for the reading of an answer (on a worker) to have freed its temporaries.
    constexpr int kAfterMs = 1000;
    if (!QCoreApplication::instance())
        return;
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(kAfterMs, QCoreApplication::instance(), [] {
        pending = false;
        malloc_trim(0);
    });
#endif
}

void releaseFreedMemory(qsizetype answerBytes)
{
    constexpr qsizetype kLongAnswer = 1 << 20;
    if (answerBytes >= kLongAnswer)
        releaseFreedMemorySoon();
}
