#include "core/MarketOffers.h"

#include "core/MarketReference.h"
#include "core/TextKit.h"

#include <QCollator>
#include <QMap>
#include <algorithm>
#include <numeric>

namespace {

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

// The smallest by provider, origin and identity, whatever the input order.
bool precedes(const PriceQuote& c, const PriceQuote& chosen)
{
    if (!sameText(c.provider, chosen.provider))
        return TextKit::compareScalars(c.provider, chosen.provider) < 0;
    if (c.origin != chosen.origin)
        return quoteOriginText(c.origin) < quoteOriginText(chosen.origin);
    return Uuids::text(c.id) < Uuids::text(chosen.id);
}

} // namespace

QString MarketData::seriesKey(const PriceQuote& quote)
{
    return providerKey(quote.provider) + u'|' + quote.tld.toLower() + u'|' + quote.currency.toUpper();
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
        label += QStringLiteral(" · Apple Intelligence");
    return label;
}

MarketData::LatestOffers MarketData::latestOffers(const QList<PriceQuote>& quotes,
                                                  const PriceCatalogChecks& checks)
{
    struct Series {
        QString key;
        QList<PriceQuote> quotes;
    };
    QList<Series> groups;
    QHash<QString, qsizetype> index;
    for (const PriceQuote& quote : quotes) {
        if (isStale(quote, checks))
            continue;
        const QString key = seriesKey(quote);
        // Canonically equivalent keys are one series, as they are equal texts for the library.
        const QString composed = key.normalized(QString::NormalizationForm_C);
        const auto found = index.constFind(composed);
        if (found == index.cend()) {
            index.insert(composed, groups.size());
            groups.append({key, {quote}});
        } else {
            groups[*found].quotes.append(quote);
        }
    }
    std::sort(groups.begin(), groups.end(),
              [](const Series& a, const Series& b) { return TextKit::compareScalars(a.key, b.key) < 0; });

    LatestOffers result;
    QList<QString> offerKeys;
    for (const Series& series : groups) {
        Instant newest = series.quotes.first().observedAt;
        for (const PriceQuote& q : series.quotes)
            newest = std::max(newest, q.observedAt);
        QList<PriceQuote> candidates;
        for (const PriceQuote& q : series.quotes) {
            if (q.observedAt == newest)
                candidates.append(q);
        }
        PriceQuote chosen = candidates.first();
        for (const PriceQuote& c : candidates) {
            if (precedes(c, chosen))
                chosen = c;
        }
        const bool agree = std::all_of(candidates.cbegin(), candidates.cend(), [&](const PriceQuote& c) {
            return c.registration == chosen.registration && c.renewal == chosen.renewal;
        });
        if (agree) {
            result.offers.append(chosen);
            offerKeys.append(series.key);
        } else {
            result.conflicts.append(chosen);
        }
    }

    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<qsizetype> order(result.offers.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype i, qsizetype j) {
        const PriceQuote& a = result.offers[i];
        const PriceQuote& b = result.offers[j];
        if (const int c = TextKit::compareScalars(a.currency, b.currency))
            return c < 0;
        if (a.registration != b.registration)
            return a.registration < b.registration;
        // Folded first: a collator backend that ignores the case setting still compares without case.
        if (const int c = collator.compare(a.provider.toCaseFolded(), b.provider.toCaseFolded()))
            return c < 0;
        return TextKit::compareScalars(offerKeys[i], offerKeys[j]) < 0;
    });
    QList<PriceQuote> sorted;
    sorted.reserve(order.size());
    for (qsizetype i : order)
        sorted.append(result.offers[i]);
    result.offers = std::move(sorted);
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
