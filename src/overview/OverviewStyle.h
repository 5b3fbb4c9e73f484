#pragma once

#include <QColor>

// The colours of the overview and review pages alone; the tones they share with other pages are the
// artwork's.
namespace OverviewStyle {
inline QColor pageBackground(bool dark)
{
    return dark ? QColor::fromRgbF(0.085f, 0.097f, 0.091f) : QColor::fromRgbF(0.99f, 0.987f, 0.978f);
}
// The review page's warning orange: the system's orange on dark, a deeper one that still reads on light.
inline QColor caution(bool dark)
{
    return dark ? QColor(255, 159, 10) : QColor(190, 85, 0);
}
} // namespace OverviewStyle
