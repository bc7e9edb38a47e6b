#pragma once

#include "main/agent_state.h"
#include "main/page_slots.h"
#include "models/quick_switch.h"
#include "pages/common/latest_answer.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class AgentDown;
class AppWindow;
class GlanceFeed;
class LinkRouter;
class TransferReader;
class TaskbarRelay;
class TransferWatcher;
class QStackedLayout;
class QTimer;
class SecurityBanner;
class SetupPage;
class Sidebar;
class UpdateBanner;

// The root screen: polls the agent, decides which view fills the window, keeps the
// selected page and the role gates, and starts the agent once at launch.
class Shell : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds pollInterval{3000};
        PageSlots::Factory pageFactory = PageSlots::defaultFactory();
        AppWindow *window = nullptr;   // the program's bridge when none is given
        TransferReader *reader = nullptr;   // the program's when none is given
    };

    explicit Shell(QWidget *parent = nullptr);
    Shell(Options options, QWidget *parent = nullptr);
    ~Shell() override;

    AgentState state() const { return _state; }
    const QJsonObject &lastStatus() const { return _lastStatus; }
    const std::optional<QJsonObject> &meRecord() const { return _meRecord; }
    // The named friends and groups of the last social load (empty before the first).
    const QList<SwitchName> &friendNames() const { return _friendNames; }
    const QList<SwitchName> &groupNames() const { return _groupNames; }
    // Why the last social load failed; none after one that worked.
    const std::optional<QString> &socialError() const { return _socialError; }
    int page() const { return _page; }
    int pending() const { return _pending; }
    const QJsonArray &notices() const { return _notices; }
    bool starting() const { return _starting; }

    QString role() const;
    bool staff() const;
    bool canAgents() const;

    void setPage(int page);
    // "C'est moi / vu": every notice shown so far counts as seen from now on.
    void acknowledgeNotices();
    QCoro::Task<> refresh();
    QCoro::Task<> startAgent();
    QCoro::Task<> _loadSocial();
    void _onWindowEvent(const QString &event);
    // A "fenu:" link the desktop opened (outside input): a malformed one or one that cannot be
    // followed here is only answered with a message; otherwise its values go into the field
    // where they are used, on its screen, as soon as the agent says which screen that is.
    // Nothing is sent: the person presses the button.
    void openLink(const QString &text);
    // Ends the program in order: the agent is asked to stop (at most 2 s), then the window.
    QCoro::Task<> quit();

    // The widget that fills the main area now (waiting, agent down, joining, pages).
    QWidget *currentView() const;
    PageSlots *pageSlots() const { return _pages; }
    AgentDown *agentDown() const { return _agentDown; }
    // The joining screen while the device belongs to no network.
    SetupPage *joiningPage() const;
    Sidebar *sidebar() const { return _sidebar; }
    UpdateBanner *updateBanner() const { return _updateBanner; }
    SecurityBanner *securityBanner() const { return _securityBanner; }
    TaskbarRelay *taskbar() const { return _taskbar; }
    TransferReader &transferReader() const { return _reader; }

Q_SIGNALS:
    // After every redraw: the frame (sidebar, banners) follows the shell's state.
    void changed();

private:
    QCoro::Task<> _boot();
    void _render();
    void _notify(const struct Notice &notice);

    Options _options;
    AgentState _state = AgentState::unknown;
    QJsonObject _lastStatus;
    int _page = 0;
    QTimer *_refreshTimer;
    bool _starting = false;
    std::optional<QJsonObject> _meRecord;
    std::optional<QString> _socialError;
    QList<SwitchName> _friendNames;
    QList<SwitchName> _groupNames;
    int _pending = 0;
    QJsonArray _notices;
    int _pollCount = 0;
    LatestAnswer _polls;
    LatestAnswer _socialLoads;
    bool _quitting = false;
    AppWindow *_window;
    TransferReader &_reader;
    GlanceFeed &_feed;
    TaskbarRelay *_taskbar;
    TransferWatcher *_watcher;
    LinkRouter *_links;

    Sidebar *_sidebar;
    UpdateBanner *_updateBanner;
    SecurityBanner *_securityBanner;
    QStackedLayout *_views;
    QWidget *_waiting;
    AgentDown *_agentDown;
    QPointer<SetupPage> _joining;
    QPointer<PageSlots> _pages;
};
