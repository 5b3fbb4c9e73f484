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
    // Qt 6.4, and each stored extension is looked up once; no result order comes from them.
    QSet<QString> extra;
    std::unordered_map<QString, qsizetype, MarketData::TextHash> storedSlot; // distinct stored extensions
    std::vector<qsizetype> slotOfStored;
    slotOfStored.reserve(size_t(stored.size()));
    for (const PriceQuote& q : stored) {
        const auto [found, added] = storedSlot.try_emplace(q.tld, qsizetype(storedSlot.size()));
        if (added)
            extra.insert(q.tld);
        slotOfStored.push_back(found->second);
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
    // Each distinct extension of the names, and the names of each.
    std::unordered_map<QString, qsizetype, MarketData::TextHash> wanted;
    std::vector<std::vector<qsizetype>> namesOfTld;
    std::vector<qsizetype> tldOfName;
    tldOfName.reserve(size_t(names.size()));
    for (qsizetype n = 0; n < names.size(); ++n) {
        QString tld = MarketData::suffix(names[n]);
        const auto [found, added] = wanted.try_emplace(tld, qsizetype(namesOfTld.size()));
        if (added) {
            extensions.insert(tld);
            namesOfTld.emplace_back();
        }
        namesOfTld[size_t(found->second)].push_back(n);
        tldOfName.push_back(found->second);
    }
    std::vector<qsizetype> wantedOfSlot(storedSlot.size(), -1);
    for (const auto& [tld, slot] : storedSlot) {
        if (const auto found = wanted.find(tld); found != wanted.end())
            wantedOfSlot[size_t(slot)] = found->second;
    }

    // The quotes of the names' extensions, read in place, with the extension each belongs to.
    std::vector<const PriceQuote*> candidates;
    std::vector<qsizetype> tldOfCandidate;
    candidates.reserve(size_t(MarketData::references().size() + stored.size()));
    tldOfCandidate.reserve(candidates.capacity());
    for (const PriceQuote& q : MarketData::references()) {
        if (const auto found = wanted.find(q.tld); found != wanted.end()) {
            candidates.push_back(&q);
            tldOfCandidate.push_back(found->second);
        }
    }
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (const qsizetype tld = wantedOfSlot[size_t(slotOfStored[size_t(i)])]; tld >= 0) {
            candidates.push_back(&stored[i]);
            tldOfCandidate.push_back(tld);
        }
    }
    const MarketData::LatestPositions latest = MarketData::latestOfferPositions(candidates, checks);
    std::vector<bool> conflicting(namesOfTld.size(), false);
    conflicts.reserve(qsizetype(latest.conflicts.size()));
    for (const qsizetype i : latest.conflicts) {
        conflicts.append(*candidates[size_t(i)]);
        conflicting[size_t(tldOfCandidate[size_t(i)])] = true;
    }
    std::vector<bool> quoted(namesOfTld.size(), false);
    QStringList providers;
    providers.reserve(qsizetype(latest.offers.size()));
    for (const qsizetype i : latest.offers) {
        quoted[size_t(tldOfCandidate[size_t(i)])] = true;
        providers.append(candidates[size_t(i)]->provider);
    }
    // Rows of one name at one price: by provider in the user's own locale, ignoring case.
    const QList<int> ranks = MarketData::providerRanks(providers, QLocale());

    for (qsizetype n = 0; n < names.size(); ++n) {
        const size_t tld = size_t(tldOfName[size_t(n)]);
        if (!quoted[tld] && !conflicting[tld])
            unquoted.append(names[n]);
    }

    // Rows are sorted as light records and built once, in their final order. A name's rows come in the
    // order of its extension's offers, as a stable sort by total, name and rank keeps them.
    const Decimal laterYears(MarketCostHorizons::rawValue(horizon) - 1);
    std::vector<Decimal> totals;
    totals.reserve(latest.offers.size());
    for (const qsizetype i : latest.offers) {
        const PriceQuote& q = *candidates[size_t(i)];
        totals.push_back(q.registration + q.renewal * laterYears);
    }
    const std::optional<std::vector<qint64>> keys = Decimal::orderKeys(totals);
    struct Row {
        qint64 key; // the total's order key
        qsizetype name;
        qsizetype offer;
        int rank;
    };
    QMap<QString, std::vector<Row>> byCurrency;
    for (size_t k = 0; k < latest.offers.size(); ++k) {
        const qsizetype i = latest.offers[k];
        std::vector<Row>& rows = byCurrency[candidates[size_t(i)]->currency];
        for (const qsizetype n : namesOfTld[size_t(tldOfCandidate[size_t(i)])])
            rows.push_back({keys ? (*keys)[k] : 0, n, qsizetype(k), ranks[qsizetype(k)]});
    }

    for (auto it = byCurrency.begin(); it != byCurrency.end(); ++it) {
        std::vector<Row>& rows = it.value();
        // Names are sorted already, so their positions compare as the names do.
        if (keys) {
            // A name meets each offer once: the offer's place settles the rest, as the stable sort would.
            std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
                if (a.key != b.key)
                    return a.key < b.key;
                if (a.name != b.name)
                    return a.name < b.name;
                if (a.rank != b.rank)
                    return a.rank < b.rank;
                return a.offer < b.offer;
            });
        } else {
            std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
                const Decimal& x = totals[size_t(a.offer)];
                const Decimal& y = totals[size_t(b.offer)];
                if (x != y)
                    return x < y;
                if (a.name != b.name)
                    return a.name < b.name;
                return a.rank < b.rank;
            });
        }
        CurrencyGroup group{it.key(), {}};
        group.offers.reserve(qsizetype(rows.size()));
        for (const Row& row : rows)
            group.offers.append(Offer{names[row.name], *candidates[size_t(latest.offers[size_t(row.offer)])],
                                      totals[size_t(row.offer)]});
        groups.append(std::move(group));
    }
}
