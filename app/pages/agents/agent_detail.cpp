#include "pages/agents/agent_detail.h"

#include "models/one_line.h"
#include "api/agent.h"
#include "api/api_exception.h"
#include "icons/lu.h"
#include "main/toast.h"
#include "models/my_shares.h"
#include "pages/agents/agent_rows.h"
#include "pages/agents/folder_picker.h"
#include "pages/common/audience_loader.h"
#include "pages/common/guarded_action.h"
#include "pages/common/dialogs.h"
#include "pages/common/guarded_rows.h"
#include "pages/common/revoke_device.h"
#include "pages/common/share_editor.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/components/state_stack.h"
#include "theme/components/wrapped_text.h"
#include "theme/elided_text.h"
#include "theme/gs_mark.h"
#include "theme/pill.h"
#include "theme/section_title.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {
struct AgentDetailStyle {
    int rowGap = 10;
    int sectionGap = 8;
};
constexpr AgentDetailStyle kStyle;

// The kinds of rows of the body, one list from the first heading to the last share.
enum RowKind { headingRow, warningRow, quietRow, rootRow, shareRow };

const QString kNoRoot = QStringLiteral("Aucun : à l'installation de l'agent, indique les dossiers partageables avec "
                                       "FENU_SHARE_ROOTS (par exemple /partages).");
const QString kNoShare = QStringLiteral("Cet agent ne partage encore rien.");
} // namespace

