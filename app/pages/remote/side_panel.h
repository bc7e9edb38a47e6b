#pragma once

#include "models/remote_shares.h"

#include <functional>

class QWidget;

// The column of filter entries: Tous, Favoris, Récents, Pour moi seul, then people and groups.
// Choosing an entry hands its filter key to `choose`.
QWidget *buildSidePanel(const SidePanelData &data, const QString &filter, const std::function<void(const QString &)> &choose);
