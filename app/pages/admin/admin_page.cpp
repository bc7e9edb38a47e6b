#include "pages/admin/admin_page.h"

#include "api/agent.h"
#include "api/api_exception.h"
#include "main/page_header.h"
#include "main/toast.h"
#include "pages/admin/audit_log.h"
#include "pages/admin/invites_tab.h"
#include "pages/admin/member_row.h"
#include "pages/common/guarded_rows.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/components/state_stack.h"
#include "theme/ftabs.h"
#include "theme/gs_mark.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {
// Long enough for a look at another page and back to find the lists as they were; past it, the
// lists (tens of megabytes on a big network) go, and the next showing loads them under the spinner.
constexpr std::chrono::seconds kReleaseAfter{30};

struct AdminPageStyle {
    QMargins margins{28, 20, 28, 20};
    int rowGap = 8;
    int tabsGap = 16;
};
constexpr AdminPageStyle kStyle;

QList<FTab> tabsFor(bool admin)
{
    QList<FTab> tabs{{QStringLiteral("Membres"), QStringLiteral("id-card"), 0},
                     {QStringLiteral("Invitations au réseau"), QStringLiteral("key-round"), 0}};
    if (admin)
        tabs.append({QStringLiteral("Journal"), QStringLiteral("history"), 0});
    return tabs;
}
} // namespace

