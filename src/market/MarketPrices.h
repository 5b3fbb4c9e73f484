#pragma once

#include "core/Decimal.h"
#include "core/LibraryData.h"
#include "market/MarketComparison.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <unordered_map>

class MarketSearchSession;

// The rules of the prices page, its per-extension table and its comparison table, apart from their widgets.
// Everything here is computed afresh from the library it is given.
namespace MarketPrices {

// The extension of every stored quote, whatever its origin: names under them reduce to their registrable
// domain as names under a known extension do.
QSet<QString> catalogExtensions(const LibraryData& library);

// --- The prices page, by domain

// The outcome of one attempt to add a name to the comparison.
struct AddOutcome {
    bool added = false;
    std::optional<QString> issue; // the sentence to show under the input row; none clears it
};

// Adds the typed or stored name to the session's comparison: the normalisation sentence for text that is
// no domain name, "Este domínio já está na comparação." when its canonical name is there already.
AddOutcome add(MarketSearchSession& session, const LibraryData& library, const QString& name);

// Wish names reduced by MarketData::purchaseDomain, remembered while the known extensions stay the same: the
// page reduces every wish on each publish of the library, and wishes rarely change.
class WishReductions {
public:
    // Forgets every reduction when the known extensions are others than before.
    void useExtensions(const QSet<QString>& extensions);
    // The canonical name, or nothing for a name that does not reduce.
    std::optional<QString> reduce(const QString& name);

private:
    QSet<QString> m_extensions;
    std::unordered_map<QString, std::optional<QString>> m_reduced;
};

struct WishMenuItem {
    QUuid wishID;
    QString title; // the stored name
    bool enabled = true;

    friend bool operator==(const WishMenuItem&, const WishMenuItem&) = default;
};

// One item per wish, by stored name in code-point order after canonical composition (equal names keep their
// library order); an item is disabled while the comparison holds the wish's canonical name, or its stored
// name when that does not reduce to a domain.
QList<WishMenuItem> wishMenu(const LibraryData& library, const QStringList& shortlist,
                             WishReductions* reductions = nullptr);

// What the refresh bar of the page without names covers.
struct RefreshScope {
    QSet<QString> tlds;
    QString description;

    friend bool operator==(const RefreshScope&, const RefreshScope&) = default;
};

// The featured extensions and those of every wish that reduces to a domain; the line says whether any wish
// took part, even one under a featured extension.
RefreshScope emptyPageRefreshScope(const LibraryData& library, WishReductions* reductions = nullptr);

// --- The per-extension table

// What the table keeps besides its sheet: the shown extension, the field, the currency filter and the notice.
struct ExtensionPriceState {
    QString selected;
    QString field;
    QString currency; // empty: every currency
    QString notice;   // empty: none

    explicit ExtensionPriceState(const QString& initialTLD);

    // Shows a canonical extension with every currency, its text in the field and no notice.
    void select(const QString& tld);
    // The field's text through MarketData::tld: selected when it is an extension, otherwise only the notice
    // changes. Whether an extension was selected.
    bool applyField();

    friend bool operator==(const ExtensionPriceState&, const ExtensionPriceState&) = default;
};

// The offers and conflicts of one extension as the table shows them.
struct ExtensionOffers {
    QList<PriceQuote> offers;    // current offer per agreeing series, filtered by the effective currency
    QList<PriceQuote> conflicts; // one quote per disagreeing series, filtered the same way
    QStringList currencies;      // of the unfiltered offers and conflicts, ascending
    QString effectiveCurrency;   // the chosen code while it occurs, otherwise empty

    bool showsCurrencyPicker() const { return currencies.size() >= 2; }
};

ExtensionOffers extensionOffers(const LibraryData& library, const QString& tld, const QString& currency);

// The featured extensions and those of every stored quote, once each, in plain ascending order.
QStringList extensionMenu(const LibraryData& library);

// The extensions the refresh bar knows besides the shown one: those of the stored quotes and the suffix of
// every wish's name.
QSet<QString> additionalTLDs(const LibraryData& library);

// --- The comparison table

// Whether an offer is marked "Menor total": a group of two or more offers not all tied, and this offer's
// total equals the first (lowest) one.
bool isLowestTotal(const MarketComparison::CurrencyGroup& group, qsizetype index);
// "Mesmo total nas N ofertas" for a group whose offers all cost the same, otherwise nothing.
std::optional<QString> sameTotalLine(const MarketComparison::CurrencyGroup& group);
// The comparison's extensions in ascending order: the manual price control's entries.
QStringList sortedExtensions(const MarketComparison& comparison);

// What assistive technologies read for a price cell: the plain number in the user's locale, a blank and
// the code.
QString moneyAccessibleText(const Decimal& amount, const QString& currency);

} // namespace MarketPrices
