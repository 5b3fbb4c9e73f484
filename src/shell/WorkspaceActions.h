#pragma once

#include "shell/Destination.h"

#include <QString>

#include <functional>
#include <optional>

// What a menu command can ask of one library window. Rebuilt by the window whenever asked for.
struct WorkspaceActions {
    std::function<void(Destination)> navigate;
    std::function<void()> add;
    std::function<void()> bulk;
    std::function<void()> search;
    std::function<void()> quickFind;
    std::function<void()> exportBackup; // "export" is a C++ keyword
    std::function<void()> restore;
    std::function<void()> undo;
    std::function<void()> redo;
    std::optional<QString> undoLabel;
    std::optional<QString> redoLabel;
    // Whether a backup can take the library's place; the banner asks the store the same.
    bool restorable = true;
};
