#pragma once

#include "core/IdHash.h"
#include "core/LibraryData.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <optional>

class EmptyStateWidget;
class LibraryStore;
class QDialog;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class WishRowDelegate;
class WishlistListModel;
class WorkspaceNavigation;

// "Lista de interesse": the names of interest, newest first, filtered as one types; each opens in the
// price comparison, the domain form or its editor, and is removed after a confirmation. Quick find's
// requests reveal one wish, also while the page is already shown.
class WishlistView : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 28;
    static constexpr int filterWidth = 330;

    WishlistView(LibraryStore& store, const WorkspaceNavigation& navigation, QWidget* parent = nullptr);
    ~WishlistView() override;

    WishlistListModel& model() const { return *m_model; }
    QListView* list() const { return m_list; }
    QLineEdit* filter() const { return m_filter; }
    // The highlighted wish, which is the ringed one.
    std::optional<QUuid> selected() const;
    // The open sheet of the page, if any.
    QDialog* sheet() const;

    // "Salvar domínio": the editor on a new wish saved at this moment.
    void addWish();
    void editWish(const WishItem& wish);
    void comparePrices(const QString& name);
    void addToPortfolio(const QString& name);
    // Asks "Remover domínio da lista?" and removes on "Remover"; a refusal is shown in an alert.
    void confirmRemoval(const WishItem& wish);

    // The menus the page opens; the caller owns them. The context menu is null when no listed wish is in
    // `ids`.
    QMenu* optionsMenu(const WishItem& wish, QWidget* parent);
    QMenu* contextMenu(const IdSet& ids, QWidget* parent);
    // The double-click's action on a set of rows.
    void primaryAction(const IdSet& ids);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void evaluate();
    void reveal();
    void openSheet(QDialog* dialog);
    void showContextMenu(const QPoint& at);
    void removeWish(const WishItem& named);
    // Opens the options menu of the listed row `row` as its "…" button does.
    void showOptionsUnder(int row);
    // The options menu of the row at `index`, under `at` (in the list's viewport); opened from the keys, it
    // also holds the row's "Comparar preços".
    void popupOptions(const QModelIndex& index, const QRect& at, bool fromKeys);

    LibraryStore& m_store;
    const WorkspaceNavigation& m_navigation;
    WishlistListModel* m_model;
    WishRowDelegate* m_delegate;
    QPushButton* m_add;
    QWidget* m_filterRow;
    QLineEdit* m_filter;
    QStackedWidget* m_content;
    QWidget* m_listPanel;
    QListView* m_list;
    EmptyStateWidget* m_noResults;
    EmptyStateWidget* m_empty;
    QPointer<QDialog> m_sheet;
    std::optional<QUuid> m_servedRequest;
    // Each reveal takes the next number; a queued scroll runs only while its number is the latest.
    quint64 m_revealNumber = 0;
    QPersistentModelIndex m_hoveredRow;
    bool m_confirming = false;
};
