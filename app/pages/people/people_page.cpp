#include "pages/people/people_page.h"

#include "api/agent.h"
#include "api/api_exception.h"
#include "main/page_header.h"
#include "main/toast.h"
#include "pages/common/code_dialogs.h"
#include "pages/common/dialogs.h"
#include "pages/common/guarded_action.h"
#include "pages/people/circles_tab.h"
#include "pages/people/friends_tab.h"
#include "pages/people/groups_tab.h"
#include "pages/people/me_card.h"
#include "theme/buttons.h"
#include "theme/components/state_stack.h"
#include "theme/ftabs.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <variant>

namespace {
// As on the administration page: a quick look elsewhere finds the lists as they were; past
// this, thousands of friends and members go, and the next showing loads them under the spinner.
constexpr std::chrono::seconds kReleaseAfter{30};

struct PeoplePageStyle {
    QMargins margins{28, 20, 28, 20};
    int gap = 14;
};
constexpr PeoplePageStyle kStyle;

QList<FTab> tabModels(const std::optional<PeopleData> &data)
{
    return {{QStringLiteral("Amis"), QStringLiteral("users"), data ? friendsBadge(data->friends) : 0},
            {QStringLiteral("Cercles"), QStringLiteral("blend"), 0},
            {QStringLiteral("Groupes"), QStringLiteral("users-round"), data ? groupsBadge(data->groups) : 0}};
}
} // namespace

PeoplePage::PeoplePage(std::function<void()> onChange, QWidget *parent)
    : Page(parent), _onChange(std::move(onChange)), _card(new MeCard),
      _tabs(new FTabs(tabModels(std::nullopt), friendsTab, [this](int index) { setTab(index); })),
      _content(new StateStack({}, {})), _panes(new QStackedWidget), _friends(new FriendsTab(this)),
      _circles(new CirclesTab(this)), _groups(new GroupsTab(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kStyle.margins);
    column->setSpacing(kStyle.gap);
    auto *refresh = outlinedButton(QStringLiteral("Actualiser"), QStringLiteral("refresh-cw"));
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setIconSize(QSize(18, 18));
    connect(refresh, &QPushButton::clicked, this, [this] { load(); });
    column->addWidget(new PageHeader(QStringLiteral("GS-08"), QStringLiteral("Réseau"), QStringLiteral("Personnes"), {refresh}));
    column->addWidget(_card);
    _tabs->setObjectName(QStringLiteral("tabs"));
    column->addWidget(_tabs);
    _content->setObjectName(QStringLiteral("content"));
    column->addWidget(_content, 1);

    _panes->addWidget(_friends);
    _panes->addWidget(_circles);
    _panes->addWidget(_groups);
    _content->setBody(_panes);

    guardAction(_card->renameButton(), [this] { return renameMe(); });
    connect(_card, &MeCard::copyAsked, this, &PeoplePage::copyFriendCode);
    connect(_card, &MeCard::copyLinkAsked, this, &PeoplePage::copyFriendLink);
    // Loads when shown (activeChanged), as the other pages do: the shell builds every page at
    // once and counts on them staying quiet until one is chosen.
    _render();
    releaseWhenHiddenFor(kReleaseAfter);
}

PeoplePage::~PeoplePage() = default;

void PeoplePage::activeChanged(bool active)
{
    if (active)
        load();
}

void PeoplePage::release()
{
    if (!_data && !_error)
        return;
    _answers.invalidate();   // a load still on its way would bring the lists back
    _data.reset();
    _error.reset();
    // The tabs hold their own copies of the lists.
    const PeopleData none;
    _friends->setData(none);
    _circles->setData(none);
    _groups->setData(none);
    _render();
}

void PeoplePage::setTab(int tab)
{
    _tab = qBound(0, tab, 2);
    _tabs->setSelectedIndex(_tab);
    _panes->setCurrentIndex(_tab);
}

void PeoplePage::fillCode(Tab tab, const QString &code)
{
    setTab(tab);
    QLineEdit *field = tab == groupsTab ? _groups->codeField() : _friends->codeField();
    field->setText(code);
    field->setFocus();
}

