#include "frame_math.h"

namespace frame {

int resizeBorder(int dpi)
{
    if (dpi <= 0)
        dpi = 96;
    return (6 * dpi + 48) / 96;
}

Zone zoneAt(int x, int y, const Rect &window, int border)
{
    const bool left = x < window.left + border;
    const bool right = x >= window.right - border;
    if (y < window.top + border)
        return left ? Zone::TopLeft : right ? Zone::TopRight : Zone::Top;
    if (y >= window.bottom - border)
        return left ? Zone::BottomLeft : right ? Zone::BottomRight : Zone::Bottom;
    return left ? Zone::Left : right ? Zone::Right : Zone::Client;
}

Rect maximizedClient(const Rect &proposed, int paddedBorder, int frameX, int frameY)
{
    return {proposed.left + paddedBorder + frameX, proposed.top + paddedBorder + frameY,
            proposed.right - paddedBorder - frameX, proposed.bottom - paddedBorder - frameY};
}

} // namespace frame