AdminPage::AdminPage(QString role, QString myId, QWidget *parent)
    : Page(parent), _role(std::move(role)), _myId(std::move(myId)),
      _content(new StateStack(QStringLiteral("id-card"), {})), _panes(new QStackedWidget), _memberList(new LazyList)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kStyle.margins);
    column->setSpacing(kStyle.tabsGap);
    auto *refresh = outlinedButton(QStringLiteral("Actualiser"), QStringLiteral("refresh-cw"));
    refresh->setObjectName(QStringLiteral("refresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { load(); });
    _header = new PageHeader(QStringLiteral("GS-20"), roleLabel(_role), QStringLiteral("Administration"), {refresh});
    column->addWidget(_header);
    _tabs = new FTabs(tabsFor(isAdmin()), _tab, [this](int index) { setTab(index); });
    _tabs->setObjectName(QStringLiteral("tabs"));
    column->addWidget(_tabs);
    column->addWidget(_content, 1);

    _memberList->setObjectName(QStringLiteral("members"));
    _memberList->setAccessibleName(QStringLiteral("Membres"));
    _memberList->setSpacing(kStyle.rowGap);
    // Rows live inside the page's list: the page is there whenever one is used.
    const MemberRowActions actions{
        [this](const AdminMember &m) { openDevices(m); },
        [this](const AdminMember &m, ManageAction action) { return manage(m, action); },
        [this](const AdminMember &m) { return ban(m); },
    };
    _memberList->setDelegate(guardedRows(_memberList, {
        [actions](int) { return new MemberRow(actions); },
        [this](QWidget *row, int index) { static_cast<MemberRow *>(row)->setMember(_members->at(index), _role, _myId); },
        [this](int index) { return _members->at(index).name; },
    }));
    _invitesPane = new InvitesTab({
        [this] { return createInvite(); },
        [this](const NetworkInvite &i) { copyInvite(i); },
        [this](const NetworkInvite &i) { copyInviteLink(i); },
        [this](const NetworkInvite &i) { return withdrawInvite(i); },
    });
    _invitesPane->setObjectName(QStringLiteral("invitesTab"));
    _auditPane = new AuditLog;
    _auditPane->setObjectName(QStringLiteral("auditTab"));
    _panes->insertWidget(membersTab, _memberList);
    _panes->insertWidget(invitesTab, _invitesPane);
    _panes->insertWidget(auditTab, _auditPane);
    _content->setBody(_panes);
    // Nothing is asked for until the page is first shown: staff who never open it pay nothing.
    _render();
    releaseWhenHiddenFor(kReleaseAfter);
}

AdminPage::~AdminPage() = default;

void AdminPage::activeChanged(bool active)
{
    if (active)
        load();
}

void AdminPage::release()
{
    if (!_members && !_error)
        return;
    _memberScroll = _memberList->scrollValue();
    _auditScroll = _auditPane->list()->scrollValue();
    _answers.invalidate();   // a load still on its way would bring the lists back
    _members.reset();
    _invites.reset();
    _audit.reset();
    _memberKeys = {};
    _auditKeys = {};
    _error.reset();
    ++_version;
    _syncMembers();
    _auditPane->setLines({});
    _invitesPane->setInvites({});
    _render();
}

void AdminPage::setUser(const QString &role, const QString &myId)
{
    if (role == _role && myId == _myId)
        return;
    const bool roleChanged = role != _role;
    _role = role;
    _myId = myId;
    if (roleChanged) {
        _header->findChild<GsMark *>()->setLabel(roleLabel(_role));
        // A moderator holds no audit log, and has no tab for it.
        if (!isAdmin())
            _audit.reset();
        if (!isAdmin() && _tab == auditTab)
            _tab = membersTab;
        _tabs->setTabs(tabsFor(isAdmin()));
        _tabs->setSelectedIndex(_tab);
    }
    ++_version;
    _syncMembers();
    _render();
    if (isActive())
        load();
}

QCoro::Task<> AdminPage::load()
{
    QPointer self(this);
    const quint64 ticket = _answers.ticket();
    const bool admin = isAdmin();
    const QString usersPath = QStringLiteral("/v1/admin/users"), invitesPath = QStringLiteral("/v1/admin/invites"),
                  auditPath = QStringLiteral("/v1/admin/audit");
    std::variant<AdminLists, QString> answer;
    try {
        // The requests run side by side; the audit log is asked for by administrators only.
        QCoro::Task<QByteArray> users = agent().coordReply(usersPath);
        QCoro::Task<QByteArray> invites = agent().coordReply(invitesPath);
        std::optional<QCoro::Task<QByteArray>> audit;
        if (admin)
            audit.emplace(agent().coordReply(auditPath));
        QByteArray usersBody = co_await users;
        QByteArray invitesBody = co_await invites;
        std::optional<QByteArray> auditBody;
        if (audit)
            auditBody = co_await *audit;
        if (!self)
            co_return;
        // Long lists are read away from the window, which only takes the result; the bodies go
        // with them, to be let go there as soon as they are read.
        answer = co_await QtConcurrent::run(&readAdminLists, std::move(usersBody), std::move(invitesBody),
                                            std::move(auditBody));
    } catch (const std::exception &error) {
        answer = ::errorText(error);
    }
    if (!self || !_answers.accept(ticket))
        co_return;
    if (auto *failure = std::get_if<QString>(&answer)) {
        _error = *failure;
        _render();
        co_return;
    }
    // The role may have changed while the answers came: an audit log no longer ours is dropped.
    AdminLists lists = std::get<AdminLists>(std::move(answer));
    if (!isAdmin())
        lists.audit.reset();
    showLists(std::move(lists));
}

void AdminPage::showLists(AdminLists lists)
{
    _members = std::move(lists.members);
    _invites = std::move(lists.invites);
    _audit = std::move(lists.audit);
    _memberKeys = std::move(lists.memberKeys);
    _auditKeys = std::move(lists.auditKeys);
    _error.reset();
    ++_version;
    _syncMembers();
    if (const std::optional<int> scroll = std::exchange(_memberScroll, std::nullopt))
        _memberList->setScrollValue(*scroll);
    _render();
}

QCoro::Task<std::optional<QJsonValue>> AdminPage::act(AdminRequest request)
{
    QPointer self(this);
    QJsonValue answer;
    try {
        answer = co_await agent().coord(request.method, request.path, request.body);
    } catch (const std::exception &error) {
        if (self)
            toast(this, ::errorText(error));
        co_return std::nullopt;
    }
    if (!self)
        co_return answer;
    if (!request.message.isEmpty())
        toast(this, request.message);
    co_await load();
    co_return answer;
}

void AdminPage::setTab(int tab)
{
    if (tab < 0 || tab >= _tabs->count())
        return;
    _tab = tab;
    _tabs->setSelectedIndex(tab);
    _render();
}

void AdminPage::_render()
{
    if (_content->showState(_error, _members.has_value(), false))
        _renderTab();
}

void AdminPage::_syncMembers()
{
    // The list reads `_members` by index, even hidden (a screen reader asks for item names):
    // its keys change with the data, whichever tab is shown.
    const QList<AdminMember> none;
    const QList<AdminMember> &members = _members ? *_members : none;
    if (_memberKeys.keys.size() != members.size())
        _memberKeys = memberKeys(members);
    _memberList->setKeys(_memberKeys);
    // The viewer's rights may have changed with the role: rows built before follow.
    for (const QString &key : _memberList->builtKeys())
        _memberList->rebind(key);
}

void AdminPage::_renderTab()
{
    // Only the tab shown is brought in line; the others follow when they are chosen.
    _panes->setCurrentIndex(_tab);
    if (_shownVersion[_tab] == _version)
        return;
    _shownVersion[_tab] = _version;
    switch (_tab) {
    case membersTab:
        break;   // the member list follows `_members` at every change (_syncMembers)
    case invitesTab:
        _invitesPane->setInvites(_invites.value_or(QList<NetworkInvite>{}));
        break;
    case auditTab:
        _auditPane->setLines(_audit.value_or(AuditLines{}), _auditKeys);
        if (const std::optional<int> scroll = std::exchange(_auditScroll, std::nullopt))
            _auditPane->list()->setScrollValue(*scroll);
        break;
    }
}
