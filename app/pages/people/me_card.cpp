#include "pages/people/me_card.h"

#include "models/one_line.h"
#include "theme/avatar.h"
#include "theme/buttons.h"
#include "theme/components/plain_label.h"
#include "theme/elided_text.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct MeCardStyle {
    int avatar = 46;
    int gap = 14;
    QMargins padding{18, 14, 14, 14};
    int codePixelSize = 24;
    qreal codeSpacing = 1.5;
};
constexpr MeCardStyle kStyle;
} // namespace

MeCard::MeCard(QWidget *parent)
    : QFrame(parent), _avatar(new Avatar({}, kStyle.avatar)),
      _name(new ElidedText({}, textFont(TextStyle::TitleLarge), &Fz::ink)), _code(new PlainLabel),
      _rename(iconButton(QStringLiteral("pencil"), QStringLiteral("Changer mon nom"), nullptr, 18)),
      _copy(iconButton(QStringLiteral("copy"), QStringLiteral("Copier"))),
      _copyLink(iconButton(QStringLiteral("link"), QStringLiteral("Copier le lien")))
{
    // The proxy style paints this frame as a card, as it does those of makeCard().
    setProperty("fzCard", true);
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QStringLiteral("meCard"));

    _name->setObjectName(QStringLiteral("name"));
    _rename->setObjectName(QStringLiteral("rename"));
    _copy->setObjectName(QStringLiteral("copyCode"));
    _copy->setAccessibleName(QStringLiteral("Copier mon code ami"));
    _copyLink->setObjectName(QStringLiteral("copyLink"));
    _copyLink->setAccessibleName(QStringLiteral("Copier le lien de mon code ami"));
    _code->setObjectName(QStringLiteral("friendCode"));
    _code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _code->setFocusPolicy(Qt::StrongFocus);
    _code->setAccessibleDescription(QStringLiteral("Mon code ami"));
    QFont codeFont = fredoka(kStyle.codePixelSize, 600);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, kStyle.codeSpacing);
    _code->setFont(codeFont);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kStyle.padding);
    row->setSpacing(kStyle.gap);
    row->addWidget(_avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(4);
    nameLine->addWidget(_name, 0);
    nameLine->addWidget(_rename);
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    auto *hint = new ElidedText(QStringLiteral("Mon code ami, à donner pour être ajouté :"), nunito(12, 600), &Fz::muted);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    row->addWidget(_code);
    row->addWidget(_copy);
    row->addWidget(_copyLink);

    connect(_rename, &QToolButton::clicked, this, &MeCard::renameAsked);
    connect(_copy, &QToolButton::clicked, this, &MeCard::copyAsked);
    connect(_copyLink, &QToolButton::clicked, this, &MeCard::copyLinkAsked);
}

void MeCard::setMe(const Me &me)
{
    _avatar->setName(me.name);
    _name->setText(me.name);
    const QString code = oneLine(me.friendCode);
    _code->setText(code);
    _code->setAccessibleName(code);
}

QString MeCard::name() const { return _name->text(); }
QString MeCard::code() const { return _code->text(); }
