#include "shell/KeyboardScroll.h"

#include "shell/ApplicationFilter.h"
#include "shell/RingedRow.h"
#include "shell/TabChain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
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

// The keys that move the ring of a list or of a set of cards a view's height or to an end: Page Up, Page
// Down, Home and End, alone or with Ctrl.
enum class Leap { pageUp, pageDown, first, last };

std::optional<Leap> leapOf(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (held != Qt::NoModifier && held != Qt::ControlModifier)
        return std::nullopt;
    switch (key->key()) {
    case Qt::Key_PageUp:
        return Leap::pageUp;
    case Qt::Key_PageDown:
        return Leap::pageDown;
    case Qt::Key_Home:
        return Leap::first;
    case Qt::Key_End:
        return Leap::last;
    default:
        return std::nullopt;
    }
}

// Where a record lies down its view, top and bottom in one frame for all of them.
struct Span {
    int top;
    int bottom;
};

// Of the records at `spans`, in order down a view `height` high, the one `leap` rings from the one at `at`
// (none: -1). A page goes as far as a view's height takes it, and at least one record, so that pressed
// again and again it reaches the end; what lies between records (a section heading) counts in the height.
// With no record ringed, a page goes to the first, as Qt's own keys do.
qsizetype leapTo(const QList<Span>& spans, qsizetype at, Leap leap, int height)
{
    const qsizetype last = spans.size() - 1;
    if (leap == Leap::last)
        return last;
    if (leap == Leap::first || at < 0)
        return 0;
    if (leap == Leap::pageDown) {
        qsizetype to = std::min(at + 1, last);
        while (to < last && spans[to + 1].bottom <= spans[at].bottom + height)
            ++to;
        return to;
    }
    qsizetype to = std::max<qsizetype>(at - 1, 0);
    while (to > 0 && spans[to - 1].top >= spans[at].top - height)
        --to;
    return to;
}

// A view of rows one under the other: a list in one column, a table, or a tree drawn as a flat list, its
// records alone or under section rows. A popup's list (a combo box's, a completer's) keeps Qt's keys.
bool isRowList(const QAbstractItemView* view)
{
    if (view->window()->windowType() == Qt::Popup)
        return false;
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return !tree->rootIsDecorated();
    if (const auto* list = qobject_cast<const QListView*>(view))
        return list->viewMode() == QListView::ListMode && list->flow() == QListView::TopToBottom &&
               !list->isWrapping();
    return qobject_cast<const QTableView*>(view);
}

bool rowHidden(const QAbstractItemView* view, int row, const QModelIndex& parent)
{
    if (const auto* list = qobject_cast<const QListView*>(view))
        return list->isRowHidden(row);
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->isRowHidden(row);
    return static_cast<const QTreeView*>(view)->isRowHidden(row, parent);
}

// A row that holds a record: shown, and enabled (a section heading is not).
bool isRecord(const QAbstractItemView* view, const QModelIndex& index)
{
    return !rowHidden(view, index.row(), index.parent()) && (index.flags() & Qt::ItemIsEnabled);
}

// The row the view draws after `index` (`step` 1) or before it (-1), none past an end: in a tree, the rows
// under an open row come after it.
QModelIndex nextRow(const QAbstractItemView* view, const QModelIndex& index, int step)
{
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return step > 0 ? tree->indexBelow(index) : tree->indexAbove(index);
    const int row = index.row() + step;
    const QModelIndex root = view->rootIndex();
    return row >= 0 && row < view->model()->rowCount(root) ? view->model()->index(row, index.column(), root)
                                                           : QModelIndex();
}

// The first row the view draws (`step` 1) or the last (-1): in a tree, the last one under the last open row.
QModelIndex endRow(const QAbstractItemView* view, int column, int step)
{
    const QAbstractItemModel* model = view->model();
    const auto* tree = qobject_cast<const QTreeView*>(view);
    QModelIndex end;
    for (QModelIndex under = view->rootIndex();; under = end.siblingAtColumn(0)) {
        const int count = model->rowCount(under);
        int row = step > 0 ? 0 : count - 1;
        while (row >= 0 && row < count && rowHidden(view, row, under))
            row += step;
        if (row < 0 || row >= count)
            return end;
        end = model->index(row, column, under);
        if (step > 0 || !tree || !tree->isExpanded(end.siblingAtColumn(0)))
            return end;
    }
}

struct ListRecord {
    QModelIndex index;
    Span span;
};

// The records of a list from the row `from` on, down (`step` 1) or up (-1), each with where it lies, until
// the first one that `enough` takes, which is kept, or the end.
template <typename Enough>
QList<ListRecord> recordsFrom(const QAbstractItemView* view, const QModelIndex& from, int step, Enough enough)
{
    QList<ListRecord> out;
    for (QModelIndex index = from; index.isValid(); index = nextRow(view, index, step)) {
        if (!isRecord(view, index))
            continue;
        const QRect rect = view->visualRect(index);
        out.append(ListRecord{index, {rect.top(), rect.bottom()}});
        if (enough(out.constLast()))
            break;
    }
    return out;
}

