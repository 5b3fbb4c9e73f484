#pragma once

#include "overview/ReviewWorkspace.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class EmptyStateWidget;
class LibraryStore;
class PageTitle;
class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ReviewDetailPanel;
class ReviewListModel;
class WorkspaceNavigation;

// "Para revisar": the review queue grouped by reason beside the selected domain's facts and the actions
// that resolve it, with a banner saying whether the domain changed through a sheet left the queue. It
// never writes to the library: the sheets it opens do.
class ReviewWorkspacePage : public QWidget {
    Q_OBJECT
public:
    ReviewWorkspacePage(LibraryStore& store, const WorkspaceNavigation& navigation,
                        QWidget* parent = nullptr);
    ~ReviewWorkspacePage() override;

    // min(max(0.36 × width, 182), 290).
    static int listWidth(int available);

    const ReviewWorkspace& workspace() const { return m_workspace; }
    const ReviewListModel& model() const { return *m_model; }
    QListView* list() const { return m_list; }
    ReviewDetailPanel* details() const { return m_details; }
    // The sheet shown, if any.
    QDialog* sheetDialog() const { return m_sheetDialog; }

    // Presents a sheet unless one is shown already.
    void open(const ReviewSheet& sheet);
    // The navigator's moves: select the neighbour and give the list the focus.
    void selectPrevious();
    void selectNext();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void evaluate();
    void present(const ReviewSheet& sheet);
    void sheetClosed(int result);
    void select(const QUuid& id, bool focusList);
    void showSelection();
    void showBanner();
    void act(ReviewAction action);
    void applyStyle();

    LibraryStore& m_store;
    const WorkspaceNavigation& m_navigation;
    ReviewWorkspace m_workspace;
    QPointer<QDialog> m_sheetDialog;

    PageTitle* m_title;
    QWidget* m_navigator;
    QLabel* m_position;
    QToolButton* m_previous;
    QToolButton* m_next;
    QWidget* m_banner;
    QLabel* m_bannerSymbol;
    QLabel* m_bannerText;
    QToolButton* m_bannerClose;
    QStackedWidget* m_body;
    EmptyStateWidget* m_empty;
    QPushButton* m_emptyAdd;
    QWidget* m_split;
    QListView* m_list;
    ReviewListModel* m_model;
    QFrame* m_divider;
    ReviewDetailPanel* m_details;
};
