#pragma once

#include "FinanceTestSupport.h"
#include "MarketTestSupport.h"

#include <optional>

// Small libraries of price quotes and wishes for the price pages' tests.
namespace PriceTest {

// When the built-in reference prices were observed: 2026-11-22 12:00 UTC.
inline const Instant referenceDate = Instant::fromUnixMilliseconds(1'795'348'800'000);

// A price noted by hand at the reference date.
inline PriceQuote quote(const QString& provider, const QString& tld, const QString& currency,
                        const char* registration, const char* renewal,
                        std::optional<QString> source = std::nullopt)
{
    PriceQuote q =
        MarketTest::quote(provider, tld, registration, renewal, referenceDate, QuoteOrigin::manual, currency);
    if (source)
        q.sourceURL = WebAddress{*source};
    return q;
}

inline WishItem wish(const QString& name)
{
    WishItem w;
    w.name = name;
    return w;
}

inline LibraryData library(const QList<PriceQuote>& quotes, const QList<WishItem>& wishes = {})
{
    LibraryData data;
    data.quotes = quotes;
    data.wishes = wishes;
    return data;
}

} // namespace PriceTest
