#include "shell/ModalLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

class DeletionHold : public QObject {
public:
    QList<QPointer<QWidget>> loops; // the windows whose loops run, innermost last
    QList<QPointer<QObject>> waiting;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete || !watched->isWidgetType())
            return false;
        // The innermost loop's own window: nothing of it is on the stack below the loop.
        if (static_cast<QWidget*>(watched)->window() == loops.constLast())
            return false;
        if (!waiting.contains(watched))
            waiting.append(watched);
        return true;
    }
};

DeletionHold* hold = nullptr;

} // namespace

ModalLoop::ModalLoop(QWidget* window)
{
    if (!hold) {
        hold = new DeletionHold;
        QCoreApplication::instance()->installEventFilter(hold);
    }
    hold->loops.append(window);
}

ModalLoop::~ModalLoop()
{
    hold->loops.removeLast();
    if (!hold->loops.isEmpty())
        return;
    DeletionHold* done = hold;
    hold = nullptr;
    QCoreApplication::instance()->removeEventFilter(done);
    // Posted from inside the event that opened the loop, they are carried out once it has been delivered.
    for (const QPointer<QObject>& object : std::as_const(done->waiting))
        if (object)
            QCoreApplication::postEvent(object, new QDeferredDeleteEvent);
    delete done;
}
