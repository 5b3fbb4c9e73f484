#pragma once

#include <QImage>
#include <QWidget>

// Where a widget paints, in its parent `within`'s coordinates: the bounds of the pixels it draws itself
// (no background), so tests can compare the texts and symbols a person sees rather than the widgets' boxes.
inline QRect inkBounds(QWidget* widget, const QWidget* within)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink.translated(widget->mapTo(within, QPoint()));
}
