#pragma once

#include "core/LibraryData.h"
#include "market/MarketPrices.h"

#include <QWidget>

class LibraryStore;
class MarketPriceRefreshView;
class MarketTableWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QuoteConflicts;
namespace MarketStyle {
class SymbolLabel;
}

// The prices of one extension: the extension row, its title with "Adicionar preço manual…", the refresh
// bar, the current offer of every series, the disagreeing series and the note. Everything shown is
// recomputed from the store's published library.
class ExtensionPrices : public QWidget {
    Q_OBJECT
public:
    // `initialTLD` is canonical, without a leading dot; it is not checked again.
    ExtensionPrices(LibraryStore& store, const QString& initialTLD, QWidget* parent = nullptr);

    const MarketPrices::ExtensionPriceState& state() const { return m_state; }
    // Shows a canonical extension with every currency, its text in the field and no notice.
    void select(const QString& tld);
    // What the field holds, through MarketData::tld: selected, or the notice.
    void applyField();

private:
    void refresh();
    void rebuildOffers();
    void fillExtensionMenu();
    void openHistory(const PriceQuote& quote);
    void openNote();

    LibraryStore& m_store;
    MarketPrices::ExtensionPriceState m_state;
    QLineEdit* m_field;
    QPushButton* m_extensions;
    QMenu* m_extensionMenu;
    QWidget* m_currencyBox;
    QComboBox* m_currency;
    QLabel* m_title;
    QPushButton* m_addManual;
    MarketStyle::SymbolLabel* m_notice;
    MarketPriceRefreshView* m_refreshBar = nullptr;
    QVBoxLayout* m_offersLayout;
    enum class OffersShown { none, table, nothing, empty };
    OffersShown m_offersShown = OffersShown::none;
    QWidget* m_offers = nullptr; // the table or the empty state, when shown
    QList<PriceQuote> m_shownOffers;
    QuoteConflicts* m_conflicts;
};
