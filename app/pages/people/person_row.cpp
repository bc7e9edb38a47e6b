#include "pages/people/person_row.h"

#include "models/one_line.h"
#include "theme/avatar.h"
#include "theme/elided_text.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
struct PersonRowStyle {
    int avatar = 34;
    int gap = 12;
    QMargins padding{14, 10, 10, 10};
};
constexpr PersonRowStyle kStyle;
} // namespace

PersonRow::PersonRow(QWidget *parent)
    : HoverRow(nullptr, parent), _avatar(new Avatar({}, kStyle.avatar)),
      _name(new ElidedText({}, nunito(14, 800), &Fz::ink)), _subtitle(new ElidedText({}, nunito(12, 600), &Fz::muted))
{
    setObjectName(QStringLiteral("personRow"));
    _name->setObjectName(QStringLiteral("name"));
    _subtitle->setObjectName(QStringLiteral("subtitle"));
    auto *content = new QWidget;
    _row = new QHBoxLayout(content);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(kStyle.gap);
    _row->addWidget(_avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(_name);
    texts->addWidget(_subtitle);
    _row->addLayout(texts, 1);
    setChild(content);
    setPadding(kStyle.padding);
    setCardStyle(true);
}

void PersonRow::setPerson(const Person &person, const QString &subtitle)
{
    _person = person;
    _avatar->setName(person.name);
    _name->setText(person.name);
    const QString shown = subtitle.isEmpty() ? person.friendCode : subtitle;
    _subtitle->setText(shown);
    _subtitle->setVisible(!shown.isEmpty());
    setAccessibleName(oneLine(person.name));
}

QString PersonRow::subtitle() const { return _subtitle->text(); }

void PersonRow::addControl(QWidget *control) { _row->addWidget(control); }
