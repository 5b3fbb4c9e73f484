#pragma once

#include "shell/AppArtwork.h"

#include <QColor>
#include <QFont>

// The colours of the overview and review pages in the light or the dark appearance, and their type scale.
namespace OverviewStyle {
inline QColor accent(bool dark)
{
    return AppArtwork::accent(dark);
}
inline QColor ink(bool dark)
{
    return AppArtwork::ink(dark);
}
inline QColor pageBackground(bool dark)
{
    return dark ? QColor::fromRgbF(0.085f, 0.097f, 0.091f) : QColor::fromRgbF(0.99f, 0.987f, 0.978f);
}
inline QColor backdrop(bool dark)
{
    return AppArtwork::backdrop(dark);
}
// The review page's warning orange: the system's orange on dark, a deeper one that still reads on light.
inline QColor caution(bool dark)
{
    return dark ? QColor(255, 159, 10) : QColor(190, 85, 0);
}
inline QColor solidActionLabel(bool dark)
{
    return dark ? QColor::fromRgbF(0.05f, 0.14f, 0.09f) : QColor(Qt::white);
}
// The label of the review page's primary button.
inline QColor primaryLabel(bool dark)
{
    return dark ? QColor::fromRgbF(0.06f, 0.12f, 0.08f) : QColor(Qt::white);
}
inline QFont scaled(const QFont& base, qreal points, QFont::Weight weight = QFont::Normal)
{
    return AppArtwork::scaledFont(base, points, weight);
}
} // namespace OverviewStyle
