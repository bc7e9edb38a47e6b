// Opens "Administration" onto a network of 10 000 members with an audit log of 50 000 lines,
// from the replies' bytes to the first painted frame, beside decoding the same bytes alone; then
// the log's tab shown, and one scroll step in each list. Each figure covers the update, the
// layout pass and the repaint of what is on screen. Then the keyboard on that page: Tab and
// Shift+Tab into each list, the arrows, Page Up/Down, Home/End inside it, and Return on each tab,
// each beside the same list's build and checked for where it left the keyboard.
#include "api/reply.h"
#include "key_presses.h"
#include "models/admin.h"
#include "pages/admin/admin_page.h"
#include "pages/admin/audit_log.h"
#include "theme/components/lazy_list.h"
#include "theme/ftabs.h"
#include "theme/theme.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include "admin_answers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {
constexpr int kMembers = 10000;
constexpr int kLines = 50000;
constexpr int kInvites = 40;
constexpr int kRounds = 7;

struct Bytes {
    QByteArray users, invites, audit;
};

AdminLists read(const Bytes &b)
{
    return std::get<AdminLists>(readAdminLists(b.users, b.invites, b.audit));
}

// Moves the list down by 120 and returns the milliseconds taken. settle runs before the clock is
// read, so the work the move causes is counted and not only the change of value. The scroll bar
// clamps at its maximum, so a step from the very end would move nothing.
double scrollStep(AdminPage &page, LazyList *list)
{
    QElapsedTimer timer;
    timer.start();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 120);
    settle(page);
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    BenchSetup setup;
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);
    const Bytes bytes{admin_answers::users(kMembers), admin_answers::invites(kInvites), admin_answers::audit(kLines)};

    std::vector<double> decode, open, window, logTab, scrollMembers, scrollLog;
    KeyTimes memberKeys, tabKeys, logKeys;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        (void)expectArray(decodeReply(bytes.users), "users");
        (void)expectArray(decodeReply(bytes.invites), "invites");
        (void)expectArray(decodeReply(bytes.audit), "audit");
        decode.push_back(timer.nsecsElapsed() / 1e6);

        std::unique_ptr<AdminPage> page = shownPage<AdminPage>(QStringLiteral("admin"), QStringLiteral("u-0"));
        timer.restart();
        page->showLists(read(bytes));
        settle(*page);
        open.push_back(timer.nsecsElapsed() / 1e6);

        // What the window's thread does when the page loads: the bytes are read on a worker.
        page = shownPage<AdminPage>(QStringLiteral("admin"), QStringLiteral("u-0"));
        AdminLists lists = read(bytes);
        timer.restart();
        page->showLists(std::move(lists));
        settle(*page);
        window.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        page->setTab(AdminPage::auditTab);
        settle(*page);
        logTab.push_back(timer.nsecsElapsed() / 1e6);
        for (int step = 0; step < 10; ++step)
            scrollLog.push_back(scrollStep(*page, page->auditPane()->list()));
        page->setTab(AdminPage::membersTab);
        settle(*page);
        for (int step = 0; step < 10; ++step)
            scrollMembers.push_back(scrollStep(*page, page->memberList()));

        timeListKeys(memberKeys, *page, page->memberList(), ListFocus::rows);
        const std::pair<int, const char *> tabs[] = {{AdminPage::invitesTab, "to Invitations"}, {AdminPage::auditTab, "to Journal"},
                                                     {AdminPage::membersTab, "to Membres"}};
        for (const auto &[tab, name] : tabs)
            timeTabSwitch(tabKeys, *page, page->tabs(), tab, QLatin1String(name), [&, tab] { return page->tab() == tab; });
        page->setTab(AdminPage::auditTab);
        settle(*page);
        // Painted lines: the list holds the keyboard and its keys scroll it.
        timeListKeys(logKeys, *page, page->auditPane()->list(), ListFocus::list);
    }

    out << "administration: " << kMembers << " members (" << bytes.users.size() / 1024 << " KB), " << kLines
        << " audit lines (" << bytes.audit.size() / 1024 << " KB), " << kInvites << " invitations\n";
    out << line("JSON decode alone      ", figures(decode)) << "  (baseline)\n";
    out << line("open: bytes to painted ", figures(open))
        << QStringLiteral("  = %1 x decode, all of it\n").arg(figures(open).median / figures(decode).median, 0, 'f', 2);
    out << line("  on the window's thread", figures(window))
        << QStringLiteral("  = %1 x decode (the bytes read on a worker; goal under 50 ms)\n")
               .arg(figures(window).median / figures(decode).median, 0, 'f', 2);
    out << line("log tab shown          ", figures(logTab)) << "  (50 000 lines, rows built lazily)\n";
    out << line("one scroll step, members", figures(scrollMembers)) << "  (goal under 16 ms)\n";
    out << line("one scroll step, log   ", figures(scrollLog)) << "  (goal under 16 ms)\n";
    memberKeys.print(out, QStringLiteral("10 000 members (build: open on the window's thread)"), figures(window));
    tabKeys.print(out, QStringLiteral("Return on a tab (build: open on the window's thread)"), figures(window));
    logKeys.print(out, QStringLiteral("50 000 log lines (build: log tab shown)"), figures(logTab));
    return memberKeys.failed() || tabKeys.failed() || logKeys.failed() ? 1 : 0;
}
