/*
 * Builds the library's menu commands and decides, for the actions of one window, whether each
 * command is enabled, how it is titled, and runs it. Each command is made on first use and kept in
 * a function-local static, so every call returns the same object. A command reaches its action
 * through a pointer to a member of WorkspaceActions and calls it only when that member is set.
 * Undo and redo take their enabling test and title from an optional label, and the page commands
 * take digit keys in page order.
 */
#include "shell/LibraryMenuCommand.h"

bool LibraryMenuCommand::isEnabled(const std::optional<WorkspaceActions>& actions) const
{
    // Without actions every command is disabled, including those with no enabled test.
    if (!actions)
        return false;
    // An absent enabled test counts as enabled.
    return !enabled || enabled(*actions);
}

QString LibraryMenuCommand::titleFor(const std::optional<WorkspaceActions>& actions) const
{
    if (actions && contextTitle) {
        // A context title of nullopt falls back to the plain title. For example, undo with no
        // undoLabel shows "Desfazer alteração no portfólio".
        if (const std::optional<QString> context = contextTitle(*actions))
            return *context;
    }
    return title;
}

void LibraryMenuCommand::invoke(const std::optional<WorkspaceActions>& actions) const
{
    // isEnabled has already returned false for absent actions, so actions always holds a value
    // here.
    if (isEnabled(actions))
        perform(*actions);
}

namespace LibraryMenuCommands {
namespace {

using Action = std::function<void()> WorkspaceActions::*;

LibraryMenuCommand make(const char* title, std::optional<char> key, Qt::KeyboardModifiers modifiers,
                        Action action)
{
    LibraryMenuCommand command;
    command.title = QString::fromUtf8(title);
    if (key)
        command.key = QChar::fromLatin1(*key);
    command.modifiers = modifiers;
    command.perform = [action](const WorkspaceActions& actions) {
        // An unset std::function member is skipped rather than called, since calling an empty one
        // throws std::bad_function_call.
        if (actions.*action)
            (actions.*action)();
    };
    return command;
}

// The library's own undo and redo: titled by their newest step, enabled only when there is one. They take
// the desktop's usual keys wherever the focus is not in an editable text, and keep the keys with Alt, which
// work there too.
LibraryMenuCommand step(const char* title, const char* prefix, QList<QKeyCombination> textKeys,
                        QList<QKeyCombination> altKeys, Action action,
                        std::optional<QString> WorkspaceActions::*label)
{
    // The shown shortcut is 'z' with the first text key's modifiers. For redo that is
    // Ctrl+Shift+Z, and Ctrl+Y goes to otherKeys.
    LibraryMenuCommand command = make(title, 'z', textKeys.first().keyboardModifiers(), action);
    // For redo this gives Ctrl+Y, then Ctrl+Alt+Shift+Z. textKeys still holds every text key, the
    // first included.
    command.otherKeys = textKeys.mid(1) + altKeys;
    // textKeys is read on the two lines above, so it is moved from only after them.
    command.textKeys = std::move(textKeys);
    command.enabled = [label](const WorkspaceActions& actions) {
        return (actions.*label).has_value();
    };
    const QString lead = QString::fromUtf8(prefix);
    // A label "X" gives the title "Desfazer X" for undo and "Refazer X" for redo.
    command.contextTitle = [label, lead](const WorkspaceActions& actions) -> std::optional<QString> {
        if (!(actions.*label))
            return std::nullopt;
        return lead + *(actions.*label);
    };
    return command;
}

} // namespace

const LibraryMenuCommand& add()
{
    // Built on the first call; C++ runs the initialisation of a function-local static once, even
    // with concurrent callers.
    static const LibraryMenuCommand c =
        make("Adicionar domínio…", 'n', Qt::ControlModifier | Qt::ShiftModifier, &WorkspaceActions::add);
    return c;
}

const LibraryMenuCommand& batch()
{
    static const LibraryMenuCommand c =
        make("Adicionar em lote…", 'n', Qt::ControlModifier | Qt::AltModifier, &WorkspaceActions::bulk);
    return c;
}

const LibraryMenuCommand& exportBackup()
{
    static const LibraryMenuCommand c = make("Exportar backup…", 's', Qt::ControlModifier | Qt::ShiftModifier,
                                             &WorkspaceActions::exportBackup);
    return c;
}

const LibraryMenuCommand& restore()
{
    static const LibraryMenuCommand c = [] {
        LibraryMenuCommand command =
            make("Importar backup…", std::nullopt, Qt::ControlModifier, &WorkspaceActions::restore);
        // Replaces the default enabled test with the actions' restorable flag. This command has no
        // key, so only the menu reaches it.
        command.enabled = [](const WorkspaceActions& actions) {
            return actions.restorable;
        };
        return command;
    }();
    return c;
}

const LibraryMenuCommand& undo()
{
    static const LibraryMenuCommand c =
        step("Desfazer alteração no portfólio", "Desfazer ", {Qt::CTRL | Qt::Key_Z},
             {Qt::CTRL | Qt::ALT | Qt::Key_Z}, &WorkspaceActions::undo, &WorkspaceActions::undoLabel);
    return c;
}

const LibraryMenuCommand& redo()
{
    static const LibraryMenuCommand c = step("Refazer alteração no portfólio", "Refazer ",
                                             {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
                                             {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Z},
                                             &WorkspaceActions::redo, &WorkspaceActions::redoLabel);
    return c;
}

const LibraryMenuCommand& quickFind()
{
    static const LibraryMenuCommand c =
        make("Busca rápida…", 'k', Qt::ControlModifier, &WorkspaceActions::quickFind);
    return c;
}

const LibraryMenuCommand& search()
{
    static const LibraryMenuCommand c =
        make("Buscar no portfólio", 'f', Qt::ControlModifier | Qt::AltModifier, &WorkspaceActions::search);
    return c;
}

const QList<LibraryMenuCommand>& sections()
{
    static const QList<LibraryMenuCommand> list = [] {
        QList<LibraryMenuCommand> out;
        const QList<Destination>& pages = Destinations::allCases();
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const Destination page = pages[i];
            LibraryMenuCommand command;
            command.title = Destinations::title(page);
            // The page at index 0 takes Ctrl+1, the page at index 1 Ctrl+2, and so on.
            command.key = QChar(u'1' + char16_t(i));
            command.modifiers = Qt::ControlModifier;
            command.perform = [page](const WorkspaceActions& actions) {
                // A window whose actions have no navigate leaves the command doing nothing.
                if (actions.navigate)
                    actions.navigate(page);
            };
            out.append(command);
        }
        return out;
    }();
    return list;
}

} // namespace LibraryMenuCommands
