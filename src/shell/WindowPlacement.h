#pragma once

#include <QMargins>
#include <QRect>

// Where a window goes on the desktop: window frames (the window with its title bar and borders) are placed
// inside the screen's available area, the part that panels leave free.
namespace WindowPlacement {
// A frame of `size` centred on `over`, then moved back inside `area` as far as it fits there; a frame
// larger than the area keeps its top left corner in it, so the title bar stays reachable.
QRect centred(QSize size, const QRect& over, const QRect& area);
// A window of `wanted` size (without its frame), made smaller where its frame would not fit in `area`, but
// never below `least`.
QSize fitted(QSize wanted, QSize least, const QMargins& frame, const QRect& area);
} // namespace WindowPlacement
