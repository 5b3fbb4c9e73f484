#include "FocusShown.h"

#include "shell/AppArtwork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QtTest>
#include <vector>

namespace FocusShown {

namespace {

// Room around a stop for an indicator drawn just outside it, by the stop or by the box that holds it.
constexpr int margin = 8;

QRect placeIn(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

void scrollIntoView(QWidget* widget)
{
    for (QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(ancestor);
            area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget, margin + 2, margin + 2);
    QCoreApplication::processEvents();
}

// What Tab to `stop` changes, from `previous` (or from no focus in the window): the area around the stop
// painted with the focus there and again once Tab brought it to the stop.
Change measure(QWidget* previous, QWidget* stop)
{
    QWidget* window = stop->window();
    const auto area = [&] {
        return placeIn(stop, window).adjusted(-margin, -margin, margin, margin) & window->rect();
    };
    if (previous) {
        previous->setFocus(Qt::TabFocusReason);
        // As Tab leaves a date field: at its last part, where the next Tab leaves it.
        if (auto* date = qobject_cast<QDateTimeEdit*>(previous))
            date->setCurrentSectionIndex(date->sectionCount() - 1);
    } else {
        stop->clearFocus();
    }
    QCoreApplication::processEvents();
    const QRect before = area();
    const QImage unfocused = look(window, before);
    QRegion skip;
    if (previous && previous->window() == window)
        skip = QRegion(placeIn(previous, window)) - QRegion(placeIn(stop, window));
    QTest::keyClick(previous ? previous : window, Qt::Key_Tab);
    QCoreApplication::processEvents();
    const QRect after = area();
    if (QApplication::focusWidget() != stop || after.size() != before.size())
        return {0, 1, false};
    return compare(unfocused, look(window, after), skip.translated(-before.topLeft()));
}

} // namespace

QImage look(QWidget* window, const QRect& area)
{
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

Change compare(const QImage& before, const QImage& after, const QRegion& skip)
{
    Change change;
    const int width = std::min(before.width(), after.width());
    const int height = std::min(before.height(), after.height());
    const auto contrast = [](QRgb a, QRgb b) {
        return AppArtwork::contrast(QColor::fromRgb(a), QColor::fromRgb(b));
    };
    for (int y = 0; y < height; ++y) {
        const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* is = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (was[x] == is[x] || skip.contains(QPoint(x, y)))
                continue;
            const double ratio = contrast(was[x], is[x]);
            change.strongest = std::max(change.strongest, ratio);
            if (ratio >= least)
                ++change.pixels;
        }
    }
    // A faint pixel of an indicator: one that changed by less than `least` and stands less than that from
    // the unchanged pixel beside it, so that the indicator fades into what it lies on there. Where it covers
    // a control's own outline, the outline's pixels change little, but the indicator stands apart from what
    // is around the control.
    const auto at = [width](int x, int y) {
        return size_t(y) * size_t(width) + size_t(x);
    };
    std::vector<bool> weak(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            weak[at(x, y)] = before.pixel(x, y) != after.pixel(x, y) && !skip.contains(QPoint(x, y)) &&
                             contrast(before.pixel(x, y), after.pixel(x, y)) < least;
    const auto faint = [&](int x, int y) {
        if (!weak[at(x, y)])
            return false;
        for (const QPoint& beside :
             {QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y - 1), QPoint(x, y + 1)}) {
            if (beside.x() >= 0 && beside.y() >= 0 && beside.x() < width && beside.y() < height &&
                before.pixel(beside) == after.pixel(beside) &&
                contrast(after.pixel(x, y), before.pixel(beside)) < least)
                return true;
        }
        return false;
    };
    // The longest line of them along a row or a column, across no more weak pixels than a ring is thick: a
    // wider patch is a fill that comes with the focus (selected text), not an indicator.
    const auto across = [&](int x, int y, int dx, int dy) {
        int thickness = 1;
        for (int i = x + dx, j = y + dy; i >= 0 && j >= 0 && i < width && j < height && weak[at(i, j)];
             i += dx, j += dy)
            ++thickness;
        for (int i = x - dx, j = y - dy; i >= 0 && j >= 0 && i < width && j < height && weak[at(i, j)];
             i -= dx, j -= dy)
            ++thickness;
        return thickness;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0, run = 0; x < width; ++x) {
            run = faint(x, y) && across(x, y, 0, 1) <= 2 ? run + 1 : 0;
            change.faintest = std::max(change.faintest, run);
        }
    for (int x = 0; x < width; ++x)
        for (int y = 0, run = 0; y < height; ++y) {
            run = faint(x, y) && across(x, y, 1, 0) <= 2 ? run + 1 : 0;
            change.faintest = std::max(change.faintest, run);
        }
    return change;
}

QString describe(const QWidget* widget)
{
    QString text = widget->accessibleName();
    if (text.isEmpty()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
    }
    const QString type = QString::fromLatin1(widget->metaObject()->className());
    const QString name = widget->objectName().isEmpty() ? type : widget->objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 “%2”").arg(name, text);
}

QList<Stop> walk(QWidget* window, const QWidget* within, int limit)
{
    QApplication::setActiveWindow(window);
    QList<Stop> stops;
    QList<QWidget*> seen;
    int inside = 0;
    QWidget* previous =
        window->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : nullptr;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(previous ? previous : window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* stop = QApplication::focusWidget();
        // Tab moving inside a stop (between the links of a label) is no new stop.
        if (stop && stop == previous) {
            if (++inside > 4)
                break;
            continue;
        }
        inside = 0;
        if (!stop || seen.contains(stop))
            break;
        seen << stop;
        if (!within || within->isAncestorOf(stop)) {
            scrollIntoView(stop);
            Stop measured;
            measured.name = describe(stop);
            measured.change = measure(previous, stop);
            measured.needed = 2 * std::min(stop->width(), stop->height());
            stops << measured;
        }
        previous = stop;
    }
    return stops;
}

QStringList silent(const QList<Stop>& stops)
{
    QStringList out;
    for (const Stop& stop : stops)
        if (!stop.change.measured)
            out << QStringLiteral("%1: Tab from the stop before did not bring the focus back").arg(stop.name);
        else if (stop.change.pixels < stop.needed)
            out << QStringLiteral("%1: %2 of %3 pixels at %4:1 or more, strongest %5:1")
                       .arg(stop.name)
                       .arg(stop.change.pixels)
                       .arg(stop.needed)
                       .arg(least)
                       .arg(stop.change.strongest, 0, 'f', 2);
        else if (!stop.shows())
            out << QStringLiteral("%1: a line of %2 pixels changed by less than %3:1")
                       .arg(stop.name)
                       .arg(stop.change.faintest)
                       .arg(least);
    return out;
}

} // namespace FocusShown
