#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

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

    // The button Return answers: never a destructive one, so with one present it is the cancel button;
    // otherwise the first accepting button. Nothing when no button qualifies.
    std::optional<qsizetype> defaultButton() const;
    // The button Escape (and closing the alert) answers: the cancel button, or the single harmless button.
    std::optional<qsizetype> escapeButton() const;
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
    // The least width of an alert's text, so that a sentence reads in a few long lines.
    static constexpr int textWidth = 420;

    std::optional<QString> ask(QWidget* parent, const AlertMessage& message) override;
};

// Answers with the buttons or keys given in advance, then as if closed; remembers every alert shown.
class ScriptedMessageDialog : public MessageDialog {
public:
    enum class Key { returnKey, escape };

    void setNextButton(const QString& text) { m_next.append(text); }
    // Answers the next alert as its default (Return) or escape (Escape) button would.
    void setNextKey(Key key) { m_next.append(key); }

    std::optional<QString> ask(QWidget* parent, const AlertMessage& message) override;

    QList<AlertMessage> shown;
    // The parent each alert was given, in the same order; compared only, never used.
    QList<const QWidget*> parents;

private:
    QList<std::variant<QString, Key>> m_next;
};
