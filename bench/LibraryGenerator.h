#pragma once

// A valid generated library for the benchmarks: the same shapes of domains, payments, quotes and wishes
// whatever the sizes asked for.
#include "core/LibraryData.h"
#include "core/MarketCatalog.h"

#include <QStringList>
#include <QUuid>

namespace BenchLibrary {

inline const QStringList& tlds()
{
    static const QStringList list = {"com", "com.br", "net", "org", "dev", "io", "app", "ai"};
    return list;
}

inline const QStringList& providers()
{
    static const QStringList list = {"Porkbun", "Amazon Route 53", "OVHcloud", "Google Cloud Domains",
                                     "Registro.br"};
    return list;
}

// Ids that Qt's own hash of a QUuid folds into one value, whatever the seed: the first four bytes mirror the
// last four. Distinct for distinct `i`.
inline QUuid collidingId(quint32 i)
{
    return QUuid(i, 0, 0x4000, 0x80, 0, 0, 0, uchar(i >> 24), uchar(i >> 16), uchar(i >> 8), uchar(i));
}

// `domains` domains; payments for domain i % domains, a year further back on each round after the first;
// quotes spread over the providers and extensions; wishes under the same extensions.
inline LibraryData generate(int domains, int payments, int quotes, int wishes)
{
    LibraryData data;
    data.domains.reserve(domains);
    data.payments.reserve(payments);
    data.quotes.reserve(quotes);
    data.wishes.reserve(wishes);
    const Instant base = Instant::fromSecondsSinceReference(800'000'000);
    for (int i = 0; i < domains; ++i) {
        OwnedDomain d;
        d.name = QStringLiteral("dominio%1.%2").arg(i).arg(tlds().at(i % tlds().size()));
        d.provider = providers().at(i % providers().size());
        d.expiry = base.addingSeconds(86'400.0 * (i % 1000));
        d.annualCost = Decimal::fromParts(4990 + i % 100, -2);
        d.autoRenew = i % 2 == 0;
        d.notes = QStringLiteral("Cliente %1, renovação anual.").arg(i);
        d.nameservers = {QStringLiteral("a.dns.br"), QStringLiteral("b.dns.br")};
        data.domains.append(d);
    }
    for (int j = 0; domains > 0 && j < payments; ++j) {
        const int i = j % domains;
        const double yearsBack = 365 * 86'400.0 * (j / domains);
        const OwnedDomain& d = data.domains.at(i);
        Payment p;
        p.domainID = d.id;
        p.domainName = d.name;
        p.provider = d.provider;
        p.amount = *d.annualCost;
        p.paidAt = base.addingSeconds(86'400.0 * (i % 900) - yearsBack);
        p.previousExpiry = d.expiry->addingSeconds(-yearsBack);
        p.newExpiry = d.expiry->addingSeconds(365 * 86'400.0 - yearsBack);
        data.payments.append(p);
    }
    for (int k = 0; k < quotes; ++k) {
        const int i = k * 10;
        PriceQuote q;
        q.provider = providers().at(i % providers().size());
        q.tld = tlds().at(i % tlds().size());
        q.currency = QStringLiteral("USD");
        q.registration = Decimal::fromParts(1181 + i % 500, -2);
        q.renewal = q.registration;
        q.observedAt = base.addingSeconds(86'400.0 * (i % 900) + k);
        q.origin = QuoteOrigin::catalog;
        data.quotes.append(q);
    }
    for (int w = 0; w < wishes; ++w) {
        WishItem item;
        item.name = QStringLiteral("desejo%1.%2").arg(w).arg(tlds().at(w % tlds().size()));
        item.createdAt = base;
        data.wishes.append(item);
    }
    return data;
}

// Price quotes for the market benchmarks: 10 per extension over `extensionCount` extensions ("ext0", "ext1",
// …, unless `firstNames` names the first ones). Catalog quotes of two sources in dollars, each read twice
// (the older read made stale by the source's check), notes by hand in reais and euros, and every seventh
// extension with a series whose newest notes disagree.
struct MarketQuotes {
    QList<PriceQuote> quotes;
    PriceCatalogChecks checks;
    QStringList extensions;
};

inline MarketQuotes marketQuotes(int extensionCount = 2000, const QStringList& firstNames = {})
{
    MarketQuotes l;
    const Instant start = Instant::fromUnixMilliseconds(1'795'348'800'000);
    const QString porkbun = MarketCatalogs::displayName(MarketCatalog::porkbun);
    const QString ovh = MarketCatalogs::displayName(MarketCatalog::ovhcloud);
    auto add = [&](const QString& provider, const QString& tld, const QString& currency, int cents,
                   int renewal, double seconds, QuoteOrigin origin) {
        PriceQuote q;
        q.provider = provider;
        q.tld = tld;
        q.currency = currency;
        q.registration = Decimal::fromParts(DecimalMantissa(cents), -2);
        q.renewal = Decimal::fromParts(DecimalMantissa(renewal), -2);
        q.observedAt = start.addingSeconds(seconds);
        q.origin = origin;
        l.quotes.append(q);
    };
    for (int i = 0; i < extensionCount; ++i) {
        const QString tld = i < firstNames.size() ? firstNames[i] : QStringLiteral("ext%1").arg(i);
        l.extensions.append(tld);
        for (const QString& source : {porkbun, ovh}) {
            add(source, tld, "USD", 900 + i % 700, 1200 + i % 500, 0, QuoteOrigin::catalog);
            add(source, tld, "USD", 950 + i % 650, 1250 + i % 450, 86400, QuoteOrigin::catalog);
            l.checks[source][tld] = start.addingSeconds(86400);
        }
        add(QStringLiteral("Loja %1").arg(i % 40), tld, "BRL", 3990 + i % 300, 5990, 100,
            QuoteOrigin::manual);
        add(QStringLiteral("loja %1").arg(i % 40), tld, "BRL", 3990 + i % 300, 5990, 50, QuoteOrigin::manual);
        add(QStringLiteral("Euro %1").arg(i % 25), tld, "EUR", 1000, 1100, 0, QuoteOrigin::manual);
        add(QStringLiteral("Revenda %1").arg(i % 60), tld, "BRL", 4590, 6090, 200, QuoteOrigin::manual);
        add(QStringLiteral("Nota"), tld, "EUR", 1200, 1200, 300, QuoteOrigin::manual);
        add(QStringLiteral("Nota"), tld, "EUR", i % 7 == 0 ? 1300 : 1200, 1200, 300, QuoteOrigin::manual);
    }
    return l;
}

} // namespace BenchLibrary
