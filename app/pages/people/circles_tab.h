#pragma once

#include "models/people.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LazyList;
class PeoplePage;
class QPushButton;

// "Cercles": private lists of the user's friends, each a row with its members as chips; a
// row opens the members editor.
class CirclesTab : public QWidget {
    Q_OBJECT
public:
    explicit CirclesTab(PeoplePage *page);
    void setData(const PeopleData &data);

    QPushButton *createButton() const { return _create; }
    LazyList *list() const { return _list; }

    QCoro::Task<> create();
    QCoro::Task<> edit(Circle circle);
    QCoro::Task<> remove(Circle circle);

private:
    QPointer<PeoplePage> _page;
    QList<Circle> _circles;
    QList<Person> _friends;
    QPushButton *_create;
    QWidget *_none;
    LazyList *_list;
};
