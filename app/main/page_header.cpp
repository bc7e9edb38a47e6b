#include "main/page_header.h"

#include "theme/gs_mark.h"
#include "theme/text_styles.h"
#include "theme/components/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
struct PageHeaderStyle {
    int markGap = 6;
    int actionGap = 8;
};
constexpr PageHeaderStyle kStyle;
} // namespace

PageHeader::PageHeader(const QString &code, const QString &label, const QString &title,
                       const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent), _title(title)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->setSpacing(kStyle.markGap);
    left->addWidget(new GsMark(code, label, this));
    auto *heading = new PlainLabel(title, this);
    heading->setFont(textFont(TextStyle::HeadlineMedium));
    heading->setAccessibleName(title);
    left->addWidget(heading);
    row->addLayout(left, 1);
    for (QWidget *action : actions) {
        row->addSpacing(kStyle.actionGap);
        row->addWidget(action, 0, Qt::AlignBottom);
    }
}