AgentDetail::AgentDetail(AgentDevice agent, Actions actions, QWidget *parent)
    : QWidget(parent), _agent(std::move(agent)), _actions(std::move(actions)),
      _back(iconButton(QStringLiteral("arrow-left"), QStringLiteral("Retour aux agents"))),
      _mark(new GsMark(QStringLiteral("GS-09"), QStringLiteral("Agent"))),
      _name(new ElidedText({}, textFont(TextStyle::HeadlineSmall))), _presence(new Pill({}, &Fz::muted, QStringLiteral("dot"))),
      _more(iconButton(QStringLiteral("ellipsis-vertical"), QStringLiteral("Plus d'actions"))),
      _refresh(outlinedButton(QStringLiteral("Actualiser"), QStringLiteral("refresh-cw"))),
      _share(filledButton(QStringLiteral("Partager un dossier"), QStringLiteral("plus"))),
      _content(new StateStack({}, {})), _list(new LazyList)
{
    setObjectName(QStringLiteral("agentDetail"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    _back->setObjectName(QStringLiteral("back"));
    header->addWidget(_back, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(_mark);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(10);
    _name->setObjectName(QStringLiteral("name"));
    nameRow->addWidget(_name, 0);
    _presence->setObjectName(QStringLiteral("presence"));
    nameRow->addWidget(_presence, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    titles->addLayout(nameRow);
    header->addLayout(titles, 1);
    _more->setObjectName(QStringLiteral("more"));
    _refresh->setObjectName(QStringLiteral("refresh"));
    _share->setObjectName(QStringLiteral("share"));
    for (QWidget *w : {static_cast<QWidget *>(_more), static_cast<QWidget *>(_refresh), static_cast<QWidget *>(_share)})
        header->addWidget(w, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(_content, 1);

    _list->setObjectName(QStringLiteral("body"));
    _list->setAccessibleName(QStringLiteral("Dossiers et partages de l'agent"));
    _list->setSpacing(kStyle.rowGap);
    const AgentShareCard::Actions cardActions{
        [this](const AgentShare &s) { return edit(s); },
        [this](const AgentShare &s) { return stop(s); },
    };
    _list->setDelegate(guardedRows(_list, {
        [cardActions](int kind) -> QWidget * {
            switch (kind) {
            case headingRow: return new SectionTitle({}, 0);
            case warningRow: {
                auto *text = new WrappedText(nunito(14, 800), 3);
                text->setColor(&Fz::warn);
                return text;
            }
            case quietRow: return new WrappedText(nunito(14, 600), 2);
            case rootRow: return new RootLine;
            default: return new AgentShareCard(cardActions);
            }
        },
        [this](QWidget *row, int index) {
            const QString &key = _keys.at(index);
            const int at = _at.at(index);
            if (key.startsWith(QLatin1String("heading:"))) {
                auto *title = static_cast<SectionTitle *>(row);
                const bool roots = key == QLatin1String("heading:roots");
                title->setText(roots ? QStringLiteral("Dossiers autorisés") : QStringLiteral("Partages"));
                title->setCount(int(roots ? _info->roots.size() : _info->shares.size()));
            } else if (key == QLatin1String("none:roots"))
                static_cast<WrappedText *>(row)->setText(kNoRoot);
            else if (key == QLatin1String("none:shares"))
                static_cast<WrappedText *>(row)->setText(kNoShare);
            else if (key.startsWith(QLatin1String("root:")))
                static_cast<RootLine *>(row)->setRoot(_info->roots.at(at));
            else
                static_cast<AgentShareCard *>(row)->setShare(_info->shares.at(at), _audience);
        },
        [this](int index) -> QString {
            const QString &key = _keys.at(index);
            const int at = _at.at(index);
            if (key == QLatin1String("heading:roots"))
                return QStringLiteral("Dossiers autorisés");
            if (key == QLatin1String("heading:shares"))
                return QStringLiteral("Partages");
            if (key == QLatin1String("none:roots"))
                return kNoRoot;
            if (key == QLatin1String("none:shares"))
                return kNoShare;
            return key.startsWith(QLatin1String("root:")) ? _info->roots.at(at).path : _info->shares.at(at).name;
        },
        [this](int index) -> int {
            const QString &key = _keys.at(index);
            if (key.startsWith(QLatin1String("heading:")))
                return headingRow;
            if (key == QLatin1String("none:roots"))
                return warningRow;
            if (key == QLatin1String("none:shares"))
                return quietRow;
            return key.startsWith(QLatin1String("root:")) ? rootRow : shareRow;
        },
    }));
    _content->setBody(_list);

    connect(_back, &QToolButton::clicked, this, [this] {
        if (_actions.back)
            _actions.back();
    });
    _revoking = guardMenu(_more);
    connect(_more, &QToolButton::clicked, this, &AgentDetail::_openMenu);
    connect(_refresh, &QPushButton::clicked, this, [this] { load(); });
    guardAction(_share, [this] { return newShare(); });
    _render();
}

AgentDetail::~AgentDetail() = default;

void AgentDetail::setAgent(const AgentDevice &agent)
{
    if (agent == _agent)
        return;
    _agent = agent;
    _renderHeader();
}

QCoro::Task<> AgentDetail::load()
{
    QPointer self(this);
    const quint64 ticket = _answers.ticket();
    _loading = true;
    _render();
    std::variant<AgentInfo, QString> answer;
    try {
        const QJsonObject body{{QStringLiteral("do"), QStringLiteral("info")}};
        const QByteArray bytes = co_await ::agent().manageReply(_agent.id, body);
        if (!self)
            co_return;
        // A long answer (an agent with many shares) is read away from the window.
        answer = co_await QtConcurrent::run(&readAgentInfoReply, bytes);
    } catch (const std::exception &error) {
        answer = ::errorText(error);
    }
    if (!self)
        co_return;
    // The labels of the recipients need the audience; when it cannot be had, the one held stays.
    std::optional<Audience> fetched = co_await loadAudience();
    if (!self)
        co_return;
    if (fetched)
        _audience = std::move(*fetched);
    // Loads overlap ("Actualiser" twice): the first to end clears the flag, an older answer never wins.
    _loading = false;
    if (_answers.accept(ticket)) {
        if (auto *info = std::get_if<AgentInfo>(&answer)) {
            _info = std::move(*info);
            _error.reset();
        } else {
            _error = std::get<QString>(answer);
        }
    }
    _render();
}

void AgentDetail::_renderHeader()
{
    _mark->setLabel(oneLine(agentMarkLabel(_info ? &*_info : nullptr)));
    _name->setText(_agent.name);
    _presence->setText(::presenceText(_agent));
    _presence->setColor(_agent.online ? &Fz::ok : &Fz::muted);
    // A share being made keeps its button busy; it follows the information once done.
    if (!isButtonBusy(_share))
        _share->setEnabled(_info && !_info->roots.isEmpty());
}

void AgentDetail::_render()
{
    _renderHeader();
    if (_loading && !_info) {
        _content->showWaiting();
        return;
    }
    if (_error) {
        _content->showError(*_error);
        return;
    }
    if (!_info)
        return;
    // Rows are known by what they show, so the card with the keyboard stays with its share when
    // another one goes; setKeys binds every built row again, so a reload shows what changed.
    _keys = {QStringLiteral("heading:roots")};
    _at = {-1};
    const auto add = [this](QString key, int at) {
        _keys.append(std::move(key));
        _at.append(at);
    };
    if (_info->roots.isEmpty())
        add(QStringLiteral("none:roots"), -1);
    for (qsizetype i = 0; i < _info->roots.size(); ++i)
        add(QStringLiteral("root:") + _info->roots.at(i).path, int(i));
    add(QStringLiteral("heading:shares"), -1);
    if (_info->shares.isEmpty())
        add(QStringLiteral("none:shares"), -1);
    for (qsizetype i = 0; i < _info->shares.size(); ++i)
        add(QStringLiteral("share:") + QString::fromUtf8(QJsonDocument(QJsonArray{_info->shares.at(i).id}).toJson(QJsonDocument::Compact)), int(i));
    _list->setKeys(_keys);
    _content->showBody();
}

QString AgentDetail::markText() const { return _mark->text(); }
QString AgentDetail::presenceText() const { return _presence->text(); }

void AgentDetail::_openMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("moreMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    _revoking->entry(menu->addAction(QStringLiteral("Révoquer l'agent…")), [this] { return revoke(); });
    menu->popup(_more->mapToGlobal(QPoint(_more->width() - menu->sizeHint().width(), _more->height())));
}

QCoro::Task<bool> AgentDetail::_manage(QJsonObject fields)
{
    QPointer self(this);
    try {
        co_await ::agent().manageReply(_agent.id, fields);
    } catch (const std::exception &error) {
        if (self)
            toast(this, ::errorText(error));
        co_return false;
    }
    co_return bool(self);
}

QCoro::Task<> AgentDetail::revoke()
{
    QPointer self(this);
    DeviceToRevoke device{_agent.id, _agent.name, true};
    const bool revoked = co_await revokeDevice(this, std::move(device));
    // The action drops this detail: nothing of it is touched afterwards.
    if (revoked && self && _actions.revoked)
        _actions.revoked();
}

QCoro::Task<> AgentDetail::newShare()
{
    QPointer self(this);
    const std::optional<QString> path = co_await pickAgentFolder(this, _agent.id);
    if (!path || !self)
        co_return;
    const QString title = QStringLiteral("Nouveau partage sur ") + oneLine(_agent.name);
    ShareEditorInput input{title, *path, defaultShareName(*path), {}, _audience};
    const std::optional<ShareDraft> draft = co_await editShare(this, std::move(input));
    if (!draft || !self)
        co_return;
    const QJsonObject fields{{QStringLiteral("do"), QStringLiteral("add_share")},
                             {QStringLiteral("path"), *path},
                             {QStringLiteral("name"), draft->name},
                             {QStringLiteral("grants"), grantsJson(draft->grants)}};
    if (!co_await _manage(fields))
        co_return;
    load();
    const QString done = QStringLiteral("Partage « ") + draft->name + QStringLiteral(" » créé sur ") + _agent.name;
    toast(this, done);
}

QCoro::Task<> AgentDetail::edit(AgentShare share)
{
    QPointer self(this);
    ShareEditorInput input{QStringLiteral("Modifier le partage"), share.path, share.name, share.grants, _audience};
    const std::optional<ShareDraft> draft = co_await editShare(this, std::move(input));
    if (!draft || !self)
        co_return;
    // Each grant goes back as the agent sent it, keys unknown here included.
    const QJsonObject fields{{QStringLiteral("do"), QStringLiteral("update_share")},
                             {QStringLiteral("id"), share.id},
                             {QStringLiteral("name"), draft->name},
                             {QStringLiteral("grants"), grantsJson(draft->grants)}};
    if (co_await _manage(fields))
        load();
}

QCoro::Task<> AgentDetail::stop(AgentShare share)
{
    QPointer self(this);
    const QString title = QStringLiteral("Arrêter de partager « ") + oneLine(share.name) + QStringLiteral(" » ?");
    const bool yes = co_await confirm(this, title, QStringLiteral("Plus personne n'y aura accès. Le dossier lui-même n'est pas touché."),
                                      QStringLiteral("Arrêter le partage"));
    if (!yes || !self)
        co_return;
    const QJsonObject fields{{QStringLiteral("do"), QStringLiteral("remove_share")}, {QStringLiteral("id"), share.id}};
    if (co_await _manage(fields))
        load();
}
