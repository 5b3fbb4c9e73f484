#include "FocusShown.h"

#include "shell/AppArtwork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QtTest>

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
    for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
        const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* is = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
            if (was[x] == is[x] || skip.contains(QPoint(x, y)))
                continue;
            const double ratio = AppArtwork::contrast(QColor::fromRgb(was[x]), QColor::fromRgb(is[x]));
            change.strongest = std::max(change.strongest, ratio);
            if (ratio >= least)
                ++change.pixels;
        }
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
        else if (!stop.shows())
            out << QStringLiteral("%1: %2 of %3 pixels at %4:1 or more, strongest %5:1")
                       .arg(stop.name)
                       .arg(stop.change.pixels)
                       .arg(stop.needed)
                       .arg(least)
                       .arg(stop.change.strongest, 0, 'f', 2);
    return out;
}

} // namespace FocusShown
