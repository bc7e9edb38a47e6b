#include "pages/common/grant_row.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "models/grants.h"
#include "theme/buttons.h"
#include "theme/elided_text.h"
#include "theme/text_styles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace {
struct GrantRowStyle {
    int icon = 20;
    int removeIcon = 18;
    int gap = 10;
    QMargins margins{4, 4, 0, 4};
};
constexpr GrantRowStyle kStyle;
} // namespace

GrantRow::GrantRow(Actions actions, QWidget *parent)
    : QWidget(parent), _actions(std::move(actions)), _icon(new Lu({}, kStyle.icon)),
      _label(new ElidedText({}, nunito(14, 800), &Fz::ink)), _rights(new QComboBox),
      _remove(iconButton(QStringLiteral("x"), {}, nullptr, kStyle.removeIcon))
{
    setObjectName(QStringLiteral("grantRow"));
    _icon->setColor(&Fz::muted);
    _rights->setObjectName(QStringLiteral("rights"));
    _remove->setObjectName(QStringLiteral("removeGrant"));
    _remove->setToolTip({});
    for (const QString &value : kRightsValues)
        _rights->addItem(rightsLabel(value), value);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kStyle.margins);
    row->setSpacing(kStyle.gap);
    row->addWidget(_icon);
    row->addWidget(_label, 1);
    row->addWidget(_rights);
    row->addWidget(_remove);
    // Only a choice of the user changes the grant; filling the box on a rebind does not.
    connect(_rights, &QComboBox::activated, this, [this](int index) {
        if (_actions.setRights)
            _actions.setRights(_key, _rights->itemData(index).toString());
    });
    connect(_remove, &QToolButton::clicked, this, [this] {
        if (_actions.remove)
            _actions.remove(_key);
    });
}

void GrantRow::setGrant(const QString &key, const Grant &grant, const QString &outsideLabel)
{
    const QString label = oneLine(outsideLabel);
    _key = key;
    _icon->setName(subjectIcon(grant.subject().kind));
    _label->setText(label);
    // A value this client never writes is shown as it is, as a fourth entry, until changed.
    while (_rights->count() > kRightsValues.size())
        _rights->removeItem(_rights->count() - 1);
    const QString rights = grant.rights();
    int at = _rights->findData(rights);
    if (at < 0) {
        _rights->addItem(oneLine(rights), rights);
        at = _rights->count() - 1;
    }
    _rights->setCurrentIndex(at);
    _rights->setAccessibleName(QStringLiteral("Droits de ") + label);
    _remove->setAccessibleName(QStringLiteral("Retirer ") + label);
}
