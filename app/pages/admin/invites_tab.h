#pragma once

#include "models/admin.h"
#include "theme/hover_row.h"

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class ElidedText;
class LazyList;
class QLabel;
class QPushButton;
class QToolButton;
class ToneLabel;

// What the invitations tab does when its controls are used.
struct InviteActions {
    std::function<QCoro::Task<>()> create;
    std::function<void(const NetworkInvite &)> copy;
    std::function<void(const NetworkInvite &)> copyLink;
    std::function<QCoro::Task<>(const NetworkInvite &)> withdraw;
};

// One network invitation: the code, selectable, its role, limits, creator and note, and the
// copy, copy-the-link and withdraw buttons.
class InviteRow : public HoverRow {
    Q_OBJECT
public:
    explicit InviteRow(InviteActions actions, QWidget *parent = nullptr);
    void setInvite(const NetworkInvite &invite);
    const NetworkInvite &invite() const { return _invite; }
    QString code() const;
    QString subtitle() const;
    QToolButton *copyButton() const { return _copy; }
    QToolButton *copyLinkButton() const { return _copyLink; }
    QToolButton *withdrawButton() const { return _withdraw; }

private:
    InviteActions _actions;
    NetworkInvite _invite;
    bool _filled = false;
    QLabel *_code;
    ElidedText *_subtitle;
    QToolButton *_copy;
    QToolButton *_copyLink;
    QToolButton *_withdraw;
};

// The "Invitations au réseau" tab: how people enter, the button for a new invitation, and the
// invitations still valid, in the order the coordinator gives them.
class InvitesTab : public QWidget {
    Q_OBJECT
public:
    explicit InvitesTab(InviteActions actions, QWidget *parent = nullptr);
    void setInvites(QList<NetworkInvite> invites);
    const QList<NetworkInvite> &invites() const { return _invites; }
    LazyList *list() const { return _list; }
    QPushButton *createButton() const { return _create; }

private:
    QList<NetworkInvite> _invites;
    QPushButton *_create;
    ToneLabel *_none;
    LazyList *_list;
};