// In a list, Page Up and Page Down ring the record about a view's height up or down, and Home and End the
// first and the last record, passing over section headings (rows not enabled, or in a tree the rows that
// hold the records), each with the ring in view and chosen as the arrows choose. Qt's own paging stops short
// in lists that scroll by pixels or hold headings, its Home does nothing in a list that opens with a heading
// and leaves a heading above the first record out of view, and in a table it only goes to the row's first
// column. Only the rows at the ends and those a page passes are looked at, so that a key costs as much in a
// list of fifty thousand records as in one of fifty.
bool leapInList(QAbstractItemView* view, const QKeyEvent* key)
{
    const std::optional<Leap> leap = view && view->model() && isRowList(view) ? leapOf(key) : std::nullopt;
    if (!leap)
        return false;
    const QModelIndex current = view->currentIndex();
    int column = 0;
    if (current.isValid())
        column = current.column();
    else if (const auto* list = qobject_cast<const QListView*>(view))
        column = list->modelColumn();
    const auto any = [](const ListRecord&) {
        return true;
    };
    const QList<ListRecord> first = recordsFrom(view, endRow(view, column, 1), 1, any);
    const QList<ListRecord> last = recordsFrom(view, endRow(view, column, -1), -1, any);
    if (first.isEmpty() || last.isEmpty())
        return false;
    QModelIndex to = first.constFirst().index;
    if (*leap == Leap::last) {
        to = last.constFirst().index;
    } else if (current.isValid() && isRecord(view, current) &&
               (*leap == Leap::pageDown || *leap == Leap::pageUp)) {
        // The records from the ring to the first one a view's height away decide where the page goes.
        const int height = view->viewport()->height();
        const QRect ring = view->visualRect(current);
        const bool down = *leap == Leap::pageDown;
        QList<ListRecord> near = recordsFrom(view, current, down ? 1 : -1, [&](const ListRecord& record) {
            return down ? record.span.bottom > ring.bottom() + height : record.span.top < ring.top() - height;
        });
        if (!down)
            std::reverse(near.begin(), near.end());
        QList<Span> spans;
        for (const ListRecord& record : std::as_const(near))
            spans.append(record.span);
        to = near.at(leapTo(spans, down ? 0 : spans.size() - 1, *leap, height)).index;
    }
    view->setCurrentIndex(to);
    // The first record shows with the headings above it, the last one at the end, as far as the ring stays
    // in view: a heading taller than the view does not push it out.
    if (to == first.constFirst().index)
        view->scrollToTop();
    else if (to == last.constFirst().index)
        view->scrollToBottom();
    view->scrollTo(to);
    return true;
}

constexpr auto cardsProperty = "keyboardScrollCards";

// The same in a set of cards: the focus goes to the same control of the card a leap rings, or to the one in
// its place there; a card with nothing to take the focus is passed by.
bool leapInCards(QWidget* receiver, const QKeyEvent* key)
{
    const QByteArray property = receiver->property(cardsProperty).toByteArray();
    QWidget* focus = QApplication::focusWidget();
    const std::optional<Leap> leap = property.isEmpty() ? std::nullopt : leapOf(key);
    if (!leap || !focus || !receiver->isAncestorOf(focus))
        return false;
    const QList<QWidget*> cards = RingedCards::cardsIn(receiver, property.constData());
    const auto holding = std::find_if(cards.cbegin(), cards.cend(),
                                      [focus](const QWidget* card) { return card->isAncestorOf(focus); });
    QScrollArea* area = holding == cards.cend() ? nullptr : enclosingArea(*holding);
    if (!area)
        return false;
    QList<Span> spans;
    for (const QWidget* card : cards) {
        const int top = card->mapTo(area->widget(), QPoint(0, 0)).y();
        spans.append({top, top + card->height() - 1});
    }
    const qsizetype at = holding - cards.cbegin();
    const qsizetype to = leapTo(spans, at, *leap, area->viewport()->height());
    const TabChain::FocusPlace place(cards[at]);
    // From the card the leap rings onwards, then back towards the one that had the focus.
    const qsizetype step = *leap == Leap::pageUp || *leap == Leap::first ? -1 : 1;
    QList<qsizetype> order;
    for (qsizetype i = to; i >= 0 && i < cards.size(); i += step)
        order.append(i);
    for (qsizetype i = to - step; i >= 0 && i < cards.size() && i != at; i -= step)
        order.append(i);
    for (const qsizetype i : std::as_const(order)) {
        place.restore(cards[i]);
        if (QWidget* now = QApplication::focusWidget(); now && cards[i]->isAncestorOf(now)) {
            KeyboardScroll::reveal(cards[i]);
            KeyboardScroll::reveal(now);
            return true;
        }
    }
    // No other card takes the focus: it stays, in view.
    KeyboardScroll::reveal(focus);
    return true;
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
        return leapInList(qobject_cast<QAbstractItemView*>(widget), key) || leapInCards(widget, key) ||
               scrolled(widget, key);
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

bool KeyboardScroll::leaps(const QKeyEvent* key)
{
    return leapOf(key).has_value();
}

bool KeyboardScroll::leap(QAbstractItemView* list, const QKeyEvent* key)
{
    return leapInList(list, key);
}

void KeyboardScroll::chooseRingedRow(QAbstractItemView* list)
{
    const QModelIndex current = list->currentIndex();
    QItemSelectionModel* selection = list->selectionModel();
    if (current.isValid() && selection && list->selectionMode() != QAbstractItemView::NoSelection &&
        !selection->isSelected(current))
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void KeyboardScroll::pageCards(QWidget* holder, const char* idProperty)
{
    holder->setProperty(cardsProperty, QByteArray(idProperty));
}
