#include "pages/people/groups_tab.h"

#include "models/one_line.h"
#include "models/invite_codes.h"
#include "pages/common/guarded_action.h"
#include "pages/people/group_rows.h"
#include "pages/people/people_page.h"
#include "pages/people/people_widgets.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/menu_text.h"
#include "theme/section_title.h"
#include "theme/text_styles.h"
#include "api/json.h"
#include "pages/common/guarded_rows.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct GroupsTabStyle {
    int gap = 12;
    int headingTop = 10;
};
constexpr GroupsTabStyle kStyle;

QString codeOf(const QJsonObject &code) { return json::toString(code.value(QLatin1String("code"))); }
} // namespace

GroupsTab::GroupsTab(PeoplePage *page)
    : _page(page), _join(outlinedButton(QStringLiteral("Rejoindre"))),
      _create(filledButton(QStringLiteral("Créer un groupe"), QStringLiteral("plus"))), _list(tabList(QStringLiteral("Groupes")))
{
    setObjectName(QStringLiteral("groupsTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(kStyle.gap);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    _field = addCaptionedField(top, QStringLiteral("Rejoindre un groupe avec un code"), QStringLiteral("key-round"),
                               QStringLiteral("ABCD-EFGH-JKLM"), QStringLiteral("groupCode"));
    _field->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhUppercaseOnly);
    _join->setObjectName(QStringLiteral("join"));
    _create->setObjectName(QStringLiteral("create"));
    for (QPushButton *b : {_join, _create}) {
        b->setMinimumHeight(_field->minimumHeight());
        top->addWidget(b, 0, Qt::AlignBottom);
    }
    column->addLayout(top);
    _list->setObjectName(QStringLiteral("groupsList"));
    // A card's rows touch each other; cards and invitations keep their own gap above.
    _list->setSpacing(0);
    column->addWidget(_list, 1);

    guardAction(_join, [this] { return join(); })->alsoOnEnter(_field);
    guardAction(_create, [this] { return create(); });
    _list->setDelegate(guardedRows(_list, {
        [this](int kind) { return _createRow(kind); },
        [this](QWidget *row, int index) { _bindRow(row, index); },
        [this](int index) -> QString {
            const GroupsItem &item = _items.at(index);
            switch (item.kind) {
            case GroupsItem::invitation:
                return _groups.invitations.at(item.group).groupName;
            case GroupsItem::header:
                return _groups.groups.at(item.group).name;
            case GroupsItem::member:
                return _groups.groups.at(item.group).members.at(item.index).name;
            case GroupsItem::code:
                return codeOf(_groups.groups.at(item.group).codes.at(item.index));
            default:
                return {};
            }
        },
        [this](int index) { return int(_items.at(index).kind); },
    }));
}

void GroupsTab::setData(const PeopleData &data)
{
    _groups = data.groups;
    _myId = data.me.id;
    _friends = data.friends.friends;
    _friendIds = data.friends.ids();
    _update();
}

void GroupsTab::setOpen(const QString &groupId, bool open)
{
    if (open)
        _open.insert(groupId);
    else
        _open.remove(groupId);
    _update();
}

void GroupsTab::_update()
{
    _items = groupsItems(_groups, _open);
    QStringList keys;
    keys.reserve(_items.size());
    for (const GroupsItem &item : std::as_const(_items))
        keys.append(groupsItemKey(_groups, item));
    _list->setKeys(keys);
}

const GroupsItem *GroupsTab::_itemOf(QWidget *row) const
{
    const int index = _list->indexOf(_list->keyOf(row));
    return index >= 0 && index < _items.size() ? &_items.at(index) : nullptr;
}

