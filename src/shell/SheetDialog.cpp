#include "shell/SheetDialog.h"

#include "shell/WindowPlacement.h"

#include <QApplication>
#include <QChildEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace {

QMargins marginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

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

bool SheetDialog::event(QEvent* event)
{
    // The show event comes before the window is mapped: placed now, it never shows elsewhere first. It also
    // comes before QDialog makes the first auto-default button the default of a sheet that marks none.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        place(this, parentWidget());
        adopt(this);
    } else if (event->type() == QEvent::ChildPolished) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            adopt(child);
    }
    return QDialog::event(event);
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
