#include "shell/WorkspaceMenuView.h"

#include "shell/ApplicationFilter.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

QList<QKeySequence> shortcutsOf(const LibraryMenuCommand& command)
{
    if (!command.key)
        return {};
    QList<QKeySequence> keys{
        QKeySequence(QKeyCombination(command.modifiers, Qt::Key(command.key->toUpper().unicode())))};
    for (const QKeyCombination& other : command.otherKeys)
        keys.append(QKeySequence(other));
    return keys;
}

// A widget that edits text and so has an undo of its own.
bool editsText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

template <typename Text> void step(Text* text, bool redo)
{
    if (redo)
        text->redo();
    else
        text->undo();
}

// Undoes or redoes what was typed in `widget`, a text that editsText() accepts.
void stepTyping(QWidget* widget, bool redo)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        step(line, redo);
    else if (auto* text = qobject_cast<QTextEdit*>(widget))
        step(text, redo);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        step(plain, redo);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        step(combo->lineEdit(), redo);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        // Its line edit is reached only as its child.
        if (auto* edit = spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            step(edit, redo);
    }
}

// Whether `object` is a completion list open over `text`: it takes the text's keys while it shows and hands
// them straight to the text, past the application's filters.
bool listsCompletionsOf(QObject* object, QWidget* text)
{
    const auto* list = qobject_cast<QWidget*>(object);
    return list && list == QApplication::activePopupWidget() && list->focusProxy() == text;
}

// The application's filter for the keys of an editable text with the focus, in every window. A key is
// offered to it before any shortcut takes it: the text keeps the library's undo and redo keys for its own
// typing, and undoes or redoes it itself, so each of those keys works in a field whatever the desktop's
// key bindings give to undo and redo (X11's leave Ctrl+Y out, KDE's and GNOME's Ctrl+Shift+Z). It is an
// object of its own because a menu bar, after Alt, installs itself as an application filter and removes
// itself from them on the next key.
class TextKeys : public QObject {
public:
    using QObject::QObject;

    // Once for the application.
    static void install() { installApplicationFilter<TextKeys>(QStringLiteral("textKeys")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        QWidget* text = QApplication::focusWidget();
        if (!text || !editsText(text) || (watched != text && !listsCompletionsOf(watched, text)))
            return false;
        const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
        namespace C = LibraryMenuCommands;
        const bool redo = C::redo().textKeys.contains(pressed);
        if (!redo && !C::undo().textKeys.contains(pressed))
            return false;
        // Claimed before the shortcuts, the key comes back as a key press: the text's own undo or redo.
        if (type == QEvent::KeyPress)
            stepTyping(text, redo);
        event->accept();
        return true;
    }
};

} // namespace

