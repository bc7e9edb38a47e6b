#include "pages/page_factory.h"

#include "main/page_slots.h"
#include "pages/page.h"

QWidget *makePage(int index, Shell &shell)
{
    Q_UNUSED(shell);
    switch (index) {
    default:
        return new Page;
    }
}
