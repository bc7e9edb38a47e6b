#pragma once

#include "pages/shares/share_card.h"
#include "theme/components/chip.h"

#include <QStringList>

// The recipients a share card shows, as a screen reader reads its chips.
inline QStringList chipNames(ShareCard *card)
{
    QStringList out;
    if (card)
        for (Chip *chip : card->chipFlow()->chips())
            out << chip->accessibleName();
    return out;
}
