// Opens "Personnes" onto a friend list of 5 000 and a group of 5 000 members, from the replies'
// bytes to the first painted frame, beside decoding the same bytes alone; then times opening
// the big group's card (its members listed) and switching to its tab.
// Each figure covers the update, the layout pass and the repaint of what is on screen. Then the
// keyboard on that page: Tab and Shift+Tab into the friends' list and into the open group, the
// arrows, Page Up/Down, Home/End inside them, and Return on each tab, each beside the same list's
// build and checked for where it left the keyboard.
#include "api/reply.h"
#include "key_presses.h"
#include "models/people.h"
#include "pages/people/friends_tab.h"
#include "pages/people/groups_tab.h"
#include "pages/people/people_page.h"
#include "theme/theme.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {
// Builds four replies in memory and runs them through decoding, page opening, tab switching and
// key presses, seven rounds in all. Each round makes two pages: the first times the whole way from
// bytes to frame, the second times only the window's share of it and then serves the rest of the
// round. The steps on that second page depend on each other: the groups tab is shown, the group is
// opened, its list gets the keys, the tabs are switched, and the friends' list comes last. The key
// timings gather over the rounds and also decide the exit code.
constexpr int kFriends = 5000;
constexpr int kMembers = 5000;
constexpr int kRounds = 7;

// Person 12 is u12 with the code FN-1012-0000-0000. Starting at 1000 keeps the number at four
// digits for the people used here, whose indexes stop at 5019.
QJsonObject person(int i)
{
    return {{"id", QStringLiteral("u%1").arg(i)}, {"display_name", QStringLiteral("Personne %1 Durand").arg(i)},
            {"friend_code", QStringLiteral("FN-%1-0000-0000").arg(1000 + i)}};
}

// The four bodies are kept as bytes so that each round decodes them afresh; size() is their sum,
// for the report.
struct Replies {
    QByteArray me, friends, circles, groups;
    qsizetype size() const { return me.size() + friends.size() + circles.size() + groups.size(); }
};

Replies replies()
{
    QJsonArray friends, incoming, members;
    for (int i = 0; i < kFriends; ++i)
        friends.append(person(i));
    // Numbered from u5000 to u5019, right after the last friend, so no request comes from someone
    // who is already a friend.
    for (int i = 0; i < 20; ++i)
        incoming.append(person(kFriends + i));
    // The owner takes the first place and the loop starts at 1, so the group has exactly kMembers
    // members.
    members.append(QJsonObject{{"user", QJsonObject{{"id", "u-me"}, {"display_name", "Camille"}}}, {"role", "owner"}});
    // Ids go up in twos: member 10 is u20, who is also a friend, while from member 2 500 on the
    // ids pass the last friend, u4999. Every 50th is a manager, which makes 99 of them.
    for (int i = 1; i < kMembers; ++i)
        members.append(QJsonObject{{"user", QJsonObject{{"id", QStringLiteral("u%1").arg(i * 2)}, {"display_name", QStringLiteral("Membre %1").arg(i)}}},
                                   {"role", i % 50 == 0 ? "manager" : "member"}});
    QJsonArray groups{QJsonObject{{"id", "g-big"}, {"name", "Grand groupe"}, {"my_role", "owner"}, {"members", members},
                                  {"codes", QJsonArray{QJsonObject{{"code", "ABCD-EFGH-JKLM"}, {"expires_at", QJsonValue()},
                                                                   {"max_uses", 5}, {"uses", 1}}}}}};
    // Neighbouring circles overlap by one person: c3 holds u3 and u4, c4 holds u4 and u5.
    QJsonArray circles;
    for (int i = 0; i < 10; ++i)
        circles.append(QJsonObject{{"id", QStringLiteral("c%1").arg(i)}, {"name", QStringLiteral("Cercle %1").arg(i)},
                                   {"members", QJsonArray{person(i), person(i + 1)}}});
    const auto bytes = [](const QJsonDocument &d) { return d.toJson(QJsonDocument::Compact); };
    return {bytes(QJsonDocument(QJsonObject{{"user", QJsonObject{{"id", "u-me"}, {"display_name", "Camille"}, {"friend_code", "FN-1"}}}})),
            bytes(QJsonDocument(QJsonObject{{"friends", friends}, {"incoming", incoming}})), bytes(QJsonDocument(circles)),
            bytes(QJsonDocument(QJsonObject{{"groups", groups}}))};
}

