#include "core/MarketOffers.h"

#include "core/MarketReference.h"
#include "core/TextKit.h"

#include <QCollator>
#include <QLocale>
#include <QMap>
#include <QStringBuilder>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

// The series key around a provider key already made; built in one allocation.
QString seriesKeyWith(const QString& provider, const PriceQuote& quote)
{
    return provider % u'|' % quote.tld.toLower() % u'|' % quote.currency.toUpper();
}

bool isStale(const PriceQuote& quote, const PriceCatalogChecks& checks)
{
    if (quote.origin == QuoteOrigin::manual)
        return false;
    const auto source = checks.constFind(quote.provider);
    if (source == checks.cend())
        return false;
    const auto check = source->constFind(quote.tld);
    return check != source->cend() && quote.observedAt < *check;
}

// Whether the upper-case text of one id comes before the other's: hexadecimal digits order as their
// values, so the fields compare as numbers in the order the text writes them.
bool idTextPrecedes(const QUuid& a, const QUuid& b)
{
    if (a.data1 != b.data1)
        return a.data1 < b.data1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2;
    if (a.data3 != b.data3)
        return a.data3 < b.data3;
    return std::lexicographical_compare(std::begin(a.data4), std::end(a.data4), std::begin(b.data4),
                                        std::end(b.data4));
}

// The smallest by provider, origin and identity, whatever the input order.
bool precedes(const PriceQuote& c, const PriceQuote& chosen)
{
    if (!sameText(c.provider, chosen.provider))
        return TextKit::compareScalars(c.provider, chosen.provider) < 0;
    if (c.origin != chosen.origin)
        return quoteOriginText(c.origin) < quoteOriginText(chosen.origin);
    return idTextPrecedes(c.id, chosen.id);
}

} // namespace

QString MarketData::seriesKey(const PriceQuote& quote)
{
    return seriesKeyWith(providerKey(quote.provider), quote);
}

QString MarketData::sourceLabel(const PriceQuote& quote)
{
    switch (quote.origin) {
    case QuoteOrigin::reference:
        return QStringLiteral("Referência");
    case QuoteOrigin::manual:
    case QuoteOrigin::catalog:
        break;
    }
    QString label =
        quote.origin == QuoteOrigin::manual ? QStringLiteral("Anotação") : QStringLiteral("Consulta");
    if (quote.pageReadWithAI.value_or(false))
        label += QStringLiteral(" · modelo local");
    return label;
}

QList<int> MarketData::providerRanks(const QStringList& providers, const QLocale& locale)
{
    // The collator runs once per distinct name rather than once per comparison.
    QStringList distinct;
    QList<qsizetype> slot(providers.size());
    std::unordered_map<QString, qsizetype, MarketData::TextHash> seen;
    for (qsizetype i = 0; i < providers.size(); ++i) {
        const auto [found, added] = seen.try_emplace(providers[i], distinct.size());
        if (added)
            distinct.append(providers[i]);
        slot[i] = found->second;
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Folded first: a collator backend that ignores the case setting still compares without case.
    QStringList folded;
    folded.reserve(distinct.size());
    for (const QString& p : std::as_const(distinct))
        folded.append(p.toCaseFolded());
    QList<qsizetype> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return collator.compare(folded[a], folded[b]) < 0; });
    QList<int> rankOf(distinct.size());
    int rank = 0;
    for (qsizetype k = 0; k < order.size(); ++k) {
        if (k > 0 && collator.compare(folded[order[k - 1]], folded[order[k]]) < 0)
            ++rank;
        rankOf[order[k]] = rank;
    }
    QList<int> ranks(providers.size());
    for (qsizetype i = 0; i < providers.size(); ++i)
        ranks[i] = rankOf[slot[i]];
    return ranks;
}

