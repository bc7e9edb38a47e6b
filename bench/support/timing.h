#pragma once

#include <QCoreApplication>
#include <QString>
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

// "  what min 1.23 ms  median 4.56 ms"
inline QString line(const char *what, const Figures &f)
{
    return QStringLiteral("  %1 min %2 ms  median %3 ms").arg(QLatin1String(what)).arg(f.min, 0, 'f', 2).arg(f.median, 0, 'f', 2);
}
