#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRectF>
#include <QString>

class QWidget;

// What a widget really paints, read back through a paint device that keeps every drawing call: each text
// and each one-colour symbol with its colour, and the colour under it (the fills painted before it there,
// blended in order over the window colour).
namespace PaintedContrast {

struct Mark {
    QString what; // the text, or "symbol"
    QRectF rect;  // in the widget's coordinates
    QColor colour;
    QColor background;
    double ratio = 0;
};

// Every text and symbol that `widget` and its visible children paint.
QList<Mark> marks(QWidget* widget);

// The marks below `least`, leaving out the pairs the desktop's palette makes itself and that every program
// on that desktop shows alike: the selection's text on the selection, disabled text, and placeholders.
QList<Mark> unreadable(QWidget* widget, const QPalette& palette, double least = 4.5);

// One line per mark, for a failure message.
QString describe(const QList<Mark>& marks);

} // namespace PaintedContrast
