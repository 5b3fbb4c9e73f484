/*
 * Computes, for one library at one moment, all the data the renewal page shows. The constructor
 * filters and sorts the period's domains with orderedDomains and splits them into month groups
 * with grouped. It also collects the next-year projection and its per-currency cost totals. One
 * AnnualDomainCosts, built from the library's payments, serves the totals, the per-row estimates
 * and the export copies. Every instance method is const, so an agenda is only read after
 * construction; a changed library or a new day calls for a new RenewalAgenda.
 */
#include "finance/RenewalAgenda.h"

#include "core/RenewalCalendar.h"
#include "core/TextKit.h"

#include <QCollatorSortKey>
#include <algorithm>

RenewalAgenda::RenewalAgenda(const LibraryData& library, RenewalPeriod period, Instant now,
                             const Calendar& calendar)
    : m_now(now), m_todayStart(calendar.startOfDay(now)), m_calendar(calendar),
      m_costs(library.payments, now, calendar), m_libraryEmpty(library.domains.isEmpty())
{
    m_ordered = orderedDomains(library.domains, period, now, calendar);
    m_groups = grouped(m_ordered, calendar);
    QList<FinanceFormat::CurrencyAmount> entries;
    // The projection uses its own next-year window, so it is the same whichever period the agenda
    // lists.
    const RenewalPeriods::Window nextYear(RenewalPeriod::nextYear, now, calendar);
    for (const OwnedDomain& d : library.domains) {
        if (!nextYear.includes(d.expiry))
            continue;
        m_projection.append(d);
        if (const auto cost = m_costs.estimate(d))
            entries.append(*cost);
    }
    m_totals = FinanceFormat::totals(entries);
    // Domains with no estimate add no entry, so the difference counts them: 5 projected domains
    // with 3 estimates give 2 without cost.
    m_withoutCost = m_projection.size() - entries.size();
}

QList<OwnedDomain> RenewalAgenda::orderedDomains(const QList<OwnedDomain>& domains, RenewalPeriod period,
                                                 Instant now, const Calendar& calendar)
{
    struct Entry {
        const OwnedDomain* domain;
        QCollatorSortKey key;
    };
    // Each kept domain carries its collation key, built once here rather than on every comparison;
    // the pointers stay valid because domains is not modified while sorting.
    std::vector<Entry> kept;
    const RenewalPeriods::Window window(period, now, calendar);
    for (const OwnedDomain& d : domains)
        if (window.includes(d.expiry))
            kept.push_back({&d, TextKit::localizedSortKey(d.name)});
    // stable_sort keeps library order among domains whose instants and name keys both compare
    // equal.
    std::stable_sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) {
        const auto& x = a.domain->expiry;
        const auto& y = b.domain->expiry;
        // Ties go to the localized name key: both undated, or both at the same second. Otherwise a
        // dated domain sorts before an undated one, so a dated a before an undated b gives true,
        // and the reverse gives false; undated domains therefore end the list.
        if ((!x && !y) || (x && y && x->seconds == y->seconds))
            return a.key.compare(b.key) < 0;
        if (!x || !y)
            return x.has_value();
        return x->seconds < y->seconds;
    });
    QList<OwnedDomain> ordered;
    ordered.reserve(qsizetype(kept.size()));
    for (const Entry& e : kept)
        ordered.append(*e.domain);
    return ordered;
}