QCoro::Task<> PeoplePage::load()
{
    QPointer self(this);
    const quint64 ticket = _answers.ticket();
    std::variant<PeopleAnswers, QString> answer;
    try {
        // The four requests run side by side; any failure fails the load.
        QCoro::Task<QJsonObject> me = agent().me();
        QCoro::Task<QJsonObject> friends = agent().friends();
        QCoro::Task<QJsonArray> circles = agent().circles();
        QCoro::Task<QJsonObject> groups = agent().groups();
        PeopleAnswers all;
        all.me = co_await me;
        all.friends = co_await friends;
        all.circles = co_await circles;
        all.groups = co_await groups;
        answer = std::move(all);
    } catch (const std::exception &error) {
        answer = ::errorText(error);
    }
    if (!self)
        co_return;
    if (auto *failure = std::get_if<QString>(&answer)) {
        if (_answers.accept(ticket)) {
            _error = *failure;
            _render();
        }
        co_return;
    }
    // Friend lists and groups may be long: they are read away from the window.
    PeopleData data = co_await QtConcurrent::run(&readPeople, std::get<PeopleAnswers>(std::move(answer)));
    if (!self || !_answers.accept(ticket))
        co_return;
    showPeople(std::move(data));
}

void PeoplePage::showPeople(PeopleData data)
{
    _data = std::move(data);
    _error.reset();
    _render();
}

void PeoplePage::_render()
{
    _card->setVisible(_data.has_value());
    if (_data)
        _card->setMe(_data->me);
    const QList<FTab> models = tabModels(_data);
    for (int i = 0; i < models.size(); ++i)
        _tabs->setCount(i, models.at(i).count);
    setTab(_tab);
    if (_error) {
        _content->showError(*_error);
        return;
    }
    if (!_data) {
        _content->showWaiting();
        return;
    }
    _content->showBody();
    _friends->setData(*_data);
    _circles->setData(*_data);
    _groups->setData(*_data);
}

QCoro::Task<std::optional<QJsonValue>> PeoplePage::act(const char *method, QString path, std::optional<QJsonValue> body,
                                                       QString message)
{
    QPointer self(this);
    // Kept apart: the shell is told of a change made even when the page went meanwhile.
    const std::function<void()> onChange = _onChange;
    QJsonValue answer;
    try {
        answer = co_await agent().coord(QByteArray(method), path, std::move(body));
    } catch (const std::exception &error) {
        if (self)
            toast(this, ::errorText(error));
        co_return std::nullopt;
    }
    if (self && !message.isEmpty())
        toast(this, message);
    if (self)
        co_await load();
    if (onChange)
        onChange();
    co_return answer;
}

QCoro::Task<> PeoplePage::renameMe()
{
    QPointer self(this);
    const QString current = _data ? _data->me.name : QString();
    const std::optional<QString> name = co_await ask(this, QStringLiteral("Mon nom"), QStringLiteral("Comme les autres te verront"), current);
    if (!self || !name || name->trimmed().isEmpty())
        co_return;
    // Built apart: GCC 12 cannot keep an initializer list inside a co_await expression.
    const QJsonObject body{{QStringLiteral("name"), name->trimmed()}};
    co_await act("PUT", QStringLiteral("/v1/me"), body, QStringLiteral("Nom changé"));
}

void PeoplePage::copyFriendCode()
{
    copyCheckedCode(this, _data ? _data->me.friendCode : QString(), QStringLiteral("Code ami copié"));
}

void PeoplePage::copyFriendLink()
{
    const QString code = _data ? _data->me.friendCode : QString();
    copyCheckedLink(this, {invite_link::Kind::friendCode, {}, code}, QStringLiteral("Lien de mon code ami copié"));
}

void PeoplePage::showItem(const QString &id)
{
    if (id.startsWith(QLatin1String("person:")))
        setTab(friendsTab);
    else if (id.startsWith(QLatin1String("group:")))
        setTab(groupsTab);
}
