#include "theme/components/card_head.h"

#include "theme/components/plain_label.h"
#include "theme/gs_mark.h"
#include "theme/text_styles.h"

#include <QVBoxLayout>

void addCardHead(QVBoxLayout *column, const QString &code, const QString &label, const QString &title,
                 const QString &text)
{
    QWidget *card = column->parentWidget();
    column->addWidget(new GsMark(code, label, card));
    auto *headline = new PlainLabel(title, card);
    headline->setFont(textFont(TextStyle::HeadlineSmall));
    headline->setWordWrap(true);
    column->addWidget(headline);
    auto *paragraph = new PlainLabel(text, card);
    paragraph->setFont(textFont(TextStyle::BodyMedium));
    paragraph->setForegroundRole(QPalette::PlaceholderText);
    paragraph->setWordWrap(true);
    column->addWidget(paragraph);
}
