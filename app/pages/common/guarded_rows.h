#pragma once

#include "theme/components/lazy_list.h"

// A list whose rows' actions are guarded per item: the busy state is kept by the list under the
// item's key, so it stays with the item when the row is handed to another one as the user
// scrolls or an update comes, and a row rebound to another item shows that item's state.
// The delegate's rows build their GuardedActions when created.
LazyList::Delegate guardedRows(LazyList *list, LazyList::Delegate delegate);
