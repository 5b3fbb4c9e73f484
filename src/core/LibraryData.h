#pragma once

#include "core/Decimal.h"
#include "core/Instant.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>
#include <string_view>

// Identity texts: strict 8-4-4-4-12 hexadecimal, written upper case.
namespace Uuids {
std::optional<QUuid> parse(QStringView text);
// The same rule over the UTF-8 bytes of a file, without making a text.
std::optional<QUuid> parse(std::string_view utf8);
QString text(const QUuid& id);
QUuid create();
} // namespace Uuids

// Text equality of the library: canonically equivalent Unicode texts are equal; case matters.
bool sameText(const QString& a, const QString& b);
bool sameTexts(const QStringList& a, const QStringList& b);

// An absolute web address, kept as the text it was given so that it is written back unchanged.
struct WebAddress {
    QString text;

    // Nothing unless the text parses as an address (strict RFC 3986 reading).
    static std::optional<WebAddress> parse(const QString& text);
    static WebAddress fromUrl(const QUrl& url);
    QUrl url() const { return QUrl(text, QUrl::StrictMode); }

    friend bool operator==(const WebAddress& a, const WebAddress& b) { return a.text == b.text; }
};

enum class QuoteOrigin { manual, catalog, reference };
QString quoteOriginText(QuoteOrigin origin);
std::optional<QuoteOrigin> quoteOriginFromText(QStringView text);

struct OwnedDomain {
    QUuid id = Uuids::create();
    QString name;
    QString provider;
    std::optional<Instant> expiry;
    std::optional<Decimal> annualCost;
    QString currency = QStringLiteral("BRL");
    bool autoRenew = false;
    QString notes;
    QStringList nameservers;
    std::optional<Instant> expiryBeforeRegistryUpdate;

    friend bool operator==(const OwnedDomain& a, const OwnedDomain& b);
};

struct Payment {
    QUuid id = Uuids::create();
    QUuid domainID = Uuids::create();
    QString domainName;
    QString provider;
    Decimal amount;
    QString currency = QStringLiteral("BRL");
    Instant paidAt = Instant::now();
    std::optional<Instant> previousExpiry;
    Instant newExpiry = paidAt;
    QString notes;
    std::optional<qint64> coveredYearsOverride;

    friend bool operator==(const Payment& a, const Payment& b);
};

struct WishItem {
    QUuid id = Uuids::create();
    QString name;
    QString notes;
    Instant createdAt = Instant::now();

    friend bool operator==(const WishItem& a, const WishItem& b);
};

struct PriceQuote {
    QUuid id = Uuids::create();
    QString provider;
    QString tld;
    QString currency;
    Decimal registration;
    Decimal renewal;
    Instant observedAt = Instant::now();
    std::optional<WebAddress> sourceURL;
    QuoteOrigin origin = QuoteOrigin::manual;
    std::optional<bool> pageReadWithAI;

    friend bool operator==(const PriceQuote& a, const PriceQuote& b);
};

struct ProviderAccess {
    QString provider;
    QString accountLabel;
    std::optional<WebAddress> portalURL;

    // The provider name trimmed and lower-cased.
    QString id() const;

    // A dashboard address: https only, "https://" put in front when no scheme is typed; nothing for a
    // blank text. Throws LibraryIssue for anything else.
    static std::optional<WebAddress> parseURL(const QString& text);

    friend bool operator==(const ProviderAccess& a, const ProviderAccess& b);
};

// Catalog source name → extension → last check.
using PriceCatalogChecks = QMap<QString, QMap<QString, Instant>>;

struct LibraryData {
    qint64 version = 1;
    QList<OwnedDomain> domains;
    QList<Payment> payments;
    QList<WishItem> wishes;
    QList<PriceQuote> quotes;
    std::optional<QList<ProviderAccess>> providerAccess;
    std::optional<PriceCatalogChecks> priceCatalogChecks;

    friend bool operator==(const LibraryData& a, const LibraryData& b);
};

// White space and line breaks: general category Z, U+0009 to U+000D and U+0085.
bool isWhiteSpaceOrLineBreak(char32_t c);
// Trimmed of white space and line breaks at both ends; case kept.
QString trimmedText(const QString& text);
// The key of a provider name: trimmed, then lower-cased (in composed form).
QString providerKey(const QString& name);
