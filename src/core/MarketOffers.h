#pragma once

#include "core/LibraryData.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

// Price series and the current offer of each: the stored quotes reduced to the newest observation per
// provider, extension and currency, with series whose newest observations disagree set apart.
namespace MarketData {

// A hash of texts for the tables rebuilt at every change of the prices: the units' bytes through the
// standard library's hash, several times cheaper here than Qt's.
struct TextHash {
    size_t operator()(const QString& text) const noexcept
    {
        const QStringView units(text);
        return std::hash<std::u16string_view>{}(std::u16string_view(units.utf16(), size_t(units.size())));
    }
};

struct LatestOffers {
    QList<PriceQuote> offers;    // by currency, registration, provider (pt_BR, ignoring case), series
    QList<PriceQuote> conflicts; // one quote per disagreeing series, by series key
};

// "provider|tld|CURRENCY": provider trimmed and lower-cased, extension lower-cased, code upper-cased.
QString seriesKey(const PriceQuote& quote);
// The same with the provider's key already made, for lists that repeat a few providers.
QString seriesKey(const PriceQuote& quote, const QString& providerKey);
// Where a quote came from, as shown beside it: "Anotação", "Consulta" or "Referência".
QString sourceLabel(const PriceQuote& quote);

// The rank of each provider name in the locale's order that ignores case: names that compare equal
// share a rank, so sorting by rank orders two names only when one comes strictly before the other.
QList<int> providerRanks(const QStringList& providers, const QLocale& locale);

// Catalog and reference quotes observed before their source's last check for the extension are stale.
LatestOffers latestOffers(const QList<PriceQuote>& quotes, const PriceCatalogChecks& checks);

// The same from quotes read in place.
LatestOffers latestOffersInPlace(const std::vector<const PriceQuote*>& quotes,
                                 const PriceCatalogChecks& checks);

// The same as positions into `quotes`, which are read in place rather than copied.
struct LatestPositions {
    std::vector<qsizetype> offers;
    std::vector<qsizetype> conflicts;
};
LatestPositions latestOfferPositions(const std::vector<const PriceQuote*>& quotes,
                                     const PriceCatalogChecks& checks);
// The offers of one extension (exact text) among the built-in reference quotes followed by the stored ones.
LatestOffers latestOffers(const QString& tld, const QList<PriceQuote>& stored,
                          const PriceCatalogChecks& checks);
// The same with the reference quotes given, so that tests can fix their ids.
LatestOffers latestOffers(const QString& tld, const QList<PriceQuote>& references,
                          const QList<PriceQuote>& stored, const PriceCatalogChecks& checks);

} // namespace MarketData
