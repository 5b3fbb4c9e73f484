/*
 * Builds a fixed demonstration LibraryData: six owned domains, one payment and two wishlist
 * entries. Each domain's expiry is a day offset from the start of today in the given calendar. The
 * payment is made on the last domain, so its new expiry matches that domain's.
 */
#include "shell/ExampleLibrary.h"

#include "core/MarketCatalog.h"

namespace ExampleLibrary {

namespace {

// Gives the start of today's day moved by n days. If the calendar cannot add them, it returns
// today as given, not the start of its day.
Instant day(Instant today, int n, const Calendar& calendar)
{
    return calendar.addingDays(calendar.startOfDay(today), n).value_or(today);
}

// One owned domain. A null provider stands for the registry's display name, and days is how far
// the expiry lies from today.
struct Row {
    const char16_t* name;
    const char16_t* provider;
    int days;
    int annualCost;
    const char16_t* currency;
};

} // namespace

LibraryData data(Instant today, const Calendar& calendar)
{
    const QString registry = QString::fromUtf16(MarketRegistroBR::displayName);
    const Row rows[] = {
        {u"farol.example", nullptr, 8, 40, u"BRL"},
        {u"jangada.example", u"Porkbun", 19, 16, u"USD"},
        {u"aurora.example", u"Amazon Route 53", 35, 17, u"USD"},
        {u"caderno.example", u"Porkbun", 72, 22, u"USD"},
        {u"oficina.example", nullptr, 120, 40, u"BRL"},
        {u"mercado.example", nullptr, 336, 40, u"BRL"},
    };

    LibraryData library;
    for (const Row& row : rows) {
        OwnedDomain domain;
        domain.name = QString::fromUtf16(row.name);
        domain.provider = row.provider ? QString::fromUtf16(row.provider) : registry;
        domain.expiry = day(today, row.days, calendar);
        domain.annualCost = Decimal(row.annualCost);
        domain.currency = QString::fromUtf16(row.currency);
        // Auto-renewal is on only past 30 days: the rows at 8 and 19 days are off, and those at 35
        // days and beyond are on.
        domain.autoRenew = row.days > 30;
        library.domains.append(domain);
    }

    // This is the row at 336 days. Its id is whatever the appended domain carries, since the loop
    // never sets one.
    const OwnedDomain& paid = library.domains.last();
    Payment payment;
    payment.domainID = paid.id;
    payment.domainName = paid.name;
    payment.provider = paid.provider;
    payment.amount = Decimal(40);
    payment.currency = QStringLiteral("BRL");
    // Paid 31 days ago, two days before the old expiry at day -29, and renewed to day 336.
    payment.paidAt = day(today, -31, calendar);
    payment.previousExpiry = day(today, -29, calendar);
    payment.newExpiry = day(today, 336, calendar);
    payment.notes = QStringLiteral("Pagamento de exemplo");
    library.payments.append(payment);

    const Instant now = Clock::now();
    for (const char16_t* name : {u"ideia-nova.dev", u"loja-verde.com.br"}) {
        WishItem wish;
        wish.name = QString::fromUtf16(name);
        wish.createdAt = now;
        library.wishes.append(wish);
    }
    return library;
}

} // namespace ExampleLibrary
