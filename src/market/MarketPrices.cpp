/*
 * Computes the prices page's rules from a LibraryData snapshot. These cover the extensions the
 * stored quotes span, how a name enters the comparison, the wish menu, the empty-page refresh
 * scope, the per-extension table's state and offers, and the comparison table's labels. Most
 * functions start from catalogExtensions, so quote extensions count as known when names are
 * reduced to registrable domains. Reduction goes through MarketData::purchaseDomain, and a thrown
 * RegistrationError becomes "no domain". WishReductions caches those results per name and drops
 * the cache whenever the extension set changes.
 */
#include "market/MarketPrices.h"

#include "core/MarketData.h"
#include "core/MarketOffers.h"
#include "core/MarketReference.h"
#include "core/RegistrationLookup.h"
#include "core/TextKit.h"
#include "market/MarketSearchSession.h"

#include <QLocale>
#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace {

QStringList sortedList(const QSet<QString>& set)
{
    // QSet has no order, so the list is sorted with QString's operator<, a plain UTF-16 code-unit
    // comparison.
    QStringList list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

std::optional<QString> reduced(const QString& name, const QSet<QString>& extensions)
{
    try {
        // Only RegistrationError is caught and turned into nullopt; any other exception passes
        // through to the caller.
        return MarketData::purchaseDomain(name, extensions);
    } catch (const RegistrationError&) {
        return std::nullopt;
    }
}

} // namespace

QSet<QString> MarketPrices::catalogExtensions(const LibraryData& library)
{
    // Most quotes share a few extensions: the standard hash set weeds out repeats before QSet sees them.
    QSet<QString> out;
    std::unordered_set<QString> seen;
    for (const PriceQuote& q : library.quotes) {
        // For example, quotes for com, com and br give {com, br}, with only two inserts reaching
        // the QSet.
        if (seen.insert(q.tld).second)
            out.insert(q.tld);
    }
    return out;
}

MarketPrices::AddOutcome MarketPrices::add(MarketSearchSession& session, const LibraryData& library,
                                           const QString& name)
{
    AddOutcome outcome;
    // A name that is no domain returns added false with the error text. A duplicate returns added
    // false with the fixed sentence. A new name returns added true with no issue.
    try {
        outcome.added = session.addToComparison(name, catalogExtensions(library));
    } catch (const RegistrationError& error) {
        outcome.issue = error.errorDescription();
        return outcome;
    }
    if (!outcome.added)
        outcome.issue = QStringLiteral("Este domínio já está na comparação.");
    return outcome;
}

void MarketPrices::WishReductions::useExtensions(const QSet<QString>& extensions)
{
    // An equal set keeps every cached reduction. Any difference, even one added extension, clears
    // them all, because purchaseDomain's answer depends on the extension set.
    if (extensions == m_extensions)
        return;
    m_extensions = extensions;
    m_reduced.clear();
}

std::optional<QString> MarketPrices::WishReductions::reduce(const QString& name)
{
    // The standard hash of QString: far cheaper than QHash's in Qt 6.4 for thousands of lookups.
    const auto found = m_reduced.find(name);
    if (found != m_reduced.end())
        return found->second;
    // Failed reductions are cached as nullopt too, so a name that is no domain is not tried again
    // until the extensions change.
    return m_reduced.emplace(name, reduced(name, m_extensions)).first->second;
}

QList<MarketPrices::WishMenuItem>
MarketPrices::wishMenu(const LibraryData& library, const QStringList& shortlist, WishReductions* reductions)
{
    const QList<WishItem>& wishes = library.wishes;
    // Indices are sorted rather than the items, so stable_sort breaks ties by library position;
    // two wishes both named x at positions 3 and 1 come out as 1, then 3.
    std::vector<qsizetype> order(size_t(wishes.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return TextKit::compareScalars(wishes[a].name, wishes[b].name) < 0;
    });

    const QSet<QString> extensions = catalogExtensions(library);
    if (reductions)
        reductions->useExtensions(extensions);
    // The shortlist holds the canonical names that addToComparison stored, so each wish is looked
    // up by its reduced form, or by its stored name when it does not reduce.
    const std::unordered_set<QString> compared(shortlist.cbegin(), shortlist.cend());
    QList<WishMenuItem> items;
    items.reserve(wishes.size());
    for (const qsizetype i : order) {
        const WishItem& wish = wishes[i];
        const QString canonical =
            (reductions ? reductions->reduce(wish.name) : reduced(wish.name, extensions)).value_or(wish.name);
        items.append({wish.id, wish.name, compared.count(canonical) == 0});
    }
    return items;
}

