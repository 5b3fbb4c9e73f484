/*
 * Builds one library from a single seeded generator, drawing every choice in a fixed order:
 * domains first, then payments tied to them or orphaned, then quotes, catalogue checks and wishes.
 * The same seed and time always give the same library, but adding, removing or reordering any draw
 * changes everything drawn after it.
 */
#pragma once
// Random but reproducible libraries with the awkward shapes a brief has to cope with: repeated ids, missing
// dates and costs, several currencies, provider spellings, orphan and future payments, multi-year periods,
// quotes observed later than the reference time and quotes that disagree.
#include "core/LibraryData.h"

#include <QStringList>
#include <random>

namespace RandomLibrary {

// Eleven draws, each narrowed to the width of its field, so the id depends only on the generator's
// state.
inline QUuid idOf(std::mt19937& rng)
{
    return QUuid(uint(rng()), ushort(rng()), ushort(rng()), uchar(rng()), uchar(rng()), uchar(rng()),
                 uchar(rng()), uchar(rng()), uchar(rng()), uchar(rng()), uchar(rng()));
}

inline LibraryData generate(unsigned seed, Instant around)
{
    std::mt19937 rng(seed);
    // pick(n) gives 0 to n-1 by modulo; every call here passes a positive n.
    auto pick = [&](int n) {
        return int(rng() % unsigned(n));
    };
    // chance(10) is true for 10 of the 100 values pick(100) can give.
    auto chance = [&](int percent) {
        return pick(100) < percent;
    };
    // A whole-day offset from -days to +days plus up to a day of seconds; near(500) spans from 500
    // days before around to just under 501 days after.
    auto near = [&](int days) {
        return around.addingSeconds(86'400.0 * (pick(2 * days + 1) - days) + pick(86'400));
    };
    // The two spellings of agua are the same word, once with a combining accent and once
    // precomposed.
    static const QStringList names = {"farol", "acai", "a\u0301gua", "\u00e1gua", "Zeta",
                                      "beta",  "loja", "casa",       "mar"};
    static const QStringList tlds = {"com", "com.br", "net", "dev", "io"};
    // Provider spellings differ only by case and surrounding spaces, plus an empty one.
    static const QStringList providers = {"Porkbun", "porkbun ", "OVHcloud", "Registro.br", "", "  Ovhcloud"};
    static const QStringList currencies = {"BRL", "USD", "EUR"};
    LibraryData data;
    const int domains = pick(40);
    for (int i = 0; i < domains; ++i) {
        OwnedDomain d;
        // About one domain in twenty reuses an earlier domain's id; i > 0 keeps pick from being
        // called with zero.
        d.id = (i > 0 && chance(5)) ? data.domains[pick(i)].id : idOf(rng);
        d.name = names[pick(names.size())] + QString::number(pick(5)) + u'.' + tlds[pick(tlds.size())];
        d.provider = providers[pick(providers.size())];
        if (!chance(10))
            d.expiry = near(500);
        if (!chance(20))
            d.annualCost = Decimal::fromParts(1000 + pick(9000), -2);
        d.currency = currencies[pick(currencies.size())];
        d.autoRenew = chance(50);
        data.domains.append(d);
    }
    // With no domains, up to four payments are drawn and every one is an orphan.
    const int payments = domains ? pick(3 * domains + 1) : pick(5);
    for (int j = 0; j < payments; ++j) {
        Payment p;
        p.id = idOf(rng);
        const bool orphan = domains == 0 || chance(10);
        const OwnedDomain* d = orphan ? nullptr : &data.domains[pick(domains)];
        // An orphan gets a fresh id that matches no domain. Because && short-circuits, orphans
        // skip the chance draws on the next lines.
        p.domainID = d ? d->id : idOf(rng);
        p.domainName = d ? (chance(80) ? d->name : d->name.toUpper()) : QStringLiteral("solto.com");
        p.provider = d && chance(80) ? d->provider : providers[pick(providers.size())];
        p.currency = d && chance(80) ? d->currency : currencies[pick(currencies.size())];
        p.amount =
            d && d->annualCost && chance(30) ? *d->annualCost : Decimal::fromParts(500 + pick(20000), -2);
        p.paidAt = near(400);
        // One year most of the time; a quarter of the time 1 to 4, since pick(4) may give 0.
        const int years = 1 + (chance(25) ? pick(4) : 0);
        if (d && d->expiry && chance(60)) {
            // Most new expiries equal the domain's own expiry; the rest are off by -2 to +2 days.
            p.newExpiry = d->expiry->addingSeconds(chance(80) ? 0 : 86'400.0 * (pick(5) - 2));
            if (chance(85))
                p.previousExpiry = p.newExpiry.addingSeconds(-365.0 * 86'400 * years);
        } else {
            // Without a usable domain expiry, the new expiry lands the covered years after
            // payment, give or take 4 days, and the previous one falls from 30 days before to 29
            // after.
            p.newExpiry = p.paidAt.addingSeconds(86'400.0 * (365 * years + pick(9) - 4));
            if (chance(70))
                p.previousExpiry = p.paidAt.addingSeconds(86'400.0 * (pick(60) - 30));
        }
        // An override of 0 to 3 years that may disagree with the dates.
        if (chance(10))
            p.coveredYearsOverride = pick(4);
        data.payments.append(p);
    }
    const int quotes = pick(30);
    for (int k = 0; k < quotes; ++k) {
        PriceQuote q;
        q.id = idOf(rng);
        q.provider = providers[pick(providers.size())].trimmed();
        if (q.provider.isEmpty())
            q.provider = QStringLiteral("Loja");
        q.tld = tlds[pick(tlds.size())];
        // Quotes only draw the first two currencies.
        q.currency = currencies[pick(2)];
        q.registration = Decimal::fromParts(900 + pick(3000), -2);
        q.renewal = chance(50) ? q.registration : Decimal::fromParts(900 + pick(3000), -2);
        // About one quote in seven repeats an earlier quote's time, so observation times tie;
        // near(200) can also place it after around.
        q.observedAt = (k > 0 && chance(15)) ? data.quotes[pick(k)].observedAt : near(200);
        q.origin = chance(50) ? QuoteOrigin::catalog : QuoteOrigin::manual;
        data.quotes.append(q);
    }
    if (chance(50)) {
        PriceCatalogChecks checks;
        for (int c = 0; c < 3; ++c)
            checks[providers[pick(3)].trimmed()][tlds[pick(tlds.size())]] = near(200);
        data.priceCatalogChecks = checks;
    }
    const int wishes = pick(12);
    for (int w = 0; w < wishes; ++w) {
        WishItem item;
        item.id = idOf(rng);
        item.name = names[pick(names.size())] + u'.' + tlds[pick(tlds.size())];
        item.createdAt = around;
        data.wishes.append(item);
    }
    return data;
}

} // namespace RandomLibrary
