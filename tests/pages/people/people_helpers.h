/*
 * Finds the rows, headers and buttons that a page's lists have built at the time of the call, so
 * that a test can read and click them. The lookups by name go through builtRows and give null when
 * nothing matches, which lets a test poll them until a row appears.
 */
#pragma once

#include "pages/people/friends_tab.h"
#include "pages/people/group_rows.h"
#include "pages/people/groups_tab.h"
#include "pages/people/people_page.h"
#include "pages/people/person_row.h"
#include "theme/components/lazy_list.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>

// Reading the people page as the user sees it: the rows built in a tab's list.
template <class Row>
QList<Row *> builtRows(LazyList *list)
{
    QList<Row *> out;
    for (const QString &key : list->builtKeys())
        if (auto *row = qobject_cast<Row *>(list->rowFor(key)))
            out.append(row);
    return out;
}

// A button name narrows the match to a row in a given state: the same person has "accept" while
// asking and "remove" once a friend.
inline PersonRow *personRow(PeoplePage &page, const QString &name, const QString &button = {})
{
    for (PersonRow *row : builtRows<PersonRow>(page.friendsPane()->list()))
        if (row->person().name == name && (button.isEmpty() || row->findChild<QAbstractButton *>(button)))
            return row;
    return nullptr;
}

inline QAbstractButton *rowButton(QWidget *row, const QString &name)
{
    return row ? row->findChild<QAbstractButton *>(name) : nullptr;
}

inline GroupHeader *groupHeader(PeoplePage &page, const QString &name)
{
    for (GroupHeader *h : builtRows<GroupHeader>(page.groupsPane()->list()))
        if (h->title() == name)
            return h;
    return nullptr;
}

inline GroupMemberRow *memberRow(PeoplePage &page, const QString &name)
{
    for (GroupMemberRow *row : builtRows<GroupMemberRow>(page.groupsPane()->list()))
        if (row->member().name == name)
            return row;
    return nullptr;
}

// A closed menu waiting for deletion can still be found by name; this deletes it at once.
inline void dropClosedMenus() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
