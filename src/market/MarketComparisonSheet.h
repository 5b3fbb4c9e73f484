#pragma once

#include "market/MarketComparison.h"
#include "market/MarketCostHorizon.h"
#include "shell/SheetDialog.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class LibraryStore;
class MarketPriceRefreshView;
class MarketSegmentedControl;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QuoteConflicts;

// The price comparison of a list of names: the refresh bar, "Período", manual price entry, one table per
// currency with the lowest total marked, the disagreeing series, the names without a price and the note.
// The comparison is computed once per library publish, name list or horizon change; the tables keep one
// block per currency and one row per offer, updated and moved in place, so only the rows of offers that
// come or go are made or deleted.
class MarketComparisonContent : public QWidget {
    Q_OBJECT
public:
    // The horizon belongs to the host: read through `horizon`, changed through `setHorizon`; the host calls
    // horizonChanged() when its value changes.
    MarketComparisonContent(LibraryStore& store, const QStringList& domains,
                            std::function<MarketCostHorizon()> horizon,
                            std::function<void(MarketCostHorizon)> setHorizon, QWidget* parent = nullptr);

    void setDomains(const QStringList& domains);
    const QStringList& domains() const { return m_domains; }
    void horizonChanged();
    const MarketComparison& comparison() const { return m_comparison; }

private:
    class GroupBlock;
    class OfferMenuButton;

    void recompute();
    void rebuildManualPrice();
    // Shows the comparison's groups; true when a block or a row came, went or moved.
    bool updateGroups();
    void rebuildUnquoted();
    void orderTabs();
    OfferMenuButton* rowMenu(QWidget* parent);
    QMenu* offerMenu(const MarketComparison::Offer& offer, QWidget* parent);
    void openTariffs(const QString& tld);
    void openManualPrice(const QString& tld);

    LibraryStore& m_store;
    QStringList m_domains;
    std::function<MarketCostHorizon()> m_horizon;
    std::function<void(MarketCostHorizon)> m_setHorizon;
    MarketComparison m_comparison;
    MarketCostHorizon m_shownHorizon;
    bool m_built = false;

    QWidget* m_empty;
    QWidget* m_body;
    MarketPriceRefreshView* m_refreshBar;
    MarketSegmentedControl* m_period;
    QPushButton* m_manualButton;
    QPushButton* m_manualMenu;
    QWidget* m_groups;
    QVBoxLayout* m_groupsLayout;
    QList<GroupBlock*> m_blocks; // in the comparison's group order
    QuoteConflicts* m_conflicts;
    QWidget* m_unquoted;
    QVBoxLayout* m_unquotedLayout;
};

// "Comparar domínios": the comparison of a few names in a window-modal sheet with a horizon of its own
// (three years at each opening); "Concluir" or Esc closes it.
class MarketComparisonSheet : public SheetDialog {
    Q_OBJECT
public:
    static constexpr QSize minimumSheetSize{600, 400};
    static constexpr QSize idealSheetSize{710, 560};

    MarketComparisonSheet(LibraryStore& store, const QStringList& domains, QWidget* parent = nullptr);

    // Opens a sheet over `parent` that deletes itself when closed.
    static MarketComparisonSheet* present(LibraryStore& store, const QStringList& domains, QWidget* parent);

    MarketComparisonContent* content() const { return m_content; }
    MarketCostHorizon horizon() const { return m_horizon; }

private:
    MarketCostHorizon m_horizon = MarketCostHorizon::three;
    MarketComparisonContent* m_content;
};
