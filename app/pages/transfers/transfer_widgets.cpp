#include "pages/transfers/transfer_widgets.h"

#include "icons/lu.h"
#include "theme/theme.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

namespace {
struct BarStyle {
    qreal segment = 0.3;   // share of the width taken by the sliding segment
    int cycleMs = 1400;    // one pass of the segment
};
constexpr BarStyle kBar;

struct IconStyle {
    int side = 38;
    int radius = 10;
    int glyph = 20;
    qreal tint = 0.12;
};
constexpr IconStyle kIcon;

qint64 clockMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void followTheme(QWidget *widget)
{
    QObject::connect(&Theme::instance(), &Theme::changed, widget, qOverload<>(&QWidget::update));
}
} // namespace

TransferBar::TransferBar(int height, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followTheme(this);
}

void TransferBar::setValue(qreal value)
{
    if (qFuzzyCompare(value + 1, _value + 1))
        return;
    _value = value;
    update();
}

void TransferBar::setMoving(bool moving)
{
    if (moving == _moving)
        return;
    _moving = moving;
    update();
}

void TransferBar::setColor(FzToken color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void TransferBar::paintEvent(QPaintEvent *)
{
    const Fz &t = fz();
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    p.fillPath(shape, t.line);
    QRectF fill;
    if (_moving) {
        const qreal segment = track.width() * kBar.segment;
        const qreal phase = qreal(clockMs() % kBar.cycleMs) / kBar.cycleMs;
        fill = QRectF(-segment + phase * (track.width() + segment), 0, segment, track.height());
    } else if (_value > 0) {
        fill = QRectF(0, 0, track.width() * _value, track.height());
    }
    if (fill.isEmpty())
        return;
    p.setClipPath(shape);
    QPainterPath part;
    part.addRoundedRect(fill, radius, radius);
    p.fillPath(part, t.*_color);
}

TransferIcon::TransferIcon(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kIcon.side, kIcon.side);
    followTheme(this);
}

void TransferIcon::set(const QString &icon, FzToken color)
{
    if (icon == _icon && color == _color)
        return;
    _icon = icon;
    _color = color;
    update();
}

void TransferIcon::paintEvent(QPaintEvent *)
{
    const QColor colour = fz().*_color;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour, kIcon.tint));
    p.drawRoundedRect(rect(), kIcon.radius, kIcon.radius);
    const int offset = (kIcon.side - kIcon.glyph) / 2;
    p.drawPixmap(offset, offset, luPixmap(_icon, kIcon.glyph, colour, devicePixelRatioF()));
}

CappedScroll::CappedScroll(int maxHeight, QWidget *parent) : QScrollArea(parent), _maxHeight(maxHeight)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMaximumHeight(maxHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

QSize CappedScroll::sizeHint() const
{
    const int content = widget() ? widget()->sizeHint().height() : 0;
    return {QScrollArea::sizeHint().width(), qMin(content, _maxHeight)};
}

QSize CappedScroll::minimumSizeHint() const { return {0, sizeHint().height()}; }

CardColumn::CardColumn(int gap, QScrollArea *area) : QWidget(nullptr), _gap(gap), _area(area)
{
    setAutoFillBackground(false);
}

void CardColumn::setCards(const QList<QWidget *> &cards)
{
    // New cards join the focus chain at its end; only a card that moved needs a new place in it.
    const QSet<QWidget *> old(_cards.begin(), _cards.end()), now(cards.begin(), cards.end());
    QList<QWidget *> kept;
    for (QWidget *card : cards)
        if (old.contains(card))
            kept.append(card);
    QList<QWidget *> before = _cards;
    before.removeIf([&](QWidget *card) { return !now.contains(card); });
    const bool moved = kept != before || cards.mid(0, kept.size()) != kept;
    _cards = cards;
    if (moved)
        for (qsizetype i = 1; i < _cards.size(); ++i)
            QWidget::setTabOrder(_cards.at(i - 1), _cards.at(i));
    for (QWidget *card : std::as_const(_cards))
        if (card->isHidden())
            card->show();
    _place();
}

bool CardColumn::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        _place();
        return true;
    }
    return QWidget::event(event);
}

void CardColumn::resizeEvent(QResizeEvent *)
{
    _place();
}

void CardColumn::_place()
{
    const int w = width();
    int y = 0;
    for (QWidget *card : std::as_const(_cards)) {
        const int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
        const QRect where(0, y, w, h);
        if (card->geometry() != where)
            card->setGeometry(where);
        y += h + _gap;
    }
    const int height = _cards.isEmpty() ? 0 : y - _gap;
    if (height == _height)
        return;
    _height = height;
    setMinimumHeight(height);
    updateGeometry();
    // The scroll area sizes its content on its own layout request.
    if (_area)
        QCoreApplication::postEvent(_area, new QEvent(QEvent::LayoutRequest));
}
