#include "finance/PaymentHistory.h"

#include "core/AnnualDomainCosts.h"
#include "core/TextKit.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The year of an instant through the bounds of the years met so far: payments fall in a few years, and a
// comparison of instants is far cheaper than a calendar's breakdown of each one.
class YearOf {
public:
    explicit YearOf(const Calendar& calendar) : m_calendar(calendar) {}

    int operator()(Instant t)
    {
        for (const Range& r : m_ranges)
            if (t.seconds >= r.start && t.seconds < r.end)
                return r.year;
        const int year = m_calendar.components(t).year;
        const auto start = m_calendar.instant({year, 1, 1, 0, 0, 0});
        const auto end = m_calendar.instant({year + 1, 1, 1, 0, 0, 0});
        if (start && end && t.seconds >= m_calendar.startOfDay(*start).seconds &&
            t.seconds < m_calendar.startOfDay(*end).seconds)
            m_ranges.push_back(
                {m_calendar.startOfDay(*start).seconds, m_calendar.startOfDay(*end).seconds, year});
        return year;
    }

private:
    struct Range {
        double start;
        double end;
        int year;
    };
    const Calendar& m_calendar;
    std::vector<Range> m_ranges;
};

} // namespace

QList<int> PaymentHistory::years(const QList<Payment>& payments, const Calendar& calendar)
{
    QList<int> years;
    YearOf yearOf(calendar);
    for (const Payment& p : payments) {
        const int year = yearOf(p.paidAt);
        if (!years.contains(year))
            years.append(year);
    }
    std::sort(years.begin(), years.end(), std::greater<>());
    return years;
}

QList<Payment> PaymentHistory::filtered(const QList<Payment>& payments, const Filters& filters,
                                        const Calendar& calendar)
{
    std::vector<qsizetype> kept;
    kept.reserve(size_t(payments.size()));
    YearOf yearOf(calendar);
    for (qsizetype i = 0; i < payments.size(); ++i) {
        const Payment& p = payments.at(i);
        if (filters.year && yearOf(p.paidAt) != *filters.year)
            continue;
        if (!filters.query.isEmpty() && !TextKit::containsIgnoringCase(p.domainName, filters.query) &&
            !TextKit::containsIgnoringCase(p.provider, filters.query) &&
            !TextKit::containsIgnoringCase(p.notes, filters.query))
            continue;
        kept.push_back(i);
    }
    std::stable_sort(kept.begin(), kept.end(), [&](qsizetype a, qsizetype b) {
        return payments.at(a).paidAt.seconds > payments.at(b).paidAt.seconds;
    });
    QList<Payment> shown;
    shown.reserve(qsizetype(kept.size()));
    for (const qsizetype i : kept)
        shown.append(payments.at(i));
    return shown;
}

QList<FinanceFormat::CurrencyAmount> PaymentHistory::totals(const QList<Payment>& shown)
{
    QList<FinanceFormat::CurrencyAmount> amounts;
    amounts.reserve(shown.size());
    for (const Payment& p : shown)
        amounts.append({p.currency, p.amount});
    return FinanceFormat::totals(amounts);
}

QString PaymentHistory::countText(qsizetype count)
{
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" pagamento") : QStringLiteral(" pagamentos"));
}

QString PaymentHistory::detailLine(const Payment& payment)
{
    QStringList parts;
    for (const QString& part : {FinanceFormat::day(payment.paidAt), payment.provider})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral(" · "));
}

QString PaymentHistory::coverageLine(const Payment& payment, qint64 coveredYears)
{
    return QStringLiteral("Até ") + FinanceFormat::day(payment.newExpiry) + QStringLiteral(" · ") +
           (coveredYears == 1 ? QStringLiteral("1 ano")
                              : QString::number(coveredYears) + QStringLiteral(" anos"));
}

PaymentHistory::EmptyState PaymentHistory::emptyState(const LibraryData& library, const Filters& filters)
{
    EmptyState state;
    const bool none = library.payments.isEmpty();
    state.title =
        none ? QStringLiteral("Nenhum pagamento registrado") : QStringLiteral("Nenhum pagamento encontrado");
    if (none)
        state.description = QStringLiteral("Registre o valor pago ao provedor e o próximo vencimento.");
    if (filters.active())
        state.action = EmptyState::Action::clearFilters;
    else if (library.domains.isEmpty())
        state.action = EmptyState::Action::addDomain;
    return state;
}

FinanceSheet PaymentHistory::registerSheet(const QList<OwnedDomain>& domains)
{
    return domains.size() == 1 ? FinanceSheet::record(domains.constFirst()) : FinanceSheet::choose();
}

std::optional<int> PaymentHistory::keptYear(std::optional<int> year, const QList<int>& years)
{
    return year && years.contains(*year) ? year : std::nullopt;
}

PaymentHistory::Coverage::Coverage(const QList<Payment>& payments, const Calendar& calendar)
    : m_calendar(calendar)
{
    for (const Payment& p : payments)
        m_byDomain[p.domainID].append(p);
}

qint64 PaymentHistory::Coverage::years(const Payment& payment) const
{
    return coveredYears(payment, m_calendar, m_byDomain.value(payment.domainID));
}
