#include "pages/people/group_rows.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "theme/avatar.h"
#include "theme/buttons.h"
#include "theme/components/plain_label.h"
#include "theme/elided_text.h"
#include "theme/fz.h"
#include "theme/pill.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct GroupRowsStyle {
    int headerIcon = 30;
    int chevron = 18;
    int avatar = 30;
    int gap = 10;
    int cardGap = 8;            // above a card or an invitation
    QMargins partPadding{12, 2, 12, 2};
    QMargins lastPadding{12, 4, 12, 12};
    QMargins headingPadding{18, 10, 12, 4};
    QMargins memberPadding{8, 6, 8, 6};
    int codePixelSize = 18;
    qreal codeSpacing = 1.2;
};
constexpr GroupRowsStyle kStyle;

const QString kOwner = QStringLiteral("owner");
} // namespace

GroupPart::GroupPart(QWidget *parent) : QWidget(parent), _row(new QHBoxLayout(this))
{
    _row->setContentsMargins(kStyle.partPadding);
    _row->setSpacing(kStyle.gap);
}

void GroupPart::setLast(bool last)
{
    if (_last == last)
        return;
    _last = last;
    _row->setContentsMargins(last ? kStyle.lastPadding : kStyle.partPadding);
    update();
}

void GroupPart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Fz &t = fz();
    const qreal r = hoverRowStyle.cardRadius;
    const QRectF box = QRectF(rect()).adjusted(0.5, -r - 1, -0.5, -0.5);
    QPainterPath shape;
    if (_last)
        shape.addRoundedRect(box, r, r);
    else
        shape.addRect(box.adjusted(0, 0, 0, r + 2));
    p.setClipRect(rect());
    p.fillPath(shape, t.card);
    p.setPen(QPen(t.line, 1));
    p.drawPath(shape);
}

GroupHeader::GroupHeader(QWidget *parent)
    : HoverRow(nullptr, parent), _name(new ElidedText({}, textFont(TextStyle::TitleMedium), &Fz::ink)),
      _subtitle(new ElidedText({}, nunito(12, 600), &Fz::muted)), _chevron(new Lu(QStringLiteral("chevron-down"), kStyle.chevron))
{
    setObjectName(QStringLiteral("groupHeader"));
    _name->setObjectName(QStringLiteral("name"));
    _subtitle->setObjectName(QStringLiteral("subtitle"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *icon = new Lu(QStringLiteral("users-round"), kStyle.headerIcon);
    icon->setColor(&Fz::accent);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(_name);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _chevron->setColor(&Fz::muted);
    row->addWidget(_chevron);
    setChild(content);
    setCardStyle(true);
    setOuterMargin(QMargins(0, kStyle.cardGap, 0, 0));
}

void GroupHeader::setGroup(const Group &group, bool open)
{
    _name->setText(group.name);
    _subtitle->setText(groupSubtitle(group));
    _chevron->setName(open ? QStringLiteral("chevron-up") : QStringLiteral("chevron-down"));
    setAccessibleName(oneLine(group.name));
    setAccessibleDescription(oneLine(groupSubtitle(group)));
}

QString GroupHeader::title() const { return _name->text(); }
QString GroupHeader::subtitle() const { return _subtitle->text(); }

GroupHeading::GroupHeading(const QString &text, QWidget *control, QWidget *parent) : GroupPart(parent), _control(control)
{
    row()->setContentsMargins(kStyle.headingPadding);
    auto *label = new ElidedText(text, fredoka(15, 600), &Fz::ink);
    label->setObjectName(QStringLiteral("heading"));
    row()->addWidget(label, 1);
    if (control)
        row()->addWidget(control);
}

GroupMemberRow::GroupMemberRow(QWidget *parent)
    : GroupPart(parent), _hover(new HoverRow), _avatar(new Avatar({}, kStyle.avatar)),
      _name(new ElidedText({}, nunito(14, 800), &Fz::ink)), _pill(new Pill({}, &Fz::accent)),
      _ask(iconButton(QStringLiteral("user-plus"), QStringLiteral("Demander en ami"), nullptr, 20)),
      _manage(iconButton(QStringLiteral("ellipsis-vertical"), QStringLiteral("Gérer")))
{
    setObjectName(QStringLiteral("memberRow"));
    _name->setObjectName(QStringLiteral("name"));
    _ask->setObjectName(QStringLiteral("askFriend"));
    _manage->setObjectName(QStringLiteral("manage"));
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kStyle.gap);
    line->addWidget(_avatar);
    line->addWidget(_name, 1);
    line->addWidget(_pill);
    line->addWidget(_ask);
    line->addWidget(_manage);
    _hover->setChild(content);
    _hover->setCardStyle(false);
    _hover->setPadding(kStyle.memberPadding);
    row()->addWidget(_hover);
}

void GroupMemberRow::setMember(const GroupMember &member, const QString &label, bool askFriend, bool manage)
{
    _member = member;
    _avatar->setName(member.name);
    _name->setText(label);
    const bool plain = member.role != kOwner && member.role != QLatin1String("manager");
    _pill->setVisible(!plain);
    if (!plain) {
        _pill->setText(groupRoleLabel(member.role));
        _pill->setColor(member.role == kOwner ? &Fz::warn : &Fz::accent);
    }
    _ask->setVisible(askFriend);
    _manage->setVisible(manage);
    const QString name = oneLine(member.name);
    _hover->setAccessibleName(oneLine(label));
    _ask->setAccessibleName(QStringLiteral("Demander en ami ") + name);
    _manage->setAccessibleName(QStringLiteral("Gérer ") + name);
}

QString GroupMemberRow::label() const { return _name->text(); }

CodeRow::CodeRow(QWidget *parent)
    : GroupPart(parent), _code(new PlainLabel), _limits(new ElidedText({}, nunito(12, 600), &Fz::muted)),
      _copy(iconButton(QStringLiteral("copy"), QStringLiteral("Copier"))),
      _copyLink(iconButton(QStringLiteral("link"), QStringLiteral("Copier le lien"))),
      _remove(iconButton(QStringLiteral("trash-2"), QStringLiteral("Supprimer le code")))
{
    setObjectName(QStringLiteral("codeRow"));
    _code->setObjectName(QStringLiteral("code"));
    _limits->setObjectName(QStringLiteral("limits"));
    _copy->setObjectName(QStringLiteral("copyCode"));
    _copyLink->setObjectName(QStringLiteral("copyLink"));
    _remove->setObjectName(QStringLiteral("removeCode"));
    _code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = fredoka(kStyle.codePixelSize, 600);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kStyle.codeSpacing);
    _code->setFont(font);
    auto *hover = new HoverRow;
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kStyle.gap);
    line->addWidget(new Lu(QStringLiteral("key-round"), 20));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(_code);
    texts->addWidget(_limits);
    line->addLayout(texts, 1);
    line->addWidget(_copy);
    line->addWidget(_copyLink);
    line->addWidget(_remove);
    hover->setChild(content);
    hover->setCardStyle(false);
    hover->setPadding(kStyle.memberPadding);
    row()->addWidget(hover);
}

