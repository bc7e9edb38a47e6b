/*
 * Puts a title and an explanation beside a checkbox and passes on the user's clicks as toggled.
 * Values set from code stay silent, so an owner can refresh the row from its state without setting
 * off its own handler.
 */
#include "pages/settings/switch_row.h"

#include "theme/components/plain_label.h"
#include "theme/components/tone_label.h"
#include "theme/text_styles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

SwitchRow::SwitchRow(const QString &title, const QString &objectName, QWidget *parent)
    : QWidget(parent), _title(new PlainLabel(title)), _explanation(new ToneLabel({}, &Fz::muted)),
      _switch(new QCheckBox)
{
    setObjectName(objectName);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont bold = textFont(TextStyle::BodyMedium);
    bold.setWeight(QFont::Bold);
    _title->setFont(bold);
    _title->setWordWrap(true);
    texts->addWidget(_title);
    _explanation->setObjectName(QStringLiteral("explanation"));
    _explanation->setFont(textFont(TextStyle::BodySmall));
    _explanation->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    texts->addWidget(_explanation);
    row->addLayout(texts, 1);
    _switch->setObjectName(QStringLiteral("switch"));
    _switch->setProperty("fzSwitch", true);
    // The checkbox has no text of its own, so the title is given to it as its accessible name.
    _switch->setAccessibleName(title);
    _switch->setCursor(Qt::PointingHandCursor);
    _title->setBuddy(_switch);
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    // clicked, not toggled: only the user's changes go out.
    connect(_switch, &QCheckBox::clicked, this, &SwitchRow::toggled);
}

// setChecked does not emit clicked, the one signal passed on. After a real click the box has
// already changed, so value() gives the new state inside a toggled handler.
void SwitchRow::setValue(bool on) { _switch->setChecked(on); }
bool SwitchRow::value() const { return _switch->isChecked(); }

void SwitchRow::setExplanation(const QString &text)
{
    _explanation->setText(text);
    _switch->setAccessibleDescription(text);
}

// Disables the checkbox alone: the texts keep their look, and setValue still works.
void SwitchRow::setChangeable(bool changeable) { _switch->setEnabled(changeable); }
QString SwitchRow::title() const { return _title->text(); }
QString SwitchRow::explanation() const { return _explanation->text(); }
