#include "pages/page_factory.h"

#include "main/page_slots.h"
#include "pages/page.h"
#include "pages/remote_page.h"
#include "pages/transfers_page.h"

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
