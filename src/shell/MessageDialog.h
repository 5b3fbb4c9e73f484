#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// One alert: a title, a plain-text message and its buttons.
struct AlertMessage {
    enum class Role { accept, cancel, destructive };
    struct Button {
        QString text;
        Role role = Role::accept;
    };

    QString title;
    QString text;
    QList<Button> buttons;
};

// Alerts behind one small interface, so that flows with confirmations run offscreen in tests.
class MessageDialog {
public:
    virtual ~MessageDialog() = default;

    // The text of the chosen button; nothing when the alert was closed another way.
    virtual std::optional<QString> ask(QWidget* parent, const AlertMessage& message) = 0;

    static MessageDialog& instance();
    // Replaces the desktop alerts; nullptr puts them back. The caller keeps ownership.
    static void install(MessageDialog* dialog);
};

class DesktopMessageDialog : public MessageDialog {
public:
    std::optional<QString> ask(QWidget* parent, const AlertMessage& message) override;
};

// Answers with the buttons given in advance, then as if closed; remembers every alert shown.
class ScriptedMessageDialog : public MessageDialog {
public:
    void setNextButton(const QString& text) { m_next.append(text); }

    std::optional<QString> ask(QWidget* parent, const AlertMessage& message) override;

    QList<AlertMessage> shown;

private:
    QStringList m_next;
};
