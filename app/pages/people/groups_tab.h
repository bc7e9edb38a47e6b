#pragma once

#include "models/people.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

class GuardedAction;
class LazyList;
class PeoplePage;
class QLineEdit;
class QMenu;
class QPushButton;

// "Groupes": joining with a code, creating a group, the invitations received, then one card
// per group (closed at first) with its members, its codes and what the user may do with it.
class GroupsTab : public QWidget {
    Q_OBJECT
public:
    explicit GroupsTab(PeoplePage *page);
    void setData(const PeopleData &data);

    QLineEdit *codeField() const { return _field; }
    QPushButton *joinButton() const { return _join; }
    QPushButton *createButton() const { return _create; }
    LazyList *list() const { return _list; }
    bool isOpen(const QString &groupId) const { return _open.contains(groupId); }
    void setOpen(const QString &groupId, bool open);
    // The menus as they are about to show (for the keyboard and for tests). Their entries run
    // through the guard of the button that opens them; without one the menu is only read.
    QMenu *inviteMenu(const Group &group, GuardedAction *guard = nullptr);
    QMenu *manageMenu(const Group &group, const GroupMember &member, GuardedAction *guard = nullptr);

    QCoro::Task<> join();
    QCoro::Task<> create();
    QCoro::Task<> acceptInvitation(GroupInvitation invitation);
    QCoro::Task<> declineInvitation(GroupInvitation invitation);
    QCoro::Task<> invite(QString groupId, Person person);
    QCoro::Task<> askFriend(GroupMember member);
    QCoro::Task<> manage(QString groupId, GroupMember member, QString role, bool remove);
    QCoro::Task<> newCode(QString groupId, QString groupName);
    void copyCode(const QString &code);
    void copyLink(const QString &code);
    QCoro::Task<> withdrawCode(QString groupId, QString code);
    QCoro::Task<> rename(QString groupId, QString name);
    QCoro::Task<> leave(QString groupId, QString name);
    QCoro::Task<> remove(QString groupId, QString name);

private:
    void _update();
    QWidget *_createRow(int kind);
    void _bindRow(QWidget *row, int index);
    const GroupsItem *_itemOf(QWidget *row) const;
    void _popup(QMenu *menu, QWidget *button);

    QPointer<PeoplePage> _page;
    Groups _groups;
    QString _myId;
    QList<Person> _friends;
    QSet<QString> _friendIds;
    QSet<QString> _open;
    QList<GroupsItem> _items;
    QLineEdit *_field;
    QPushButton *_join;
    QPushButton *_create;
    LazyList *_list;
};
