#include "pages/browser/browser_list.h"
#include "models/one_line.h"

#include "icons/lu.h"
#include "pages/browser/browser_accessible.h"
#include "pages/browser/browser_model.h"
#include "pages/browser/thumb_cache.h"
#include "theme/format.h"
#include "theme/fz.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>

namespace {
constexpr const BrowserRowStyle &kS = browserRowStyle;

QRect centredSquare(const QRect &box, int size)
{
    return QRect(box.center().x() - size / 2 + 1, box.center().y() - size / 2 + 1, size, size);
}
} // namespace

BrowserDelegate::BrowserDelegate(BrowserModel *model, QObject *parent) : QStyledItemDelegate(parent), _model(model) {}

QSize BrowserDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return _grid ? QSize(kS.tileWidth, kS.tileHeight) : QSize(kS.tileWidth, kS.rowHeight);
}

QRect BrowserDelegate::partRect(const QRect &r, EntryPart part) const
{
    const bool boxShown = _model->anySelected();
    if (_grid) {
        switch (part) {
        case EntryPart::Box:
            return boxShown ? QRect(r.left() + kS.tileInset + 6, r.top() + kS.tileInset + 6, kS.box, kS.box) : QRect();
        case EntryPart::More:
            return QRect(r.right() - kS.tileInset - kS.tileMenu, r.top() + kS.tileInset + 2, kS.tileMenu, kS.tileMenu);
        case EntryPart::Download:
            return {};
        case EntryPart::Body:
            return r;
        }
        return {};
    }
    const int midY = r.top() + (r.height() - 1) / 2;
    switch (part) {
    case EntryPart::Box:
        return boxShown ? QRect(r.left() + kS.padding, midY - kS.box / 2, kS.box, kS.box) : QRect();
    case EntryPart::More:
        return _model->canModify() ? QRect(r.right() - kS.padding - kS.button + 1, midY - kS.button / 2, kS.button, kS.button)
                                   : QRect();
    case EntryPart::Download: {
        const int right = r.right() - kS.padding + 1 - (_model->canModify() ? kS.button + 4 : 0);
        return QRect(right - kS.button, midY - kS.button / 2, kS.button, kS.button);
    }
    case EntryPart::Body:
        return r;
    }
    return {};
}

EntryPart BrowserDelegate::hit(const QRect &item, const QPoint &pos) const
{
    for (EntryPart part : {EntryPart::Box, EntryPart::Download, EntryPart::More}) {
        const QRect rect = partRect(item, part);
        if (!rect.isEmpty() && rect.contains(pos))
            return part;
    }
    return EntryPart::Body;
}

void BrowserDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (_grid)
        _paintTile(p, option, index.row());
    else
        _paintRow(p, option, index.row());
    p->restore();
}

void BrowserDelegate::_paintRow(QPainter *p, const QStyleOptionViewItem &option, int row) const
{
    const Fz &t = fz();
    const FolderEntry &e = _model->entryAt(row);
    const QRect r = option.rect.adjusted(0, 0, 0, -1);
    const bool selected = _model->isSelected(e.name);
    const bool hover = option.state & QStyle::State_MouseOver;
    if (selected)
        p->fillRect(r, withAlpha(t.accent, 0.10));
    else if (hover)
        p->fillRect(r, withAlpha(t.accent, 0.08));
    if (hover)
        p->fillRect(QRect(r.left(), r.top(), 3, r.height()), t.accent);
    const bool partHasKeys = _keyPart != EntryPart::Body && (option.state & QStyle::State_HasFocus);
    if ((option.state & QStyle::State_HasFocus) && !partHasKeys) {
        p->setPen(QPen(t.accent, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), 8, 8);
    }
    // Divider under every row.
    p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), t.line);

    int x = r.left() + kS.padding;
    const QRect box = partRect(option.rect, EntryPart::Box);
    if (!box.isEmpty()) {
        _paintBox(p, box, selected);
        x = box.right() + 1 + kS.gap;
    }
    const QRect preview(x, r.top() + (r.height() - kS.preview) / 2, kS.preview, kS.preview);
    _paintPreview(p, preview, row, kS.rowPlaceholder, 24, kS.previewRadius);

    const QRect dl = partRect(option.rect, EntryPart::Download);
    const QRect more = partRect(option.rect, EntryPart::More);
    const int textLeft = preview.right() + 1 + kS.gap;
    const int textRight = dl.left() - kS.gap;
    const QRect nameRect(textLeft, r.top() + r.height() / 2 - 19, textRight - textLeft, 20);
    const QRect detailRect(textLeft, r.top() + r.height() / 2 + 1, textRight - textLeft, 18);
    const QFont nameFont = nunito(14, 800);
    p->setFont(nameFont);
    p->setPen(t.ink);
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(nameFont).elidedText(oneLine(e.name), Qt::ElideRight, nameRect.width()));
    const QFont small = textFont(TextStyle::BodySmall);
    p->setFont(small);
    p->setPen(t.muted);
    p->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(BrowserModel::detailLine(e), Qt::ElideRight, detailRect.width()));

    const QPoint mouse = option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    const bool busy = _model->isBusy(row);
    _paintButton(p, dl, QStringLiteral("download"), kS.buttonIcon, hover && dl.contains(mouse), busy);
    if (!more.isEmpty())
        _paintButton(p, more, QStringLiteral("ellipsis-vertical"), kS.buttonIcon, hover && more.contains(mouse), busy);
    if (partHasKeys)
        _paintPartRing(p, partRect(option.rect, _keyPart));
}

