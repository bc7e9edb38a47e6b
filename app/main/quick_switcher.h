#pragma once

#include "models/quick_switch.h"

#include <QJsonObject>
#include <optional>
#include <vector>

class Shell;

// What the catalogue is made of, taken on the window's thread: the pages of the menu and what
// the pages list (shares), and the last social load's records as copies that share their data.
struct SwitchSources {
    std::vector<SwitchItem> pages;
    QList<SwitchName> friends, groups;
    std::optional<QJsonObject> me;   // only when the user may use agents
};
SwitchSources switchSources(const Shell &shell);
// The people, groups and agents of the records added to the pages' items; safe on any thread.
std::vector<SwitchItem> switchItems(SwitchSources sources);
// Everything the user may jump to now.
std::vector<SwitchItem> switchItems(const Shell &shell);
void openSwitchItem(Shell &shell, const SwitchItem &item);

// The palette over the window (Ctrl+K): typing finds, arrows choose, Enter opens.
void showQuickSwitcher(Shell &shell);
