#include "FocusShown.h"

#include "PaintedContrast.h"
#include "shell/AppArtwork.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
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

Change unmeasured()
{
    Change change;
    change.measured = false;
    return change;
}

// A field's text, chosen whole as the focus comes in, would stand for the ring's colour.
void unchoose(QWidget* stop)
{
    if (auto* edit = qobject_cast<QLineEdit*>(stop))
        edit->deselect();
    else if (auto* inner = stop->findChild<QLineEdit*>())
        inner->deselect();
}

// The change from `unfocused` to `focused`, the look of `area` of the stop's window: its pixels, and where
// its ring lies.
Change changeAt(QWidget* stop, const QImage& unfocused, const QImage& focused, const QRect& area,
                const QRegion& skip)
{
    QList<QPair<QString, QRectF>> marks;
    QRegion texts;
    const QPoint offset = placeIn(stop, stop->window()).topLeft() - area.topLeft();
    for (const PaintedContrast::Mark& mark : PaintedContrast::marks(stop)) {
        marks.append({mark.what, mark.rect.translated(offset)});
        texts += mark.rect.translated(offset).toAlignedRect();
    }
    // What changes on the texts themselves (a placeholder set aside for the cursor) is no ring; a ring
    // that lies there is told apart below.
    Change change = compare(unfocused, focused, skip + texts);
    ringOver(unfocused, focused, skip, marks, change);
    return change;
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
    unchoose(stop);
    QCoreApplication::processEvents();
    const QRect after = area();
    if (QApplication::focusWidget() != stop || after.size() != before.size())
        return unmeasured();
    return changeAt(stop, unfocused, look(window, after), after, skip.translated(-before.topLeft()));
}

// What the focus changes on `stop`, as it had it when its window opened: its look then, and with no focus.
Change measureOpening(QWidget* stop)
{
    QWidget* window = stop->window();
    const QRect area = placeIn(stop, window).adjusted(-margin, -margin, margin, margin) & window->rect();
    unchoose(stop);
    QCoreApplication::processEvents();
    const QImage focused = look(window, area);
    stop->clearFocus();
    QCoreApplication::processEvents();
    const QImage unfocused = look(window, area);
    stop->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return changeAt(stop, unfocused, focused, area, {});
}

// What a click on a text field changes, from the focus on `previous` (or none), in a window no key has
// moved the focus in.
Change measureClick(QWidget* previous, QWidget* stop)
{
    QWidget* window = stop->window();
    const QRect area = placeIn(stop, window).adjusted(-margin, -margin, margin, margin) & window->rect();
    if (previous)
        previous->setFocus(Qt::OtherFocusReason);
    else
        stop->clearFocus();
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    QCoreApplication::processEvents();
    const QImage unfocused = look(window, area);
    QRegion skip;
    if (previous && previous->window() == window)
        skip = QRegion(placeIn(previous, window)) - QRegion(placeIn(stop, window));
    const QPoint centre = stop->rect().center();
    QWidget* target = stop->childAt(centre) ? stop->childAt(centre) : stop;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(stop, centre));
    unchoose(stop);
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != stop)
        return unmeasured();
    return changeAt(stop, unfocused, look(window, area), area, skip.translated(-area.topLeft()));
}

bool takesText(const QWidget* widget)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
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