QWidget *GroupsTab::_createRow(int kind)
{
    switch (GroupsItem::Kind(kind)) {
    case GroupsItem::invitationsHeading: {
        auto *heading = new SectionTitle(QStringLiteral("Invitations reçues"));
        heading->setContentsMargins(0, kStyle.headingTop, 0, 0);
        return heading;
    }
    case GroupsItem::invitation: {
        auto *row = new InvitationRow;
        row->setOuterMargin(QMargins(0, 8, 0, 0));
        guardAction(row->joinButton(), [this, row] { return acceptInvitation(row->invitation()); });
        guardAction(row->refuseButton(), [this, row] { return declineInvitation(row->invitation()); });
        return row;
    }
    case GroupsItem::none: {
        QWidget *text = mutedText(QStringLiteral("Tu n'es dans aucun groupe. Crée-en un, ou rejoins-en un avec un code."));
        text->setContentsMargins(0, kStyle.headingTop, 0, 0);
        return text;
    }
    case GroupsItem::header: {
        auto *header = new GroupHeader;
        header->setTapAction([this, header] {
            if (const GroupsItem *item = _itemOf(header)) {
                const QString id = _groups.groups.at(item->group).id;
                setOpen(id, !isOpen(id));
            }
        });
        return header;
    }
    case GroupsItem::membersHeading: {
        auto *invite = textButton(QStringLiteral("Inviter un ami…"));
        invite->setObjectName(QStringLiteral("invite"));
        invite->setToolTip(QStringLiteral("Inviter un ami"));
        invite->setFont(nunito(13, 800));
        setButtonColor(invite, &Fz::accentStrong);
        auto *heading = new GroupHeading(QStringLiteral("Membres"), invite);
        GuardedAction *inviting = guardMenu(invite);
        connect(invite, &QPushButton::clicked, heading, [this, heading, invite, inviting] {
            if (const GroupsItem *item = _itemOf(heading))
                _popup(inviteMenu(_groups.groups.at(item->group), inviting), invite);
        });
        return heading;
    }
    case GroupsItem::member: {
        auto *row = new GroupMemberRow;
        guardAction(row->askButton(), [this, row] { return askFriend(row->member()); });
        GuardedAction *managing = guardMenu(row->manageButton());
        connect(row->manageButton(), &QToolButton::clicked, row, [this, row, managing] {
            if (const GroupsItem *item = _itemOf(row))
                _popup(manageMenu(_groups.groups.at(item->group), row->member(), managing), row->manageButton());
        });
        return row;
    }
    case GroupsItem::codesHeading: {
        auto *add = textButton(QStringLiteral("Nouveau code"), QStringLiteral("plus"));
        add->setObjectName(QStringLiteral("newCode"));
        add->setIconSize(QSize(18, 18));
        auto *heading = new GroupHeading(QStringLiteral("Codes d'invitation"), add);
        guardAction(add, [this, heading] {
            if (const GroupsItem *item = _itemOf(heading)) {
                const Group &g = _groups.groups.at(item->group);
                return newCode(g.id, g.name);
            }
            return nothingToDo();
        });
        return heading;
    }
    case GroupsItem::noCode: {
        auto *part = new GroupPart;
        part->row()->setContentsMargins(18, 4, 12, 6);
        part->row()->addWidget(mutedText(QStringLiteral("Aucun code en cours.")));
        return part;
    }
    case GroupsItem::code: {
        auto *row = new CodeRow;
        connect(row->copyButton(), &QToolButton::clicked, row, [this, row] { copyCode(row->code()); });
        connect(row->copyLinkButton(), &QToolButton::clicked, row, [this, row] { copyLink(row->code()); });
        guardAction(row->removeButton(), [this, row] {
            if (const GroupsItem *item = _itemOf(row))
                return withdrawCode(_groups.groups.at(item->group).id, row->code());
            return nothingToDo();
        });
        return row;
    }
    case GroupsItem::actions: {
        auto *row = new GroupActions;
        const auto group = [this, row]() -> std::optional<Group> {
            const GroupsItem *item = _itemOf(row);
            return item ? std::optional(_groups.groups.at(item->group)) : std::nullopt;
        };
        guardAction(row->renameButton(), [this, group] {
            if (auto g = group())
                return rename(g->id, g->name);
            return nothingToDo();
        });
        guardAction(row->leaveButton(), [this, group] {
            if (auto g = group())
                return leave(g->id, g->name);
            return nothingToDo();
        });
        guardAction(row->deleteButton(), [this, group] {
            if (auto g = group())
                return remove(g->id, g->name);
            return nothingToDo();
        });
        return row;
    }
    }
    return new QWidget;
}

void GroupsTab::_bindRow(QWidget *widget, int index)
{
    const GroupsItem &item = _items.at(index);
    switch (item.kind) {
    case GroupsItem::invitationsHeading:
        static_cast<SectionTitle *>(widget)->setCount(int(_groups.invitations.size()));
        return;
    case GroupsItem::invitation:
        static_cast<InvitationRow *>(widget)->setInvitation(_groups.invitations.at(item.group));
        return;
    case GroupsItem::none:
    case GroupsItem::noCode:
        return;
    default:
        break;
    }
    const Group &group = _groups.groups.at(item.group);
    switch (item.kind) {
    case GroupsItem::header:
        static_cast<GroupHeader *>(widget)->setGroup(group, _open.contains(group.id));
        return;
    case GroupsItem::membersHeading: {
        auto *heading = static_cast<GroupHeading *>(widget);
        heading->control()->setVisible(!invitableFriends(group, _friends).isEmpty());
        heading->control()->setAccessibleName(QStringLiteral("Inviter un ami dans ") + oneLine(group.name));
        return;
    }
    case GroupsItem::member: {
        const GroupMember &m = group.members.at(item.index);
        static_cast<GroupMemberRow *>(widget)->setMember(m, memberLabel(m, _myId), mayAskFriend(m, _myId, _friendIds),
                                                    !manageEntries(group, m, _myId).isEmpty());
        return;
    }
    case GroupsItem::codesHeading:
        static_cast<GroupHeading *>(widget)->control()->setAccessibleName(QStringLiteral("Nouveau code pour ") + oneLine(group.name));
        return;
    case GroupsItem::code: {
        const QJsonObject &code = group.codes.at(item.index);
        static_cast<CodeRow *>(widget)->setCode(codeOf(code), codeLimits(code));
        return;
    }
    case GroupsItem::actions:
        static_cast<GroupActions *>(widget)->setGroup(group);
        return;
    default:
        return;
    }
}

QMenu *GroupsTab::inviteMenu(const Group &group, GuardedAction *guard)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("inviteMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString id = group.id;
    for (const Person &p : invitableFriends(group, _friends)) {
        QAction *a = menu->addAction(menuText(p.name));
        if (guard)
            guard->entry(a, [this, id, p] { return invite(id, p); });
    }
    return menu;
}

QMenu *GroupsTab::manageMenu(const Group &group, const GroupMember &member, GuardedAction *guard)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("manageMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString id = group.id;
    for (const GroupManageEntry &e : manageEntries(group, member, _myId)) {
        QAction *a = menu->addAction(e.label);
        if (guard)
            guard->entry(a, [this, id, member, e] { return manage(id, member, e.role, e.role.isEmpty()); });
    }
    return menu;
}

void GroupsTab::_popup(QMenu *menu, QWidget *button)
{
    menu->popup(button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height())));
}
