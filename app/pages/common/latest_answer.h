#pragma once

#include <QtGlobal>

// The newest answer wins, for a screen's overlapping loads: each load takes a ticket when it
// sends, and applies its answer (or its failure) only if accept() says so. An answer older than
// one already applied is dropped, and so is every answer sent before invalidate() (the user
// moved elsewhere).
class LatestAnswer {
public:
    quint64 ticket() { return ++_issued; }
    bool accept(quint64 ticket)
    {
        if (ticket <= _applied || ticket <= _staleUpTo)
            return false;
        _applied = ticket;
        return true;
    }
    void invalidate() { _staleUpTo = _issued; }

private:
    quint64 _issued = 0;
    quint64 _applied = 0;
    quint64 _staleUpTo = 0;
};
