#pragma once

#include "pages/transfers/transfer_card.h"
#include "pages/transfers/transfers_page.h"

#include <QAbstractButton>

// A transfer card's button by its tooltip, if the card of that transfer is built.
inline QAbstractButton *cardButton(TransfersPage &page, qint64 id, const QString &tooltip)
{
    if (TransferCard *card = page.card(id))
        for (QAbstractButton *b : card->findChildren<QAbstractButton *>())
            if (b->toolTip() == tooltip)
                return b;
    return nullptr;
}
