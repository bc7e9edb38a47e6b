#pragma once

// The frameless window's edge arithmetic, shared by the Windows message handling and the
// portable window: plain integers only, so it builds with or without the toolkit.
namespace frame {

// Edges are exclusive on the right and bottom, as window rectangles are.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum class Zone { Client, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// Width of the resize band in device pixels: 6 logical pixels at the given DPI, rounded
// to the nearest pixel; an unknown DPI (0 or less) counts as 96.
int resizeBorder(int dpi);

// Which edge or corner a point of the window falls on, for a band of `border` pixels.
Zone zoneAt(int x, int y, const Rect &window, int border);

// The client rectangle of a maximised window: the system places it beyond the monitor by
// the frame thickness, which would otherwise cut off the content.
Rect maximizedClient(const Rect &proposed, int paddedBorder, int frameX, int frameY);

} // namespace frame