void CodeRow::setCode(const QString &outsideCode, const QString &limits)
{
    const QString code = oneLine(outsideCode);
    _code->setText(code);
    _code->setAccessibleName(code);
    _limits->setText(limits);
    _copy->setAccessibleName(QStringLiteral("Copier le code ") + code);
    _copyLink->setAccessibleName(QStringLiteral("Copier le lien du code ") + code);
    _remove->setAccessibleName(QStringLiteral("Supprimer le code ") + code);
}

QString CodeRow::code() const { return _code->text(); }

GroupActions::GroupActions(QWidget *parent)
    : GroupPart(parent), _rename(textButton(QStringLiteral("Renommer"))), _leave(textButton(QStringLiteral("Quitter le groupe"))),
      _delete(textButton(QStringLiteral("Supprimer le groupe")))
{
    setObjectName(QStringLiteral("groupActions"));
    _rename->setObjectName(QStringLiteral("rename"));
    _leave->setObjectName(QStringLiteral("leave"));
    _delete->setObjectName(QStringLiteral("delete"));
    setButtonColor(_delete, &Fz::danger);
    row()->addWidget(_rename);
    row()->addWidget(_leave);
    row()->addWidget(_delete);
    row()->addStretch(1);
    setLast(true);
}

void GroupActions::setGroup(const Group &group)
{
    _rename->setVisible(group.canManage());
    _delete->setVisible(group.isOwner());
    const QString name = oneLine(group.name);
    _rename->setAccessibleName(QStringLiteral("Renommer ") + name);
    _leave->setAccessibleName(QStringLiteral("Quitter le groupe ") + name);
    _delete->setAccessibleName(QStringLiteral("Supprimer le groupe ") + name);
}

InvitationRow::InvitationRow(QWidget *parent)
    : HoverRow(nullptr, parent), _name(new ElidedText({}, nunito(14, 800), &Fz::ink)),
      _from(new ElidedText({}, nunito(12, 600), &Fz::muted)), _join(filledButton(QStringLiteral("Rejoindre"))),
      _refuse(outlinedButton(QStringLiteral("Refuser")))
{
    setObjectName(QStringLiteral("invitationRow"));
    _name->setObjectName(QStringLiteral("name"));
    _from->setObjectName(QStringLiteral("from"));
    _join->setObjectName(QStringLiteral("join"));
    _refuse->setObjectName(QStringLiteral("refuse"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *icon = new Lu(QStringLiteral("mail"), 22);
    icon->setColor(&Fz::accent);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(_name);
    texts->addWidget(_from);
    row->addLayout(texts, 1);
    row->addWidget(_join);
    row->addWidget(_refuse);
    setChild(content);
    setCardStyle(true);
}

void InvitationRow::setInvitation(const GroupInvitation &invitation)
{
    _invitation = invitation;
    _name->setText(invitation.groupName);
    _from->setText(invitation.from + QStringLiteral(" t'invite dans ce groupe"));
    const QString name = oneLine(invitation.groupName);
    setAccessibleName(name);
    _join->setAccessibleName(QStringLiteral("Rejoindre ") + name);
    _refuse->setAccessibleName(QStringLiteral("Refuser ") + name);
}
