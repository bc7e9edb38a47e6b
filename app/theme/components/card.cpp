#include "theme/components/card.h"

#include <QFrame>

QFrame *makeCard(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("fzCard", true);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}
