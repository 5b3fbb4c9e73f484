#pragma once

// A valid generated library for the benchmarks: the same shapes of domains, payments, quotes and wishes
// whatever the sizes asked for.
#include "core/LibraryData.h"

#include <QStringList>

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

} // namespace BenchLibrary
