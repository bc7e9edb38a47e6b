#include "pages/page_factory.h"

#include "main/page_slots.h"
#include "pages/common/page.h"
#include "pages/remote/remote_page.h"
#include "pages/transfers/transfers_page.h"

QWidget *makePage(int index, Shell &shell)
{
    Q_UNUSED(shell);
    switch (index) {
    case PageSlots::remote: return new RemotePage;
    case PageSlots::transfers: return new TransfersPage;
    default:
        return new Page;
    }
}
