#include "shell/WindowPlacement.h"

#include <algorithm>

namespace {

// The start of a span of `length` centred on [overStart, overStart + overLength), kept within the area's
// span as far as it fits; past the area's end it gives way to the area's start.
int centredStart(int length, int overStart, int overLength, int areaStart, int areaLength)
{
    const int start = overStart + (overLength - length) / 2;
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

QRect WindowPlacement::centred(QSize size, const QRect& over, const QRect& area)
{
    return {centredStart(size.width(), over.x(), over.width(), area.x(), area.width()),
            centredStart(size.height(), over.y(), over.height(), area.y(), area.height()), size.width(),
            size.height()};
}

QSize WindowPlacement::fitted(QSize wanted, QSize least, const QMargins& frame, const QRect& area)
{
    const QSize room = area.size().shrunkBy(frame);
    return {std::max(least.width(), std::min(wanted.width(), room.width())),
            std::max(least.height(), std::min(wanted.height(), room.height()))};
}
