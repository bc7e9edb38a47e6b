#pragma once

// Screen readers see the folder list as a list of entries, each with its painted parts
// (tick box, download, menu) as buttons of their own that can be pressed.
void installBrowserAccessibility();

class BrowserListView;
enum class EntryPart;
// Tells screen readers that the keyboard moved to a part of an entry (or back to the entry).
void announceKeyPart(BrowserListView *view, int row, EntryPart part);
