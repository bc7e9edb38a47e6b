#include "main/shell.h"

#include "main/shortcuts.h"

#include "api/agent.h"
#include "api/api_exception.h"
#include "api/json.h"
#include "contours/contours.h"
#include "main/agent_down.h"
#include "main/banners.h"
#include "main/link_router.h"
#include "main/notices.h"
#include "main/toast.h"
#include "main/sidebar.h"
#include "main/taskbar_relay.h"
#include "main/transfer_watcher.h"
#include "models/invite_link.h"
#include "api/transfer_reader.h"
#include "models/glance_feed.h"
#include "main/roles.h"
#include "main/screens.h"
#include "pages/setup/setup_page.h"
#include "system/app_prefs.h"
#include "theme/components/divider.h"
#include "window/app_window.h"
#include "theme/spinner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct FrameStyle {
    int titleBar = 42;      // the title bar lies over the top of the whole window
    int columnMargin = 20;
    int bannerGap = 10;
};
constexpr FrameStyle kFrame;

} // namespace

Shell::Shell(QWidget *parent) : Shell(Options{}, parent) {}

Shell::Shell(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _refreshTimer(new QTimer(this)),
      _window(_options.window ? _options.window : &AppWindow::instance()),
      _reader(_options.reader ? *_options.reader : TransferReader::instance()), _feed(_reader.feed()), _taskbar(new TaskbarRelay(_feed, *_window, this)),
      _watcher(new TransferWatcher(_reader, this, [this](const Notice &notice) { _notify(notice); }, this)),
      _links(new LinkRouter(*this)), _views(new QStackedLayout)
{
    setObjectName(QStringLiteral("shell"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _sidebar = new Sidebar(this);
    connect(_sidebar, &Sidebar::pageSelected, this, &Shell::setPage);
    row->addWidget(_sidebar);
    row->addWidget(new Divider(Qt::Vertical, this));  // between the sidebar and the content
    auto *content = new ContoursBackground(this);
    row->addWidget(content, 1);

    // The drawing reaches the top of the window; the column starts below the title bar.
    auto *column = new QWidget(content);
    content->setChild(column);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, kFrame.titleBar, 0, 0);
    columnLayout->setSpacing(0);
    _updateBanner = new UpdateBanner(column);
    _securityBanner = new SecurityBanner(column);
    connect(_securityBanner, &SecurityBanner::acknowledged, this, &Shell::acknowledgeNotices);
    connect(_securityBanner, &SecurityBanner::devicesRequested, this, [this] { setPage(PageSlots::settings); });
    for (QWidget *banner : {static_cast<QWidget *>(_updateBanner), static_cast<QWidget *>(_securityBanner)}) {
        auto *holder = new QVBoxLayout;
        holder->setContentsMargins(kFrame.columnMargin, 0, kFrame.columnMargin, kFrame.bannerGap);
        holder->addWidget(banner);
        columnLayout->addLayout(holder);
        banner->hide();
    }
    columnLayout->addLayout(_views, 1);

    _waiting = new QWidget(this);
    _waiting->setObjectName(QStringLiteral("waiting"));
    auto *center = new QGridLayout(_waiting);
    center->addWidget(new Spinner(36, _waiting), 0, 0, Qt::AlignCenter);
    _views->addWidget(_waiting);

    _agentDown = new AgentDown(this);
    connect(_agentDown, &AgentDown::startRequested, this, [this] { startAgent(); });
    _views->addWidget(_agentDown);

    _render();
    installShortcuts(*this);

    // Window events, the tray icon and hide-on-close come before the first poll.
    QPointer<Shell> self(this);
    _window->setOnEvent([self](const QString &event) {
        if (self)
            self->_onWindowEvent(event);
    });
    connect(_window, &AppWindow::linkOpened, this, &Shell::openLink);
    connect(_window, &AppWindow::linkRefused, this, [this] { toast(this, invite_link::commandLineRefusedText()); });
    _window->setTray();
    _window->setHideOnClose(prefs().keepInTray);

    _boot();
    // Ticks never wait for the previous poll: a slow agent must not stop the clock.
    connect(_refreshTimer, &QTimer::timeout, this, [this] { refresh(); });
    _refreshTimer->start(_options.pollInterval);
}

Shell::~Shell() = default;

QString Shell::role() const { return roleOf(_meRecord); }
bool Shell::staff() const { return isStaff(_meRecord); }
bool Shell::canAgents() const { return canUseAgents(_meRecord); }

void Shell::setPage(int page)
{
    _page = page;
    _render();
}

QCoro::Task<> Shell::_boot()
{
    QPointer<Shell> self(this);
    co_await refresh();
    if (!self)
        co_return;
    if (_state == AgentState::down)
        co_await startAgent();
}

QCoro::Task<> Shell::refresh()
{
    QPointer<Shell> self(this);
    AppWindow *window = _window;  // outlives the screen
    // Polls overlap by design: an older poll's answer, or its failure, that comes back after a
    // newer one must not undo it (a late failure would discard every page).
    const quint64 ticket = _polls.ticket();
    bool failed = false;
    try {
        const QJsonObject status = co_await agent().status();
        if (!self || !_polls.accept(ticket))
            co_return;
        _lastStatus = status;
        _state = json::isTrue(status.value(QStringLiteral("enrolled"))) ? AgentState::ready : AgentState::notEnrolled;
        _render();
        _window->setTooltip(trayTooltip(status));
        co_await _watcher->poll(_lastStatus);
        if (!self)
            co_return;
        if (_state == AgentState::ready) {
            // Every poll until the record first arrives, then every fifth one.
            if (!_meRecord || _pollCount++ % 5 == 0)
                co_await _loadSocial();
        }
    } catch (const std::exception &) {
        failed = true;
    }
    if (!failed)
        co_return;
    if (self) {
        if (!_polls.accept(ticket))
            co_return;
        _state = AgentState::down;
        _render();
    }
    window->setTooltip(agentDownTooltip());
}

QCoro::Task<> Shell::startAgent()
{
    QPointer<Shell> self(this);
    _starting = true;
    _render();
    co_await agent().startAgent();
    if (!self)
        co_return;
    _starting = false;
    _render();
    co_await refresh();
}

QCoro::Task<> Shell::_loadSocial()
{
    QPointer<Shell> self(this);
    // Social loads overlap as polls do; an older one must not replace the record of a newer one.
    const quint64 ticket = _socialLoads.ticket();
    QJsonObject me, friends, groups;
    std::optional<QString> failure;
    try {
        // The three requests run side by side; any failure drops the whole load.
        QCoro::Task<QJsonObject> meTask = agent().me();
        QCoro::Task<QJsonObject> friendsTask = agent().friends();
        QCoro::Task<QJsonObject> groupsTask = agent().groups();
        me = co_await meTask;
        friends = co_await friendsTask;
        groups = co_await groupsTask;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self || !_socialLoads.accept(ticket))
        co_return;
    // The record and the lists stay as they were; the pages built on them may say why.
    if (failure) {
        _socialError = failure;
        _render();
        co_return;
    }
    _socialError.reset();

    const int total = int(json::array(friends.value(QStringLiteral("incoming"))).size()
                          + json::array(groups.value(QStringLiteral("invitations"))).size());
    QJsonArray unseen;
    for (const QJsonValue &notice : json::array(me.value(QStringLiteral("notices")))) {
        // Only notices newer than the last acknowledged one count as unseen.
        if (json::toInt(notice.toObject().value(QStringLiteral("at"))) > prefs().lastNotice)
            unseen.append(notice);
    }

    if (total > _pending && _meRecord && prefs().notifyTransfers)
        _notify(requestNotice(total));
    // Security notices do not depend on the notice switch, and come back until acknowledged.
    // While the preferences are not read, which ones were acknowledged is unknown: they wait on
    // the page instead of coming back as balloons.
    const qsizetype balloons = prefs().unread() ? 0 : qMin<qsizetype>(3, unseen.size());
    for (qsizetype i = 0; i < balloons; ++i)
        _notify(securityNotice(json::toString(unseen.at(i).toObject().value(QStringLiteral("text")))));

    _meRecord = me;
    _friendNames = switchNames(json::array(friends.value(QStringLiteral("friends"))), "display_name");
    _groupNames = switchNames(json::array(groups.value(QStringLiteral("groups"))), "name");
    _notices = unseen;
    _pending = total;
    if (const ScreenSpec *screen = screenAt(_page); screen && !gateOpen(screen->gate, staff(), canAgents()))
        _page = 0;
    _render();
}

void Shell::acknowledgeNotices()
{
    qint64 newest = prefs().lastNotice;
    for (const QJsonValue &notice : std::as_const(_notices))
        newest = qMax(newest, json::toInt(notice.toObject().value(QStringLiteral("at"))));
    prefs().lastNotice = newest;
    prefs().save();
    _notices = QJsonArray();
    _render();
}

QWidget *Shell::currentView() const { return _views->currentWidget(); }
SetupPage *Shell::joiningPage() const { return _joining; }

void Shell::_render()
{
    QWidget *view = _waiting;
    switch (_state) {
    case AgentState::unknown:
        view = _waiting;
        break;
    case AgentState::down:
        _agentDown->setStarting(_starting);
        view = _agentDown;
        break;
    case AgentState::notEnrolled:
        if (!_joining) {
            _joining = new SetupPage(_lastStatus, [this] { return refresh(); }, this);
            _joining->setObjectName(QStringLiteral("joining"));
            _views->addWidget(_joining);
        }
        _joining->setStatus(_lastStatus);
        view = _joining;
        break;
    case AgentState::ready:
        if (!_pages) {
            _pages = new PageSlots(*this, _options.pageFactory, this);
            _views->addWidget(_pages);
        }
        _pages->sync();
        view = _pages;
        break;
    }
    _views->setCurrentWidget(view);
    // Pages live only while the agent is ready, the joining screen only while the device
    // belongs to no network: the next return builds them anew, with empty fields.
    if (_state != AgentState::ready && _pages) {
        _views->removeWidget(_pages);
        _pages->deleteLater();
        _pages = nullptr;
    }
    if (_state != AgentState::notEnrolled && _joining) {
        _views->removeWidget(_joining);
        _joining->deleteLater();
        _joining = nullptr;
    }

    _sidebar->setState({_page, _state == AgentState::ready, _lastStatus, staff(), canAgents(), _pending});
    const QJsonValue update = _lastStatus.value(QStringLiteral("update"));
    _updateBanner->setVisible(update.isObject());
    if (update.isObject())
        _updateBanner->setUpdate(update.toObject());
    _securityBanner->setVisible(!_notices.isEmpty());
    if (!_notices.isEmpty())
        _securityBanner->setNotices(_notices);
    Q_EMIT changed();
    _links->apply();
}

void Shell::openLink(const QString &text) { _links->open(text); }
