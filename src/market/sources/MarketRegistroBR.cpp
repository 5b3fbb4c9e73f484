/*
 * Reads the com.br payment-policy JSON into one price and reports it as a BRL quote for each
 * requested TLD found among standardCategories. The registration and renewal prices of each quote
 * are the same value. The quotes are sorted with TextKit::compareScalars. needsSessionHeader
 * parses a small 400 body and looks for the message about the X-XSRF-TOKEN header; any read
 * failure counts as false.
 */
#include "market/sources/MarketRegistroBR.h"

#include "core/TextKit.h"
#include "market/sources/CatalogJson.h"
#include "market/sources/MarketCatalogError.h"
#include "market/sources/MarketCatalogReaders.h"

#include <algorithm>

namespace MarketRegistroBR {

const QUrl& source()
{
    static const QUrl url(QStringLiteral("https://registro.br/ajuda/pagamento-de-dominio/"));
    return url;
}

const QUrl& policyURL()
{
    static const QUrl url(QStringLiteral("https://registro.br/v2/ajax/payment/policy/com.br"));
    return url;
}

QList<PriceQuote> decode(const QByteArray& body, const QSet<QString>& tlds, Instant at)
{
    using namespace CatalogJson;
    simdjson::dom::parser parser;
    const object root = asObject(parse(parser, body));
    // Both values are in hundredths: for example, newPeriodValue 3990 and newFeeValue 10 give
    // (3990 + 10) / 100 = 40.
    const qint64 period = integerMember(root, "newPeriodValue");
    const qint64 fee = integerMember(root, "newFeeValue");
    // A zero fee is accepted, but a period value of zero or less cannot be a price and is reported
    // as a format error.
    if (period <= 0 || fee < 0)
        throw MarketCatalogError::format();
    // Hundredths of a real; the sum is exact in decimal.
    const Decimal price =
        (Decimal(static_cast<long long>(period)) + Decimal(static_cast<long long>(fee))) / Decimal(100);

    // Requested tags that are not standard categories are dropped without an error, so the list
    // can come out shorter than `tlds`, or empty.
    QStringList categories;
    for (const QString& tld : tlds) {
        if (standardCategories().contains(tld))
            categories.append(tld);
    }
    std::sort(categories.begin(), categories.end(),
              [](const QString& a, const QString& b) { return TextKit::compareScalars(a, b) < 0; });
    QList<PriceQuote> quotes;
    for (const QString& tld : categories)
        quotes.append(MarketCatalogs::catalogQuote(QString::fromUtf16(displayName), tld,
                                                   QStringLiteral("BRL"), price, price, at, source()));
    return quotes;
}

bool needsSessionHeader(const QByteArray& body)
{
    // A body at or above bodyLimit is never parsed, so it is never taken for the header complaint.
    if (body.size() >= bodyLimit)
        return false;
    // Any failure to read the body as JSON, or a missing `messages`, `code` or `field`, raises
    // CatalogReadError, which the catch below turns into false.
    try {
        using namespace CatalogJson;
        simdjson::dom::parser parser;
        const object root = asObject(parse(parser, body));
        struct Message {
            QString code;
            QString field;
        };
        QList<Message> messages;
        for (element item : arrayMember(root, "messages")) {
            const object message = asObject(item);
            messages.append({stringMember(message, "code"), stringMember(message, "field")});
        }
        // One message with both the right code and the right field is enough; any other messages
        // in the list are ignored.
        return std::any_of(messages.cbegin(), messages.cend(), [](const Message& m) {
            return m.code == QLatin1String("message:invalid-header") &&
                   m.field == QLatin1String("X-XSRF-TOKEN");
        });
    } catch (const CatalogReadError&) {
        return false;
    }
}

} // namespace MarketRegistroBR
