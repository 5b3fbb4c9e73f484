#include "core/AnnualDomainCosts.h"

#include "core/IdHash.h"

#include <atomic>
#include <limits>

namespace {

const Payment& recordOf(const Payment& p)
{
    return p;
}

const Payment& recordOf(const Payment* p)
{
    return *p;
}

// No calendar year is shorter than 363 days and no day start lies two days before its instant: 300 days
// are always less than a year, even counted from a day start.
constexpr double surelyWithinAYear = 300 * 86'400.0;

template <typename Payments>
qint64 coveredYearsIn(const Payment& payment, const Calendar& calendar, const Payments& payments)
{
    if (payment.coveredYearsOverride && *payment.coveredYearsOverride > 0)
        return *payment.coveredYearsOverride;

    Instant start = payment.previousExpiry ? calendar.startOfDay(*payment.previousExpiry)
                                           : calendar.startOfDay(payment.paidAt);

    // A previous expiry more than a year ahead of the payment is believed only when an earlier payment
    // of the domain led to it; otherwise the period counts from the payment day.
    if (payment.previousExpiry && start.secondsSince(payment.paidAt) >= surelyWithinAYear) {
        const Instant payDay = calendar.startOfDay(payment.paidAt);
        const auto limit = calendar.addingYears(payDay, 1);
        if (limit && start > *limit) {
            bool explained = false;
            for (const auto& item : payments) {
                const Payment& other = recordOf(item);
                if (other.id != payment.id && other.domainID == payment.domainID &&
                    other.paidAt <= payment.paidAt && calendar.isSameDay(other.newExpiry, start)) {
                    explained = true;
                    break;
                }
            }
            if (!explained)
                start = payDay;
        }
    }

    const Instant end = calendar.startOfDay(payment.newExpiry);
    if (!(end > start))
        return 1;
    // Less than a whole year (surely so under 300 days), or ending on the first anniversary's day: one
    // year, whatever the rounding below would make of it.
    if (end.secondsSince(start) < surelyWithinAYear)
        return 1;
    if (const auto anniversary = calendar.addingYears(start, 1);
        anniversary && calendar.startOfDay(*anniversary) == end)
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
    // Ending on the anniversary itself, the usual renewal: no day after it, so no rounding up.
    if (*lower == end)
        return years;
    upper = calendar.startOfDay(*upper);
    const qint64 daysAfter = calendar.daysBetween(*lower, end).value_or(0);
    const qint64 daysBefore = calendar.daysBetween(end, *upper).value_or(0);
    return daysBefore < daysAfter ? years + 1 : years;
}

} // namespace

qint64 coveredYears(const Payment& payment, const Calendar& calendar, const QList<Payment>& payments)
{
    return coveredYearsIn(payment, calendar, payments);
}

qint64 coveredYears(const Payment& payment, const Calendar& calendar, const DomainPayments& payments)
{
    return coveredYearsIn(payment, calendar, payments);
}

struct AnnualDomainCosts::Tables {
    // Shares the caller's records, so the pointers below stay valid whatever becomes of the caller's list.
    QList<Payment> payments;
    IdHash<qsizetype> slotOf;
    std::vector<const Payment*> latest;
    // The payments of slot s are grouped[starts[s]] up to grouped[starts[s + 1]].
    std::vector<qsizetype> starts;
    std::vector<const Payment*> grouped;
    Instant asOfDay;
    // Per slot, the latest payment's covered years once worked out (0 until then). Racing threads would
    // only work out the same number twice.
    std::unique_ptr<std::atomic<qint64>[]> years;

    DomainPayments group(qsizetype slot) const
    {
        const Payment* const* base = grouped.data();
        return {base + starts[size_t(slot)], base + starts[size_t(slot) + 1]};
    }
};

const Payment* AnnualDomainCosts::Latest::find(const QUuid& domain) const
{
    const auto it = m_tables->slotOf.constFind(domain);
    return it == m_tables->slotOf.cend() ? nullptr : m_tables->latest[size_t(*it)];
}

Payment AnnualDomainCosts::Latest::value(const QUuid& domain) const
{
    const Payment* p = find(domain);
    return p ? *p : Payment{};
}

bool AnnualDomainCosts::ByDomain::contains(const QUuid& domain) const
{
    return m_tables->slotOf.contains(domain);
}

DomainPayments AnnualDomainCosts::ByDomain::value(const QUuid& domain) const
{
    const auto it = m_tables->slotOf.constFind(domain);
    return it == m_tables->slotOf.cend() ? DomainPayments() : m_tables->group(*it);
}

