#include "market/MarketComparison.h"

#include "core/MarketOffers.h"
#include "core/MarketReference.h"
#include "core/RegistrationLookup.h"

#include <QLocale>
#include <QMap>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

QString MarketComparison::Offer::id() const
{
    return domain + u'|' + MarketData::seriesKey(quote);
}

bool MarketComparison::CurrencyGroup::allTied() const
{
    return offers.size() >= 2 && offers.first().total == offers.last().total;
}

MarketComparison::MarketComparison(const QStringList& domains, const QList<PriceQuote>& stored,
                                   MarketCostHorizon horizon, const PriceCatalogChecks& checks)
{
    // The table rebuilds this on every change: the lookups go through a hash far cheaper than QHash's in
    // Qt 6.4; no result order comes from them.
    QSet<QString> extra;
    {
        std::unordered_set<QString, MarketData::TextHash> tlds;
        for (const PriceQuote& q : stored) {
            if (tlds.insert(q.tld).second)
                extra.insert(q.tld);
        }
    }

    QStringList names;
    std::unordered_set<QString, MarketData::TextHash> seen;
    for (const QString& entry : domains) {
        QString name;
        try {
            name = MarketData::purchaseDomain(entry, extra);
        } catch (const RegistrationError&) {
            continue;
        }
        if (seen.insert(name).second)
            names.append(name);
    }
    if (names.isEmpty())
        return;
    // Canonical names are ASCII, so UTF-16 order is code-point order.
    std::sort(names.begin(), names.end());
    QStringList tldOfName;
    std::unordered_set<QString, MarketData::TextHash> wanted;
    for (const QString& name : std::as_const(names)) {
        tldOfName.append(MarketData::suffix(name));
        if (wanted.insert(tldOfName.last()).second)
            extensions.insert(tldOfName.last());
    }

    QList<PriceQuote> candidates;
    candidates.reserve(MarketData::references().size() + stored.size());
    for (const QList<PriceQuote>* list : {&MarketData::references(), &stored}) {
        for (const PriceQuote& q : *list) {
            if (wanted.count(q.tld))
                candidates.append(q);
        }
    }
    MarketData::LatestOffers latest = MarketData::latestOffers(candidates, checks);
    conflicts = std::move(latest.conflicts);
    std::unordered_set<QString, MarketData::TextHash> conflicting;
    for (const PriceQuote& q : std::as_const(conflicts))
        conflicting.insert(q.tld);
    std::unordered_map<QString, QList<qsizetype>, MarketData::TextHash> offersByTld;
    QStringList providers;
    for (qsizetype i = 0; i < latest.offers.size(); ++i) {
        offersByTld[latest.offers[i].tld].append(i);
        providers.append(latest.offers[i].provider);
    }
    // Rows of one name at one price: by provider in the user's own locale, ignoring case.
    const QList<int> ranks = MarketData::providerRanks(providers, QLocale());

    // Rows are sorted as light records and built once, in their final order.
    struct Row {
        Decimal total;
        qsizetype name;
        qsizetype offer;
        int rank;
    };
    const Decimal laterYears(MarketCostHorizons::rawValue(horizon) - 1);
    QMap<QString, QList<Row>> byCurrency;
    for (qsizetype n = 0; n < names.size(); ++n) {
        const auto found = offersByTld.find(tldOfName[n]);
        if (found == offersByTld.end()) {
            if (!conflicting.count(tldOfName[n]))
                unquoted.append(names[n]);
            continue;
        }
        for (const qsizetype i : found->second) {
            const PriceQuote& q = latest.offers[i];
            byCurrency[q.currency].append({q.registration + q.renewal * laterYears, n, i, ranks[i]});
        }
    }

    for (auto it = byCurrency.begin(); it != byCurrency.end(); ++it) {
        QList<Row>& rows = it.value();
        // Names are sorted already, so their positions compare as the names do.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (a.total != b.total)
                return a.total < b.total;
            if (a.name != b.name)
                return a.name < b.name;
            return a.rank < b.rank;
        });
        CurrencyGroup group{it.key(), {}};
        group.offers.reserve(rows.size());
        for (const Row& row : std::as_const(rows))
            group.offers.append(Offer{names[row.name], latest.offers[row.offer], row.total});
        groups.append(std::move(group));
    }
}
