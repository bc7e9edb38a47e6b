#pragma once

#include "models/agents.h"
#include "pages/common/page.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AgentDetail;
class LazyList;
class QStackedWidget;
class StateStack;

// "Agents": the user's devices without a screen, enrolling a new one with an agent code, and
// one agent opened in its detail. The list comes from the user's record, which the root screen
// hands in after each social refresh; the opened agent follows it.
class AgentsPage : public Page {
    Q_OBJECT
public:
    explicit AgentsPage(QWidget *parent = nullptr);
    ~AgentsPage() override;

    // The user's record ("/v1/me"), nothing before its first load: the list says it is loading
    // until the record comes.
    void setMe(const std::optional<QJsonObject> &me);
    // The failure of the last load of the record, shown in place of the list; none once one worked.
    void setLoadError(const std::optional<QString> &error);
    // The coordinator's address, as the environment lines and the join command name it.
    void setCoordinator(const QString &address) { _coordinator = address; }
    // Reloads the user's record (and through it this page's list).
    void setSocialRefresh(std::function<void()> refresh) { _socialRefresh = std::move(refresh); }

    QCoro::Task<> enrol();
    void open(const AgentDevice &agent);
    // F5 does what "Actualiser" does: the open agent's information, else the list.
    void reload() override;
    // The quick switcher opens an agent by its id.
    void showItem(const QString &id) override;
    void close();

    const QList<AgentDevice> &agents() const { return _agents; }
    const std::optional<AgentDevice> &selected() const { return _selected; }
    AgentDetail *detail() const;
    LazyList *list() const { return _list; }

private:
    void _render();
    void _refreshSocial();

    QList<AgentDevice> _agents;
    bool _known = false;            // a record came
    std::optional<QString> _error;  // the last load of the record failed
    std::optional<AgentDevice> _selected;
    QString _coordinator;
    std::function<void()> _socialRefresh;

    QStackedWidget *_views;
    QWidget *_listView;
    StateStack *_content;
    LazyList *_list;
    QPointer<AgentDetail> _detail;
};
