#pragma once

#include "shell/Destination.h"

#include <QWidget>

class LibraryStore;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class WorkspaceNavigation;

// The leading column of a library window: the brand button, the pages in three sections with the
// review badge, and the footer naming the library with the settings button.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    SidebarView(LibraryStore& store, WorkspaceNavigation& navigation, QWidget* parent = nullptr);

    // The number the review row shows; 0 shows no badge.
    int reviewBadge() const;
    QTreeWidgetItem* row(Destination page) const;
    QTreeWidget* list() const { return m_list; }

    // At least this wide, and wider where the footer's text needs it in a larger desktop font.
    static constexpr int leastWidth = 196;
    QSize minimumSizeHint() const override;

    static constexpr int badgeRole = Qt::UserRole + 1;
    static constexpr int pageRole = Qt::UserRole + 2;

signals:
    void settingsRequested();

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void followSelection();
    void applyIcons();

    LibraryStore& m_store;
    WorkspaceNavigation& m_navigation;
    QTreeWidget* m_list;
    QLabel* m_footerIcon;
    QLabel* m_footerText;
    QToolButton* m_settings;
    bool m_following = false;
};
