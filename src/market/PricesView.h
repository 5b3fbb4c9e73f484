#pragma once

#include "market/MarketPrices.h"

#include <QWidget>
#include <functional>

class ExtensionPrices;
class LibraryStore;
class MarketComparisonContent;
class MarketPriceRefreshView;
class MarketSearchSession;
class MarketSegmentedControl;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
namespace MarketStyle {
class SymbolLabel;
}

// "Comparar preços": by domain, the names of the window's market session as chips over their comparison;
// by extension, the prices of one extension. The page keeps only the typed text, the last message and the
// field's focus; the names, the mode and the horizon are the session's.
class PricesView : public QWidget {
    Q_OBJECT
public:
    // `initialTLD`: where the per-extension section starts each time it is created. `discover` opens the
    // discovery page on its name ideas.
    PricesView(LibraryStore& store, MarketSearchSession& session, const QString& initialTLD,
               std::function<void()> discover, QWidget* parent = nullptr);

    ExtensionPrices* extensionPrices() const { return m_extensionPrices; }
    MarketComparisonContent* comparison() const { return m_comparison; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMode();
    void add(const QString& name, bool fromWishlist);
    void refreshDomains();
    void refreshScope();
    void rebuildChips();
    void fillWishMenu();
    void updateAddButton();
    void paintDiscoverButtons();

    LibraryStore& m_store;
    MarketSearchSession& m_session;
    QString m_initialTLD;
    std::function<void()> m_discover;

    MarketSegmentedControl* m_mode;
    QVBoxLayout* m_sections;
    QWidget* m_domains;
    ExtensionPrices* m_extensionPrices = nullptr;

    QPushButton* m_headerDiscover;
    QLineEdit* m_input;
    QPushButton* m_add;
    QPushButton* m_wishes;
    QMenu* m_wishMenu;
    MarketStyle::SymbolLabel* m_issue;
    QWidget* m_emptyArea;
    QVBoxLayout* m_emptyLayout;
    MarketPriceRefreshView* m_scopeBar = nullptr;
    QPushButton* m_discoverButton;
    QWidget* m_chips;
    QStringList m_shownChips;
    MarketComparisonContent* m_comparison = nullptr;
    MarketPrices::WishReductions m_reductions;
    QList<MarketPrices::WishMenuItem> m_shownWishItems;
};