// Serves both as the timed baseline and as the first step of opening the page, so the two do the
// same decoding. The results are placed by position, in the order me, friends, circles, groups.
PeopleAnswers decode(const Replies &r)
{
    return {expectObject(decodeReply(r.me), "/v1/me"), expectObject(decodeReply(r.friends), "/v1/friends"),
            expectArray(decodeReply(r.circles), "/v1/circles"), expectObject(decodeReply(r.groups), "/v1/groups")};
}
} // namespace

int main(int argc, char **argv)
{
    BenchSetup setup;
    QApplication app(argc, argv);
    buildTheme(app);
    QTextStream out(stdout);
    const Replies bytes = replies();

    std::vector<double> decoding, open, window, groupsTab, card;
    KeyTimes friendKeys, tabKeys, groupKeys;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        (void)decode(bytes);
        decoding.push_back(timer.nsecsElapsed() / 1e6);

        // The clock restarts after the page exists, so creating it is left out of the figure.
        std::unique_ptr<PeoplePage> page = shownPage<PeoplePage>();
        timer.restart();
        page->showPeople(readPeople(decode(bytes)));
        settle(*page);
        open.push_back(timer.nsecsElapsed() / 1e6);

        // What the window's thread does when the page loads: the bytes are read on workers.
        page = shownPage<PeoplePage>();
        // Read before the clock restarts, then moved into the page, so this sample holds only
        // showing, layout and repaint.
        PeopleData data = readPeople(decode(bytes));
        timer.restart();
        page->showPeople(std::move(data));
        settle(*page);
        window.push_back(timer.nsecsElapsed() / 1e6);

        // Goes on with the page just filled, so this covers the switch alone and not the loading
        // of the people.
        timer.restart();
        page->setTab(PeoplePage::groupsTab);
        settle(*page);
        groupsTab.push_back(timer.nsecsElapsed() / 1e6);

        // The page is new in each round, so the group has not been opened on it before; the tab is
        // already shown and settled, which leaves only the card's cost here.
        timer.restart();
        page->groupsPane()->setOpen(QStringLiteral("g-big"), true);
        settle(*page);
        card.push_back(timer.nsecsElapsed() / 1e6);

        timeListKeys(groupKeys, *page, page->groupsPane()->list(), ListFocus::rows);
        // The page stands on the groups tab at this point, so this order makes each step a real
        // change: groups to friends, friends to circles, circles to groups.
        const std::pair<int, const char *> tabs[] = {{PeoplePage::friendsTab, "to Amis"}, {PeoplePage::circlesTab, "to Cercles"},
                                                     {PeoplePage::groupsTab, "to Groupes"}};
        for (const auto &[tab, name] : tabs)
            timeTabSwitch(tabKeys, *page, page->tabs(), tab, QLatin1String(name), [&, tab] { return page->tab() == tab; });
        // The switches above end on the groups tab. The friends' list has to be on screen again,
        // and settled, before its keys are timed.
        page->setTab(PeoplePage::friendsTab);
        settle(*page);
        timeListKeys(friendKeys, *page, page->friendsPane()->list(), ListFocus::rows);
    }

    out << "people: " << kFriends << " friends and a group of " << kMembers << " members (" << bytes.size() / 1024 << " KB)\n";
    out << line("JSON decode alone        ", figures(decoding)) << "  (baseline)\n";
    out << line("open: bytes to painted   ", figures(open))
        << QStringLiteral("  = %1 x decode, all of it\n").arg(figures(open).median / figures(decoding).median, 0, 'f', 2);
    out << line("  on the window's thread ", figures(window))
        << QStringLiteral("  = %1 x decode (the bytes read on workers; goal under 50 ms)\n")
               .arg(figures(window).median / figures(decoding).median, 0, 'f', 2);
    out << line("groups tab shown         ", figures(groupsTab)) << "\n";
    out << line("5 000-member card opened ", figures(card))
        << QStringLiteral("  = %1 x decode (goal under 50 ms)\n").arg(figures(card).median / figures(decoding).median, 0, 'f', 2);
    // Each set of keys is set against the build of what it acts on: the page's opening for the
    // friends and the tabs, the card's opening for the group.
    friendKeys.print(out, QStringLiteral("5 000 friends (build: open on the window's thread)"), figures(window));
    tabKeys.print(out, QStringLiteral("Return on a tab (build: open on the window's thread)"), figures(window));
    groupKeys.print(out, QStringLiteral("group of 5 000 open (build: card opened)"), figures(card));
    // Comes after the printing, so the figures are there even when a check failed.
    return friendKeys.failed() || tabKeys.failed() || groupKeys.failed() ? 1 : 0;
}
