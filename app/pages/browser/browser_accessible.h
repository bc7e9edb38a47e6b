#pragma once

// Screen readers see the folder list as a list of entries, each with its painted parts
// (tick box, download, menu) as buttons of their own that can be pressed.
void installBrowserAccessibility();
