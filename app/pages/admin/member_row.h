#pragma once

#include "models/admin.h"
#include "theme/hover_row.h"

#include <functional>
#include <qcoro/qcorotask.h>

class Avatar;
class GuardedAction;
class ElidedText;
class Pill;
class QPushButton;
class QToolButton;

// What a member row does when its controls are used.
struct MemberRowActions {
    std::function<void(const AdminMember &)> devices;
    std::function<QCoro::Task<>(const AdminMember &, ManageAction)> manage;
    std::function<QCoro::Task<>(const AdminMember &)> ban;
};

// One member of the network as a card: avatar, name, friend code with the device count and
// the joining day, the role, protection and agents pills, then the controls the viewer's rights
// allow. The list reuses rows as the user scrolls, so everything shown comes from setMember.
class MemberRow : public HoverRow {
    Q_OBJECT
public:
    explicit MemberRow(MemberRowActions actions, QWidget *parent = nullptr);
    void setMember(const AdminMember &member, const QString &viewerRole, const QString &myId);
    const AdminMember &member() const { return _member; }

    QString title() const;
    QString subtitle() const;
    // The texts of the pills shown, in order.
    QStringList pills() const;
    QToolButton *devicesButton() const { return _devices; }
    QToolButton *manageButton() const { return _manage; }
    QPushButton *banButton() const { return _ban; }

private:
    void _openMenu();

    MemberRowActions _actions;
    AdminMember _member;
    QString _viewerRole, _myId;
    bool _filled = false;
    Avatar *_avatar;
    ElidedText *_name;
    ElidedText *_subtitle;
    Pill *_role;
    Pill *_protected;
    Pill *_agents;
    QToolButton *_devices;
    QToolButton *_manage;
    GuardedAction *_managing;
    QPushButton *_ban;
};
