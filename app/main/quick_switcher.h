#pragma once

#include "models/quick_switch.h"

#include <vector>

class Shell;

// Everything the user may jump to now: the pages of the menu, what the pages list (shares),
// and the people, groups and agents of the last social load.
std::vector<SwitchItem> switchItems(const Shell &shell);
void openSwitchItem(Shell &shell, const SwitchItem &item);

// The palette over the window (Ctrl+K): typing finds, arrows choose, Enter opens.
void showQuickSwitcher(Shell &shell);