MarketPrices::RefreshScope MarketPrices::emptyPageRefreshScope(const LibraryData& library,
                                                               WishReductions* reductions)
{
    RefreshScope scope;
    const QStringList& featured = MarketData::featuredTLDs();
    scope.tlds = QSet<QString>(featured.cbegin(), featured.cend());
    const QSet<QString> extensions = catalogExtensions(library);
    if (reductions)
        reductions->useExtensions(extensions);
    bool fromWishes = false;
    // seen starts with the featured set, so a wish under a featured extension adds no extension
    // yet still sets fromWishes.
    std::unordered_set<QString> seen(scope.tlds.cbegin(), scope.tlds.cend());
    for (const WishItem& wish : library.wishes) {
        const std::optional<QString> name =
            reductions ? reductions->reduce(wish.name) : reduced(wish.name, extensions);
        if (!name)
            continue;
        fromWishes = true;
        QString tld = MarketData::suffix(*name);
        if (seen.insert(tld).second)
            scope.tlds.insert(std::move(tld));
    }
    scope.description = fromWishes ? QStringLiteral("Extensões em destaque e da lista de interesse")
                                   : QStringLiteral("Extensões em destaque");
    return scope;
}

MarketPrices::ExtensionPriceState::ExtensionPriceState(const QString& initialTLD)
    : selected(initialTLD), field(u'.' + initialTLD)
{
}

void MarketPrices::ExtensionPriceState::select(const QString& tld)
{
    currency.clear();
    field = u'.' + tld;
    selected = tld;
    notice.clear();
}

bool MarketPrices::ExtensionPriceState::applyField()
{
    // Invalid text leaves selected, field and currency untouched, so the user's typing stays in
    // the field beside the notice.
    if (const std::optional<QString> tld = MarketData::tld(field)) {
        select(*tld);
        return true;
    }
    notice = QStringLiteral("Digite uma extensão válida, como .com ou .com.br.");
    return false;
}

MarketPrices::ExtensionOffers MarketPrices::extensionOffers(const LibraryData& library, const QString& tld,
                                                            const QString& currency)
{
    MarketData::LatestOffers latest = MarketData::latestOffers(
        tld, library.quotes, library.priceCatalogChecks.value_or(PriceCatalogChecks()));
    ExtensionOffers out;
    QSet<QString> codes;
    // Codes are gathered from the offers and conflicts before any filtering, so the picker lists
    // every code; offers in USD and BRL give currencies [BRL, USD].
    for (const QList<PriceQuote>* list : {&latest.offers, &latest.conflicts}) {
        for (const PriceQuote& q : *list)
            codes.insert(q.currency);
    }
    out.currencies = sortedList(codes);
    // A chosen code that no longer occurs falls back to empty, which returns every offer and
    // conflict unfiltered.
    out.effectiveCurrency = codes.contains(currency) ? currency : QString();
    if (out.effectiveCurrency.isEmpty()) {
        out.offers = std::move(latest.offers);
        out.conflicts = std::move(latest.conflicts);
        return out;
    }
    // Appends only the quotes in the effective currency, keeping their order.
    const auto keep = [&](const QList<PriceQuote>& from, QList<PriceQuote>& to) {
        std::copy_if(from.cbegin(), from.cend(), std::back_inserter(to),
                     [&](const PriceQuote& q) { return q.currency == out.effectiveCurrency; });
    };
    keep(latest.offers, out.offers);
    keep(latest.conflicts, out.conflicts);
    return out;
}

QStringList MarketPrices::extensionMenu(const LibraryData& library)
{
    QSet<QString> entries = catalogExtensions(library);
    for (const QString& tld : MarketData::featuredTLDs())
        entries.insert(tld);
    return sortedList(entries);
}

QSet<QString> MarketPrices::additionalTLDs(const LibraryData& library)
{
    // Wish names are not reduced here: the suffix is taken straight from each stored name.
    QSet<QString> out = catalogExtensions(library);
    for (const WishItem& wish : library.wishes)
        out.insert(MarketData::suffix(wish.name));
    // A wish of one label has no suffix; an empty extension asks nothing of the catalogs.
    out.remove(QString());
    return out;
}

bool MarketPrices::isLowestTotal(const MarketComparison::CurrencyGroup& group, qsizetype index)
{
    // A single offer, an all-tied group or an index out of range gives false. Otherwise the first
    // offer is taken as the lowest, so totals 10, 10, 12 mark indices 0 and 1.
    if (group.offers.size() < 2 || group.allTied() || index < 0 || index >= group.offers.size())
        return false;
    return group.offers[index].total == group.offers.first().total;
}

std::optional<QString> MarketPrices::sameTotalLine(const MarketComparison::CurrencyGroup& group)
{
    if (!group.allTied())
        return std::nullopt;
    // %1 is the group's offer count, as in "Mesmo total nas 3 ofertas".
    return QStringLiteral("Mesmo total nas %1 ofertas").arg(group.offers.size());
}

QStringList MarketPrices::sortedExtensions(const MarketComparison& comparison)
{
    return sortedList(comparison.extensions);
}

QString MarketPrices::moneyAccessibleText(const Decimal& amount, const QString& currency)
{
    // The user's own locale, not the tables' pt_BR: this is what a screen reader speaks.
    return QLocale().toString(amount.toDouble(), 'f', QLocale::FloatingPointShortest) + u' ' + currency;
}
