#include "pages/people/circles_tab.h"

#include "models/one_line.h"
#include "api/encoding.h"
#include "pages/common/dialogs.h"
#include "pages/common/guarded_action.h"
#include "pages/common/guarded_rows.h"
#include "pages/people/circle_editor.h"
#include "pages/people/circle_row.h"
#include "pages/people/people_page.h"
#include "pages/people/people_widgets.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CirclesTab::CirclesTab(PeoplePage *page)
    : _page(page), _create(filledButton(QStringLiteral("Nouveau cercle"), QStringLiteral("plus"))),
      _none(mutedText(QStringLiteral("Aucun cercle."))), _list(tabList(QStringLiteral("Cercles")))
{
    setObjectName(QStringLiteral("circlesTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    auto *intro = static_cast<QLabel *>(mutedText(QStringLiteral(
        "Des listes privées de tes amis (« Famille », « Proches »…), pour partager vite avec plusieurs. Toi seul les vois.")));
    intro->setObjectName(QStringLiteral("intro"));
    top->addWidget(intro, 1);
    _create->setObjectName(QStringLiteral("create"));
    top->addWidget(_create, 0, Qt::AlignVCenter);
    column->addLayout(top);
    _none->setObjectName(QStringLiteral("none"));
    column->addWidget(_none);
    _list->setObjectName(QStringLiteral("circlesList"));
    column->addWidget(_list, 1);

    guardAction(_create, [this] { return create(); });
    _list->setDelegate(guardedRows(_list, {
        [this](int) {
            auto *row = new CircleRow;
            row->setTapAction([this, row] { edit(row->circle()); });
            guardAction(row->editButton(), [this, row] { return edit(row->circle()); });
            guardAction(row->removeButton(), [this, row] { return remove(row->circle()); });
            return row;
        },
        [this](QWidget *row, int index) { static_cast<CircleRow *>(row)->setCircle(_circles.at(index)); },
        [this](int index) { return _circles.at(index).name; },
    }));
}

void CirclesTab::setData(const PeopleData &data)
{
    _circles = data.circles;
    _friends = data.friends.friends;
    // Keyed by id alone (the list tells repeated ids apart): a circle keeps its row and its busy
    // state when circles above it come or go.
    QStringList keys;
    keys.reserve(_circles.size());
    for (const Circle &circle : std::as_const(_circles))
        keys.append(circle.id);
    _list->setKeys(keys);
    _none->setVisible(_circles.isEmpty());
    _list->setVisible(!_circles.isEmpty());
}

QCoro::Task<> CirclesTab::create()
{
    QPointer self(this);
    const std::optional<QString> name = co_await ask(this, QStringLiteral("Nouveau cercle"), QStringLiteral("Nom du cercle"));
    if (!self || !_page || !name || name->trimmed().isEmpty())
        co_return;
    // Built apart: GCC 12 cannot keep an initializer list inside a co_await expression.
    const QJsonObject body{{QStringLiteral("name"), name->trimmed()}};
    co_await _page->act("POST", QStringLiteral("/v1/circles"), body);
}

QCoro::Task<> CirclesTab::edit(Circle circle)
{
    QPointer self(this);
    const std::optional<QJsonObject> body = co_await editCircle(this, circle, _friends);
    if (!body || !self || !_page)
        co_return;
    co_await _page->act("PUT", QStringLiteral("/v1/circles/") + encodePathSegment(circle.id), *body);
}

QCoro::Task<> CirclesTab::remove(Circle circle)
{
    QPointer self(this);
    const bool yes = co_await confirm(this, QStringLiteral("Supprimer le cercle « %1 » ?").arg(oneLine(circle.name)),
                                      QStringLiteral("Ses membres perdent ce que tu partageais avec ce cercle."),
                                      QStringLiteral("Supprimer"));
    if (yes && self && _page)
        co_await _page->act("DELETE", QStringLiteral("/v1/circles/") + encodePathSegment(circle.id));
}
