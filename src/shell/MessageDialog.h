#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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
    // The text of the chosen button; nothing when the alert was closed another way, or its window first.
    using Answer = std::function<void(std::optional<QString> button)>;

    virtual ~MessageDialog() = default;

    // Shows the alert over the window of `parent` and returns; `answer`, when given, runs once the alert is
    // answered (at once or later), and never after `parent` is gone. An answer acts on what the alert named,
    // looked up again: it may have changed or gone meanwhile.
    virtual void ask(QWidget* parent, const AlertMessage& message, Answer answer = {}) = 0;

    static MessageDialog& instance();
    // Replaces the desktop alerts; nullptr puts them back. The caller keeps ownership.
    static void install(MessageDialog* dialog);
};

class DesktopMessageDialog : public MessageDialog {
public:
    // The least width of an alert's text, so that a sentence reads in a few long lines.
    static constexpr int textWidth = 420;

    void ask(QWidget* parent, const AlertMessage& message, Answer answer = {}) override;
};

// Answers at once with the buttons or keys given in advance, then as if closed; remembers every alert shown.
class ScriptedMessageDialog : public MessageDialog {
public:
    enum class Key { returnKey, escape };

    void setNextButton(const QString& text) { m_next.append(text); }
    // Answers the next alert as its default (Return) or escape (Escape) button would.
    void setNextKey(Key key) { m_next.append(key); }

    void ask(QWidget* parent, const AlertMessage& message, Answer answer = {}) override;

    QList<AlertMessage> shown;
    // Runs once, when the next alert shows and before it is answered: what another window does meanwhile.
    std::function<void()> whileShown;
    // The parent each alert was given, in the same order; compared only, never used.
    QList<const QWidget*> parents;

private:
    QList<std::variant<QString, Key>> m_next;
};
