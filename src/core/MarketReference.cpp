/*
 * Holds the built-in market facts and reduces typed text to the domain to buy. references() builds
 * its quotes once per process through sourcedQuote, each with a fresh id. The private extension
 * set, built from those quotes and featuredTLDs(), is what purchaseDomain tests each candidate
 * suffix against, together with the caller's extras and the registry's standard categories.
 * purchaseURL and porkbunSearch share withQuery to put a domain into a search address.
 */
#include "core/MarketReference.h"

#include "core/MarketCatalog.h"
#include "core/RegistrationLookup.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>

namespace MarketData {

namespace {

// The union of the reference quotes' extensions and the featured ones, built on the first call; an
// extension found in both lists is held once.
const QSet<QString>& purchaseExtensions()
{
    static const QSet<QString> extensions = [] {
        QSet<QString> set;
        for (const PriceQuote& quote : references())
            set.insert(quote.tld);
        for (const QString& tld : featuredTLDs())
            set.insert(tld);
        return set;
    }();
    return extensions;
}

QUrl withQuery(const QString& address, const QString& key, const QString& value)
{
    QUrl url(address);
    QUrlQuery query;
    // The value is percent-encoded first, leaving only unreserved characters, so a "&", "=" or "#"
    // in a typed name stays inside this one value instead of splitting the query.
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

} // namespace

std::optional<Decimal> catalogAmount(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,12}(\\.[0-9]{1,4})?$"));
    static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(,[0-9]{3})+\\.[0-9]+$"));
    QString plain = text.trimmed();
    // Grouping is checked first: "2,060.23" loses its comma and gives "2060.23", while "12,5"
    // fails that pattern and becomes "12.5". A "1,234" with no point is not grouped, so it becomes
    // "1.234".
    if (grouped.match(plain).hasMatch())
        plain.remove(u',');
    else
        plain.replace(u',', u'.');
    // After the rewrite only up to 12 integer digits and up to 4 decimals pass, so "1.23456", "-1"
    // or "1e3" give nothing.
    if (!pattern.match(plain).hasMatch())
        return std::nullopt;
    return Decimal::parse(plain);
}

PriceQuote sourcedQuote(QuoteOrigin origin, const QString& provider, const QString& tld,
                        const QString& currency, const Decimal& registration, const Decimal& renewal,
                        Instant observedAt, const QUrl& source)
{
    PriceQuote quote;
    quote.id = Uuids::create();
    quote.provider = provider;
    quote.tld = tld;
    quote.currency = currency;
    quote.registration = registration;
    quote.renewal = renewal;
    quote.observedAt = observedAt;
    quote.sourceURL = WebAddress::fromUrl(source);
    quote.origin = origin;
    return quote;
}

const QUrl& porkbunURL()
{
    static const QUrl url(QStringLiteral("https://api.porkbun.com/api/json/v3/pricing/get"));
    return url;
}

const QUrl& route53URL()
{
    static const QUrl url(QStringLiteral(
        "https://d32ze2gidvkk54.cloudfront.net/Amazon_Route_53_Domain_Registration_Pricing_20140731.pdf"));
    return url;
}

const QUrl& registroURL()
{
    static const QUrl url(QStringLiteral("https://registro.br/dominio/"));
    return url;
}

const QList<PriceQuote>& references()
{
    // Nine rows give two quotes each: the first provider with its own registration and renewal
    // texts, and the second with one whole price used for both. Five .br categories at 40 BRL
    // follow, making 23 quotes built once per process.
    static const QList<PriceQuote> quotes = [] {
        struct Row {
            const char* tld;
            const char* registration;
            const char* renewal;
            int route53;
        };
        static const Row rows[] = {
            {"com", "11.81", "11.81", 16}, {"net", "12.52", "12.52", 17}, {"org", "7.98", "11.84", 16},
            {"io", "28.12", "51.80", 71},  {"dev", "8.75", "12.87", 17},  {"app", "8.75", "14.93", 20},
            {"ai", "82.70", "82.70", 137}, {"co", "15.76", "31.20", 38},  {"xyz", "1.29", "14.21", 19},
        };
        // 2026-11-22 12:00:00 UTC.
        const Instant observed = Instant::fromUnixMilliseconds(1'795'348'800'000);
        auto make = [&](const QString& provider, const QString& tld, const QString& currency,
                        Decimal registration, Decimal renewal, const QUrl& source) {
            return sourcedQuote(QuoteOrigin::reference, provider, tld, currency, registration, renewal,
                                observed, source);
        };
        QList<PriceQuote> list;
        for (const Row& row : rows) {
            const QString tld = QString::fromLatin1(row.tld);
            // Every row text is a plain decimal that catalogAmount's pattern accepts, so the
            // dereferenced optional is always filled.
            list.append(make(QStringLiteral("Porkbun"), tld, QStringLiteral("USD"),
                             *catalogAmount(QString::fromLatin1(row.registration)),
                             *catalogAmount(QString::fromLatin1(row.renewal)), porkbunURL()));
            list.append(make(QStringLiteral("Amazon Route 53"), tld, QStringLiteral("USD"),
                             Decimal(row.route53), Decimal(row.route53), route53URL()));
        }
        for (const char* tld : {"com.br", "dev.br", "net.br", "org.br", "app.br"})
            list.append(make(MarketCatalogs::displayName(MarketCatalog::registroBR), QString::fromLatin1(tld),
                             QStringLiteral("BRL"), Decimal(40), Decimal(40), registroURL()));
        return list;
    }();
    return quotes;
}

const QStringList& featuredTLDs()
{
    static const QStringList tlds = {QStringLiteral("com"), QStringLiteral("com.br"), QStringLiteral("net"),
                                     QStringLiteral("org"), QStringLiteral("dev"),    QStringLiteral("io"),
                                     QStringLiteral("app"), QStringLiteral("ai")};
    return tlds;
}

QUrl purchaseURL(const QString& domain)
{
    if (domain.endsWith(QStringLiteral(".br")))
        return withQuery(QStringLiteral("https://registro.br/busca-dominio/"), QStringLiteral("fqdn"),
                         domain);
    return porkbunSearch(domain);
}

QUrl porkbunSearch(const QString& domain)
{
    return withQuery(QStringLiteral("https://porkbun.com/checkout/search"), QStringLiteral("q"), domain);
}

QString suffix(const QString& domain)
{
    // A name without empty labels, as every canonical one: the text after its first dot, cut out in place.
    if (!domain.isEmpty() && !domain.startsWith(u'.') && !domain.endsWith(u'.') &&
        !domain.contains(QLatin1StringView(".."))) {
        // Fast path: "a.b.com.br" gives "b.com.br", and a single label such as "com" has no dot
        // and gives empty.
        const qsizetype dot = domain.indexOf(u'.');
        return dot < 0 ? QString() : domain.mid(dot + 1);
    }
    // Empty labels are dropped before the first label is cut: ".a..b." splits into a and b and
    // gives "b", and text made only of dots gives empty.
    QStringList labels = domain.split(u'.', Qt::SkipEmptyParts);
    if (labels.isEmpty())
        return {};
    labels.removeFirst();
    return labels.join(u'.');
}

QString purchaseDomain(const QString& typed, const QSet<QString>& additionalExtensions)
{
    QString text = trimmedText(typed);
    // Text that is not valid UTF-16 has no separator to find, as a pattern search finds none in it.
    if (!text.contains(QStringLiteral("://")) && QStringView(text).isValidUtf16()) {
        const auto separator = std::find_if(text.cbegin(), text.cend(),
                                            [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; });
        if (separator != text.cend() && QStringView(text.cbegin(), separator).contains(u'.'))
            text.prepend(QStringLiteral("https://"));
    }
    // Throws out of this function when the text does not normalise.
    const QString name = RegistrationLookup::normalize(text);
    // Each candidate is the text after one more dot: the labels from the i-th on, cut out in place.
    qsizetype labelStart = 0;
    for (qsizetype dot = name.indexOf(u'.'), i = 1; dot >= 0; dot = name.indexOf(u'.', dot + 1), ++i) {
        const QString candidate = name.mid(dot + 1);
        if (!purchaseExtensions().contains(candidate) && !additionalExtensions.contains(candidate) &&
            !MarketRegistroBR::standardCategories().contains(candidate)) {
            labelStart = dot + 1;
            continue;
        }
        // A two-letter extension under two or more labels is a country code with its own rules: keep all.
        if (candidate.size() == 2 && i >= 2)
            return name;
        return name.mid(labelStart);
    }
    // Either there is no dot, or no dotted suffix is a known extension, so the whole normalised
    // name is kept.
    return name;
}

} // namespace MarketData
