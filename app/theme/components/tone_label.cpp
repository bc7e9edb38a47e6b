#include "theme/components/tone_label.h"

#include "theme/text_styles.h"
#include "theme/theme.h"

ToneLabel::ToneLabel(const QString &text, FzToken tone, QWidget *parent) : QLabel(text, parent), _tone(tone)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFont(textFont(TextStyle::BodyMedium));
    _apply();
    connect(&Theme::instance(), &Theme::changed, this, &ToneLabel::_apply);
}

void ToneLabel::_apply()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, fz().*_tone);
    setPalette(pal);
}
