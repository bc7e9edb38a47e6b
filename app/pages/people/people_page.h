#pragma once

#include "models/people.h"
#include "pages/common/latest_answer.h"
#include "pages/common/page.h"

#include <QJsonValue>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CirclesTab;
class FriendsTab;
class FTabs;
class GroupsTab;
class MeCard;
class QStackedWidget;
class StateStack;

// "Personnes": the user's card (name and friend code), then the friends, circles and groups
// tabs. Every change made here goes through act(), which reloads the page and tells the
// shell (its badges and notices) once the change is made.
class PeoplePage : public Page {
    Q_OBJECT
public:
    enum Tab { friendsTab = 0, circlesTab = 1, groupsTab = 2 };

    explicit PeoplePage(std::function<void()> onChange = {}, QWidget *parent = nullptr);
    ~PeoplePage() override;

    // The four answers asked together; the data held stays until all four have come.
    QCoro::Task<> load();
    void reload() override { load(); }
    // From the quick switcher: "person:ID" opens the friends tab, "group:ID" the groups tab.
    void showItem(const QString &id) override;
    void showPeople(PeopleData data);
    // One change: the request, the optional message, the reload awaited, then the shell told
    // (not awaited). On failure the error's message and nothing else; no answer then.
    // The method is a literal ("POST"): GCC 12 cannot hold a converted array in a coroutine frame.
    QCoro::Task<std::optional<QJsonValue>> act(const char *method, QString path, std::optional<QJsonValue> body = std::nullopt,
                                               QString message = {});

    const std::optional<PeopleData> &data() const { return _data; }
    QString myId() const { return _data ? _data->me.id : QString(); }
    QList<Person> friendList() const { return _data ? _data->friends.friends : QList<Person>{}; }
    std::optional<QString> errorText() const { return _error; }
    int tab() const { return _tab; }
    void setTab(int tab);
    // A code from a link, checked by the link model: put in the field of the friends or the
    // groups tab, shown on that tab with the keyboard on it; sent only when the person asks.
    void fillCode(Tab tab, const QString &code);

    MeCard *meCard() const { return _card; }
    FTabs *tabs() const { return _tabs; }
    FriendsTab *friendsPane() const { return _friends; }
    CirclesTab *circlesPane() const { return _circles; }
    GroupsTab *groupsPane() const { return _groups; }

    // The user's card.
    QCoro::Task<> renameMe();
    void copyFriendCode();
    void copyFriendLink();

protected:
    void activeChanged(bool active) override;
    void release() override;

private:
    void _render();

    std::function<void()> _onChange;
    std::optional<PeopleData> _data;
    std::optional<QString> _error;
    int _tab = friendsTab;
    LatestAnswer _answers;

    MeCard *_card;
    FTabs *_tabs;
    StateStack *_content;
    QStackedWidget *_panes;
    FriendsTab *_friends;
    CirclesTab *_circles;
    GroupsTab *_groups;
};
