/*
 * The page is a stack of two views: the list of agents, and a detail built anew for the agent that
 * is opened. Data comes in through setMe and setLoadError, which compare it with what is held and
 * then call _render to push the whole state to the widgets. open() and close() swap the views and
 * keep _selected and _detail in step. enrol() asks the coordinator for a code, shows it in a
 * dialog and then asks for a fresh record, which comes back through setMe.
 */
#include "pages/agents/agents_page.h"

#include "api/agent.h"
#include "api/api_exception.h"
#include "api/json.h"
#include "main/page_header.h"
#include "main/toast.h"
#include "pages/agents/agent_code_dialog.h"
#include "pages/agents/agent_detail.h"
#include "pages/agents/agent_rows.h"
#include "pages/common/code_dialogs.h"
#include "pages/common/guarded_action.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/components/state_stack.h"
#include "theme/components/tone_label.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
struct AgentsPageStyle {
    QMargins margins{28, 20, 28, 20};
    int rowGap = 10;
};
constexpr AgentsPageStyle kStyle;
} // namespace

AgentsPage::AgentsPage(QWidget *parent)
    : Page(parent), _views(new QStackedWidget), _listView(new QWidget),
      _content(new StateStack(QStringLiteral("bot"), QStringLiteral("Aucun agent pour l'instant."))), _list(new LazyList)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kStyle.margins);
    outer->addWidget(_views);

    auto *column = new QVBoxLayout(_listView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *refresh = outlinedButton(QStringLiteral("Actualiser"), QStringLiteral("refresh-cw"));
    refresh->setObjectName(QStringLiteral("refresh"));
    connect(refresh, &QPushButton::clicked, this, &AgentsPage::_refreshSocial);
    auto *add = filledButton(QStringLiteral("Ajouter un agent"), QStringLiteral("plus"));
    add->setObjectName(QStringLiteral("add"));
    // Both buttons run one enrolment at a time: a second code would be a credential never shown.
    GuardedAction *enrolment = guardAction(add, [this] { return enrol(); });
    column->addWidget(new PageHeader(QStringLiteral("GS-09"), QStringLiteral("Serveurs"), QStringLiteral("Agents"), {refresh, add}));
    auto *intro = new ToneLabel(QStringLiteral("Un agent est un appareil sans écran (un serveur, un NAS) qui partage ses dossiers en "
                                               "permanence. Tu le pilotes d'ici : il n'obéit qu'à toi, et ne montre que les dossiers "
                                               "autorisés à son installation."),
                                &Fz::muted);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(intro);
    auto *addFromEmpty = outlinedButton(QStringLiteral("Ajouter un agent…"));
    addFromEmpty->setObjectName(QStringLiteral("addFromEmpty"));
    enrolment->alsoOn(addFromEmpty);
    _content->addEmptyAction(addFromEmpty);
    _list->setObjectName(QStringLiteral("agents"));
    _list->setAccessibleName(QStringLiteral("Agents"));
    _list->setSpacing(kStyle.rowGap);
    // Rows are built blank and filled by index from _agents, so the keys given to the list must
    // follow the order of _agents; _render sets them from that same list.
    _list->setDelegate({
        [this](int) { return new AgentRow([this](const AgentDevice &agent) { open(agent); }); },
        [this](QWidget *row, int index) { static_cast<AgentRow *>(row)->setAgent(_agents.at(index)); },
        [this](int index) { return _agents.at(index).name; },
    });
    _content->setBody(_list);
    column->addWidget(_content, 1);
    _views->addWidget(_listView);
    // No record is held yet, so this first pass puts the list in its loading state.
    _render();
}

AgentsPage::~AgentsPage() = default;

// Null while the list is shown. Defined here because turning the QPointer into a plain pointer
// needs the full AgentDetail type, which the header only declares.
AgentDetail *AgentsPage::detail() const { return _detail; }

