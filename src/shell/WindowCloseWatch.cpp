/*
 * Watches one window through an event filter and reports once, on Close or a program-sent Hide,
 * then deletes itself; the QPointer lets the destructor skip a window already destroyed.
 */
#include "shell/WindowCloseWatch.h"

#include <QEvent>
#include <QWidget>

WindowCloseWatch::WindowCloseWatch(QWidget* window, std::function<void()> closed, QObject* owner)
    : QObject(owner ? owner : window), m_window(window), m_onClose(std::move(closed))
{
    window->installEventFilter(this);
}

WindowCloseWatch::~WindowCloseWatch()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool WindowCloseWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && !m_closed &&
        (event->type() == QEvent::Close || (event->type() == QEvent::Hide && !event->spontaneous()))) {
        m_closed = true;
        deleteLater();
        if (m_onClose)
            std::exchange(m_onClose, nullptr)();
    }
    return false;
}