WorkspaceMenuView::WorkspaceMenuView(WorkspaceWindow& window, std::function<void()> openExample,
                                     std::function<void()> newWindow)
    : QMenuBar(&window), m_window(&window), m_windowObject(&window)
{
    setObjectName(QStringLiteral("workspaceMenu"));
    namespace C = LibraryMenuCommands;

    // Alt and the underlined letter open each menu. Every item takes fixed keys rather than QKeySequence's
    // standard ones, which the keyboard scheme of some platform themes leaves empty (Quit under qt6ct).
    QMenu* file = addMenu(QStringLiteral("&Arquivo"));
    file->setObjectName(QStringLiteral("menu.file"));
    // The desktop's own new-window item, which other desktops put in this menu themselves.
    if (newWindow) {
        QAction* another = file->addAction(QStringLiteral("Nova janela"));
        another->setObjectName(QStringLiteral("app.newWindow"));
        another->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        connect(another, &QAction::triggered, this, [newWindow = std::move(newWindow)] { newWindow(); });
        file->addSeparator();
    }
    addCommand(file, C::add(), QStringLiteral("add"));
    addCommand(file, C::batch(), QStringLiteral("batch"));
    file->addSeparator();
    addCommand(file, C::exportBackup(), QStringLiteral("export"));
    addCommand(file, C::restore(), QStringLiteral("restore"));
    // What the application menu offers on other desktops: settings and quitting.
    file->addSeparator();
    QAction* settings = file->addAction(QStringLiteral("Ajustes…"));
    settings->setObjectName(QStringLiteral("app.settings"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QAction::triggered, &window, &WorkspaceWindow::settingsRequested);
    // The same as the window manager's close button.
    QAction* close = file->addAction(QStringLiteral("Fechar janela"));
    close->setObjectName(QStringLiteral("app.closeWindow"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(close, &QAction::triggered, &window, &QWidget::close, Qt::QueuedConnection);
    QAction* quit = file->addAction(QStringLiteral("Sair do Kestrivane"));
    quit->setObjectName(QStringLiteral("app.quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows, Qt::QueuedConnection);

    QMenu* edit = addMenu(QStringLiteral("&Editar"));
    edit->setObjectName(QStringLiteral("menu.edit"));
    addCommand(edit, C::undo(), QStringLiteral("undo"));
    addCommand(edit, C::redo(), QStringLiteral("redo"));

    QMenu* navigate = addMenu(QStringLiteral("&Navegar"));
    navigate->setObjectName(QStringLiteral("menu.navigate"));
    addCommand(navigate, C::quickFind(), QStringLiteral("quickFind"));
    navigate->addSeparator();
    const QList<Destination>& pages = Destinations::allCases();
    for (qsizetype i = 0; i < pages.size(); ++i)
        addCommand(navigate, C::sections()[i], QStringLiteral("section.") + Destinations::rawValue(pages[i]));
    navigate->addSeparator();
    addCommand(navigate, C::search(), QStringLiteral("search"));

    QMenu* help = addMenu(QStringLiteral("Aj&uda"));
    help->setObjectName(QStringLiteral("menu.help"));
    QAction* example = help->addAction(QStringLiteral("Explorar portfólio de exemplo"));
    example->setObjectName(QStringLiteral("command.example"));
    connect(example, &QAction::triggered, this, [openExample = std::move(openExample)] {
        if (openExample)
            openExample();
    });

    for (QMenu* menu : {file, edit, navigate})
        connect(menu, &QMenu::aboutToShow, this, &WorkspaceMenuView::refresh);
    connect(&window, &WorkspaceWindow::actionsChanged, this, &WorkspaceMenuView::refresh);
    connect(&window, &WorkspaceWindow::sheetClosed, this, &WorkspaceMenuView::refresh);
    // A sheet or modal dialog blocks the window; the blocked state is only told through events.
    window.installEventFilter(this);
    TextKeys::install();
    refresh();
}

WorkspaceMenuView* WorkspaceMenuView::install(WorkspaceWindow& window, std::function<void()> openExample,
                                              std::function<void()> newWindow)
{
    auto* menu = new WorkspaceMenuView(window, std::move(openExample), std::move(newWindow));
    window.setMenuBar(menu);
    return menu;
}

QAction* WorkspaceMenuView::addCommand(QMenu* menu, const LibraryMenuCommand& command, const QString& name)
{
    QAction* action = menu->addAction(command.title);
    action->setObjectName(QStringLiteral("command.") + name);
    action->setShortcuts(shortcutsOf(command));
    connect(action, &QAction::triggered, this, [this, &command] { command.invoke(current()); });
    m_commands.append({action, &command});
    return action;
}

std::optional<WorkspaceActions> WorkspaceMenuView::current() const
{
    if (m_blocked || m_window->sheet())
        return std::nullopt;
    return m_window->actions();
}

void WorkspaceMenuView::refresh()
{
    const std::optional<WorkspaceActions> actions = current();
    for (const auto& [action, command] : std::as_const(m_commands)) {
        const QString title = command->titleFor(actions);
        if (action->text() != title)
            action->setText(title);
        action->setEnabled(command->isEnabled(actions));
    }
}

bool WorkspaceMenuView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_windowObject &&
        (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)) {
        m_blocked = event->type() == QEvent::WindowBlocked;
        refresh();
    }
    return QMenuBar::eventFilter(watched, event);
}
