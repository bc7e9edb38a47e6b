#include "pages/remote/share_rows.h"
#include "models/one_line.h"

#include "icons/lu.h"
#include "theme/format.h"
#include "theme/painted_part.h"
#include "theme/pill.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QFontMetrics>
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
    int statusGap = 6;   // between the status dot and its text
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
    connect(this, &QAbstractButton::clicked, this, &StarButton::wanted);
    // Assistive technology toggles the state without a click: the wish is taken, and the state
    // goes back to the favourites until they change.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked == _favorite)
            return;
        setChecked(_favorite);
        Q_EMIT wanted();
    });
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
        setAccessibleName(favorite ? QStringLiteral("Retirer %1 des favoris").arg(oneLine(shareName))
                                   : QStringLiteral("Ajouter %1 aux favoris").arg(oneLine(shareName)));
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

namespace {

// A line of text's place: as wide as the text, as tall as the font, shrinking to an ellipsis.
void fitText(PaintedPart *part, const QFont &font, const QString &text)
{
    const QFontMetrics fm(font);
    part->setHint({fm.horizontalAdvance(text) + 1, fm.height()}, {fm.horizontalAdvance(QStringLiteral("…")) + 1, fm.height()});
}

void paintText(QPainter &p, const QRect &area, const QFont &font, const QColor &color, const QString &text)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(font).elidedText(oneLine(text), Qt::ElideRight, area.width()));
}

void paintIcon(QPainter &p, const QRect &area, const QString &name, int size, const QColor &color, qreal dpr)
{
    p.drawPixmap(QPoint(area.x() + (area.width() - size) / 2, area.y() + (area.height() - size) / 2),
                 luPixmap(name, size, color, dpr));
}

PaintedPart *iconPart(int size)
{
    auto *part = new PaintedPart(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    part->setHint({size, size});
    return part;
}

PaintedPart *textPart() { return new PaintedPart(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed)); }

} // namespace

ShareItem::ShareItem(Shape shape, ShareActions actions, QWidget *parent)
    : HoverRow(nullptr, parent), _actions(std::move(actions)), _shape(shape),
      _nameFont(nunito(shape == Shape::tile ? kStyle.tileNamePx : 14, 800)), _detailFont(textFont(TextStyle::BodySmall)),
      _statusFont(nunito(12, 800)), _star(new StarButton(false, this)),
      _folder(iconPart(shape == Shape::tile ? kStyle.tileFolderIcon : kStyle.folderIcon)), _name(textPart()),
      _detail(textPart())
{
    setObjectName(QStringLiteral("share"));
    _star->setObjectName(QStringLiteral("star"));
    connect(_star, &StarButton::wanted, this, [this] {
        if (_actions.toggleFavorite)
            _actions.toggleFavorite(_share.key());
    });
    setTapAction([this] {
        if (_actions.open)
            _actions.open(_share);
    });
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));

    if (shape == Shape::row) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kStyle.gap);
        row->addWidget(_star);
        row->addItem(_folder);
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(2);
        texts->addItem(_name);
        texts->addItem(_detail);
        row->addLayout(texts, 1);
        // Fixed columns, so the pills and statuses of the rows line up.
        _rights = new PaintedPart(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred));
        _rights->setHint({kStyle.rightsColumn, pillStyle.height});
        row->addItem(_rights);
        _status = new PaintedPart(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred));
        row->addItem(_status);
        _chevron = iconPart(kStyle.chevron);
        row->addItem(_chevron);
        contentLayout()->addLayout(row);
    } else {
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto *top = new QHBoxLayout;
        top->setContentsMargins(0, 0, 0, 0);
        top->setSpacing(8);
        top->addItem(_folder);
        top->addItem(_name);
        top->setStretch(1, 1);
        top->addWidget(_star);
        column->addLayout(top);
        column->addItem(_detail);
        column->addStretch(1);
        auto *bottom = new QHBoxLayout;
        bottom->setContentsMargins(0, 0, 0, 0);
        _rights = new PaintedPart(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
        bottom->addItem(_rights);
        bottom->addStretch(1);
        _status = new PaintedPart(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
        bottom->addItem(_status);
        column->addLayout(bottom);
        contentLayout()->addLayout(column);
    }
    setCardStyle(shape == Shape::tile);
}

void ShareItem::setShare(const RemoteShare &share, bool favorite)
{
    _star->setFavorite(favorite, share.shareName);
    if (_filled && share == _share)
        return;
    _filled = true;
    _share = share;
    _detailText = detailLine(share, _shape == Shape::row);
    _statusText = shareStatusText(share);
    _rightsText = rightsLabel(share.rights);
    _pillSize = pillSize(_rightsText);
    fitText(_name, _nameFont, share.shareName);
    fitText(_detail, _detailFont, _detailText);
    if (_shape == Shape::tile)
        _rights->setHint(_pillSize);
    // The dot, a gap and the text, centred on the row's height.
    const QFontMetrics fm(_statusFont);
    const QSize status(kStyle.dot + kStyle.statusGap + fm.horizontalAdvance(_statusText) + 1, std::max(kStyle.dot, fm.height()));
    if (_shape == Shape::row)
        _status->setHint({kStyle.statusColumn, status.height()});
    else
        _status->setHint(status, {kStyle.dot + kStyle.statusGap + fm.horizontalAdvance(QStringLiteral("…")) + 1, status.height()});
    // The parts take their new places now: the row may be painted before the layout's turn.
    contentLayout()->invalidate();
    contentLayout()->activate();
    setAccessibleName(oneLine(shareAccessibleName(share)));
    setProperty("shareKey", share.key());
    _star->setProperty("shareKey", share.key());
    update();
}

void ShareItem::paintEvent(QPaintEvent *event)
{
    HoverRow::paintEvent(event);
    const Fz &t = fz();
    const qreal dpr = devicePixelRatioF();
    QPainter p(this);
    paintIcon(p, _folder->rect(), QStringLiteral("folder"), _shape == Shape::tile ? kStyle.tileFolderIcon : kStyle.folderIcon,
              t.accent, dpr);
    paintText(p, _name->rect(), _nameFont, t.ink, _share.shareName);
    paintText(p, _detail->rect(), _detailFont, t.muted, _detailText);
    // The pill keeps its own size at the start of its place, centred on its height.
    const QRect place = _rights->rect();
    const QSize pill = _pillSize.boundedTo(place.size());
    paintPill(p, QRect(QPoint(place.x(), place.y() + (place.height() - pill.height()) / 2), pill), _rightsText, t.accent,
              {}, dpr);
    _paintStatus(p, _status->rect());
    if (_chevron)
        paintIcon(p, _chevron->rect(), QStringLiteral("chevron-right"), kStyle.chevron, t.muted, dpr);
}

void ShareItem::_paintStatus(QPainter &p, const QRect &area) const
{
    const Fz &t = fz();
    const int textHeight = QFontMetrics(_statusFont).height();
    paintIcon(p, QRect(area.x(), area.y(), kStyle.dot, area.height()), QStringLiteral("dot"), kStyle.dot,
              _share.online ? t.ok : t.line, devicePixelRatioF());
    const int x = area.x() + kStyle.dot + kStyle.statusGap;
    paintText(p, QRect(x, area.y() + (area.height() - textHeight) / 2, area.right() + 1 - x, textHeight), _statusFont,
              _share.online ? t.ok : t.muted, _statusText);
}
