/*
 * Provides a card whose rows are shown or hidden by a clickable head. The head's checked state is
 * the only record of being open: a click, a key or setOpen changes it, and the toggled signal then
 * updates both the chevron and the body's visibility.
 */
#include "pages/settings/details_card.h"

#include "icons/lu.h"
#include "pages/settings/settings_section.h"
#include "theme/components/plain_label.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kChevron = 20;
constexpr int kHeadPadding = 8;   // around the head's content, inside the card's padding
constexpr qreal kHeadRadius = 10;
} // namespace

ExpandHead::ExpandHead(const QString &title, const QString &subtitle, QWidget *parent)
    : FzButton(parent), _chevron(new Lu(QStringLiteral("chevron-right"), kChevron))
{
    setObjectName(QStringLiteral("detailsHead"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kHeadPadding, kHeadPadding, kHeadPadding, kHeadPadding);
    row->setSpacing(10);
    _chevron->setParent(this);
    _chevron->setColor(&Fz::muted);
    row->addWidget(_chevron);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *heading = new PlainLabel(title, this);
    heading->setFont(textFont(TextStyle::TitleLarge));
    texts->addWidget(heading);
    auto *under = new PlainLabel(subtitle, this);
    under->setObjectName(QStringLiteral("subtitle"));
    under->setFont(textFont(TextStyle::BodySmall));
    under->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(under);
    row->addLayout(texts, 1);
    // Clicks and hovering must reach the button underneath, not stop at its labels or icon. The
    // casts give the braced list a single element type.
    for (QWidget *child : {static_cast<QWidget *>(heading), static_cast<QWidget *>(under), static_cast<QWidget *>(_chevron)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Listens to toggled rather than clicked, so the chevron also follows a change made through
    // setOpen.
    connect(this, &QAbstractButton::toggled, this, [this](bool open) {
        _chevron->setName(open ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"));
    });
}

void ExpandHead::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (const qreal h = hoverValue(); h > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(fz().accent, 0.08 * h));
        p.drawRoundedRect(face, kHeadRadius, kHeadRadius);
    }
    paintFocusRing(p, face, kHeadRadius);
}

// _rows is built on _body, so _body must stay declared before it in the class.
DetailsCard::DetailsCard(const QString &title, const QString &subtitle, QWidget *parent)
    : QFrame(parent), _head(new ExpandHead(title, subtitle)), _body(new QWidget), _rows(new QVBoxLayout(_body))
{
    setObjectName(QStringLiteral("details"));
    setProperty("fzCard", true);
    setFrameShape(QFrame::StyledPanel);
    const SettingsRowStyle &s = settingsRowStyle;
    auto *column = new QVBoxLayout(this);
    // The head's own padding is taken off the card's: with a card padding of 20, 12 px outside
    // plus 8 px inside put the content at 20, while the hover tint reaches 8 px further out. The
    // body's side margins repeat those 8 px, so its rows line up with the head's content.
    const int outside = s.padding - kHeadPadding;
    column->setContentsMargins(outside, outside, outside, outside);
    column->setSpacing(0);
    column->addWidget(_head);
    _rows->setContentsMargins(kHeadPadding, s.spacing, kHeadPadding, kHeadPadding);
    _rows->setSpacing(s.spacing);
    column->addWidget(_body);
    // Matches the unchecked head; toggled fires only on a change, so the starting state has to be
    // set by hand.
    _body->hide();
    connect(_head, &QAbstractButton::toggled, _body, &QWidget::setVisible);
}

bool DetailsCard::isOpen() const { return _head->isChecked(); }
// Setting the state it already has emits no signal and leaves the card as it is.
void DetailsCard::setOpen(bool open) { _head->setChecked(open); }
