#include "core/AnnualDomainCosts.h"

#include <limits>

qint64 coveredYears(const Payment& payment, const Calendar& calendar, const QList<Payment>& payments)
{
    if (payment.coveredYearsOverride && *payment.coveredYearsOverride > 0)
        return *payment.coveredYearsOverride;

    const Instant payDay = calendar.startOfDay(payment.paidAt);
    Instant start = payment.previousExpiry ? calendar.startOfDay(*payment.previousExpiry) : payDay;

    // A previous expiry more than a year ahead of the payment is believed only when an earlier payment
    // of the domain led to it; otherwise the period counts from the payment day.
    const auto limit = calendar.addingYears(payDay, 1);
    if (limit && start > *limit) {
        bool explained = false;
        for (const Payment& other : payments) {
            if (other.id != payment.id && other.domainID == payment.domainID &&
                other.paidAt <= payment.paidAt && calendar.isSameDay(other.newExpiry, start)) {
                explained = true;
                break;
            }
        }
        if (!explained)
            start = payDay;
    }

    const Instant end = calendar.startOfDay(payment.newExpiry);
    if (!(end > start))
        return 1;
    const qint64 years = calendar.yearsBetween(start, end).value_or(0);
    if (years < 1 || years > std::numeric_limits<int>::max() - 1)
        return 1;
    auto lower = calendar.addingYears(start, int(years));
    auto upper = calendar.addingYears(start, int(years) + 1);
    if (!lower || !upper)
        return 1;
    // A start that fell on a day beginning at 01:00 (gap at midnight) keeps that hour in later years;
    // the anniversaries are counted from their own days' starts, so no day is lost on the way.
    lower = calendar.startOfDay(*lower);
    upper = calendar.startOfDay(*upper);
    const qint64 daysAfter = calendar.daysBetween(*lower, end).value_or(0);
    const qint64 daysBefore = calendar.daysBetween(end, *upper).value_or(0);
    return daysBefore < daysAfter ? years + 1 : years;
}

AnnualDomainCosts::AnnualDomainCosts(const QList<Payment>& payments, Instant asOf, const Calendar& cal)
    : calendar(cal)
{
    // A payment day after the reference day is one that starts at or after the next day's start; the
    // bound is worked out once instead of a day start per payment.
    const Instant asOfDay = calendar.startOfDay(asOf);
    const auto nextDay = calendar.addingDays(asOfDay, 1);
    const std::optional<Instant> laterFrom =
        nextDay ? std::optional<Instant>(calendar.startOfDay(*nextDay)) : std::nullopt;
    // Room for a domain per payment at the most: the tables never grow on the way.
    latest.reserve(payments.size());
    paymentsByDomain.reserve(payments.size());
    for (const Payment& payment : payments) {
        if (laterFrom ? payment.paidAt >= *laterFrom : calendar.startOfDay(payment.paidAt) > asOfDay)
            continue;
        auto it = latest.find(payment.domainID);
        if (it == latest.end()) {
            latest.insert(payment.domainID, payment);
        } else {
            const Payment& stored = *it;
            const bool storedGreater =
                stored.newExpiry > payment.newExpiry ||
                (stored.newExpiry == payment.newExpiry && stored.paidAt > payment.paidAt);
            if (!storedGreater)
                *it = payment;
        }
        paymentsByDomain[payment.domainID].append(payment);
    }
}

std::optional<FinanceFormat::CurrencyAmount> AnnualDomainCosts::estimate(const OwnedDomain& domain) const
{
    const auto it = latest.constFind(domain.id);
    if (it != latest.cend()) {
        const qint64 years = coveredYears(*it, calendar, paymentsByDomain.value(domain.id));
        // Most payments cover one year: no division, which is the costly part of a large library's brief.
        return FinanceFormat::CurrencyAmount{
            it->currency, years == 1 ? it->amount : it->amount / Decimal(static_cast<long long>(years))};
    }
    if (domain.annualCost)
        return FinanceFormat::CurrencyAmount{domain.currency, *domain.annualCost};
    return std::nullopt;
}
