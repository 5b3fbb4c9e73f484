#pragma once

#include "shell/LibraryMenuCommand.h"

#include <QList>
#include <QMenuBar>
#include <functional>
#include <optional>
#include <utility>

class QAction;
class WorkspaceWindow;

// The menu bar of one library window: the library commands, acting on that window, titled and enabled
// from its undo and redo steps, and disabled while the window shows a sheet or a modal dialog.
class WorkspaceMenuView : public QMenuBar {
    Q_OBJECT
public:
    // `openExample` is the Help menu's way to the example window; `newWindow`, when given, opens another
    // window on the user's library.
    WorkspaceMenuView(WorkspaceWindow& window, std::function<void()> openExample,
                      std::function<void()> newWindow = {});

    // Gives the window its menu bar.
    static WorkspaceMenuView* install(WorkspaceWindow& window, std::function<void()> openExample,
                                      std::function<void()> newWindow = {});

    // The window's actions, or nothing while it shows a sheet or a modal dialog.
    std::optional<WorkspaceActions> current() const;
    // Re-reads titles and enabled states.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(QMenu* menu, const LibraryMenuCommand& command, const QString& name);

    WorkspaceWindow* m_window; // owns this menu bar
    QObject* m_windowObject;   // the same, for event filtering while the window is torn down
    QList<std::pair<QAction*, const LibraryMenuCommand*>> m_commands;
    bool m_blocked = false;
};
