#include "pages/admin/audit_log.h"
#include "models/one_line.h"

#include "theme/components/lazy_list.h"
#include "theme/components/tone_label.h"
#include "theme/format.h"
#include "theme/text_styles.h"
#include "theme/theme.h"

#include <QPainter>
#include <algorithm>
#include <QVBoxLayout>

namespace {
struct AuditStyle {
    int dateColumn = 140;
    int datePx = 12;
    int textPx = 14;
    int padding = 5;   // above and below a line
};
constexpr AuditStyle kStyle;

QFont spanFont(int weight) { return nunito(kStyle.textPx, weight); }
} // namespace

AuditRow::AuditRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("auditRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void AuditRow::setLine(const AuditLine &line)
{
    const QString date = humanDate(line.at);
    QList<AuditSpan> spans = auditSpans(line);
    for (AuditSpan &span : spans)
        span.text = oneLine(span.text);
    if (date == _date && spans == _spans)
        return;
    _date = date;
    _spans = std::move(spans);
    setAccessibleName(_date + QLatin1Char(' ') + oneLine(auditText(line)));
    update();
}

QSize AuditRow::sizeHint() const
{
    const int height = std::max(QFontMetrics(spanFont(800)).height(), QFontMetrics(nunito(kStyle.datePx, 600)).height());
    return {kStyle.dateColumn + 200, height + 2 * kStyle.padding};
}

QSize AuditRow::minimumSizeHint() const { return {kStyle.dateColumn, sizeHint().height()}; }

void AuditRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Fz &t = fz();
    const QRect line = rect().adjusted(0, kStyle.padding, 0, -kStyle.padding);
    p.setFont(nunito(kStyle.datePx, 600));
    p.setPen(t.muted);
    p.drawText(QRect(line.left(), line.top(), kStyle.dateColumn, line.height()), Qt::AlignLeft | Qt::AlignVCenter, _date);
    // The parts one after another on the text's baseline; the last that does not fit is cut.
    p.setPen(t.ink);
    const int baseline = line.top() + (line.height() + QFontMetrics(spanFont(400)).ascent() - QFontMetrics(spanFont(400)).descent()) / 2;
    int x = line.left() + kStyle.dateColumn;
    for (const AuditSpan &span : _spans) {
        const QFont font = spanFont(span.weight);
        const QFontMetrics fm(font);
        const int room = line.right() - x;
        if (room <= 0)
            break;
        const QString shown = fm.elidedText(span.text, Qt::ElideRight, room);
        p.setFont(font);
        p.drawText(x, baseline, shown);
        x += fm.horizontalAdvance(shown);
        if (shown != span.text)
            break;
    }
}

AuditLog::AuditLog(QWidget *parent)
    : QWidget(parent), _none(new ToneLabel(QStringLiteral("Rien pour l'instant."), &Fz::muted)), _list(new LazyList)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _none->setObjectName(QStringLiteral("none"));
    _none->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(_none);
    _list->setObjectName(QStringLiteral("audit"));
    _list->setAccessibleName(QStringLiteral("Journal"));
    _list->setDelegate({
        [](int) { return new AuditRow; },
        [this](QWidget *row, int index) { static_cast<AuditRow *>(row)->setLine(_lines.at(index)); },
        [this](int index) -> QString {
            const AuditLine line = _lines.at(index);
            return humanDate(line.at) + QLatin1Char(' ') + auditText(line);
        },
    });
    column->addWidget(_list, 1);
    setLines({});
}

void AuditLog::setLines(AuditLines lines, ListKeys keys)
{
    _lines = std::move(lines);
    // Lines have no identity of their own: their place is their key.
    if (keys.size() != _lines.size())
        keys = ListKeys::positions(_lines.size());
    _list->setKeys(std::move(keys));
    _list->setVisible(!_lines.isEmpty());
    _none->setVisible(_lines.isEmpty());
}
