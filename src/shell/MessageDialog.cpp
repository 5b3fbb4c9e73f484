#include "shell/MessageDialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
MessageDialog* installed = nullptr;
}

MessageDialog& MessageDialog::instance()
{
    static DesktopMessageDialog desktop;
    return installed ? *installed : desktop;
}

void MessageDialog::install(MessageDialog* dialog)
{
    installed = dialog;
}

std::optional<QString> DesktopMessageDialog::ask(QWidget* parent, const AlertMessage& message)
{
    QMessageBox box(parent);
    box.setWindowTitle(message.title);
    box.setTextFormat(Qt::PlainText);
    // Without a separate heading line the title is also the alert's first line, as a desktop alert reads.
    box.setText(message.title);
    box.setInformativeText(message.text);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowModality(Qt::WindowModal);
    QList<QPair<QAbstractButton*, QString>> buttons;
    for (const AlertMessage::Button& b : message.buttons) {
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        if (b.role == AlertMessage::Role::cancel)
            role = QMessageBox::RejectRole;
        else if (b.role == AlertMessage::Role::destructive)
            role = QMessageBox::DestructiveRole;
        QPushButton* button = box.addButton(b.text, role);
        if (b.role == AlertMessage::Role::cancel)
            box.setEscapeButton(button);
        buttons.append({button, b.text});
    }
    box.exec();
    for (const auto& [button, text] : buttons)
        if (box.clickedButton() == button)
            return text;
    return std::nullopt;
}

std::optional<QString> ScriptedMessageDialog::ask(QWidget*, const AlertMessage& message)
{
    shown.append(message);
    if (m_next.isEmpty())
        return std::nullopt;
    return m_next.takeFirst();
}
