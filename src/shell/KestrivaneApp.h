#pragma once

#include "core/LibraryData.h"
#include "shell/WorkspaceWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class LibraryStore;

// The application object: the user's library store for the whole run, the library windows and the one
// example window. The menu bar, the reminders and the settings window plug into its signals.
class KestrivaneApp : public QObject {
    Q_OBJECT
public:
    static constexpr int mainWidth = 1190, mainHeight = 792;
    static constexpr int exampleWidth = 1120, exampleHeight = 760;

    // Without a path, the user's library file.
    explicit KestrivaneApp(std::optional<QString> libraryPath = std::nullopt, QObject* parent = nullptr);
    ~KestrivaneApp() override;

    // Names the application for the desktop (window titles then end in " — Kestrivane"), makes every text
    // pt_BR whatever the desktop's language, and loads Qt's own texts (file dialogs, context menus) in
    // Portuguese. Gives whether those translations were found.
    static bool setUpApplication();

    LibraryStore& store() const { return *m_store; }
    QList<WorkspaceWindow*> libraryWindows() const;
    WorkspaceWindow* exampleWindow() const { return m_example; }

    // Opens and shows another window on the user's library.
    WorkspaceWindow* newLibraryWindow();
    // Shows the example window, bringing the existing one forward; there is never more than one.
    WorkspaceWindow* showExample();

signals:
    // Every window made, library or example: the menu commands attach themselves here.
    void windowCreated(WorkspaceWindow* window);
    // The library's domains for the reminders: at each library window's start, whenever its list of
    // domains changes, and when the application becomes active again. Never for the example.
    void remindersUpdate(const QList<OwnedDomain>& domains);
    // `from` is the window the settings were asked from.
    void settingsRequested(QWidget* from);

private:
    void feedReminders(WorkspaceWindow* window);

    LibraryStore* m_store;
    QList<QPointer<WorkspaceWindow>> m_windows;
    QPointer<WorkspaceWindow> m_example;
};
