#include "shell/SheetDialog.h"

#include "shell/WindowPlacement.h"

#include <QApplication>
#include <QChildEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <functional>

namespace {

QMargins marginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

// Calls `changed` when a watched scroll area's viewport hears that what it holds has grown or shrunk.
class HeldLayoutWatch : public QObject {
public:
    HeldLayoutWatch(QObject* parent, std::function<void()> changed)
        : QObject(parent), m_changed(std::move(changed))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

} // namespace

SheetDialog::SheetDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowModality(Qt::WindowModal);
}

void SheetDialog::place(QWidget* window, const QWidget* over)
{
    const QWidget* anchor = over && over->window()->isVisible() ? over->window() : nullptr;
    const QScreen* screen = anchor ? anchor->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameMargins(window);
    QSize size = window->size();
    if (window->minimumSize() != window->maximumSize())
        size = WindowPlacement::fitted(size, window->minimumSize(), frame, area);
    const QRect place =
        WindowPlacement::centred(size.grownBy(frame), anchor ? anchor->frameGeometry() : area, area);
    // The window's own geometry, inside the frame: a move() to the frame's corner is taken for the inside's
    // once the window exists without a frame known, as while it is being shown.
    window->setGeometry(QRect(place.topLeft() + QPoint(frame.left(), frame.top()), size));
}

QMargins SheetDialog::frameMargins(const QWidget* window)
{
    // A window has no frame yet before it first shows, also while its show event is handled; the desktop
    // frames its windows alike.
    if (window->isVisible())
        if (const QMargins own = marginsOf(window); !own.isNull())
            return own;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows) {
        if (other != window && other->isVisible() && other->isWindow() && !(other->windowType() == Qt::Popup))
            if (const QMargins margins = marginsOf(other); !margins.isNull())
                return margins;
    }
    return {};
}

void SheetDialog::setUsualSize(const QSize& usual)
{
    m_usualSize = usual;
    m_leastSize.reset();
    setFixedSize(usual);
}

void SheetDialog::setLeastSize(const QSize& least)
{
    m_leastSize = least;
    m_usualSize.reset();
    setMinimumSize(least);
}

QSize SheetDialog::neededSize(const QWidget* window, const QSize& usual, QList<QScrollArea*>* held)
{
    QLayout* column = window->layout();
    if (!column)
        return usual;
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen* screen = anchor && anchor->isVisible() ? anchor->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size().shrunkBy(frameMargins(window))
                              : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins inset = column->contentsMargins();

    // The scroll areas of the column, each counted with the whole of what it holds.
    struct Held {
        QLayoutItem* item;
        QScrollArea* area;
        QWidget* content;
    };
    QList<Held> areas;
    int width = column->totalMinimumSize().width();
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        auto* area = qobject_cast<QScrollArea*>(item->widget());
        if (!area || !area->widget() || area->isHidden())
            continue;
        areas.append({item, area, area->widget()});
        if (held)
            held->append(area);
        width = std::max(width, area->widget()->minimumSizeHint().width() + 2 * area->frameWidth() +
                                    inset.left() + inset.right());
    }
    width = std::max(usual.width(), std::min(width, room.width()));

    int height =
        column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
    for (const Held& part : std::as_const(areas)) {
        const int inside = width - inset.left() - inset.right() - 2 * part.area->frameWidth();
        const int whole = part.content->hasHeightForWidth() ? part.content->heightForWidth(inside)
                                                            : part.content->sizeHint().height();
        height += whole + 2 * part.area->frameWidth() - part.item->sizeHint().height();
    }
    return {width, std::max(usual.height(), std::min(height, room.height()))};
}

void SheetDialog::fitSize()
{
    if (m_leastSize && layout()) {
        // A sheet the person may resize is never made narrower than what a one-line text of its column
        // needs, scroll areas included, nor lower than its layout.
        const QSize least(neededSize(this, *m_leastSize).width(),
                          std::max(m_leastSize->height(), layout()->totalMinimumSize().height()));
        if (least != minimumSize())
            setMinimumSize(least);
        return;
    }
    if (!m_usualSize)
        return;
    QList<QScrollArea*> held;
    const QSize fitted = neededSize(this, *m_usualSize, &held);
    // The areas hear of what changes inside them; the sheet does not.
    for (QScrollArea* area : std::as_const(held)) {
        if (!m_heldWatch)
            m_heldWatch = new HeldLayoutWatch(this, [this] { fitSize(); });
        area->viewport()->installEventFilter(m_heldWatch);
    }
    if (fitted != size())
        setFixedSize(fitted);
}

bool SheetDialog::event(QEvent* event)
{
    // The show event comes before the window is mapped: placed now, it never shows elsewhere first. It also
    // comes before QDialog makes the first auto-default button the default of a sheet that marks none.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        fitSize();
        place(this, parentWidget());
        adopt(this);
    } else if (event->type() == QEvent::ChildPolished) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            adopt(child);
    }
    const bool handled = QDialog::event(event);
    // The layout has taken in a new text, font or style.
    if (event->type() == QEvent::LayoutRequest)
        fitSize();
    return handled;
}

// A widget is polished before it first shows: a button added to the sheet later is taken in before it can
// take the focus.
bool SheetDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildPolished) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            adopt(child);
    }
    return QDialog::eventFilter(watched, event);
}

void SheetDialog::adopt(QWidget* widget)
{
    if (widget != this)
        adoptOne(widget);
    const QList<QWidget*> inner = widget->findChildren<QWidget*>();
    for (QWidget* child : inner)
        adoptOne(child);
}

void SheetDialog::adoptOne(QWidget* widget)
{
    // A menu, an alert or another sheet over this one is a window of its own.
    if (widget->window() != this)
        return;
    widget->installEventFilter(this);
    if (auto* button = qobject_cast<QPushButton*>(widget); button && !button->isDefault())
        button->setAutoDefault(false);
}

void SheetDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only the program changes a fixed sheet's size, so it never fights a person dragging an edge.
    if (isVisible() && minimumSize() == maximumSize() && event->oldSize().isValid() &&
        event->oldSize() != event->size())
        place(this, parentWidget());
}
