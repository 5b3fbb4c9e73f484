/*
 * Turns the JSON body of a domain catalog feed into yearly price quotes for the requested
 * extensions. decode first reads every entry of the extensions array into a small record. It
 * refuses the whole body when there are no entries, when their count differs from the declared
 * total, or when no entry is priced in US dollars per year. Only after that does it build quotes,
 * passing each display price through usd, which accepts nothing but a dollar string. Every quote
 * names the public pricing page as its source, not the API address.
 */
#include "market/sources/MarketOVHcloud.h"

#include "core/MarketCatalog.h"
#include "core/MarketReference.h"
#include "market/sources/CatalogJson.h"
#include "market/sources/MarketCatalogError.h"
#include "market/sources/MarketCatalogReaders.h"

#include <QRegularExpression>

namespace MarketOVHcloud {

const QUrl& source()
{
    static const QUrl url(QStringLiteral(
        "https://ca.api.ovh.com/v1/order/catalog/formatted/domain?ovhSubsidiary=WE&count=2000"));
    return url;
}

const QUrl& pricingPage()
{
    static const QUrl url(QStringLiteral("https://www.ovhcloud.com/en/domains/tld/"));
    return url;
}

// The whole string must match. "$1,234.56" passes and reaches catalogAmount as "1234.56", while
// "$1234,56", "$1,23" and "USD 5" give nothing. Thousands groups must be exactly three digits, and
// cents, when present, exactly two.
std::optional<Decimal> usd(const QString& formatted)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("\\$(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)(?:\\.[0-9]{2})?")));
    if (!pattern.match(formatted).hasMatch())
        return std::nullopt;
    return MarketData::catalogAmount(formatted.mid(1).remove(u','));
}

QList<PriceQuote> decode(const QByteArray& body, const QSet<QString>& tlds, Instant at)
{
    using namespace CatalogJson;
    struct Entry {
        QString planCode;
        QString currency;
        QString priceUnit;
        std::optional<QString> creation;
        std::optional<QString> renewal;
    };
    simdjson::dom::parser parser;
    const object root = asObject(parse(parser, body));
    const qint64 total = integerMember(root, "total");
    QList<Entry> entries;
    // All entries are collected before any filtering, so the count check below compares the full
    // list with total.
    for (element item : arrayMember(root, "extensions")) {
        const object entry = asObject(item);
        Entry e{stringMember(entry, "planCode"),
                stringMember(entry, "currency"),
                stringMember(entry, "priceUnit"),
                {},
                {}};
        const object prices = objectMember(entry, "prices");
        // A missing creation or renewal price is not an error: the entry still counts toward total
        // but yields no quote.
        if (const auto creation = optionalObject(prices, "creation"))
            e.creation = stringMember(*creation, "formatted");
        if (const auto renewal = optionalObject(prices, "renewal"))
            e.renewal = stringMember(*renewal, "formatted");
        entries.append(e);
    }

    // Serves both the whole-body check and the per-entry filter.
    const auto yearlyUSD = [](const Entry& e) {
        return e.currency == QLatin1String("USD") && e.priceUnit == QLatin1String("/year");
    };
    // A partial answer does not hold the whole catalog and is refused.
    if (entries.isEmpty() || entries.size() != total ||
        std::none_of(entries.cbegin(), entries.cend(), yearlyUSD))
        throw MarketCatalogError::format();

    QList<PriceQuote> quotes;
    for (const Entry& e : entries) {
        // Requested extensions are matched against planCode exactly, with no case folding or
        // leading dot.
        if (!tlds.contains(e.planCode) || !yearlyUSD(e) || !e.creation || !e.renewal)
            continue;
        const auto creation = usd(*e.creation);
        const auto renewal = usd(*e.renewal);
        // A requested yearly USD entry whose price text does not read as dollars fails the whole
        // body, unlike a missing price, which is only skipped.
        if (!creation || !renewal)
            throw MarketCatalogError::format();
        // A price that does not come out above zero drops the entry without an error.
        if (*creation > Decimal(0) && *renewal > Decimal(0))
            quotes.append(MarketCatalogs::catalogQuote(MarketCatalogs::displayName(MarketCatalog::ovhcloud),
                                                       e.planCode, e.currency, *creation, *renewal, at,
                                                       pricingPage()));
    }
    // Quotes follow the catalog's entry order.
    return quotes;
}

} // namespace MarketOVHcloud
