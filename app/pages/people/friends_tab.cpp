#include "pages/people/friends_tab.h"

#include "models/one_line.h"
#include "api/encoding.h"
#include "main/toast.h"
#include "pages/common/dialogs.h"
#include "pages/common/guarded_action.h"
#include "pages/common/guarded_rows.h"
#include "pages/people/people_page.h"
#include "pages/people/people_widgets.h"
#include "pages/people/person_row.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/section_title.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Row kinds: one per section, so reused rows keep their buttons.
enum Kind { headingKind, incomingKind, friendKind, outgoingKind, emptyKind };

const QString kTitles[] = {QStringLiteral("Demandes reçues"), QStringLiteral("Mes amis"), QStringLiteral("Demandes envoyées")};

struct FriendsTabStyle {
    int gap = 12;
    int headingTop = 10;
};
constexpr FriendsTabStyle kStyle;

const QList<Person> &sectionList(const Friends &friends, int section)
{
    return section == 0 ? friends.incoming : section == 1 ? friends.friends : friends.outgoing;
}

// Names the button for assistive tools with the person it acts on.
void nameFor(QAbstractButton *button, const QString &action, const QString &name)
{
    button->setAccessibleName(action + QLatin1Char(' ') + oneLine(name));
}
} // namespace

FriendsTab::FriendsTab(PeoplePage *page)
    : _page(page), _send(filledButton(QStringLiteral("Envoyer la demande"))), _list(tabList(QStringLiteral("Amis")))
{
    setObjectName(QStringLiteral("friendsTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(kStyle.gap);
    auto *add = new QHBoxLayout;
    add->setSpacing(8);
    _field = addCaptionedField(add, QStringLiteral("Ajouter un ami avec son code"), QStringLiteral("user-plus"),
                               QStringLiteral("FN-1234-5678-9012"), QStringLiteral("friendCode"));
    _send->setObjectName(QStringLiteral("send"));
    _send->setMinimumHeight(_field->minimumHeight());
    add->addWidget(_send, 0, Qt::AlignBottom);
    column->addLayout(add);
    _list->setObjectName(QStringLiteral("friendsList"));
    column->addWidget(_list, 1);

    guardAction(_send, [this] { return send(); })->alsoOnEnter(_field);
    _list->setDelegate(guardedRows(_list, {
        [this](int kind) { return _createRow(kind); },
        [this](QWidget *row, int index) { _bindRow(row, index); },
        [this](int index) -> QString {
            const FriendsItem &item = _items.at(index);
            if (item.kind == FriendsItem::person)
                return sectionList(_friends, item.section).at(item.index).name;
            return kTitles[item.section];
        },
        [this](int index) {
            const FriendsItem &item = _items.at(index);
            return item.kind == FriendsItem::heading ? int(headingKind)
                : item.kind == FriendsItem::empty    ? int(emptyKind)
                                                     : int(incomingKind) + item.section;
        },
    }));
}

void FriendsTab::setData(const PeopleData &data)
{
    _friends = data.friends;
    _items = friendsItems(_friends);
    QStringList keys;
    keys.reserve(_items.size());
    for (const FriendsItem &item : std::as_const(_items))
        keys.append(friendsItemKey(_friends, item));
    _list->setKeys(keys);
}

QWidget *FriendsTab::_createRow(int kind)
{
    if (kind == headingKind) {
        auto *heading = new SectionTitle({});
        heading->setContentsMargins(0, kStyle.headingTop, 0, 0);
        return heading;
    }
    if (kind == emptyKind)
        return mutedText(QStringLiteral("Pas encore d'amis. Échange vos codes ami, ou ajoute quelqu'un depuis un groupe commun."));
    auto *row = new PersonRow;
    if (kind == incomingKind) {
        auto *yes = filledButton(QStringLiteral("Accepter"));
        yes->setObjectName(QStringLiteral("accept"));
        auto *no = outlinedButton(QStringLiteral("Refuser"));
        no->setObjectName(QStringLiteral("refuse"));
        guardAction(yes, [this, row] { return accept(row->person()); });
        guardAction(no, [this, row] { return refuse(row->person()); });
        row->addControl(yes);
        row->addControl(no);
    } else if (kind == friendKind) {
        auto *remove = iconButton(QStringLiteral("user-minus"), QStringLiteral("Retirer de mes amis"));
        remove->setObjectName(QStringLiteral("remove"));
        guardAction(remove, [this, row] { return this->remove(row->person()); });
        row->addControl(remove);
    } else {
        auto *cancel = textButton(QStringLiteral("Annuler"));
        cancel->setObjectName(QStringLiteral("cancel"));
        guardAction(cancel, [this, row] { return this->cancel(row->person()); });
        row->addControl(cancel);
    }
    return row;
}

void FriendsTab::_bindRow(QWidget *widget, int index)
{
    const FriendsItem &item = _items.at(index);
    if (item.kind == FriendsItem::heading) {
        auto *heading = static_cast<SectionTitle *>(widget);
        heading->setText(kTitles[item.section]);
        heading->setCount(item.index);
        return;
    }
    if (item.kind == FriendsItem::empty)
        return;
    auto *row = static_cast<PersonRow *>(widget);
    const Person &person = sectionList(_friends, item.section).at(item.index);
    row->setPerson(person, item.section == 2 ? QStringLiteral("En attente de sa réponse") : QString());
    for (QAbstractButton *b : row->findChildren<QAbstractButton *>()) {
        const QString action = b->objectName() == QLatin1String("remove") ? b->toolTip() : b->text();
        nameFor(b, action, person.name);
    }
}

QCoro::Task<> FriendsTab::send()
{
    QPointer self(this);
    const QString code = _field->text().trimmed();
    if (code.isEmpty() || !_page)
        co_return;
    // Built apart: GCC 12 cannot keep an initializer list inside a co_await expression.
    const QJsonObject body{{QStringLiteral("friend_code"), code}};
    const std::optional<QJsonValue> answer = co_await _page->act("POST", QStringLiteral("/v1/friends"), body);
    if (!answer || !self)
        co_return;
    const QString message = answer->toObject().value(QStringLiteral("message")).toString();
    toast(this, message.isEmpty() ? QStringLiteral("Demande envoyée") : message);
    _field->clear();
}

QCoro::Task<> FriendsTab::accept(Person person)
{
    if (_page)
        co_await _page->act("POST", QStringLiteral("/v1/friends/") + encodePathSegment(person.id) + QStringLiteral("/accept"), std::nullopt,
                            person.name + QStringLiteral(" est ton ami"));
}

QCoro::Task<> FriendsTab::refuse(Person person)
{
    if (_page)
        co_await _page->act("DELETE", QStringLiteral("/v1/friends/") + encodePathSegment(person.id));
}

QCoro::Task<> FriendsTab::cancel(Person person)
{
    if (_page)
        co_await _page->act("DELETE", QStringLiteral("/v1/friends/") + encodePathSegment(person.id));
}

QCoro::Task<> FriendsTab::remove(Person person)
{
    QPointer self(this);
    const bool yes = co_await confirm(this, QStringLiteral("Retirer %1 de tes amis ?").arg(oneLine(person.name)),
                                      QStringLiteral("Il perd l'accès à ce que tu partages avec lui ou avec tes cercles. "
                                                     "Ce que vous partagez dans un groupe commun ne change pas."),
                                      QStringLiteral("Retirer"));
    if (yes && self && _page)
        co_await _page->act("DELETE", QStringLiteral("/v1/friends/") + encodePathSegment(person.id));
}
