#include "pages/admin/member_row.h"

#include "models/one_line.h"
#include "pages/common/guarded_action.h"
#include "theme/avatar.h"
#include "theme/buttons.h"
#include "theme/elided_text.h"
#include "theme/pill.h"
#include "theme/text_styles.h"
#include "theme/tone.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct MemberRowStyle {
    int avatar = 34;
    int gap = 12;
    int pillGap = 6;
    int subtitlePx = 12;
};
constexpr MemberRowStyle kStyle;
} // namespace

MemberRow::MemberRow(MemberRowActions actions, QWidget *parent)
    : HoverRow(nullptr, parent), _actions(std::move(actions)), _avatar(new Avatar({}, kStyle.avatar)),
      _name(new ElidedText({}, nunito(15, 800), &Fz::ink)),
      _subtitle(new ElidedText({}, nunito(kStyle.subtitlePx, 600), &Fz::muted)),
      _role(new Pill({}, &Fz::accent)), _protected(new Pill(QStringLiteral("Protégé"), &Fz::ok, QStringLiteral("shield"))),
      _agents(new Pill(QStringLiteral("Agents"), &Fz::accent, QStringLiteral("bot"))),
      _devices(iconButton(QStringLiteral("monitor-smartphone"), QStringLiteral("Ses appareils (révoquer un appareil piraté)"))),
      _manage(iconButton(QStringLiteral("ellipsis-vertical"), QStringLiteral("Gérer"))),
      _ban(textButton(QStringLiteral("Bannir")))
{
    setObjectName(QStringLiteral("memberRow"));
    _name->setObjectName(QStringLiteral("name"));
    _subtitle->setObjectName(QStringLiteral("subtitle"));
    _role->setObjectName(QStringLiteral("rolePill"));
    _protected->setObjectName(QStringLiteral("protectedPill"));
    _agents->setObjectName(QStringLiteral("agentsPill"));
    _devices->setObjectName(QStringLiteral("devices"));
    _manage->setObjectName(QStringLiteral("manage"));
    _ban->setObjectName(QStringLiteral("ban"));
    setButtonColor(_ban, &Fz::danger);

    connect(_devices, &QToolButton::clicked, this, [this] {
        if (_actions.devices)
            _actions.devices(_member);
    });
    _managing = guardMenu(_manage);
    connect(_manage, &QToolButton::clicked, this, &MemberRow::_openMenu);
    guardAction(_ban, [this] { return _actions.ban ? _actions.ban(_member) : nothingToDo(); });

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStyle.gap);
    row->addWidget(_avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_name);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(kStyle.pillGap);
    for (Pill *pill : {_role, _protected, _agents})
        pills->addWidget(pill);
    row->addLayout(pills);
    row->addWidget(_devices);
    row->addWidget(_manage);
    row->addWidget(_ban);
    setChild(content);
    setCardStyle(true);
}

void MemberRow::setMember(const AdminMember &member, const QString &viewerRole, const QString &myId)
{
    if (_filled && member == _member && viewerRole == _viewerRole && myId == _myId)
        return;
    _filled = true;
    _member = member;
    _viewerRole = viewerRole;
    _myId = myId;
    _avatar->setName(member.name);
    _name->setText(memberTitle(member, myId));
    _subtitle->setText(memberSubtitle(member));
    const std::optional<Tone> tone = rolePillTone(member.role);
    _role->setVisible(tone.has_value());
    if (tone) {
        _role->setText(roleLabel(member.role));
        _role->setColor(toneToken(*tone));
    }
    _protected->setVisible(member.prot);
    _agents->setVisible(member.agents && member.role != QLatin1String("admin"));

    const MemberRights rights = memberRights(member, viewerRole, myId);
    _devices->setVisible(rights.devices);
    _manage->setVisible(rights.manage);
    _ban->setVisible(rights.ban);
    const QString name = oneLine(member.name);
    setAccessibleName(name);
    setProperty("memberId", member.id);
    // The controls name their member, so a screen reader tells the rows' buttons apart.
    _devices->setAccessibleName(QStringLiteral("Appareils de ") + name);
    _manage->setAccessibleName(QStringLiteral("Gérer ") + name);
    _ban->setAccessibleName(QStringLiteral("Bannir ") + name);
}

QString MemberRow::title() const { return _name->text(); }
QString MemberRow::subtitle() const { return _subtitle->text(); }

QStringList MemberRow::pills() const
{
    QStringList out;
    for (const Pill *pill : {_role, _protected, _agents})
        if (!pill->isHidden())
            out << pill->text();
    return out;
}

void MemberRow::_openMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("manageMenu"));
    menu->setAccessibleName(QStringLiteral("Gérer ") + oneLine(_member.name));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ManageEntry &entry : manageEntries(_member)) {
        _managing->entry(menu->addAction(entry.label), [this, action = entry.action] {
            return _actions.manage ? _actions.manage(_member, action) : nothingToDo();
        });
    }
    menu->popup(_manage->mapToGlobal(QPoint(_manage->width() - menu->sizeHint().width(), _manage->height())));
}
