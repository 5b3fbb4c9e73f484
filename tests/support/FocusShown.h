#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>

class QWidget;

// Whether keyboard focus shows: what a window paints around a stop before and after Tab brings the focus
// there, compared pixel by pixel by contrast as accessibility guidelines measure it.
namespace FocusShown {

// The least contrast between an indicator and what was painted there before.
constexpr double least = 3.0;

// A line of an indicator's pixels, as long as this, each of which changed by less than `least` and stands
// less than that from the unchanged pixel beside it: a side of a ring that fades into what it lies on. A
// ring's rounded corners make shorter ones.
constexpr int faintLine = 12;

// How a window's look changed where one stop stands.
struct Change {
    int pixels = 0;       // that changed by `least` or more
    double strongest = 1; // the strongest change of one pixel
    bool measured = true; // false where Tab from the stop before did not bring the focus back
    int faintest = 0;     // the longest line of faint pixels, along a row or a column
    int onMarks = 0;      // pixels of the ring that lie on the stop's texts and symbols
    QString onWhat;       // the first text or symbol the ring lies on
    int rings = 0;        // 2 where a row or a column crosses two rings of the ring's colour
};

// `area` of `window` (in its coordinates) as painted.
QImage look(QWidget* window, const QRect& area);

// The pixels of two looks of one area that differ by `least` or more, and the longest faint line between
// them, leaving out `skip` (in the looks' coordinates).
Change compare(const QImage& before, const QImage& after, const QRegion& skip = {});

struct Stop {
    QString name;
    Change change;
    int needed = 0; // as many pixels as a line along both of the stop's shorter sides
    bool shows() const
    {
        return change.pixels >= needed && change.faintest < faintLine && change.onMarks == 0 &&
               change.rings <= 1;
    }
};

// The end of the name of the stop a window opens with the focus on, measured as it opened; a text field a
// click brings the focus to is measured again, under its name followed by `clicked`.
inline const QString opening = QStringLiteral(" (as the window opened)");
inline const QString clicked = QStringLiteral(" (clicked)");

// First measures the stop `window` opened with the focus on, if any, against its look with no focus. Then
// presses Tab from the focus of `window` (or from none) until it comes back to a stop it reached (or at most
// `limit` times), and measures each stop reached inside `within` (all when null): its place with a margin,
// painted just before Tab brings the focus there and just after. The stop that loses the focus is left out
// of its neighbour's look. Each stop is scrolled into view before it is measured, so that only the focus
// changes the look.
QList<Stop> walk(QWidget* window, const QWidget* within, int limit = 120);

// Where the ring of `after` lies over what `before` showed: the thin lines of pixels the change turned to its
// commonest strong colour (the ring's), how many of them fall inside `marks` (texts and symbols, in the
// looks' coordinates), and whether a row or a column crosses more than one ring.
void ringOver(const QImage& before, const QImage& after, const QRegion& skip,
              const QList<QPair<QString, QRectF>>& marks, Change& change);

// One line for each stop that shows no focus; empty when every one does.
QStringList silent(const QList<Stop>& stops);

// A name for a widget in a failure message: its object name, or its class and text.
QString describe(const QWidget* widget);

} // namespace FocusShown
