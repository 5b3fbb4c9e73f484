#pragma once

#include <QPointF>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// A notch of the mouse wheel over the middle of `widget` (120 away from the user, -120 towards), delivered
// as the window system delivers it: only such an event goes on to the parents of a widget that refuses it,
// and only such an event gives the focus to a widget that takes it from the wheel.
inline void turnWheel(QWidget* widget, int angle)
{
    QWidget* window = widget->window();
    const QPointF local = widget->mapTo(window, QPointF(widget->rect().center()));
    QWindowSystemInterface::handleWheelEvent(window->windowHandle(), local, window->mapToGlobal(local),
                                             QPoint(), QPoint(0, angle));
    QWindowSystemInterface::flushWindowSystemEvents();
}
