#include "shell/WindowModalDialog.h"

#include "shell/WindowCloseWatch.h"

#include <QDialog>
#include <QPointer>
#include <memory>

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
        if (!alive || !answer)
            return;
        if (answered)
            return answer(true);
        // The window may be closing because it is being deleted: its pages hear of it on the next turn,
        // once that is over, or not at all when they went with it.
        QMetaObject::invokeMethod(
            alive.data(), [answer] { answer(false); }, Qt::QueuedConnection);
    };
    QObject::connect(dialog, &QDialog::finished, dialog, [end] { end(true); });
    if (QWidget* parent = dialog->parentWidget())
        new WindowCloseWatch(
            parent->window(),
            [end, self] {
                end(false);
                if (self)
                    self->reject();
            },
            dialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}