AnnualDomainCosts::AnnualDomainCosts(const QList<Payment>& payments, Instant asOf, const Calendar& cal)
    : calendar(cal)
{
    auto tables = std::make_shared<Tables>();
    tables->payments = payments;
    const QList<Payment>& kept = tables->payments;
    // A payment day after the reference day is one that starts at or after the next day's start; the
    // bound is worked out once instead of a day start per payment.
    const Instant asOfDay = calendar.startOfDay(asOf);
    tables->asOfDay = asOfDay;
    const auto nextDay = calendar.addingDays(asOfDay, 1);
    const bool bounded = nextDay.has_value();
    const Instant laterFrom = bounded ? calendar.startOfDay(*nextDay) : asOfDay;

    // The slot of every payment kept (-1 for those left out), and how many each slot holds.
    std::vector<qsizetype> slotOfPayment(size_t(kept.size()), -1);
    std::vector<qsizetype> counts;
    tables->slotOf.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const Payment& payment = kept.at(i);
        if (bounded ? payment.paidAt >= laterFrom : calendar.startOfDay(payment.paidAt) > asOfDay)
            continue;
        const auto found = tables->slotOf.constFind(payment.domainID);
        qsizetype slot;
        if (found == tables->slotOf.cend()) {
            slot = qsizetype(tables->latest.size());
            tables->slotOf.insert(payment.domainID, slot);
            tables->latest.push_back(&payment);
            counts.push_back(0);
        } else {
            slot = *found;
            const Payment& stored = *tables->latest[size_t(slot)];
            const bool storedGreater =
                stored.newExpiry > payment.newExpiry ||
                (stored.newExpiry == payment.newExpiry && stored.paidAt > payment.paidAt);
            if (!storedGreater)
                tables->latest[size_t(slot)] = &payment;
        }
        slotOfPayment[size_t(i)] = slot;
        ++counts[size_t(slot)];
    }

    tables->starts.resize(counts.size() + 1);
    tables->starts[0] = 0;
    for (size_t s = 0; s < counts.size(); ++s)
        tables->starts[s + 1] = tables->starts[s] + counts[s];
    tables->grouped.resize(size_t(tables->starts.back()));
    // `counts` becomes each slot's next free place; the library's order is kept within a slot.
    for (size_t s = 0; s < counts.size(); ++s)
        counts[s] = tables->starts[s];
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const qsizetype slot = slotOfPayment[size_t(i)];
        if (slot >= 0)
            tables->grouped[size_t(counts[size_t(slot)]++)] = &kept.at(i);
    }

    tables->years = std::make_unique<std::atomic<qint64>[]>(tables->latest.size());
    latest.m_tables = tables;
    paymentsByDomain.m_tables = std::move(tables);
}

bool AnnualDomainCosts::isFor(const QList<Payment>& payments, Instant asOf, const Calendar& cal) const
{
    const Tables& tables = *latest.m_tables;
    return tables.payments.isSharedWith(payments) && cal.zoneId() == calendar.zoneId() &&
           cal.startOfDay(asOf) == tables.asOfDay;
}

std::optional<FinanceFormat::CurrencyAmount> AnnualDomainCosts::estimate(const OwnedDomain& domain) const
{
    const Tables& tables = *latest.m_tables;
    const auto it = tables.slotOf.constFind(domain.id);
    if (it != tables.slotOf.cend()) {
        const Payment& payment = *tables.latest[size_t(*it)];
        std::atomic<qint64>& known = tables.years[size_t(*it)];
        qint64 years = known.load(std::memory_order_relaxed);
        if (years == 0) {
            years = coveredYears(payment, calendar, tables.group(*it));
            known.store(years, std::memory_order_relaxed);
        }
        // Most payments cover one year: no division, which is the costly part of a large library's brief.
        return FinanceFormat::CurrencyAmount{
            payment.currency,
            years == 1 ? payment.amount : payment.amount / Decimal(static_cast<long long>(years))};
    }
    if (domain.annualCost)
        return FinanceFormat::CurrencyAmount{domain.currency, *domain.annualCost};
    return std::nullopt;
}

QList<FinanceFormat::CurrencyAmount>
AnnualDomainCosts::largestEstimates(const QList<OwnedDomain>& domains) const
{
    QList<FinanceFormat::CurrencyAmount> largest;
    QHash<QString, qsizetype> slotOfCurrency;
    for (const OwnedDomain& domain : domains) {
        // An estimate is its payment's amount over a year or more, or the domain's own cost: a domain whose
        // amount is not above the largest estimate so far is passed over without counting its years.
        const Payment* paid = latest.find(domain.id);
        const Decimal* bound = paid ? &paid->amount : domain.annualCost ? &*domain.annualCost : nullptr;
        if (!bound)
            continue;
        const QString& currency = paid ? paid->currency : domain.currency;
        const auto slot = slotOfCurrency.constFind(currency);
        if (slot != slotOfCurrency.cend() && !(*bound > largest[*slot].amount))
            continue;
        const Decimal amount = estimate(domain)->amount;
        if (slot == slotOfCurrency.cend()) {
            slotOfCurrency.insert(currency, largest.size());
            largest.append({currency, amount});
        } else if (amount > largest[*slot].amount) {
            largest[*slot].amount = amount;
        }
    }
    return largest;
}
