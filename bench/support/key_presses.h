#pragma once

#include "theme/components/lazy_list.h"
#include "theme/ftabs.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMap>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

// Key presses as a person makes them on a real window: each timed from the event to the
// repainted frame, and where the keyboard went afterwards checked, so that no figure is given
// for a key that did the wrong thing.

// Makes the window the active one, as it is when a person types into it.
inline bool activate(QWidget &window)
{
    window.activateWindow();
    window.raise();
    QElapsedTimer wait;
    wait.start();
    while (!window.isActiveWindow() && wait.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window.isActiveWindow();
}

// Milliseconds of processor time this thread has used: what the window's thread itself spent,
// apart from waiting for the display server or for the processor on a shared machine.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Press {
    double ms;      // from the event to the painted window
    double cpuMs;   // of which the window's thread was at work
};

// Presses a key on the widget with the keyboard and serves the window until it is painted.
inline Press timedPress(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const double cpu = threadCpuMs();
    QWidget *target = QApplication::focusWidget();
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::sendEvent(target ? target : &window, &down);
    QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &window, &up);
    settle(window);
    return {timer.nsecsElapsed() / 1e6, threadCpuMs() - cpu};
}

inline double pressKey(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return timedPress(window, key, modifiers).ms;
}

// Each key's times over the rounds, in the order first timed, and what went wrong.
class KeyTimes {
public:
    void add(const QString &what, Press press)
    {
        if (!_ms.count(what))
            _order << what;
        _ms[what].push_back(press.ms);
        _cpu[what].push_back(press.cpuMs);
    }
    // A key that left the keyboard where a person would not expect it: said once, and the
    // figures of the run are not to be trusted.
    void fail(const QString &what)
    {
        if (!_failures.contains(what))
            _failures << what;
    }
    bool failed() const { return !_failures.isEmpty(); }
    // Where a key left the keyboard, kept from the first round to be shown.
    void landed(const QString &what, const QString &where)
    {
        if (!_landed.contains(what))
            _landed.insert(what, where);
    }

    // One line per key, min/median/max beside `build` (the same list's build), the worst over a frame flagged.
    void print(QTextStream &out, const QString &title, const Figures &build) const
    {
        out << "  keys, " << title << QStringLiteral(": build %1 ms (median, baseline)\n").arg(build.median, 0, 'f', 2);
        for (const QString &what : _order) {
            std::vector<double> ms = _ms.at(what);
            std::sort(ms.begin(), ms.end());
            const double worst = ms.back();
            std::vector<double> cpu = _cpu.at(what);
            std::sort(cpu.begin(), cpu.end());
            out << QStringLiteral("    %1 min %2  median %3  max %4 ms  = %5 x build  (thread busy: median %7, max %8 ms)%6\n")
                       .arg(what.leftJustified(24))
                       .arg(ms.front(), 6, 'f', 2)
                       .arg(ms[ms.size() / 2], 6, 'f', 2)
                       .arg(worst, 6, 'f', 2)
                       .arg(ms[ms.size() / 2] / build.median, 0, 'f', 3)
                       .arg(worst > 16.0 ? QStringLiteral("  OVER 16 ms") : QString())
                       .arg(cpu[cpu.size() / 2], 0, 'f', 2)
                       .arg(cpu.back(), 0, 'f', 2);
        }
        QStringList path;
        for (const QString &what : _order)
            if (_landed.contains(what))
                path << what + QStringLiteral(" → ") + _landed.value(what);
        if (!path.isEmpty())
            out << "    first round: " << path.join(QStringLiteral(", ")) << "\n";
        for (const QString &failure : _failures)
            out << "  FAILED: " << failure << "\n";
    }

private:
    QStringList _order;
    std::map<QString, std::vector<double>> _ms, _cpu;
    QStringList _failures;
    QMap<QString, QString> _landed;
};

