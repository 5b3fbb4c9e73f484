#include "shell/ButtonKeys.h"

#include "shell/ApplicationFilter.h"
#include "shell/BusyFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

bool pressOnEnter(QWidget* widget, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button || !isEnter(key) || widget != QApplication::focusWidget())
            return false;
        // Held down, it presses once: the held keys' filter takes the repeats before they come here. A busy
        // button that kept the focus takes no press.
        if (ButtonKeys::pressedByEnter(button)) {
            if (!keptBusy(button))
                button->click();
            return true;
        }
        // A choice leaves Enter to the window around it, also where the platform theme's keys would have it
        // toggle the choice (GNOME's).
        key->ignore();
        return true;
    }
    // The window's default button shows whether Enter presses it. The focus comes in where it went: the
    // window it leaves may be one that is being taken apart.
    // Only a dialog has a default button.
    if (event->type() == QEvent::FocusIn && qobject_cast<QDialog*>(widget->window())) {
        const QList<QPushButton*> buttons = widget->window()->findChildren<QPushButton*>();
        for (QPushButton* button : buttons)
            if (button->isDefault())
                button->update();
    }
    return false;
}

} // namespace

void ButtonKeys::install()
{
    installApplicationFilter<WidgetEventFilter<pressOnEnter>>(QStringLiteral("buttonKeys"));
}

bool ButtonKeys::pressedByEnter(const QWidget* widget)
{
    if (qobject_cast<const QPushButton*>(widget))
        return true;
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button || !button->isCheckable())
        return button;
    // A checkable button that is not a choice among others, a disclosure, opens and closes with Enter too.
    const bool choice = qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button) ||
                        button->autoExclusive() || (button->group() && button->group()->exclusive());
    return !choice;
}

bool ButtonKeys::defaultPassedOver(const QWidget* button)
{
    const QWidget* focus = button->window()->focusWidget();
    return focus && focus != button && pressedByEnter(focus) && focus->isEnabled();
}
