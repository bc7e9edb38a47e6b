#include "pages/admin/invites_tab.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "pages/common/guarded_action.h"
#include "pages/common/guarded_rows.h"
#include "theme/buttons.h"
#include "theme/components/lazy_list.h"
#include "theme/components/plain_label.h"
#include "theme/components/tone_label.h"
#include "theme/elided_text.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct InvitesStyle {
    int rowGap = 8;
    int codePx = 18;
    qreal codeSpacing = 1.2;
    int subtitlePx = 12;
    int introLineHeight = 140;   // percent
};
constexpr InvitesStyle kStyle;
} // namespace

InviteRow::InviteRow(InviteActions actions, QWidget *parent)
    : HoverRow(nullptr, parent), _actions(std::move(actions)), _code(new PlainLabel),
      _subtitle(new ElidedText({}, nunito(kStyle.subtitlePx, 600), &Fz::muted)),
      _copy(iconButton(QStringLiteral("copy"), QStringLiteral("Copier"))),
      _copyLink(iconButton(QStringLiteral("link"), QStringLiteral("Copier le lien"))),
      _withdraw(iconButton(QStringLiteral("trash-2"), QStringLiteral("Supprimer")))
{
    setObjectName(QStringLiteral("inviteRow"));
    _code->setObjectName(QStringLiteral("code"));
    _subtitle->setObjectName(QStringLiteral("subtitle"));
    _copy->setObjectName(QStringLiteral("copy"));
    _copyLink->setObjectName(QStringLiteral("copyLink"));
    _withdraw->setObjectName(QStringLiteral("withdraw"));
    QFont font = fredoka(kStyle.codePx, 600);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kStyle.codeSpacing);
    _code->setFont(font);
    _code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    connect(_copy, &QToolButton::clicked, this, [this] {
        if (_actions.copy)
            _actions.copy(_invite);
    });
    connect(_copyLink, &QToolButton::clicked, this, [this] {
        if (_actions.copyLink)
            _actions.copyLink(_invite);
    });
    guardAction(_withdraw, [this] { return _actions.withdraw ? _actions.withdraw(_invite) : nothingToDo(); });

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *key = new Lu(QStringLiteral("key-round"), 22, content);
    key->setColor(&Fz::accent);
    row->addWidget(key);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_code);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    row->addWidget(_copy);
    row->addWidget(_copyLink);
    row->addWidget(_withdraw);
    setChild(content);
    setCardStyle(true);
}

void InviteRow::setInvite(const NetworkInvite &invite)
{
    if (_filled && invite == _invite)
        return;
    _filled = true;
    _invite = invite;
    const QString code = oneLine(invite.code);
    _code->setText(code);
    _code->setAccessibleName(code);
    _subtitle->setText(inviteSubtitle(invite));
    setAccessibleName(code);
    _copy->setAccessibleName(QStringLiteral("Copier ") + code);
    _copyLink->setAccessibleName(QStringLiteral("Copier le lien de ") + code);
    _withdraw->setAccessibleName(QStringLiteral("Supprimer ") + code);
}

QString InviteRow::code() const { return _code->text(); }
QString InviteRow::subtitle() const { return _subtitle->text(); }

InvitesTab::InvitesTab(InviteActions actions, QWidget *parent)
    : QWidget(parent), _create(filledButton(QStringLiteral("Nouvelle invitation"), QStringLiteral("plus"))),
      _none(new ToneLabel(QStringLiteral("Aucune invitation en cours."), &Fz::muted)), _list(new LazyList)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *intro = new QHBoxLayout;
    intro->setSpacing(16);
    // Our own words: rich text only for the line height.
    auto *text = new ToneLabel({}, &Fz::muted);
    text->setObjectName(QStringLiteral("intro"));
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QString words = QStringLiteral("On n'entre dans le réseau qu'avec un de ces codes. Celui qui l'utilise choisit son nom et reçoit son code ami.");
    text->setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>").arg(kStyle.introLineHeight).arg(words.toHtmlEscaped()));
    text->setAccessibleName(words);
    intro->addWidget(text, 1);
    _create->setObjectName(QStringLiteral("newInvite"));
    intro->addWidget(_create, 0, Qt::AlignVCenter);
    column->addLayout(intro);
    guardAction(_create, [create = actions.create] { return create ? create() : nothingToDo(); });

    _none->setObjectName(QStringLiteral("none"));
    _none->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(_none);
    _list->setObjectName(QStringLiteral("invites"));
    _list->setAccessibleName(QStringLiteral("Invitations au réseau"));
    _list->setSpacing(kStyle.rowGap);
    _list->setDelegate(guardedRows(_list, {
        [actions](int) { return new InviteRow(actions); },
        [this](QWidget *row, int index) { static_cast<InviteRow *>(row)->setInvite(_invites.at(index)); },
        [this](int index) { return _invites.at(index).code; },
    }));
    column->addWidget(_list, 1);
    setInvites({});
}

void InvitesTab::setInvites(QList<NetworkInvite> invites)
{
    _invites = std::move(invites);
    QStringList keys;
    keys.reserve(_invites.size());
    for (const NetworkInvite &i : std::as_const(_invites))
        keys << i.code;
    _list->setKeys(keys);
    _list->setVisible(!_invites.isEmpty());
    _none->setVisible(_invites.isEmpty());
}
