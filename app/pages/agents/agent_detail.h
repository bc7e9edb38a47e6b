#pragma once

#include "models/agents.h"
#include "pages/common/latest_answer.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ElidedText;
class GsMark;
class GuardedAction;
class LazyList;
class Pill;
class QPushButton;
class QToolButton;
class StateStack;

// One agent opened: its allowed folders with their free space and the shares it offers, which
// the owner creates, changes and stops from here; and its revocation. Everything about the
// agent goes through the local agent's `manage`, which relays it to the agent device.
class AgentDetail : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> back;
        std::function<void()> revoked;
    };
    AgentDetail(AgentDevice agent, Actions actions, QWidget *parent = nullptr);
    ~AgentDetail() override;

    // The agent as the latest list knows it (its name and presence follow each refresh).
    void setAgent(const AgentDevice &agent);
    const AgentDevice &agent() const { return _agent; }

    QCoro::Task<> load();
    QCoro::Task<> newShare();
    QCoro::Task<> edit(AgentShare share);
    QCoro::Task<> stop(AgentShare share);
    QCoro::Task<> revoke();

    const std::optional<AgentInfo> &info() const { return _info; }
    const std::optional<QString> &errorText() const { return _error; }
    bool loading() const { return _loading; }
    const Audience &audience() const { return _audience; }
    LazyList *list() const { return _list; }
    QPushButton *shareButton() const { return _share; }
    QPushButton *refreshButton() const { return _refresh; }
    QToolButton *moreButton() const { return _more; }
    QToolButton *backButton() const { return _back; }
    QString markText() const;
    QString presenceText() const;

private:
    void _render();
    void _renderHeader();
    void _openMenu();
    // Sends one change to the agent; a failure is toasted. True when it went and the detail is
    // still here.
    QCoro::Task<bool> _manage(QJsonObject fields);

    AgentDevice _agent;
    Actions _actions;
    std::optional<AgentInfo> _info;
    std::optional<QString> _error;
    Audience _audience;
    bool _loading = false;
    LatestAnswer _answers;
    QStringList _keys;   // by identity: a root by its path, a share by its id
    QList<int> _at;      // for each key, its root's or share's place in _info

    QToolButton *_back;
    GsMark *_mark;
    ElidedText *_name;
    Pill *_presence;
    QToolButton *_more;
    GuardedAction *_revoking;
    QPushButton *_refresh;
    QPushButton *_share;
    StateStack *_content;
    LazyList *_list;
};
