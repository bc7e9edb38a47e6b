#pragma once

#include "models/admin.h"
#include "pages/common/latest_answer.h"
#include "pages/common/page.h"

#include <QJsonValue>
#include <optional>
#include <qcoro/qcorotask.h>

class AuditLog;
class FTabs;
class InvitesTab;
class LazyList;
class PageHeader;
class QStackedWidget;
class StateStack;

// "Administration", for the network's administrators and moderators: the members with their
// roles, rights and devices, the network invitations, and for administrators the audit log.
class AdminPage : public Page {
    Q_OBJECT
public:
    enum Tab { membersTab = 0, invitesTab = 1, auditTab = 2 };

    // `role` is the user's network role, `myId` the user's own account id.
    explicit AdminPage(QString role, QString myId, QWidget *parent = nullptr);
    ~AdminPage() override;

    // The user's role or id changed while the page lives: tabs and rights follow, and it loads
    // again if shown (a hidden page loads when it is next shown).
    void setUser(const QString &role, const QString &myId);
    // The coordinator's address as the agent's status gives it, for the invitation links.
    void setCoordinator(const QString &coordinator) { _coordinator = coordinator; }
    bool isAdmin() const { return _role == QLatin1String("admin"); }
    QString role() const { return _role; }
    QString myId() const { return _myId; }

    // Members and invitations, and the audit log for an administrator, all together.
    QCoro::Task<> load();
    void reload() override { load(); }
    // Stores one load's lists and clears the error, and brings the screen in line.
    void showLists(AdminLists lists);
    // Every change of the page: the request, its message, then a reload; the answer, or
    // nothing when it failed (its message shown instead).
    QCoro::Task<std::optional<QJsonValue>> act(AdminRequest request);

    // The controls' operations.
    QCoro::Task<> manage(AdminMember member, ManageAction action);
    QCoro::Task<> ban(AdminMember member);
    QCoro::Task<> openDevices(AdminMember member);
    QCoro::Task<> createInvite();
    void copyInvite(const NetworkInvite &invite);
    void copyInviteLink(const NetworkInvite &invite);
    QCoro::Task<> withdrawInvite(NetworkInvite invite);

    int tab() const { return _tab; }
    void setTab(int tab);
    std::optional<QList<AdminMember>> members() const { return _members; }
    std::optional<QList<NetworkInvite>> invites() const { return _invites; }
    std::optional<AuditLines> audit() const { return _audit; }
    std::optional<QString> errorText() const { return _error; }
    FTabs *tabs() const { return _tabs; }
    LazyList *memberList() const { return _memberList; }
    InvitesTab *invitesPane() const { return _invitesPane; }
    AuditLog *auditPane() const { return _auditPane; }

protected:
    void activeChanged(bool active) override;
    void release() override;

private:
    void _render();
    void _renderTab();
    void _syncMembers();

    QString _role, _myId;
    QString _coordinator;
    std::optional<QList<AdminMember>> _members;
    std::optional<QList<NetworkInvite>> _invites;
    std::optional<AuditLines> _audit;
    ListKeys _memberKeys;
    ListKeys _auditKeys;
    std::optional<QString> _error;
    int _tab = membersTab;
    quint64 _version = 0;            // bumps with every change of the lists
    quint64 _shownVersion[3] = {};   // the version each tab's pane shows
    LatestAnswer _answers;
    // Where the lists stood when the page let its data go, for the load that brings it back.
    std::optional<int> _memberScroll, _auditScroll;

    PageHeader *_header;
    FTabs *_tabs;
    StateStack *_content;
    QStackedWidget *_panes;
    LazyList *_memberList;
    InvitesTab *_invitesPane;
    AuditLog *_auditPane;
};
