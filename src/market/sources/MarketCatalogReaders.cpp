/*
 * Maps each catalog to its request address and Accept value, and turns a fetched body into price
 * quotes for the asked extensions. decode picks the reader by source. Porkbun's JSON and the text
 * of Route 53's PDF are parsed here, and the other sources go to their own modules. A body that
 * does not look like the expected catalog throws MarketCatalogError::format(). An empty list means
 * the catalog was read but priced none of the asked extensions.
 */
#include "market/sources/MarketCatalogReaders.h"

#include "core/MarketReference.h"
#include "market/sources/CatalogJson.h"
#include "market/sources/GoogleDomainsPrices.h"
#include "market/sources/MarketCatalogError.h"
#include "market/sources/MarketOVHcloud.h"
#include "market/sources/MarketRegistroBR.h"
#include "market/sources/ReaderModule.h"

namespace MarketCatalogs {

namespace {

// Each of these counts as its own break, so "\r\n" gives two breaks with an empty line between
// them; decodeRoute53 skips that line because it has fewer than three cells.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Empty pieces are kept, and the loop runs up to i == size so the text after the last break is
// appended too: "a\nb" gives ["a","b"] and "a\n" gives ["a",""].
QStringList lines(const QString& text)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text.at(i))) {
            out.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

} // namespace

