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
        if (alive && answer)
            answer(answered);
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
