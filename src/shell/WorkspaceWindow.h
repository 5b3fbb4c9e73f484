#pragma once

#include "core/Instant.h"
#include "shell/Destination.h"
#include "shell/WorkspaceActions.h"

#include <QMainWindow>
#include <QPointer>
#include <optional>

class LibraryStore;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class SidebarView;
class WorkspaceNavigation;

enum class WorkspaceSheet { add, batch, find };

// A library window: the sidebar, the page of the selection with its toolbar, the load-issue banner, the
// window's sheets and alerts, and the backup export and import.
class WorkspaceWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit WorkspaceWindow(LibraryStore& store, QWidget* parent = nullptr);
    ~WorkspaceWindow() override;

    LibraryStore& store() const { return m_store; }
    WorkspaceNavigation& navigation() const { return *m_navigation; }
    SidebarView* sidebar() const { return m_sidebar; }
    QWidget* page() const { return m_page; }
    std::optional<WorkspaceSheet> sheet() const { return m_sheet; }
    QDialog* sheetDialog() const { return m_sheetDialog; }

    QString windowTitleText() const;
    // For the menu commands; rebuilt at every call, so the undo and redo labels are current.
    WorkspaceActions actions();

    void showPage(Destination page);
    void presentSheet(WorkspaceSheet sheet);
    void showQuickFind();
    void beginSearch();
    // Ctrl+F: the page's own search field where it has one, quick find elsewhere.
    void findInPage();
    void exportBackup();
    void pickBackup();
    void undo();
    void redo();
    // The window's error alert, titled "Kestrivane" with the single button "OK".
    void showIssue(const QString& sentence);
    void updateReviewDay();

    // "Kestrivane-" and the day of `now` in UTC, year-month-day.
    static QString backupFileName(Instant now);

signals:
    // The undo or redo label changed: menus retitle their items.
    void actionsChanged();
    // A sheet closed, for whatever reason; quick find routes its chosen result here.
    void sheetClosed();
    void settingsRequested();
    // The overview's "Explorar exemplo": the application shows its one example window.
    void exampleRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildPage();
    void storeChanged();
    void scheduleDayChange();
    void applyToolbarIcons();
    QWidget* buildPage(Destination page);
    template <typename Operation> void attempt(Operation operation);

    LibraryStore& m_store;
    WorkspaceNavigation* m_navigation;
    SidebarView* m_sidebar;
    QStackedWidget* m_pages;
    QWidget* m_page = nullptr;
    QPointer<QLineEdit> m_pageSearch; // the page's own search field, if it has one
    QFrame* m_banner;
    QLabel* m_bannerText;
    QPushButton* m_bannerImport;
    QTimer* m_dayTimer;
    QList<QAction*> m_toolbarActions;
    std::optional<WorkspaceSheet> m_sheet;
    QDialog* m_sheetDialog = nullptr;
    std::optional<QString> m_undoLabel;
    std::optional<QString> m_redoLabel;
};
