#include "pages/people/people_widgets.h"

#include "icons/lu.h"
#include "theme/components/lazy_list.h"
#include "theme/components/plain_label.h"
#include "theme/text_styles.h"

#include <QBoxLayout>
#include <QAction>
#include <QLineEdit>
#include <QToolButton>

namespace {
struct PeopleWidgetsStyle {
    int fieldHeight = 40;
    int rowGap = 8;
    int captionGap = 4;
};
constexpr PeopleWidgetsStyle kStyle;
} // namespace

QLineEdit *addCaptionedField(QBoxLayout *row, const QString &caption, const QString &icon, const QString &hint,
                             const QString &objectName)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(kStyle.captionGap);
    auto *label = new PlainLabel(caption);
    label->setFont(textFont(TextStyle::LabelLarge));
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setAccessibleName(caption);
    field->setMinimumHeight(kStyle.fieldHeight);
    QAction *mark = field->addAction(luIcon(icon, &Fz::muted), QLineEdit::LeadingPosition);
    // The icon is drawn as a button: it names its field and puts the cursor there.
    mark->setText(caption);
    QObject::connect(mark, &QAction::triggered, field, [field] { field->setFocus(); });
    for (QToolButton *button : field->findChildren<QToolButton *>())
        button->setAccessibleName(caption);
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
    row->addLayout(column, 1);
    return field;
}

QWidget *mutedText(const QString &text, QWidget *parent)
{
    auto *label = new PlainLabel(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setFont(textFont(TextStyle::BodyMedium));
    return label;
}

LazyList *tabList(const QString &accessibleName, QWidget *parent)
{
    auto *list = new LazyList(parent);
    list->setAccessibleName(accessibleName);
    list->setSpacing(kStyle.rowGap);
    list->setFrameShape(QFrame::NoFrame);
    return list;
}
