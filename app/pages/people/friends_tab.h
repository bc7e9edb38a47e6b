#pragma once

#include "models/people.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LazyList;
class PeoplePage;
class QLineEdit;
class QPushButton;

// "Amis": the field that sends a friend request by code, then the requests received, the
// friends and the requests sent, each list in the coordinator's order.
class FriendsTab : public QWidget {
    Q_OBJECT
public:
    explicit FriendsTab(PeoplePage *page);
    void setData(const PeopleData &data);

    QLineEdit *codeField() const { return _field; }
    QPushButton *sendButton() const { return _send; }
    LazyList *list() const { return _list; }

    // The code typed, trimmed, as a friend request; the field is emptied once it is answered.
    QCoro::Task<> send();
    QCoro::Task<> accept(Person person);
    QCoro::Task<> refuse(Person person);
    QCoro::Task<> cancel(Person person);
    QCoro::Task<> remove(Person person);

private:
    QWidget *_createRow(int kind);
    void _bindRow(QWidget *row, int index);

    QPointer<PeoplePage> _page;
    Friends _friends;
    QList<FriendsItem> _items;
    QLineEdit *_field;
    QPushButton *_send;
    LazyList *_list;
};
