#pragma once

// The frame of the main window on Windows: the client area covers the whole window, yet the
// system still resizes it from its edges, snaps it, animates it and draws its shadow, and
// the frame follows the user's dark or light setting.
#ifdef _WIN32
#include <windows.h>

namespace win {

// Gives the frameless window back the styles that make it behave like an ordinary one,
// extends the frame 1 pixel into the client area for the shadow, and applies the theme.
void prepareFrame(HWND window);

// Reads "AppsUseLightTheme" again and sets the immersive dark mode attribute from it;
// nothing when the value cannot be read.
void applyThemeFrame(HWND window);

// WM_NCCALCSIZE, WM_NCHITTEST and WM_DWMCOLORIZATIONCOLORCHANGED for the main window.
// True when handled, with the message result in *result.
bool frameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);

// Runs the system's move loop for the window and returns once the user lets go.
void runMoveLoop(HWND window);

} // namespace win
#endif