void AgentsPage::setMe(const std::optional<QJsonObject> &me)
{
    QList<AgentDevice> agents = agentsOf(me);
    // The list alone is not enough to compare: before the first record _agents is empty, and a
    // user without agents also gives an empty list. _known going from false to true is then what
    // replaces the loading state with the empty one.
    if (agents == _agents && me.has_value() == _known)
        return;
    _known = me.has_value();
    _agents = std::move(agents);
    // The opened agent keeps its last known data when it left the list (revoked elsewhere).
    if (_selected)
        _selected = followSelection(_agents, *_selected);
    _render();
}

// The agents already held are kept beside the error, so they are there again once it clears.
void AgentsPage::setLoadError(const std::optional<QString> &error)
{
    if (error == _error)
        return;
    _error = error;
    _render();
}

void AgentsPage::_render()
{
    _content->showState(_error, _known, _agents.isEmpty());
    QStringList keys;
    keys.reserve(_agents.size());
    for (const AgentDevice &a : std::as_const(_agents))
        keys.append(a.id);
    // The ids name the rows, in the same order as the indexes the delegate receives.
    _list->setKeys(keys);
    // setMe has already matched _selected with the new list, so an open detail gets its new data
    // here without being rebuilt.
    if (_selected && _detail)
        _detail->setAgent(*_selected);
}

// The agent is read after close() has emptied _selected, so it must come from elsewhere, such as a
// row or _agents.
void AgentsPage::open(const AgentDevice &agent)
{
    close();
    _selected = followSelection(_agents, agent);
    _detail = new AgentDetail(*_selected, {[this] { close(); },
                                           [this] {
                                               // This function is held by the detail that calls it.
                                               // close() leaves the deletion for later, so the
                                               // refresh after it still runs from a live object.
                                               close();
                                               _refreshSocial();
                                           }});
    _views->addWidget(_detail);
    _views->setCurrentWidget(_detail);
    _detail->load();
}

// Does no harm when no detail is open, which open() relies on.
void AgentsPage::close()
{
    _selected.reset();
    _views->setCurrentWidget(_listView);
    // Later: the detail may be the one asking, from inside its own handler.
    if (_detail) {
        // Taking a widget out of the stack neither deletes it nor changes its parent, so it is
        // hidden and deleted here.
        _views->removeWidget(_detail);
        _detail->hide();
        _detail->deleteLater();
        // Cleared at once, before the deletion happens, so that _render and reload already see no
        // detail.
        _detail.clear();
    }
}

// Does nothing until setSocialRefresh has supplied a function.
void AgentsPage::_refreshSocial()
{
    if (_socialRefresh)
        _socialRefresh();
}

QCoro::Task<> AgentsPage::enrol()
{
    // The page can be destroyed while the request or the dialog is waited for, so self is tested
    // after each wait before a member is used.
    QPointer self(this);
    // Copied before the first wait, so the dialog names the coordinator that was set when the
    // enrolment began.
    const QString coordinator = _coordinator;
    const QString path = QStringLiteral("/v1/me/agent-invite");
    QJsonValue answer;
    try {
        answer = co_await agent().coord("POST", path);
    } catch (const std::exception &error) {
        if (self)
            toast(this, errorText(error));
        co_return;
    }
    if (!self)
        co_return;
    // An empty or malformed code is said, never shown as if it were one.
    const std::optional<QString> code = codeToShow(this, answer);
    if (!code)
        co_return;
    co_await showAgentCode(this, *code, coordinator);
    // The new agent shows up once it has enrolled, with a later refresh if not this one.
    if (self)
        _refreshSocial();
}

// An id that is not in the list is ignored and not remembered for a later record.
void AgentsPage::showItem(const QString &id)
{
    for (const AgentDevice &agent : std::as_const(_agents))
        if (agent.id == id) {
            open(agent);
            return;
        }
}

void AgentsPage::reload()
{
    if (_detail)
        _detail->load();
    else
        _refreshSocial();
}
