#pragma once

class ShellWindow;

// For the journeys that drive the built program from outside: with FENU_PROBE_STATE naming a
// file, the program writes there five times a second, as JSON, what a picture cannot tell:
// the window's state and place, the tray icon with its menu and the balloons handed to the
// system, the taskbar progress and the calls that carried it to the system, and every visible
// widget with a name (its object and accessible names, its rectangle on the screen in device
// pixels, a field's text, a switch's state). Nothing happens without the variable.
void installStateProbe(ShellWindow *window);
