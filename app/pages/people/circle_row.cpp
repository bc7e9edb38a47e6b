#include "pages/people/circle_row.h"

#include "models/one_line.h"
#include "icons/lu.h"
#include "theme/avatar.h"
#include "theme/buttons.h"
#include "theme/elided_text.h"
#include "theme/fz.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct CircleRowStyle {
    int icon = 28;
    int avatar = 22;
    int chipHeight = 28;
    int chipPadding = 3;     // around the avatar, on the left
    int chipRight = 10;
    int chipGap = 6;         // avatar to name
    int spacing = 6;         // between chips, across and down
    int pixelSize = 12;
    int maxChipWidth = 220;
    qreal backgroundOpacity = 0.10;
};
constexpr CircleRowStyle kStyle;
} // namespace

PersonChip::PersonChip(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kStyle.chipPadding, 0, kStyle.chipRight, 0);
    row->setSpacing(kStyle.chipGap);
    row->addWidget(new Avatar({}, kStyle.avatar, this));
    row->addWidget(new ElidedText({}, nunito(kStyle.pixelSize, 700), &Fz::ink, this), 1);
}

void PersonChip::setName(const QString &name)
{
    _name = name;
    findChild<Avatar *>()->setName(name);
    findChild<ElidedText *>()->setText(name);
    setAccessibleName(oneLine(name));
    updateGeometry();
}

QSize PersonChip::sizeHint() const
{
    const int text = QFontMetrics(nunito(kStyle.pixelSize, 700)).horizontalAdvance(_name);
    const int width = kStyle.chipPadding + kStyle.avatar + kStyle.chipGap + text + kStyle.chipRight + 2;
    return {std::min(width, kStyle.maxChipWidth), kStyle.chipHeight};
}

QSize PersonChip::minimumSizeHint() const { return {kStyle.chipHeight * 2, kStyle.chipHeight}; }

void PersonChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(fz().accent, kStyle.backgroundOpacity));
    const qreal r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
}

PersonChipFlow::PersonChipFlow(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PersonChipFlow::setNames(const QStringList &names)
{
    if (names == _names)
        return;
    _names = names;
    while (_chips.size() < names.size())
        _chips.append(new PersonChip(this));
    for (int i = 0; i < _chips.size(); ++i) {
        _chips.at(i)->setVisible(i < names.size());
        if (i < names.size())
            _chips.at(i)->setName(names.at(i));
    }
    _flow(width(), true);
    updateGeometry();
}

int PersonChipFlow::_flow(int width, bool place) const
{
    int x = 0, y = 0;
    const int h = kStyle.chipHeight;
    for (int i = 0; i < _names.size(); ++i) {
        const int w = std::min(_chips.at(i)->sizeHint().width(), std::max(width, h * 2));
        if (x > 0 && x + w > width) {
            x = 0;
            y += h + kStyle.spacing;
        }
        if (place)
            _chips.at(i)->setGeometry(x, y, w, h);
        x += w + kStyle.spacing;
    }
    return _names.isEmpty() ? 0 : y + h;
}

int PersonChipFlow::heightForWidth(int width) const { return _flow(width, false); }
QSize PersonChipFlow::sizeHint() const { return {200, heightForWidth(std::max(width(), 200))}; }
QSize PersonChipFlow::minimumSizeHint() const { return {kStyle.chipHeight * 2, heightForWidth(std::max(width(), 200))}; }
void PersonChipFlow::resizeEvent(QResizeEvent *) { _flow(width(), true); }

CircleRow::CircleRow(QWidget *parent)
    : HoverRow(nullptr, parent), _name(new ElidedText({}, textFont(TextStyle::TitleMedium), &Fz::ink)),
      _chips(new PersonChipFlow), _nobody(new ElidedText(QStringLiteral("Personne pour l'instant"), nunito(13, 600), &Fz::muted)),
      _edit(iconButton(QStringLiteral("pencil"), QStringLiteral("Modifier"))),
      _remove(iconButton(QStringLiteral("trash-2"), QStringLiteral("Supprimer")))
{
    setObjectName(QStringLiteral("circleRow"));
    _name->setObjectName(QStringLiteral("name"));
    _chips->setObjectName(QStringLiteral("chips"));
    _nobody->setObjectName(QStringLiteral("nobody"));
    _edit->setObjectName(QStringLiteral("edit"));
    _remove->setObjectName(QStringLiteral("remove"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *icon = new Lu(QStringLiteral("blend"), kStyle.icon);
    icon->setColor(&Fz::accent);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(_name);
    texts->addWidget(_chips);
    texts->addWidget(_nobody);
    row->addLayout(texts, 1);
    row->addWidget(_edit, 0, Qt::AlignTop);
    row->addWidget(_remove, 0, Qt::AlignTop);
    setChild(content);
    setCardStyle(true);
}

void CircleRow::setCircle(const Circle &circle)
{
    _circle = circle;
    _name->setText(circle.name);
    QStringList names;
    for (const Person &p : circle.members)
        names.append(p.name);
    _chips->setNames(names);
    _chips->setVisible(!names.isEmpty());
    _nobody->setVisible(names.isEmpty());
    const QString name = oneLine(circle.name);
    setAccessibleName(name);
    _edit->setAccessibleName(QStringLiteral("Modifier ") + name);
    _remove->setAccessibleName(QStringLiteral("Supprimer ") + name);
}
