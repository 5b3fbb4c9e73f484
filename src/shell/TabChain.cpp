#include "shell/TabChain.h"

#include <QWidget>

namespace {

bool isStop(const QWidget* widget)
{
    return widget->focusPolicy() & Qt::TabFocus;
}

} // namespace

QList<QWidget*> TabChain::stops(const QWidget* container)
{
    QList<QWidget*> out;
    const QList<QWidget*> widgets = container->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!isStop(widget) || widget->window() != container->window())
            continue;
        bool inner = false;
        for (const QWidget* up = widget->parentWidget(); up && up != container && !inner;
             up = up->parentWidget())
            inner = isStop(up);
        if (!inner)
            out.append(widget);
    }
    return out;
}

QWidget* TabChain::follow(QWidget* previous, const QList<QWidget*>& next)
{
    for (QWidget* widget : next) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    return previous;
}

void TabChain::precede(QWidget* next, const QList<QWidget*>& widgets)
{
    // Qt orders only widgets that take the focus: they go after the stop before `next`, whichever it is.
    QWidget* previous = next->previousInFocusChain();
    while (previous != next && (previous->focusPolicy() == Qt::NoFocus || widgets.contains(previous)))
        previous = previous->previousInFocusChain();
    follow(previous, widgets);
}
