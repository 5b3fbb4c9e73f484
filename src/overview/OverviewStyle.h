#pragma once

#include <QColor>
#include <QFont>

// The colours of the overview and review pages in the light or the dark appearance, and their type scale.
namespace OverviewStyle {
inline QColor accent(bool dark)
{
    return dark ? QColor::fromRgbF(0.57f, 0.85f, 0.69f) : QColor::fromRgbF(0.13f, 0.39f, 0.28f);
}
inline QColor ink(bool dark)
{
    return dark ? QColor::fromRgbF(0.94f, 0.97f, 0.93f) : QColor::fromRgbF(0.105f, 0.15f, 0.122f);
}
inline QColor pageBackground(bool dark)
{
    return dark ? QColor::fromRgbF(0.085f, 0.097f, 0.091f) : QColor::fromRgbF(0.99f, 0.987f, 0.978f);
}
inline QColor backdrop(bool dark)
{
    return dark ? QColor::fromRgbF(0.055f, 0.086f, 0.082f) : QColor::fromRgbF(0.949f, 0.922f, 0.893f);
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
// Sizes are given on the 13-point body scale of the design and follow the desktop's own body size.
inline QFont scaled(const QFont& base, qreal points, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * points / 13.0);
    font.setWeight(weight);
    return font;
}
} // namespace OverviewStyle
