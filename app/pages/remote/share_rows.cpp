#include "pages/remote/share_rows.h"

#include "icons/lu.h"
#include "theme/elided_text.h"
#include "theme/format.h"
#include "theme/hover_row.h"
#include "theme/pill.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
struct ShareRowStyle {
    int starIcon = 20;
    int folderIcon = 26;
    int tileFolderIcon = 22;
    int rightsColumn = 150;
    int statusColumn = 130;
    int chevron = 18;
    int dot = 8;
    int gap = 12;
    int tileNamePx = 15;
};
constexpr ShareRowStyle kStyle;

QString detailLine(const RemoteShare &s, bool withGroups)
{
    QStringList parts{s.ownerName, s.deviceName};
    if (withGroups && !s.groups.isEmpty()) {
        QStringList names;
        for (const RemoteShare::Group &g : s.groups)
            names.append(g.name);
        parts.append(names.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral(" · "));
}

StarButton *makeStar(const RemoteShare &, bool favorite, const ShareActions &actions)
{
    auto *star = new StarButton(favorite);
    QObject::connect(star, &QAbstractButton::clicked, star, [toggle = actions.toggleFavorite] {
        if (toggle)
            toggle();
    });
    return star;
}

HoverRow *makeTappable(QWidget *content, const RemoteShare &share, const ShareActions &actions)
{
    auto *row = new HoverRow(content);
    row->setTapAction(actions.open);
    row->setAccessibleName(shareAccessibleName(share));
    return row;
}
} // namespace

StarButton::StarButton(bool favorite, QWidget *parent) : FzButton(parent), _favorite(favorite)
{
    const QString tip = favorite ? QStringLiteral("Retirer des favoris") : QStringLiteral("Ajouter aux favoris");
    setToolTip(tip);
    setAccessibleName(tip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void StarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Fz &t = fz();
    const QRectF face = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (hoverValue() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(t.ink, 0.07 * hoverValue()));
        p.drawEllipse(face);
    }
    const QColor color = _favorite ? t.warn : (isHovered() ? t.ink : t.muted);
    const int s = kStyle.starIcon;
    p.drawPixmap(QRect((width() - s) / 2, (height() - s) / 2, s, s), luPixmap(QStringLiteral("star"), s, color, devicePixelRatioF()));
    if (showsFocusRing())
        paintFocusRing(p, face, face.height() / 2);
}

QString shareAccessibleName(const RemoteShare &share)
{
    return QStringList{share.shareName, share.ownerName, rightsLabel(share.rights)}.join(QStringLiteral(", "));
}

QWidget *makeShareStatus(const RemoteShare &share)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *dot = new Lu(QStringLiteral("dot"), kStyle.dot, box);
    dot->setColor(share.online ? &Fz::ok : &Fz::line);
    const QString text = share.online ? QStringLiteral("En ligne") : ago(share.lastSeen);
    auto *label = new ElidedText(text, textFont(TextStyle::LabelMedium), share.online ? &Fz::ok : &Fz::muted, box);
    label->setTextFont(nunito(12, 800));
    label->setObjectName(QStringLiteral("status"));
    row->addWidget(dot);
    row->addWidget(label, 1);
    return box;
}

HoverRow *makeShareRow(const RemoteShare &share, bool favorite, const ShareActions &actions)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStyle.gap);
    row->addWidget(makeStar(share, favorite, actions));
    auto *folder = new Lu(QStringLiteral("folder"), kStyle.folderIcon, content);
    folder->setColor(&Fz::accent);
    row->addWidget(folder);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new ElidedText(share.shareName, nunito(14, 800), &Fz::ink, content);
    name->setObjectName(QStringLiteral("name"));
    auto *detail = new ElidedText(detailLine(share, true), textFont(TextStyle::BodySmall), &Fz::muted, content);
    detail->setObjectName(QStringLiteral("detail"));
    texts->addWidget(name);
    texts->addWidget(detail);
    row->addLayout(texts, 1);

    auto *rights = new QWidget(content);
    rights->setFixedWidth(kStyle.rightsColumn);
    auto *rightsRow = new QHBoxLayout(rights);
    rightsRow->setContentsMargins(0, 0, 0, 0);
    rightsRow->addWidget(new Pill(rightsLabel(share.rights), &Fz::accent), 0, Qt::AlignLeft);
    row->addWidget(rights);
    QWidget *status = makeShareStatus(share);
    status->setFixedWidth(kStyle.statusColumn);
    row->addWidget(status);
    auto *chevron = new Lu(QStringLiteral("chevron-right"), kStyle.chevron, content);
    chevron->setColor(&Fz::muted);
    row->addWidget(chevron);

    HoverRow *hover = makeTappable(content, share, actions);
    hover->setCardStyle(false);
    return hover;
}

HoverRow *makeShareTile(const RemoteShare &share, bool favorite, const ShareActions &actions)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *folder = new Lu(QStringLiteral("folder"), kStyle.tileFolderIcon, content);
    folder->setColor(&Fz::accent);
    top->addWidget(folder);
    auto *name = new ElidedText(share.shareName, nunito(kStyle.tileNamePx, 800), &Fz::ink, content);
    name->setObjectName(QStringLiteral("name"));
    top->addWidget(name, 1);
    top->addWidget(makeStar(share, favorite, actions));
    column->addLayout(top);
    auto *detail = new ElidedText(detailLine(share, false), textFont(TextStyle::BodySmall), &Fz::muted, content);
    detail->setObjectName(QStringLiteral("detail"));
    column->addWidget(detail);
    column->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new Pill(rightsLabel(share.rights), &Fz::accent));
    bottom->addStretch(1);
    bottom->addWidget(makeShareStatus(share));
    column->addLayout(bottom);

    HoverRow *tile = makeTappable(content, share, actions);
    tile->setCardStyle(true);
    return tile;
}
