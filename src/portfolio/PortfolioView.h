#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ElidedLabel;
class EmptyStateWidget;
class LibraryStore;
class PageTitle;
class PortfolioInspectorPanel;
class PortfolioModel;
class PortfolioRowReveal;
class PortfolioTableModel;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class WorkspaceNavigation;

// The "Meus domínios" page: header, filter bar, the domain table or an empty state, the action bar, the
// inspector column, and the page's sheets and alerts. Its rules live in PortfolioModel.
class PortfolioView : public QWidget {
    Q_OBJECT
public:
    static constexpr int inspectorMinimum = 265;
    static constexpr int inspectorIdeal = 290;
    static constexpr int inspectorMaximum = 315;

    // `add` opens the window's form for a new domain.
    PortfolioView(LibraryStore& store, WorkspaceNavigation& navigation, std::function<void()> add,
                  QWidget* parent = nullptr);
    ~PortfolioView() override;

    PortfolioModel& model() const { return *m_model; }
    QTableView* table() const { return m_table; }
    QLineEdit* searchField() const { return m_search; }
    PortfolioTableModel* tableModel() const { return m_tableModel; }
    PortfolioRowReveal& rowReveal() const { return *m_reveal; }
    QWidget* inspectorColumn() const { return m_inspector; }
    // The inspector of the selected domain, while one is selected.
    PortfolioInspectorPanel* inspectorPanel() const;
    // The open sheet of the page (details, edit or payment), if any.
    QDialog* sheet() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildFilterBar();
    QWidget* buildActionBar();
    QWidget* buildInspector();
    void refresh();
    void refreshProviders();
    void rowsChanged();
    void syncTableSelection();
    void tableSelectionChanged();
    void updateReveal();
    void showContextMenu(const QPoint& at);
    void presentPending();
    void openSheet(QDialog* dialog, std::function<void()> end);
    void applyIcons();
    void resetColumns();
    void fitProviderColumn();
    void fitCostColumn();
    int columnIdeal(int column) const;
    int columnLeast(int column) const;
    int fontLeast(int column) const;

    WorkspaceNavigation& m_navigation;
    PortfolioModel* m_model;
    PortfolioTableModel* m_tableModel;
    PortfolioRowReveal* m_reveal;
    QSplitter* m_split;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    PageTitle* m_title;
    QLineEdit* m_search;
    QToolButton* m_clearSearch;
    QLabel* m_searchSymbol;
    QComboBox* m_providers;
    QToolButton* m_sortButton;
    QToolButton* m_inspectorButton;
    QStackedWidget* m_content;
    EmptyStateWidget* m_empty;
    QPushButton* m_emptyAction;
    QWidget* m_listPage;
    QTableView* m_table;
    QWidget* m_actionBar;
    QLabel* m_idleText;
    ElidedLabel* m_selectedName;
    QPushButton* m_edit;
    QPushButton* m_pay;
    QPushButton* m_remove;
    QWidget* m_inspector;
    QStackedWidget* m_inspectorStack;
    EmptyStateWidget* m_inspectorPlaceholder;
    QPointer<PortfolioInspectorPanel> m_inspectorPanel;
    QPointer<QDialog> m_sheet;
    QString m_tableIdentity;
    bool m_extraProviderItem = false;
    bool m_syncingSelection = false;
    bool m_presentScheduled = false;
    bool m_alerting = false;
    bool m_applyingInspector = false;
    // The provider column takes its share of the width until the user sizes it.
    bool m_providerFollowsWidth = true;
    // The cost column fits the longest cost until the user sizes it.
    bool m_costFollowsValues = true;
    bool m_fittingColumns = false;
};
