#include "shell/WindowModalDialog.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <memory>

namespace {

// Ends the dialog as a cancel once the window it belongs to closes or hides (a minimise is a spontaneous
// hide, and keeps it). A child of the dialog, so it goes with it.
class OwnerCloseWatch : public QObject {
public:
    OwnerCloseWatch(QDialog* dialog, QWidget* owner, std::function<void()> closed)
        : QObject(dialog), m_owner(owner), m_closed(std::move(closed))
    {
        owner->installEventFilter(this);
    }
    ~OwnerCloseWatch() override
    {
        if (m_owner)
            m_owner->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_owner && m_closed &&
            (event->type() == QEvent::Close || (event->type() == QEvent::Hide && !event->spontaneous())))
            std::exchange(m_closed, nullptr)();
        return false;
    }

private:
    QPointer<QWidget> m_owner;
    std::function<void()> m_closed;
};

} // namespace

void WindowModalDialog::open(QDialog* dialog, const QObject* context, std::function<void(bool)> done)
{
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
    const QPointer<QObject> alive(const_cast<QObject*>(context));
    const QPointer<QDialog> self(dialog);
    const auto end = [pending, alive, self](bool answered) {
        if (!*pending)
            return;
        const std::function<void(bool)> answer = std::exchange(*pending, nullptr);
        if (self)
            self->deleteLater();
        if (alive && answer)
            answer(answered);
    };
    QObject::connect(dialog, &QDialog::finished, dialog, [end] { end(true); });
    if (QWidget* parent = dialog->parentWidget())
        new OwnerCloseWatch(dialog, parent->window(), [end, self] {
            end(false);
            if (self)
                self->reject();
        });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}
