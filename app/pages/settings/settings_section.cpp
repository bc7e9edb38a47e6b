/*
 * Builds the cards and rows of the settings screen. A section creates its title line and an empty
 * rows layout, which callers then fill through addRow and addHint. Label width and hint indent
 * come from the same style value, so values and hints line up across cards. Widgets are created
 * without a parent and get one when their layout is attached to a widget.
 */
#include "pages/settings/settings_section.h"

#include "theme/components/card.h"
#include "theme/components/plain_label.h"
#include "theme/components/tone_label.h"
#include "theme/pill.h"
#include "theme/text_styles.h"
#include "theme/tone.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const QString &title, QWidget *button, QWidget *parent) : QFrame(parent)
{
    setProperty("fzCard", true);
    setFrameShape(QFrame::StyledPanel);
    const SettingsRowStyle &s = settingsRowStyle;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(s.padding, s.padding, s.padding, s.padding);
    // Title and rows are 12 + 6 = 18 apart, while the rows keep 12 between them.
    column->setSpacing(s.spacing + s.titleGap);
    auto *head = new QHBoxLayout;
    auto *heading = new PlainLabel(title, this);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    heading->setFont(textFont(TextStyle::TitleLarge));
    heading->setAccessibleName(title);
    head->addWidget(heading, 1);
    if (button)
        head->addWidget(button, 0, Qt::AlignVCenter);
    column->addLayout(head);
    _rows = new QVBoxLayout;
    _rows->setSpacing(s.spacing);
    column->addLayout(_rows);
}

QHBoxLayout *addRow(QVBoxLayout *rows, const QString &label, QWidget *value, const QList<QWidget *> &trailing)
{
    const SettingsRowStyle &s = settingsRowStyle;
    auto *line = new QHBoxLayout;
    // Spacing is zero so that values start exactly at labelColumn, where addHint indents its text;
    // the gaps before trailing controls are added one by one below.
    line->setSpacing(0);
    auto *caption = new PlainLabel(label);
    QFont bold = textFont(TextStyle::BodyMedium);
    bold.setWeight(QFont::Bold);
    caption->setFont(bold);
    caption->setForegroundRole(QPalette::PlaceholderText);
    caption->setFixedWidth(s.labelColumn);
    // A long label takes two lines rather than run under its value.
    caption->setWordWrap(true);
    caption->setBuddy(value);
    line->addWidget(caption, 0, Qt::AlignVCenter);
    auto *values = new QHBoxLayout;
    // The gap between the value and anything a caller appends is 6 + 4 = 10.
    values->setSpacing(s.trailingGap + 4);
    // The value sits at index 0 with stretch 1. A caller that wants something right beside it must
    // reset that stretch on the returned layout.
    values->addWidget(value, 1, Qt::AlignVCenter);
    line->addLayout(values, 1);
    for (QWidget *control : trailing) {
        line->addSpacing(s.trailingGap);
        line->addWidget(control, 0, Qt::AlignVCenter);
    }
    rows->addLayout(line);
    return values;
}

PlainLabel *valueLabel(const QString &objectName)
{
    auto *value = new PlainLabel;
    value->setObjectName(objectName);
    value->setFont(textFont(TextStyle::BodyMedium));
    value->setWordWrap(true);
    // Must come before the focus policy below: QLabel sets its own policy when these flags change,
    // and mouse-selectable text would get click focus.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selectable with the mouse for copying; the keyboard reads it through its row, not as a stop.
    value->setFocusPolicy(Qt::NoFocus);
    value->setCursor(Qt::IBeamCursor);
    // Long paths wrap rather than widen the page.
    value->setMinimumWidth(0);
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return value;
}

ToneLabel *addHint(QVBoxLayout *rows, const QString &objectName, const QString &text)
{
    auto *hint = new ToneLabel(text, &Fz::muted);
    hint->setObjectName(objectName);
    hint->setFont(textFont(TextStyle::BodySmall));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hint->setContentsMargins(settingsRowStyle.labelColumn, 0, 0, 0);
    rows->addWidget(hint);
    return hint;
}

// Overwrites the text, colour and icon together, so whatever the pill was constructed with lasts
// only until the first call.
void showPill(Pill *pill, const settings::PillText &text)
{
    pill->setText(text.text);
    pill->setColor(toneToken(text.tone));
    pill->setIcon(text.icon);
}
