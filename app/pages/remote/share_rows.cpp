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

} // namespace

StarButton::StarButton(bool favorite, QWidget *parent) : FzButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    // A toggle: screen readers say whether the share is pinned, and hear it change.
    setCheckable(true);
    setFavorite(favorite);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void StarButton::setFavorite(bool favorite, const QString &shareName)
{
    if (favorite == _favorite && shareName == _shareName && !toolTip().isEmpty())
        return;
    _favorite = favorite;
    _shareName = shareName;
    setChecked(favorite);
    setToolTip(favorite ? QStringLiteral("Retirer des favoris") : QStringLiteral("Ajouter aux favoris"));
    // Every row has a star: a screen reader hears which share it pins.
    if (shareName.isEmpty())
        setAccessibleName(toolTip());
    else
        setAccessibleName(favorite ? QStringLiteral("Retirer %1 des favoris").arg(shareName)
                                   : QStringLiteral("Ajouter %1 aux favoris").arg(shareName));
    update();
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

QString shareStatusText(const RemoteShare &share)
{
    return share.online ? QStringLiteral("En ligne") : ago(share.lastSeen);
}

QString shareAccessibleName(const RemoteShare &share)
{
    return QStringList{share.shareName, share.ownerName, share.deviceName, rightsLabel(share.rights), shareStatusText(share)}
        .join(QStringLiteral(", "));
}

ShareStatus::ShareStatus(QWidget *parent)
    : QWidget(parent), _dot(new Lu(QStringLiteral("dot"), kStyle.dot, this)),
      _text(new ElidedText({}, textFont(TextStyle::LabelMedium), &Fz::muted, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    _text->setTextFont(nunito(12, 800));
    _text->setObjectName(QStringLiteral("status"));
    row->addWidget(_dot);
    row->addWidget(_text, 1);
}

void ShareStatus::setShare(const RemoteShare &share)
{
    _dot->setColor(share.online ? &Fz::ok : &Fz::line);
    _text->setText(shareStatusText(share));
    _text->setColor(share.online ? &Fz::ok : &Fz::muted);
}

ShareItem::ShareItem(Shape shape, ShareActions actions, QWidget *parent)
    : HoverRow(nullptr, parent), _actions(std::move(actions)), _star(new StarButton),
      _name(new ElidedText({}, nunito(shape == Shape::tile ? kStyle.tileNamePx : 14, 800), &Fz::ink)),
      _detail(new ElidedText({}, textFont(TextStyle::BodySmall), &Fz::muted)),
      _rights(new Pill({}, &Fz::accent)), _status(new ShareStatus)
{
    setObjectName(QStringLiteral("share"));
    _star->setObjectName(QStringLiteral("star"));
    _name->setObjectName(QStringLiteral("name"));
    _detail->setObjectName(QStringLiteral("detail"));
    connect(_star, &QAbstractButton::clicked, this, [this] {
        if (_actions.toggleFavorite)
            _actions.toggleFavorite(_share.key());
    });
    setTapAction([this] {
        if (_actions.open)
            _actions.open(_share);
    });

    auto *content = new QWidget;
    if (shape == Shape::row) {
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kStyle.gap);
        row->addWidget(_star);
        auto *folder = new Lu(QStringLiteral("folder"), kStyle.folderIcon, content);
        folder->setColor(&Fz::accent);
        row->addWidget(folder);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(_name);
        texts->addWidget(_detail);
        row->addLayout(texts, 1);
        auto *rights = new QWidget(content);
        rights->setFixedWidth(kStyle.rightsColumn);
        auto *rightsRow = new QHBoxLayout(rights);
        rightsRow->setContentsMargins(0, 0, 0, 0);
        rightsRow->addWidget(_rights, 0, Qt::AlignLeft);
        row->addWidget(rights);
        _status->setFixedWidth(kStyle.statusColumn);
        row->addWidget(_status);
        auto *chevron = new Lu(QStringLiteral("chevron-right"), kStyle.chevron, content);
        chevron->setColor(&Fz::muted);
        row->addWidget(chevron);
    } else {
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        auto *folder = new Lu(QStringLiteral("folder"), kStyle.tileFolderIcon, content);
        folder->setColor(&Fz::accent);
        top->addWidget(folder);
        top->addWidget(_name, 1);
        top->addWidget(_star);
        column->addLayout(top);
        column->addWidget(_detail);
        column->addStretch(1);
        auto *bottom = new QHBoxLayout;
        bottom->addWidget(_rights);
        bottom->addStretch(1);
        bottom->addWidget(_status);
        column->addLayout(bottom);
    }
    setChild(content);
    setCardStyle(shape == Shape::tile);
    _shape = shape;
}

void ShareItem::setShare(const RemoteShare &share, bool favorite)
{
    _star->setFavorite(favorite, share.shareName);
    if (_filled && share == _share)
        return;
    _filled = true;
    _share = share;
    _name->setText(share.shareName);
    _detail->setText(detailLine(share, _shape == Shape::row));
    _rights->setText(rightsLabel(share.rights));
    _status->setShare(share);
    setAccessibleName(shareAccessibleName(share));
    setProperty("shareKey", share.key());
    _star->setProperty("shareKey", share.key());
}
