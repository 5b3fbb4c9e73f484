#pragma once

#include "shell/WorkspaceActions.h"

#include <QChar>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// One library command of the menu bar. It acts on the actions of the window it serves; without actions
// (the window shows a sheet or a modal dialog) it is disabled and does nothing.
struct LibraryMenuCommand {
    QString title;
    std::optional<QChar> key; // lower case; absent: no shortcut
    Qt::KeyboardModifiers modifiers;
    // Further keys for the command, beside the one the menu shows.
    QList<QKeyCombination> otherKeys;
    // Keys that an editable text with the focus keeps for its own undo and redo; elsewhere they run the
    // command.
    QList<QKeyCombination> textKeys;
    std::function<void(const WorkspaceActions&)> perform;
    std::function<bool(const WorkspaceActions&)> enabled;                        // absent: always
    std::function<std::optional<QString>(const WorkspaceActions&)> contextTitle; // absent: the title

    bool isEnabled(const std::optional<WorkspaceActions>& actions) const;
    // The context title when the actions give one, else the title.
    QString titleFor(const std::optional<WorkspaceActions>& actions) const;
    // Runs the command when it is enabled for these actions.
    void invoke(const std::optional<WorkspaceActions>& actions) const;
};

namespace LibraryMenuCommands {
const LibraryMenuCommand& add();
const LibraryMenuCommand& batch();
const LibraryMenuCommand& exportBackup();
const LibraryMenuCommand& restore();
const LibraryMenuCommand& undo();
const LibraryMenuCommand& redo();
const LibraryMenuCommand& quickFind();
const LibraryMenuCommand& search();
// One per page, in page order, with the digits 1 to 9.
const QList<LibraryMenuCommand>& sections();
} // namespace LibraryMenuCommands
