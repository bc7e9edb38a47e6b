#include "pages/browser/address_bar.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "theme/spinner.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

namespace {
struct AddressStyle {
    int height = 38;
    int radius = 10;
    int chevron = 18;
    int spinner = 14;
    int crumbPadding = 6;
};
constexpr AddressStyle kStyle;
} // namespace

Crumb::Crumb(const QString &text, bool muted, QWidget *parent) : FzButton(parent), _muted(muted)
{
    // A folder's name: outside words.
    setText(oneLine(text));
    setAccessibleName(this->text());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QFont Crumb::_font() const { return nunito(14, _muted ? 600 : 800); }

QSize Crumb::sizeHint() const
{
    return {QFontMetrics(_font()).horizontalAdvance(text()) + 2 * kStyle.crumbPadding, kStyle.height - 10};
}

void Crumb::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Fz &t = fz();
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (hoverValue() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(t.accent, 0.10 * hoverValue()));
        p.drawRoundedRect(face, 6, 6);
    }
    p.setFont(_font());
    p.setPen(_muted ? t.muted : t.ink);
    p.drawText(rect(), Qt::AlignCenter, text());
    if (showsFocusRing())
        paintFocusRing(p, face, 6);
}

AddressBar::AddressBar(QWidget *parent)
    : QWidget(parent), _stack(new QStackedWidget(this)), _scroll(new QScrollArea), _row(new QWidget),
      _rowLayout(new QHBoxLayout(_row)), _spinner(new Spinner(kStyle.spinner)), _field(new QLineEdit)
{
    setFixedHeight(kStyle.height);
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_StyledBackground, false);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 0, 10, 0);
    outer->setSpacing(6);
    outer->addWidget(_stack, 1);
    outer->addWidget(_spinner);
    _spinner->hide();

    _rowLayout->setContentsMargins(0, 0, 0, 0);
    _rowLayout->setSpacing(2);
    _rowLayout->addStretch(1);
    _scroll->setWidget(_row);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The crumbs take the keyboard themselves; the strip around them is no stop of its own.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _row->setAutoFillBackground(false);
    _scroll->viewport()->installEventFilter(this);
    _row->installEventFilter(this);
    _stack->addWidget(_scroll);

    _field->setFrame(false);
    _field->setFont(nunito(14, 700));
    _field->setObjectName(QStringLiteral("address"));
    _field->setAccessibleName(QStringLiteral("Adresse"));
    _field->installEventFilter(this);
    _stack->addWidget(_field);
    connect(_field, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(_field->text()); });
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void AddressBar::setPieces(const QList<Piece> &pieces)
{
    while (QLayoutItem *item = _rowLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            auto *chevron = new Lu(QStringLiteral("chevron-right"), kStyle.chevron, _row);
            chevron->setColor(&Fz::muted);
            _rowLayout->addWidget(chevron);
        }
        auto *crumb = new Crumb(pieces[i].text, pieces[i].muted, _row);
        crumb->setObjectName(QStringLiteral("crumb"));
        connect(crumb, &QAbstractButton::clicked, this, [action = pieces[i].action] {
            if (action)
                action();
        });
        _rowLayout->addWidget(crumb);
    }
    _rowLayout->addStretch(1);
    QTimer::singleShot(0, this, &AddressBar::_scrollToEnd);
}

QList<Crumb *> AddressBar::crumbs() const
{
    QList<Crumb *> list;
    for (int i = 0; i < _rowLayout->count(); ++i)
        if (auto *c = qobject_cast<Crumb *>(_rowLayout->itemAt(i)->widget()))
            list.append(c);
    return list;
}

void AddressBar::_scrollToEnd()
{
    _row->adjustSize();
    _scroll->horizontalScrollBar()->setValue(_scroll->horizontalScrollBar()->maximum());
}

void AddressBar::setLoading(bool loading) { _spinner->setVisible(loading); }
bool AddressBar::isLoading() const { return !_spinner->isHidden(); }

void AddressBar::startEdit(const QString &address)
{
    _field->setText(address);
    _field->selectAll();
    _editing = true;
    _stack->setCurrentWidget(_field);
    update();
    // After the next frame, so the field is shown before it takes the keyboard.
    QTimer::singleShot(0, _field, [f = _field] { f->setFocus(Qt::ShortcutFocusReason); });
}

void AddressBar::leaveEdit()
{
    if (!_editing)
        return;
    _editing = false;
    _stack->setCurrentWidget(_scroll);
    update();
    QTimer::singleShot(0, this, &AddressBar::_scrollToEnd);
    Q_EMIT editLeft();
}

void AddressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Fz &t = fz();
    p.setPen(QPen(_editing ? t.accent : t.line, _editing ? 1.5 : 1));
    p.setBrush(t.card);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), kStyle.radius, kStyle.radius);
}

void AddressBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !_editing)
        Q_EMIT editRequested();
    else
        QWidget::mousePressEvent(event);
}

bool AddressBar::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == _row || watched == _scroll->viewport()) && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !_editing) {
        Q_EMIT editRequested();
        return true;
    }
    // A click elsewhere takes the focus away: leave without moving.
    if (watched == _field && event->type() == QEvent::FocusOut && _editing) {
        auto *focus = static_cast<QFocusEvent *>(event);
        if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, this, &AddressBar::leaveEdit);
    }
    return QWidget::eventFilter(watched, event);
}
