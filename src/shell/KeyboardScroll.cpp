#include "shell/KeyboardScroll.h"

#include "shell/ApplicationFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <optional>

namespace {

// Room kept around a control scrolled into view, where the view has it: its focus ring and a little of
// what is next to it show too.
constexpr int margin = 12;

// The nearest scroll area that holds `widget` in what it scrolls, inside its window.
QScrollArea* enclosingArea(const QWidget* widget)
{
    for (QWidget* above = widget ? widget->parentWidget() : nullptr; above && !above->isWindow();
         above = above->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(above);
            area && area->widget() && area->widget()->isAncestorOf(widget))
            return area;
    return nullptr;
}

// Where a scroll bar at `value` over a view `view` long goes so that `start`..`start + length` shows with
// the margin; a span longer than the view shows from its start.
int shown(int start, int length, int view, int value)
{
    if (length >= view)
        return start;
    const int room = std::min(margin, (view - length) / 2);
    if (start - room < value)
        return start - room;
    if (start + length + room > value + view)
        return start + length + room - view;
    return value;
}

void revealIn(QScrollArea* area, QWidget* widget)
{
    QWidget* content = area->widget();
    const QWidget* viewport = area->viewport();
    QRect rect(widget->mapTo(content, QPoint(0, 0)), widget->size());
    // A text editor taller than the view shows the line its cursor is on.
    if (rect.height() > viewport->height() && widget->testAttribute(Qt::WA_InputMethodEnabled)) {
        const QRect cursor = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (cursor.isValid())
            rect = QRect(widget->mapTo(content, cursor.topLeft()), cursor.size());
    }
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    across->setValue(shown(rect.left(), rect.width(), viewport->width(), across->value()));
    down->setValue(shown(rect.top(), rect.height(), viewport->height(), down->value()));
}

// Innermost area first: each one around it then shows the part of the inner view where it is.
void revealInAreas(QWidget* widget)
{
    for (QScrollArea* area = enclosingArea(widget); area; area = enclosingArea(area))
        revealIn(area, widget);
}

// Whether the keyboard or the program moved the focus. A click, the return from a menu or a window coming
// forward leaves the view where the person has it.
bool movedByKeyboard(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

// The scroll bar a key moves and how; none for other keys or with a modifier held.
struct KeyStep {
    Qt::Orientation orientation;
    QAbstractSlider::SliderAction action;
};

std::optional<KeyStep> stepOf(const QKeyEvent* key)
{
    if (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return std::nullopt;
    switch (key->key()) {
    case Qt::Key_PageUp:
        return KeyStep{Qt::Vertical, QAbstractSlider::SliderPageStepSub};
    case Qt::Key_PageDown:
        return KeyStep{Qt::Vertical, QAbstractSlider::SliderPageStepAdd};
    case Qt::Key_Home:
        return KeyStep{Qt::Vertical, QAbstractSlider::SliderToMinimum};
    case Qt::Key_End:
        return KeyStep{Qt::Vertical, QAbstractSlider::SliderToMaximum};
    case Qt::Key_Up:
        return KeyStep{Qt::Vertical, QAbstractSlider::SliderSingleStepSub};
    case Qt::Key_Down:
        return KeyStep{Qt::Vertical, QAbstractSlider::SliderSingleStepAdd};
    case Qt::Key_Left:
        return KeyStep{Qt::Horizontal, QAbstractSlider::SliderSingleStepSub};
    case Qt::Key_Right:
        return KeyStep{Qt::Horizontal, QAbstractSlider::SliderSingleStepAdd};
    default:
        return std::nullopt;
    }
}

// The area's scroll bar that way, when it has somewhere to go.
QScrollBar* barOf(const QScrollArea* area, Qt::Orientation orientation)
{
    QScrollBar* bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    return bar->maximum() > bar->minimum() ? bar : nullptr;
}

// The one area of `window` that can scroll that way, if it has exactly one.
QScrollArea* onlyArea(const QWidget* window, Qt::Orientation orientation)
{
    QScrollArea* found = nullptr;
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || !barOf(area, orientation))
            continue;
        if (found)
            return nullptr;
        found = area;
    }
    return found;
}

// A key reaches a scroll area, or the window, only when the focused control and everything between have
// left it unused: fields, lists and editors keep every key they take.
bool scrolled(QWidget* receiver, QKeyEvent* key)
{
    const std::optional<KeyStep> step = stepOf(key);
    if (!step)
        return false;
    QScrollArea* area = qobject_cast<QScrollArea*>(receiver);
    if (area) {
        // An area that cannot move that way hands the key on to what is around it.
        if (!barOf(area, step->orientation)) {
            key->ignore();
            return true;
        }
    } else if (receiver->isWindow() && receiver->windowType() != Qt::Popup &&
               !enclosingArea(QApplication::focusWidget())) {
        area = onlyArea(receiver, step->orientation);
    }
    if (!area)
        return false;
    barOf(area, step->orientation)->triggerAction(step->action);
    key->accept();
    return true;
}

// Home in a list whose first rows are section headers, which take no ring, goes to its first record, as End
// goes to its last; the headers above it come into view too.
bool homeToFirstRecord(QWidget* receiver, const QKeyEvent* key)
{
    auto* list = qobject_cast<QListView*>(receiver);
    if (!list || !list->model() || key->key() != Qt::Key_Home ||
        (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)))
        return false;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, list->modelColumn(), list->rootIndex());
        if (list->isRowHidden(row) || !(index.flags() & Qt::ItemIsEnabled))
            continue;
        // A first row that takes the ring is the list's own Home.
        if (row == 0)
            return false;
        list->setCurrentIndex(index);
        list->scrollToTop();
        return true;
    }
    return false;
}

bool followKeyboard(QWidget* widget, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // A press or a drag in progress keeps the view under the pointer.
        if (movedByKeyboard(static_cast<QFocusEvent*>(event)->reason()) &&
            QGuiApplication::mouseButtons() == Qt::NoButton)
            revealInAreas(widget);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        return homeToFirstRecord(widget, key) || scrolled(widget, key);
    }
    return false;
}

} // namespace

void KeyboardScroll::install()
{
    installApplicationFilter<WidgetEventFilter<followKeyboard>>(QStringLiteral("keyboardScroll"));
}

void KeyboardScroll::reveal(QWidget* widget)
{
    // A control shown or moved just now has its place once the layouts have taken it in.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    revealInAreas(widget);
}

void KeyboardScroll::chooseRingedRow(QAbstractItemView* list)
{
    const QModelIndex current = list->currentIndex();
    QItemSelectionModel* selection = list->selectionModel();
    if (current.isValid() && selection && list->selectionMode() != QAbstractItemView::NoSelection &&
        !selection->isSelected(current))
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
