#pragma once

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

// The keys of GNOME's platform theme for buttons: Return presses a focused button, a check box among them, as
// Space does, where other themes leave it to the window.
class GnomeButtonKeys : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const bool press = event->type() == QEvent::KeyPress;
        if (!button || (!press && event->type() != QEvent::KeyRelease) ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Return)
            return false;
        if (press)
            button->setDown(true);
        else if (button->isDown())
            button->click();
        return true;
    }
};