QList<RenewalAgenda::MonthGroup> RenewalAgenda::grouped(const QList<OwnedDomain>& ordered,
                                                        const Calendar& calendar)
{
    QList<MonthGroup> groups;
    // Expiries of one month follow one another: the month's bounds are worked out once, and its label made
    // once, when the list enters it.
    double monthStart = 0;
    // Starting with monthEnd below monthStart makes the range check true for any value, so the
    // first dated domain always computes its month.
    double monthEnd = -1;
    QString label;
    for (const OwnedDomain& d : ordered) {
        if (!d.expiry) {
            label = QStringLiteral("Sem vencimento informado");
            // Resetting monthEnd makes the next dated domain, if any, compute its month instead of
            // reusing earlier bounds.
            monthEnd = -1;
        } else if (d.expiry->seconds < monthStart || d.expiry->seconds >= monthEnd) {
            label = FinanceFormat::month(*d.expiry);
            const Calendar::Components c = calendar.components(*d.expiry);
            const auto first = calendar.instant({c.year, c.month, 1, 0, 0, 0});
            // The following month wraps at December: month 12 of year Y gives month 1 of Y + 1,
            // since 12 % 12 + 1 is 1, while month 3 gives month 4 of the same year.
            const auto next =
                calendar.instant({c.month == 12 ? c.year + 1 : c.year, c.month % 12 + 1, 1, 0, 0, 0});
            if (first && next) {
                monthStart = calendar.startOfDay(*first).seconds;
                monthEnd = calendar.startOfDay(*next).seconds;
            } else {
                // When either instant cannot be built, the empty range makes the next dated domain
                // compute its month again.
                monthEnd = -1;
            }
        }
        // A group starts only when the label differs from the last group's, so consecutive domains
        // of one month, and all the undated ones at the end, share one group.
        if (groups.isEmpty() || groups.last().label != label)
            groups.append({label, {}});
        groups.last().domains.append(d);
    }
    return groups;
}

bool RenewalAgenda::overdue(const OwnedDomain& domain) const
{
    // An undated domain is never overdue; otherwise the overdue period's window decides, at the
    // agenda's moment and with its calendar.
    return domain.expiry &&
           RenewalPeriods::includes(RenewalPeriod::overdue, domain.expiry, m_now, m_calendar);
}

QString RenewalAgenda::projectedCaption() const
{
    return m_projection.size() == 1 ? QStringLiteral("renovação prevista")
                                    : QStringLiteral("renovações previstas");
}

std::optional<QString> RenewalAgenda::withoutCostText() const
{
    // Zero gives nothing, so the view hides the line; 1 takes the singular text and any other
    // count the plural.
    if (m_withoutCost == 0)
        return std::nullopt;
    return QString::number(m_withoutCost) + (m_withoutCost == 1
                                                 ? QStringLiteral(" domínio sem custo informado")
                                                 : QStringLiteral(" domínios sem custo informado"));
}

bool RenewalAgenda::canExport() const
{
    return std::any_of(m_ordered.cbegin(), m_ordered.cend(), [&](const OwnedDomain& d) {
        // The comparison is with the start of today, so a domain that expired earlier today still
        // enables the export.
        return d.expiry && d.expiry->seconds >= m_todayStart.seconds;
    });
}

QList<OwnedDomain> RenewalAgenda::exportCopies() const
{
    QList<OwnedDomain> copies;
    copies.reserve(m_ordered.size());
    // Each domain is taken by value, so the changes below affect only the copy, never the agenda's
    // own list.
    for (OwnedDomain d : m_ordered) {
        // Only a payment replaces the stored cost; the domain's own cost is already what the estimate gives.
        if (m_costs.latest.contains(d.id)) {
            if (const auto cost = m_costs.estimate(d)) {
                d.annualCost = cost->amount;
                d.currency = cost->currency;
            }
        }
        copies.append(std::move(d));
    }
    return copies;
}

CalendarDocument RenewalAgenda::calendar(const QList<OwnedDomain>& copies, int reminderDays,
                                         Instant generated, const Calendar& calendar)
{
    // Builds the file's text from the copies and wraps it; reminderDays and generated are passed
    // through unchanged.
    return CalendarDocument::fromText(RenewalCalendar::contents(copies, reminderDays, generated, calendar));
}

const QList<int>& RenewalAgenda::reminderChoices()
{
    // Built once and shared; RenewalsView adds one export menu item per entry, in this order.
    static const QList<int> days{7, 15, 30};
    return days;
}

QString RenewalAgenda::reminderLabel(int days)
{
    return QStringLiteral("Lembrar %1 dias antes").arg(days);
}
