#pragma once

#include <span>

class QWidget;
class Shell;

// Who may open a screen: everyone, staff only, or those allowed to run agents.
enum class Gate { none, staff, agents };
// The count a screen's sidebar entry shows when above 0.
enum class Badge { none, pending, activeTransfers };

// One screen of the ready view. The page stack, the sidebar and the default page factory all
// read this one row, so adding a screen is one row plus its folder under app/pages.
struct ScreenSpec {
    int slot;            // index in the page stack (PageSlots::Index)
    const char *name;    // object name of its page, "page-remote"
    const char *icon;    // icon of its sidebar entry
    const char *label;   // label of its sidebar entry, UTF-8
    Gate gate;
    Badge badge;
    QWidget *(*make)(Shell &shell);
};

// Every screen, in sidebar order. The rows live in pages/screen_table.cpp, beside the screens
// they build, so the frame reads them without including any screen's header.
std::span<const ScreenSpec> screens();
// The row of a slot; null for a number that is no slot.
const ScreenSpec *screenAt(int slot);
bool gateOpen(Gate gate, bool staff, bool canAgents);