// start is -1 while outside a token, and reaching i == size closes a token that ends the line: "
// com  $12.00 " gives ["com","$12.00"].
QStringList whitespaceTokens(const QString& line)
{
    QStringList out;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool space = i == line.size() || line.at(i).isSpace();
        if (space && start >= 0) {
            out.append(line.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return out;
}

// The Porkbun and Route 53 addresses here are the same ones their readers stamp on each quote.
QUrl requestURL(MarketCatalog source)
{
    switch (source) {
    case MarketCatalog::porkbun:
        return MarketData::porkbunURL();
    case MarketCatalog::route53:
        return MarketData::route53URL();
    case MarketCatalog::ovhcloud:
        return MarketOVHcloud::source();
    case MarketCatalog::googleCloud:
        return GoogleDomainsPrices::source();
    case MarketCatalog::registroBR:
        return MarketRegistroBR::source();
    }
    return {};
}

QByteArray acceptValue(MarketCatalog source)
{
    switch (source) {
    case MarketCatalog::porkbun:
    case MarketCatalog::ovhcloud:
        return QByteArrayLiteral("application/json");
    case MarketCatalog::route53:
        return QByteArrayLiteral("application/pdf");
    case MarketCatalog::googleCloud:
        return QByteArrayLiteral("text/html");
    case MarketCatalog::registroBR:
        break;
    }
    return {};
}

// Every reader here builds its quotes through this, so each carries QuoteOrigin::catalog, the
// origin observationsToSave groups stored quotes by.
PriceQuote catalogQuote(const QString& provider, const QString& tld, const QString& currency,
                        const Decimal& registration, const Decimal& renewal, Instant at, const QUrl& source)
{
    return MarketData::sourcedQuote(QuoteOrigin::catalog, provider, tld, currency, registration, renewal, at,
                                    source);
}

QList<PriceQuote> decodePorkbun(const QByteArray& body, const QSet<QString>& tlds, Instant at)
{
    using namespace CatalogJson;
    struct Entry {
        std::optional<QString> registration;
        std::optional<QString> renewal;
    };
    simdjson::dom::parser parser;
    const object root = asObject(parse(parser, body));
    const QString status = stringMember(root, "status");
    QHash<QString, Entry> pricing;
    for (auto [key, value] : objectMember(root, "pricing")) {
        const object entry = asObject(value);
        // Later members win a repeated key, as a decoder into a dictionary does.
        pricing.insert(text(key),
                       Entry{optionalString(entry, "registration"), optionalString(entry, "renewal")});
    }

    // The body must hold at least one entry with both prices present and accepted by
    // catalogAmount, and status must be exactly "SUCCESS". Otherwise the whole body is taken as
    // not a price list.
    const bool anyPriced = std::any_of(pricing.cbegin(), pricing.cend(), [](const Entry& e) {
        return e.registration && e.renewal && MarketData::catalogAmount(*e.registration) &&
               MarketData::catalogAmount(*e.renewal);
    });
    if (status != QLatin1String("SUCCESS") || pricing.isEmpty() || !anyPriced)
        throw MarketCatalogError::format();

    QList<PriceQuote> quotes;
    // An asked extension that is absent or lacks a price is skipped. One whose price text is
    // present but not accepted throws, and that fails the whole read.
    for (const QString& tld : tlds) {
        const auto found = pricing.constFind(tld);
        if (found == pricing.cend() || !found->registration || !found->renewal)
            continue;
        const auto registration = MarketData::catalogAmount(*found->registration);
        const auto renewal = MarketData::catalogAmount(*found->renewal);
        if (!registration || !renewal)
            throw MarketCatalogError::format();
        quotes.append(catalogQuote(displayName(MarketCatalog::porkbun), tld, QStringLiteral("USD"),
                                   *registration, *renewal, at, MarketData::porkbunURL()));
    }
    return quotes;
}

// The three phrases must appear with exactly this case before any row is trusted.
QList<PriceQuote> decodeRoute53(const QString& text, const QSet<QString>& tlds, Instant at)
{
    // The only real list writes "(per year)": that one phrase is matched without regard to case.
    for (const char* phrase : {"Amazon Route 53", "Registration and", "Renewal Price"}) {
        if (!text.contains(QLatin1String(phrase)))
            throw MarketCatalogError::format();
    }
    if (!text.contains(QLatin1String("(Per Year)"), Qt::CaseInsensitive))
        throw MarketCatalogError::format();

    QList<PriceQuote> quotes;
    bool anyRow = false;
    // A row is a line whose second token starts with '$'. The single price column fills both
    // registration and renewal: ".COM $1,234.00 …" gives tld "com" and the text "1234.00" for
    // catalogAmount.
    for (const QString& line : lines(text)) {
        const QStringList cells = whitespaceTokens(line);
        if (cells.size() < 3 || !cells.at(1).startsWith(u'$'))
            continue;
        const auto price = MarketData::catalogAmount(cells.at(1).mid(1).remove(u','));
        if (!price)
            continue;
        // Set for any priced row, asked or not. A list whose rows all parse but lack the asked
        // extensions returns empty, while a text with no priced row throws.
        anyRow = true;
        const QString tld = cells.at(0).toLower();
        if (tlds.contains(tld))
            quotes.append(catalogQuote(displayName(MarketCatalog::route53), tld, QStringLiteral("USD"),
                                       *price, *price, at, MarketData::route53URL()));
    }
    if (!anyRow)
        throw MarketCatalogError::format();
    return quotes;
}

QString pdfText(const QByteArray& body)
{
    QString text;
    // Text that is only white space is treated like a failed read.
    if (!ReaderModule::entry().pdfText(body, text) || text.trimmed().isEmpty())
        throw MarketCatalogError::format();
    return text;
}

QList<PriceQuote> decode(MarketCatalog source, const QByteArray& body, const QSet<QString>& tlds, Instant at,
                         const HeaderConfirmation& confirm)
{
    // Only the Route 53 body is converted before parsing: the PDF becomes text, which
    // decodeRoute53 then splits into rows.
    switch (source) {
    case MarketCatalog::porkbun:
        return decodePorkbun(body, tlds, at);
    case MarketCatalog::route53:
        return decodeRoute53(pdfText(body), tlds, at);
    case MarketCatalog::ovhcloud:
        return MarketOVHcloud::decode(body, tlds, at);
    case MarketCatalog::googleCloud:
        return GoogleDomainsPrices::decode(body, tlds, at, confirm);
    case MarketCatalog::registroBR:
        return MarketRegistroBR::decode(body, tlds, at);
    }
    return {};
}

} // namespace MarketCatalogs