MarketData::LatestOffers MarketData::latestOffers(const QList<PriceQuote>& quotes,
                                                  const PriceCatalogChecks& checks)
{
    // The price tables recompute this on every change of a library that may hold tens of thousands of
    // quotes: quotes are referred to by position and copied once, into the result.
    struct Series {
        QString key; // composed: canonically equivalent keys are one series, as they are equal texts
        QList<qsizetype> members;
    };
    QList<Series> groups;
    // Qt 6.4 hashes texts with a seeded SipHash that costs ~0.3 µs a lookup here. Nothing is ever
    // iterated from these tables.
    std::unordered_map<QString, qsizetype, MarketData::TextHash> index;
    std::unordered_map<QString, QString, MarketData::TextHash>
        providerKeys; // a few providers across many quotes
    for (qsizetype i = 0; i < quotes.size(); ++i) {
        const PriceQuote& quote = quotes[i];
        if (isStale(quote, checks))
            continue;
        auto provider = providerKeys.find(quote.provider);
        if (provider == providerKeys.end())
            provider = providerKeys.emplace(quote.provider, providerKey(quote.provider)).first;
        QString key = TextKit::composed(seriesKeyWith(provider->second, quote));
        const auto [found, added] = index.try_emplace(key, groups.size());
        if (added)
            groups.append({std::move(key), {i}});
        else
            groups[found->second].members.append(i);
    }

    struct Current {
        const PriceQuote* quote;
        const QString* key;
        int currency = 0; // rank of the composed code
        int provider = 0; // rank of the provider
    };
    QList<Current> current;
    current.reserve(groups.size());
    // Only the conflicts keep the order of their series keys; the offers' order below settles every tie by
    // the key, whatever order they come in.
    std::vector<std::pair<const QString*, const PriceQuote*>> conflicting;
    LatestOffers result;
    for (const Series& series : std::as_const(groups)) {
        Instant newest = quotes[series.members.first()].observedAt;
        for (const qsizetype i : series.members)
            newest = std::max(newest, quotes[i].observedAt);
        const PriceQuote* chosen = nullptr;
        for (const qsizetype i : series.members) {
            const PriceQuote& c = quotes[i];
            if (c.observedAt == newest && (!chosen || precedes(c, *chosen)))
                chosen = &c;
        }
        const bool agree = std::all_of(series.members.cbegin(), series.members.cend(), [&](qsizetype i) {
            const PriceQuote& c = quotes[i];
            return c.observedAt != newest ||
                   (c.registration == chosen->registration && c.renewal == chosen->renewal);
        });
        if (agree)
            current.append({chosen, &series.key});
        else
            conflicting.emplace_back(&series.key, chosen);
    }
    std::sort(conflicting.begin(), conflicting.end(), [](const auto& a, const auto& b) {
        return TextKit::compareComposedScalars(*a.first, *b.first) < 0;
    });
    result.conflicts.reserve(qsizetype(conflicting.size()));
    for (const auto& [key, quote] : conflicting)
        result.conflicts.append(*quote);

    QStringList providers;
    QStringList currencies; // distinct, composed
    providers.reserve(current.size());
    for (Current& c : current) {
        providers.append(c.quote->provider);
        const QString code = TextKit::composed(c.quote->currency);
        c.currency = int(currencies.indexOf(code));
        if (c.currency < 0) {
            c.currency = int(currencies.size());
            currencies.append(code);
        }
    }
    QList<int> currencyRank(currencies.size());
    for (qsizetype i = 0; i < currencies.size(); ++i)
        currencyRank[i] =
            int(std::count_if(currencies.cbegin(), currencies.cend(), [&](const QString& other) {
                return TextKit::compareScalars(other, currencies[i]) < 0;
            }));
    const QList<int> ranks = providerRanks(providers, QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (qsizetype i = 0; i < current.size(); ++i) {
        current[i].currency = currencyRank[current[i].currency];
        current[i].provider = ranks[i];
    }
    std::stable_sort(current.begin(), current.end(), [](const Current& a, const Current& b) {
        if (a.currency != b.currency)
            return a.currency < b.currency;
        if (a.quote->registration != b.quote->registration)
            return a.quote->registration < b.quote->registration;
        if (a.provider != b.provider)
            return a.provider < b.provider;
        return TextKit::compareComposedScalars(*a.key, *b.key) < 0;
    });
    result.offers.reserve(current.size());
    for (const Current& c : std::as_const(current))
        result.offers.append(*c.quote);
    return result;
}

MarketData::LatestOffers MarketData::latestOffers(const QString& tld, const QList<PriceQuote>& references,
                                                  const QList<PriceQuote>& stored,
                                                  const PriceCatalogChecks& checks)
{
    QList<PriceQuote> quotes;
    for (const QList<PriceQuote>* list : {&references, &stored}) {
        for (const PriceQuote& q : *list) {
            if (q.tld == tld)
                quotes.append(q);
        }
    }
    return latestOffers(quotes, checks);
}

MarketData::LatestOffers MarketData::latestOffers(const QString& tld, const QList<PriceQuote>& stored,
                                                  const PriceCatalogChecks& checks)
{
    return latestOffers(tld, references(), stored, checks);
}
