#include "shell/MessageDialog.h"

#include "shell/WindowModalDialog.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {
MessageDialog* installed = nullptr;

std::optional<qsizetype> firstWithRole(const QList<AlertMessage::Button>& buttons, AlertMessage::Role role)
{
    const auto found = std::find_if(buttons.cbegin(), buttons.cend(),
                                    [role](const AlertMessage::Button& b) { return b.role == role; });
    if (found == buttons.cend())
        return std::nullopt;
    return found - buttons.cbegin();
}

// The widest stretch of `text` that lines cannot break inside, such as an address with a long token.
int widestUnbreakable(const QString& text, const QFontMetrics& metrics)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int widest = 0;
    qsizetype start = 0;
    while (breaks.toNextBoundary() != -1) {
        widest =
            std::max(widest, metrics.horizontalAdvance(text.mid(start, breaks.position() - start).trimmed()));
        start = breaks.position();
    }
    return widest;
}

QString applicationName()
{
    return QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Kestrivane")
                                                         : QCoreApplication::applicationName();
}
} // namespace

std::optional<qsizetype> AlertMessage::defaultButton() const
{
    if (firstWithRole(buttons, Role::destructive))
        return firstWithRole(buttons, Role::cancel);
    if (const std::optional<qsizetype> accept = firstWithRole(buttons, Role::accept))
        return accept;
    return firstWithRole(buttons, Role::cancel);
}

std::optional<qsizetype> AlertMessage::escapeButton() const
{
    if (const std::optional<qsizetype> cancel = firstWithRole(buttons, Role::cancel))
        return cancel;
    if (buttons.size() == 1 && buttons.constFirst().role != Role::destructive)
        return 0;
    return std::nullopt;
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

void DesktopMessageDialog::ask(QWidget* parent, const AlertMessage& message, Answer answer)
{
    auto* box = new QMessageBox(parent);
    // The title bar names the application; the alert's own title is said once, in bold, as its first line.
    // An alert titled with the application's name (the window's error alert) shows only its sentence.
    const QString application = applicationName();
    box->setWindowTitle(application);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    const bool heading = !message.title.isEmpty() && message.title != application;
    box->setText(heading ? message.title : QString());
    // The sentence goes where the alert wraps it at any width, so that it can be given a readable one.
    if (!message.text.isEmpty())
        box->setInformativeText(message.text);
    if (auto* first = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        first->setTextFormat(Qt::PlainText);
        QFont bold = first->font();
        bold.setBold(true);
        first->setFont(bold);
        first->setVisible(heading);
        // The title is one line, wrapped only when the alert's own width cannot hold it.
        if (first->fontMetrics().horizontalAdvance(first->text()) < textWidth)
            first->setMinimumWidth(textWidth);
    }
    if (auto* sentence = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        sentence->setTextFormat(Qt::PlainText);
        // An address too long for a line widens the alert, as far as the screen allows, rather than being
        // cut at its edge: the label wraps only between words.
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const int room =
            screen ? std::max(screen->availableGeometry().width() * 3 / 4, textWidth) : textWidth;
        sentence->setMinimumWidth(
            std::clamp(widestUnbreakable(message.text, sentence->fontMetrics()), textWidth, room));
        // A sentence may name an address or a folder to be copied from it.
        sentence->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // With a single button Tab has no choice to move between, so it reaches the sentence for the
        // keyboard to select; with a choice it keeps to the buttons.
        if (message.buttons.size() <= 1)
            sentence->setFocusPolicy(Qt::StrongFocus);
    }
    QList<QPushButton*> buttons;
    for (const AlertMessage::Button& b : message.buttons) {
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        if (b.role == AlertMessage::Role::cancel)
            role = QMessageBox::RejectRole;
        else if (b.role == AlertMessage::Role::destructive)
            role = QMessageBox::DestructiveRole;
        buttons.append(box->addButton(b.text, role));
    }
    if (const std::optional<qsizetype> index = message.defaultButton()) {
        box->setDefaultButton(buttons[*index]);
    } else {
        // Without a default the dialog would promote the first button it finds, destructive or not.
        for (qsizetype i = 0; i < buttons.size(); ++i)
            if (message.buttons[i].role == AlertMessage::Role::destructive)
                buttons[i]->setAutoDefault(false);
    }
    if (const std::optional<qsizetype> index = message.escapeButton())
        box->setEscapeButton(buttons[*index]);
    // Without a parent there is no one to tell; the alert still shows.
    WindowModalDialog::open(
        box, parent ? static_cast<QObject*>(parent) : box,
        [box, buttons, texts = message.buttons, answer = std::move(answer)](bool answered) {
            if (!answer)
                return;
            if (answered)
                for (qsizetype i = 0; i < buttons.size(); ++i)
                    if (box->clickedButton() == buttons[i])
                        return answer(texts[i].text);
            answer(std::nullopt);
        });
}

void ScriptedMessageDialog::ask(QWidget* parent, const AlertMessage& message, Answer answer)
{
    shown.append(message);
    parents.append(parent);
    if (const std::function<void()> meanwhile = std::exchange(whileShown, {}))
        meanwhile();
    std::optional<QString> chosen;
    if (!m_next.isEmpty()) {
        const std::variant<QString, Key> next = m_next.takeFirst();
        if (const QString* text = std::get_if<QString>(&next)) {
            chosen = *text;
        } else {
            const std::optional<qsizetype> index =
                std::get<Key>(next) == Key::returnKey ? message.defaultButton() : message.escapeButton();
            if (index)
                chosen = message.buttons[*index].text;
        }
    }
    if (answer)
        answer(chosen);
}