void ringOver(const QImage& before, const QImage& after, const QRegion& skip,
              const QList<QPair<QString, QRectF>>& marks, Change& change)
{
    const int width = std::min(before.width(), after.width());
    const int height = std::min(before.height(), after.height());
    const auto at = [width](int x, int y) {
        return size_t(y) * size_t(width) + size_t(x);
    };
    std::vector<bool> changed(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            changed[at(x, y)] = before.pixel(x, y) != after.pixel(x, y) && !skip.contains(QPoint(x, y));
    // How far a changed pixel's new colour runs along its row and its column: a ring's side is thin across
    // and runs on along the side, a fill that comes with the focus (a selected row) is not thin, and the
    // softened edges of glyphs on such a fill run on for no distance.
    std::vector<int> across(size_t(width) * size_t(height)), down(size_t(width) * size_t(height));
    const auto runs = [&](std::vector<int>& length, int lines, int count, auto place) {
        for (int line = 0; line < lines; ++line)
            for (int start = 0; start < count;) {
                const auto [x, y] = place(start, line);
                int end = start + 1;
                if (changed[at(x, y)])
                    while (end < count) {
                        const auto [i, j] = place(end, line);
                        if (!changed[at(i, j)] || after.pixel(i, j) != after.pixel(x, y))
                            break;
                        ++end;
                    }
                for (int k = start; k < end; ++k) {
                    const auto [i, j] = place(k, line);
                    length[at(i, j)] = end - start;
                }
                start = end;
            }
    };
    runs(across, height, width, [](int i, int line) { return std::pair{i, line}; });
    runs(down, width, height, [](int i, int line) { return std::pair{line, i}; });
    const auto thin = [&](int x, int y) {
        return changed[at(x, y)] && std::min(across[at(x, y)], down[at(x, y)]) <= 3 &&
               std::max(across[at(x, y)], down[at(x, y)]) >= 8;
    };
    // The ring's colour: the commonest of the thin pixels that changed strongly.
    QHash<QRgb, int> counts;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (thin(x, y) && AppArtwork::contrast(QColor::fromRgb(before.pixel(x, y)),
                                                   QColor::fromRgb(after.pixel(x, y))) >= least)
                ++counts[after.pixel(x, y)];
    QRgb colour = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            colour = it.key();
        }
    if (most == 0)
        return;
    std::vector<bool> ring(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!thin(x, y) || after.pixel(x, y) != colour)
                continue;
            ring[at(x, y)] = true;
            const QPointF centre(x + 0.5, y + 0.5);
            for (const auto& [what, rect] : marks)
                if (rect.contains(centre)) {
                    if (change.onMarks++ == 0)
                        change.onWhat = what;
                    break;
                }
        }
    // A line across one ring crosses it twice; a line that crosses it three times or more, over more than a
    // ring's rounded corner, crosses a second ring.
    const auto crossings = [&](int length, int lines, auto pixel) {
        int twice = 0;
        for (int line = 0; line < lines; ++line) {
            int runs = 0;
            for (int i = 0; i < length; ++i)
                if (pixel(i, line) && (i == 0 || !pixel(i - 1, line)))
                    ++runs;
            if (runs >= 3)
                ++twice;
        }
        return twice;
    };
    const int rows = crossings(width, height, [&](int i, int line) { return bool(ring[at(i, line)]); });
    const int columns = crossings(height, width, [&](int i, int line) { return bool(ring[at(line, i)]); });
    change.rings = std::max(rows, columns) > faintLine ? 2 : 1;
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
    QCoreApplication::processEvents();
    QWidget* previous =
        window->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : nullptr;
    if (previous && previous != window && (!within || within->isAncestorOf(previous))) {
        scrollIntoView(previous);
        Stop opened;
        opened.name = describe(previous) + opening;
        opened.change = measureOpening(previous);
        opened.needed = 2 * std::min(previous->width(), previous->height());
        stops << opened;
    }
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
            if (takesText(stop)) {
                measured.name = describe(stop) + clicked;
                measured.change = measureClick(previous, stop);
                stops << measured;
            }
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
        else if (stop.change.faintest >= faintLine)
            out << QStringLiteral("%1: a line of %2 pixels changed by less than %3:1")
                       .arg(stop.name)
                       .arg(stop.change.faintest)
                       .arg(least);
        else if (stop.change.onMarks > 0)
            out << QStringLiteral("%1: %2 pixels of the ring lie on “%3”")
                       .arg(stop.name)
                       .arg(stop.change.onMarks)
                       .arg(stop.change.onWhat);
        else if (stop.change.rings > 1)
            out << QStringLiteral("%1: two rings").arg(stop.name);
    return out;
}

} // namespace FocusShown
