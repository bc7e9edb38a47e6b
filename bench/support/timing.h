#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Made before the application: off screen unless a display platform is asked for, and a home of
// its own, so that nothing real is read or written.
class BenchSetup {
public:
    BenchSetup()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("FENU_HOME", _home.path().toUtf8());
    }

private:
    QTemporaryDir _home;
};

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

// A page as it stands before its first answer, shown at the benchmarks' size: never made active,
// it loads nothing of its own.
template <class PageT, class... Args>
std::unique_ptr<PageT> shownPage(Args &&...args)
{
    auto page = std::make_unique<PageT>(std::forward<Args>(args)...);
    page->resize(1200, 800);
    page->show();
    settle(*page);
    return page;
}
