#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

// What the event loop does after an update: every posted event (layouts, polish, updates),
// then the repaint of what is on screen.
inline void settle(QWidget &page)
{
    QCoreApplication::sendPostedEvents();
    page.repaint();
}

struct Figures {
    double min, median;
};

inline Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}
