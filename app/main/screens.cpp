/*
 * Looks up a screen's row by slot with a linear scan, and tells whether a gate lets the person
 * through.
 */
#include "main/screens.h"

const ScreenSpec *screenAt(int slot)
{
    for (const ScreenSpec &screen : screens())
        if (screen.slot == slot)
            return &screen;
    return nullptr;
}

bool gateOpen(Gate gate, bool staff, bool canAgents)
{
    switch (gate) {
    case Gate::none: return true;
    case Gate::staff: return staff;
    case Gate::agents: return canAgents;
    }
    return true;
}
