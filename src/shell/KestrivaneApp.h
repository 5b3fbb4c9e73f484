#pragma once

#include "core/LibraryData.h"
#include "shell/WorkspaceWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class LibraryStore;
class LocalReminders;
class SettingsWindow;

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
    // pt_BR whatever the desktop's language, loads Qt's own texts (file dialogs, context menus) in
    // Portuguese, and has large memory blocks given back when freed. Gives whether the translations were
    // found.
    static bool setUpApplication();

    LibraryStore& store() const { return *m_store; }
    QList<WorkspaceWindow*> libraryWindows() const;
    WorkspaceWindow* exampleWindow() const { return m_example; }

    // Opens and shows another window on the user's library.
    WorkspaceWindow* newLibraryWindow();
    // Shows the example window, bringing the existing one forward; there is never more than one.
    WorkspaceWindow* showExample();

    // The reminders that take the library's domains (remindersUpdate). `make` is called once, after the
    // first library window has drawn its first frame, or earlier when reminders() is asked for: reaching
    // the notification service is no reason to keep the window from showing. Domains delivered before
    // are handed over then.
    void setReminders(std::function<std::unique_ptr<LocalReminders>()> make);
    // Made now if they were not yet; none without setReminders().
    LocalReminders* reminders();
    // Shows the one settings window, made when first asked for, centred on `from`; none without reminders.
    // It closes with the last window, library or example: it is no way back to a library of its own.
    SettingsWindow* showSettings(QWidget* from);
    // What the program's entry adds: the desktop's notification service behind the reminders, the menu
    // bar of every window made from now on, and the one settings window, made when first asked for.
    void attachDesktop();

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
    void watchFirstFrame(WorkspaceWindow* window);
    // Counts `window` among the open ones; the settings window goes when the last of them does.
    void closeSettingsAfter(WorkspaceWindow* window);

    LibraryStore* m_store;
    QList<QPointer<WorkspaceWindow>> m_windows;
    QPointer<WorkspaceWindow> m_example;
    std::function<std::unique_ptr<LocalReminders>()> m_makeReminders;
    std::unique_ptr<LocalReminders> m_reminders;
    // Kept while the application runs; it goes before the reminders and the store it shows.
    std::unique_ptr<SettingsWindow> m_settings;
    std::optional<QList<OwnedDomain>> m_waitingDomains;
    bool m_watchingFirstFrame = false;
    int m_openWindows = 0; // library and example
};