namespace keys_detail {
inline bool takesTab(const QWidget *w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// The tab stop next to the list outside it, forwards or backwards in the window's chain.
inline QWidget *neighbour(LazyList *list, bool next)
{
    for (QWidget *w = next ? list->nextInFocusChain() : list->previousInFocusChain(); w && w != list;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain())
        if (!list->isAncestorOf(w) && takesTab(w) && w->window() == list->window())
            return w;
    return nullptr;
}

// Where the keyboard is in the list: the item whose row holds it (-1 when the list itself
// holds it, -2 when it is outside the list), and whether what holds it is in view.
struct Place {
    int index = -2;
    bool inView = false;
    int scroll = 0;
};

inline Place place(LazyList *list)
{
    Place at;
    at.scroll = list->scrollValue();
    QWidget *f = QApplication::focusWidget();
    if (!f || (f != list && !list->isAncestorOf(f)))
        return at;
    if (f == list) {
        at.index = -1;
        at.inView = list->isVisible();
        return at;
    }
    QWidget *row = f;
    while (row && row->parentWidget() != list->viewport())
        row = row->parentWidget();
    at.index = row ? list->indexOf(list->keyOf(row)) : -2;
    if (at.index >= 0)
        at.inView = f->isVisible() && row->geometry().intersects(list->viewport()->rect())
            && list->rowAt(at.index) == row;
    return at;
}

inline QString describe(const Place &p)
{
    return p.index == -2 ? QStringLiteral("outside the list")
        : p.index == -1  ? QStringLiteral("the list itself, scrolled to %1").arg(p.scroll)
                         : QStringLiteral("item %1%2").arg(p.index).arg(p.inView ? QString() : QStringLiteral(" (out of view)"));
}
} // namespace keys_detail

// Where the rows of a list take the keyboard: on a control of a row (people, folders), or on the
// list itself, whose keys scroll it (a journal of painted lines).
enum class ListFocus { rows, list };

// Tab and Shift+Tab into the list from its neighbours, then Down, Up, Page Down, Page Up, End
// and Home inside it from a third of the way down; each timed into `times` and checked.
inline void timeListKeys(KeyTimes &times, QWidget &window, LazyList *list, ListFocus mode)
{
    using namespace keys_detail;
    if (!activate(window)) {
        times.fail(QStringLiteral("the window never became active: no key can be timed"));
        return;
    }
    const int page = list->viewport()->height();
    const auto heldRightly = [&](const Place &p) { return mode == ListFocus::list ? p.index == -1 : p.index >= 0 && p.inView; };
    const auto expect = [&](const QString &what, bool ok, const Place &p) {
        if (!ok)
            times.fail(QStringLiteral("%1 left the keyboard on %2").arg(what, describe(p)));
    };

    // What any frame costs here: the window repainted with nothing changed.
    for (int i = 0; i < 3; ++i) {
        const double cpu = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        settle(window);
        times.add(QStringLiteral("(repaint alone)"), {timer.nsecsElapsed() / 1e6, threadCpuMs() - cpu});
    }

    // Into the list, from the stops on either side (the list at the top, as first shown).
    for (const bool back : {false, true}) {
        const QString what = back ? QStringLiteral("Shift+Tab into the list") : QStringLiteral("Tab into the list");
        QWidget *from = neighbour(list, back);
        if (!from) {
            times.fail(QStringLiteral("%1: no tab stop next to the list").arg(what));
            continue;
        }
        from->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        settle(window);
        times.add(what, back ? timedPress(window, Qt::Key_Backtab, Qt::ShiftModifier) : timedPress(window, Qt::Key_Tab));
        expect(what, heldRightly(place(list)), place(list));
        times.landed(what, describe(place(list)));
    }

    // Inside, from a third of the way down, so that each key has somewhere to go.
    list->setScrollValue(list->contentHeight() / 3);
    settle(window);
    if (mode == ListFocus::rows) {
        const QStringList built = list->builtKeys();
        const int middle = list->indexOf(built.value(built.size() / 2));
        if (!list->focusItem(middle))
            times.fail(QStringLiteral("no row near item %1 takes the keyboard").arg(middle));
    } else {
        list->setFocus(Qt::OtherFocusReason);
    }
    settle(window);

    struct Move {
        const char *name;
        int key;
        // Whether the keyboard went the right way, from `was` to `now`.
        std::function<bool(const Place &was, const Place &now)> right;
    };
    const int maxScroll = std::max(0, list->contentHeight() - page);
    const auto top = [list](const Place &p) { return list->itemTop(p.index); };
    const auto bottom = [list](const Place &p) { return list->itemTop(p.index) + list->itemHeight(p.index); };
    const std::vector<Move> moves = mode == ListFocus::list
        ? std::vector<Move>{
              {"Down", Qt::Key_Down, [](const Place &was, const Place &now) { return now.scroll > was.scroll; }},
              {"Up", Qt::Key_Up, [](const Place &was, const Place &now) { return now.scroll < was.scroll; }},
              {"Page Down", Qt::Key_PageDown, [page](const Place &was, const Place &now) { return now.scroll >= was.scroll + page / 2; }},
              {"Page Up", Qt::Key_PageUp, [page](const Place &was, const Place &now) { return now.scroll <= was.scroll - page / 2; }},
              {"End", Qt::Key_End, [maxScroll](const Place &, const Place &now) { return now.scroll == maxScroll; }},
              {"Home", Qt::Key_Home, [](const Place &, const Place &now) { return now.scroll == 0; }},
          }
        : std::vector<Move>{
              // One step: the next row that takes the keyboard, at most a view away (headings between).
              {"Down", Qt::Key_Down, [&, page](const Place &was, const Place &now) { return now.index > was.index && top(now) - top(was) <= page; }},
              {"Up", Qt::Key_Up, [&, page](const Place &was, const Place &now) { return now.index < was.index && top(was) - top(now) <= page; }},
              // About a view's height.
              {"Page Down", Qt::Key_PageDown, [&, page](const Place &was, const Place &now) { return top(now) - top(was) >= page / 2 && top(now) - top(was) <= 2 * page; }},
              {"Page Up", Qt::Key_PageUp, [&, page](const Place &was, const Place &now) { return top(was) - top(now) >= page / 2 && top(was) - top(now) <= 2 * page; }},
              // The ends: a row within the last or the first view.
              {"End", Qt::Key_End, [&, page](const Place &was, const Place &now) { return now.index > was.index && bottom(now) >= list->contentHeight() - page; }},
              {"Home", Qt::Key_Home, [&, page](const Place &was, const Place &now) { return now.index < was.index && top(now) <= page; }},
          };
    for (const Move &move : moves) {
        const Place was = place(list);
        times.add(QLatin1String(move.name), timedPress(window, move.key));
        const Place now = place(list);
        times.landed(QLatin1String(move.name), describe(now));
        if (!heldRightly(now) || !move.right(was, now))
            times.fail(QStringLiteral("%1 from %2 went to %3").arg(QLatin1String(move.name), describe(was), describe(now)));
    }
}

// Return on one of a page's tabs, the keyboard brought there first as Tab would: the tab is
// chosen, `shown` says the page shows its pane, and the keyboard stays on the tab.
inline void timeTabSwitch(KeyTimes &times, QWidget &window, FTabs *tabs, int index, const QString &what,
                          const std::function<bool()> &shown)
{
    TabItem *item = tabs->item(index);
    if (!item || !activate(window)) {
        times.fail(QStringLiteral("%1: no such tab, or the window is not active").arg(what));
        return;
    }
    item->setFocus(Qt::TabFocusReason);
    settle(window);
    times.add(what, timedPress(window, Qt::Key_Return));
    times.landed(what, QApplication::focusWidget() == item ? QStringLiteral("its tab") : QStringLiteral("elsewhere"));
    if (tabs->selectedIndex() != index || !shown())
        times.fail(QStringLiteral("%1: the tab or its pane is not shown").arg(what));
    else if (QApplication::focusWidget() != item)
        times.fail(QStringLiteral("%1: the keyboard left the tab for %2").arg(what, QApplication::focusWidget() ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className()) : QStringLiteral("nothing")));
}
