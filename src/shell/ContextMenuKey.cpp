#include "shell/ContextMenuKey.h"

#include "shell/ApplicationFilter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

bool openOnShiftF10(QWidget* widget, QEvent* event)
{
    // The key as the focused control gets it, not again as it goes on to the controls around it.
    const QWidget* focus = QApplication::focusWidget();
    if (event->type() != QEvent::KeyPress || (focus && focus != widget))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier || !widget->isEnabled())
        return false;
    // Where Qt puts the menu key's: at the control's cursor, which a list keeps on its current row.
    const QPoint at = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), key->modifiers());
    QApplication::sendEvent(widget, &menu);
    return menu.isAccepted();
}

} // namespace

void ContextMenuKey::install()
{
    installApplicationFilter<WidgetEventFilter<openOnShiftF10>>(QStringLiteral("contextMenuKey"));
}