void BrowserDelegate::_paintPartRing(QPainter *p, const QRect &part) const
{
    if (part.isEmpty())
        return;
    p->setPen(QPen(fz().accent, 2));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QRectF(part).adjusted(1, 1, -1, -1));
}

void BrowserDelegate::_paintTile(QPainter *p, const QStyleOptionViewItem &option, int row) const
{
    const Fz &t = fz();
    const FolderEntry &e = _model->entryAt(row);
    const QRectF face = QRectF(option.rect).adjusted(1, 1, -1, -1);
    const bool selected = _model->isSelected(e.name);
    const bool hover = option.state & QStyle::State_MouseOver;
    p->setPen(QPen(selected ? t.accent : (hover ? t.accent : t.line), selected ? 2 : 1));
    p->setBrush(hover ? hoverTint(t, t.card) : t.card);
    p->drawRoundedRect(face, kS.tileRadius, kS.tileRadius);
    const bool partHasKeys = _keyPart != EntryPart::Body && (option.state & QStyle::State_HasFocus);
    if ((option.state & QStyle::State_HasFocus) && !partHasKeys) {
        p->setPen(QPen(withAlpha(t.accent, 0.6), 2, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(face.adjusted(3, 3, -3, -3), kS.tileRadius - 3, kS.tileRadius - 3);
    }

    const QRect r = option.rect;
    const QRect preview(r.left() + kS.tileInset, r.top() + kS.tileInset, r.width() - 2 * kS.tileInset, kS.tilePreviewHeight);
    p->setPen(Qt::NoPen);
    p->setBrush(t.panel);
    p->drawRoundedRect(QRectF(preview), 8, 8);
    _paintPreview(p, preview, row, kS.tilePlaceholder, kS.tileIcon, 8);

    const QFont nameFont = nunito(13, 800);
    const QRect nameRect(preview.left(), preview.bottom() + 8, preview.width(), 36);
    p->setFont(nameFont);
    p->setPen(t.ink);
    const QFontMetrics fm(nameFont);
    // Two lines at most: the second one takes the rest, cut with an ellipsis.
    const QString name = oneLine(e.name);
    QString first = name, second;
    if (fm.horizontalAdvance(name) > nameRect.width()) {
        int cut = int(name.size());
        while (cut > 1 && fm.horizontalAdvance(name.left(cut)) > nameRect.width())
            --cut;
        first = name.left(cut);
        second = fm.elidedText(name.mid(cut), Qt::ElideRight, nameRect.width());
    }
    p->drawText(QRect(nameRect.left(), nameRect.top(), nameRect.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, first);
    if (!second.isEmpty())
        p->drawText(QRect(nameRect.left(), nameRect.top() + 18, nameRect.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, second);
    const QFont small = textFont(TextStyle::BodySmall);
    p->setFont(small);
    p->setPen(t.muted);
    p->drawText(QRect(preview.left(), r.bottom() - kS.tileInset - 18, preview.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                e.dir ? QStringLiteral("Dossier") : humanSize(double(e.size)));

    const QRect box = partRect(r, EntryPart::Box);
    if (!box.isEmpty())
        _paintBox(p, box, selected);
    const QRect more = partRect(r, EntryPart::More);
    const QPoint mouse = option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    p->setPen(Qt::NoPen);
    p->setBrush(withAlpha(t.card, 0.85));
    p->drawEllipse(QRectF(more).adjusted(1, 1, -1, -1));
    _paintButton(p, more, QStringLiteral("ellipsis-vertical"), 18, hover && more.contains(mouse), _model->isBusy(row));
    if (partHasKeys)
        _paintPartRing(p, partRect(r, _keyPart));
}

void BrowserDelegate::_paintPreview(QPainter *p, const QRect &box, int row, int placeholder, int iconSize, int radius) const
{
    const Fz &t = fz();
    const FolderEntry &e = _model->entryAt(row);
    const qreal dpr = p->device()->devicePixelRatioF();
    if (!isImageEntry(e)) {
        p->drawPixmap(centredSquare(box, iconSize),
                      luPixmap(iconFor(e.name, e.dir), iconSize, e.dir ? t.accent : t.muted, dpr));
        return;
    }
    const ThumbCache::Thumb *thumb = ThumbCache::instance().request(_model->thumbUrl(row));
    if (!thumb) {
        p->drawPixmap(centredSquare(box, placeholder), luPixmap(QStringLiteral("image"), placeholder, t.muted, dpr));
        return;
    }
    const qint64 age = ThumbCache::instance().nowMs() - thumb->readyAtMs;
    const qreal opacity = std::clamp(qreal(age) / ThumbCache::fadeMs, 0.0, 1.0);
    if (opacity < 1.0) {
        p->drawPixmap(centredSquare(box, placeholder), luPixmap(QStringLiteral("image"), placeholder, t.muted, dpr));
        Q_EMIT fading();
    }
    // Cover the box, cropping the longer side, with rounded corners.
    const QSizeF img = thumb->image.size();
    const qreal scale = std::max(box.width() / img.width(), box.height() / img.height());
    const QSizeF src(box.width() / scale, box.height() / scale);
    const QRectF source((img.width() - src.width()) / 2, (img.height() - src.height()) / 2, src.width(), src.height());
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), radius, radius);
    p->save();
    p->setClipPath(clip);
    p->setOpacity(opacity);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(QRectF(box), thumb->image, source);
    p->restore();
}

void BrowserDelegate::_paintBox(QPainter *p, const QRect &box, bool checked) const
{
    const Fz &t = fz();
    p->setPen(checked ? Qt::NoPen : QPen(t.muted, 1.5));
    p->setBrush(checked ? t.accentStrong : t.card);
    p->drawRoundedRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    if (checked) {
        QPainterPath mark;
        mark.moveTo(box.left() + box.width() * 0.25, box.top() + box.height() * 0.52);
        mark.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        mark.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.33);
        p->setPen(QPen(t.onAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(mark);
    }
}

void BrowserDelegate::_paintButton(QPainter *p, const QRect &box, const QString &icon, int size, bool hover, bool busy) const
{
    const Fz &t = fz();
    if (busy) {
        // The entry's action is out: the button reads as disabled until its answer.
        p->drawPixmap(centredSquare(box, size), luPixmap(icon, size, withAlpha(t.muted, 0.4), p->device()->devicePixelRatioF()));
        return;
    }
    if (hover) {
        p->setPen(Qt::NoPen);
        p->setBrush(withAlpha(t.ink, 0.07));
        p->drawEllipse(QRectF(box));
    }
    p->drawPixmap(centredSquare(box, size), luPixmap(icon, size, hover ? t.ink : t.muted, p->device()->devicePixelRatioF()));
}

BrowserListView::BrowserListView(BrowserModel *model, QWidget *parent)
    : QListView(parent), _delegate(new BrowserDelegate(model, this)), _fade(new QTimer(this))
{
    installBrowserAccessibility();
    setModel(model);
    setItemDelegate(_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Contenu du dossier"));
    viewport()->setAutoFillBackground(false);
    _fade->setInterval(16);
    _fade->setSingleShot(true);
    connect(_fade, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    connect(_delegate, &BrowserDelegate::fading, _fade, [this] {
        if (!_fade->isActive())
            _fade->start();
    });
    connect(&Theme::instance(), &Theme::changed, viewport(), qOverload<>(&QWidget::update));
    setGrid(false);
}

void BrowserListView::setGrid(bool grid)
{
    _delegate->setGrid(grid);
    if (grid) {
        setViewMode(QListView::IconMode);
        setGridSize(QSize(browserRowStyle.tileWidth + browserRowStyle.tileGap, browserRowStyle.tileHeight + browserRowStyle.tileGap));
        setSpacing(0);
    } else {
        setViewMode(QListView::ListMode);
        setGridSize(QSize());
    }
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(grid);
    setFlow(grid ? QListView::LeftToRight : QListView::TopToBottom);
    setUniformItemSizes(true);
    doItemsLayout();
}

void BrowserListView::activatePart(int row, EntryPart part, Qt::KeyboardModifiers modifiers)
{
    if (row < 0 || row >= model()->rowCount())
        return;
    switch (part) {
    case EntryPart::Box:
        if (onToggle)
            onToggle(row);
        break;
    case EntryPart::Download:
        if (onDownload)
            onDownload(row);
        break;
    case EntryPart::More:
        if (onMenu)
            onMenu(row, viewport()->mapToGlobal(visualRect(model()->index(row, 0)).center()));
        break;
    case EntryPart::Body:
        if (onTap)
            onTap(row, modifiers & Qt::ControlModifier);
        break;
    }
}

void BrowserListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    const QRect rect = visualRect(index);
    const EntryPart part = _delegate->hit(rect, event->position().toPoint());
    if (part == EntryPart::More && onMenu) {
        onMenu(index.row(), viewport()->mapToGlobal(_delegate->partRect(rect, part).bottomLeft()));
        return;
    }
    activatePart(index.row(), part, event->modifiers());
}

void BrowserListView::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void BrowserListView::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }

void BrowserListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier | Qt::ShiftModifier));
    if (current.isValid() && plain) {
        const EntryPart part = _delegate->keyPart();
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            activatePart(current.row(), part, part == EntryPart::Body ? event->modifiers() : Qt::KeyboardModifiers());
            return;
        case Qt::Key_Space:
            activatePart(current.row(), part == EntryPart::Body ? EntryPart::Box : part);
            return;
        case Qt::Key_Menu:
            activatePart(current.row(), EntryPart::More);
            return;
        case Qt::Key_F10:
            if (event->modifiers() & Qt::ShiftModifier) {
                activatePart(current.row(), EntryPart::More);
                return;
            }
            break;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

void BrowserListView::focusInEvent(QFocusEvent *event)
{
    // Reached with Tab: the keys act on an entry at once, the first one to begin with.
    if (!currentIndex().isValid() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    QListView::focusInEvent(event);
    // Screen readers hear of the list taking the keyboard last: then of the entry that has it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && currentIndex().isValid())
                announceKeyPart(this, currentIndex().row(), _delegate->keyPart());
        },
        Qt::QueuedConnection);
}

void BrowserListView::focusOutEvent(QFocusEvent *event)
{
    _delegate->setKeyPart(EntryPart::Body);
    QListView::focusOutEvent(event);
}

bool BrowserListView::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab walk the current entry's own buttons, then leave the list.
    const QModelIndex current = currentIndex();
    if (hasFocus() && current.isValid()) {
        QList<EntryPart> stops{EntryPart::Body};
        for (EntryPart part : {EntryPart::Download, EntryPart::More})
            if (!_delegate->partRect(visualRect(current), part).isEmpty())
                stops.append(part);
        const qsizetype at = stops.indexOf(_delegate->keyPart()) + (next ? 1 : -1);
        if (at >= 0 && at < stops.size()) {
            _setKeyPart(stops.at(at));
            return true;
        }
        _delegate->setKeyPart(EntryPart::Body);
    }
    return QListView::focusNextPrevChild(next);
}

void BrowserListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    _delegate->setKeyPart(EntryPart::Body);
    QListView::currentChanged(current, previous);
}

void BrowserListView::_setKeyPart(EntryPart part)
{
    _delegate->setKeyPart(part);
    viewport()->update(visualRect(currentIndex()));
    announceKeyPart(this, currentIndex().row(), part);
}

bool BrowserListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip;
        if (index.isValid()) {
            switch (_delegate->hit(visualRect(index), help->pos())) {
            case EntryPart::Download:
                tip = QStringLiteral("Télécharger");
                break;
            case EntryPart::More:
                tip = _delegate->grid() ? QStringLiteral("Actions") : QStringLiteral("Plus d'actions");
                break;
            default:
                break;
            }
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverLeave)
        viewport()->update();
    return QListView::viewportEvent(event);
}
