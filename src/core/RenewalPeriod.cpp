/*
 * Decides which renewal-agenda filter an expiry belongs to. `includes` answers one expiry at a
 * time by counting calendar days from today's start. `Window` answers many expiries: it turns a
 * period's bounds into a half-open span of seconds once, and falls back to `includes` when the
 * calendar cannot build them. `label` and `fromLabel` map each period to its picker text and back
 * by a linear search over `allCases`.
 */
#include "core/RenewalPeriod.h"

#include "core/Calendar.h"

#include <limits>

const QList<RenewalPeriod>& RenewalPeriods::allCases()
{
    // Same order as the enum; `fromLabel` tries the labels in this order.
    static const QList<RenewalPeriod> cases = {RenewalPeriod::all,      RenewalPeriod::overdue,
                                               RenewalPeriod::next30,   RenewalPeriod::next90,
                                               RenewalPeriod::nextYear, RenewalPeriod::unknown};
    return cases;
}

QString RenewalPeriods::label(RenewalPeriod period)
{
    switch (period) {
    case RenewalPeriod::all:
        return QStringLiteral("Todos");
    case RenewalPeriod::overdue:
        return QStringLiteral("Vencidos");
    case RenewalPeriod::next30:
        return QStringLiteral("Em 30 dias");
    case RenewalPeriod::next90:
        return QStringLiteral("Em 90 dias");
    case RenewalPeriod::nextYear:
        return QStringLiteral("Em 12 meses");
    case RenewalPeriod::unknown:
        return QStringLiteral("Sem data");
    }
    // Reached only by a value outside the six enumerators.
    return {};
}

std::optional<RenewalPeriod> RenewalPeriods::fromLabel(const QString& text)
{
    for (RenewalPeriod p : allCases()) {
        if (label(p) == text)
            return p;
    }
    // A text that differs from every label, even only in case, gives nullopt.
    return std::nullopt;
}

bool RenewalPeriods::includes(RenewalPeriod period, std::optional<Instant> expiry, Instant today,
                              const Calendar& calendar)
{
    // An expiry with no date counts only for all and unknown.
    if (!expiry)
        return period == RenewalPeriod::all || period == RenewalPeriod::unknown;
    // Both ends are cut to their day's start, so the count is in whole calendar days: an expiry at
    // 01:00 tomorrow and one at 23:00 tomorrow both give 1.
    const Instant todayStart = calendar.startOfDay(today);
    const Instant expiryStart = calendar.startOfDay(*expiry);
    // A count the calendar cannot give is taken as 0, which puts the expiry in today: inside
    // next30 and next90, and outside overdue.
    const qint64 days = calendar.daysBetween(todayStart, expiryStart).value_or(0);
    switch (period) {
    case RenewalPeriod::all:
        return true;
    case RenewalPeriod::overdue:
        return days < 0;
    case RenewalPeriod::next30:
        // Day 30 itself is in: an expiry 30 days away counts, one 31 days away does not.
        return days >= 0 && days <= 30;
    case RenewalPeriod::next90:
        return days >= 0 && days <= 90;
    case RenewalPeriod::nextYear: {
        // A calendar year is added rather than a count of days, so leap days are followed. Without
        // a limit, nothing falls in this period.
        const auto limit = calendar.addingYears(todayStart, 1);
        return limit && todayStart <= expiryStart && expiryStart <= *limit;
    }
    case RenewalPeriod::unknown:
        return false;
    }
    return false;
}

RenewalPeriods::Window::Window(RenewalPeriod period, Instant today, const Calendar& calendar)
    : m_period(period), m_today(today), m_calendar(&calendar)
{
    // The bounds are day starts, so an expiry instant is compared as it stands; it falls in [from,
    // until) exactly when its day does.
    const Instant todayStart = calendar.startOfDay(today);
    // The start of the day after `last`: an expiry is on or before that day exactly when it is earlier.
    const auto after = [&](std::optional<Instant> last) -> std::optional<double> {
        if (!last)
            return std::nullopt;
        // Example: for last = today+30 at 00:00, next is the start of today+31, and that day start
        // becomes the excluded end.
        const auto next = calendar.addingDays(calendar.startOfDay(*last), 1);
        return next ? std::optional<double>(calendar.startOfDay(*next).seconds) : std::nullopt;
    };
    std::optional<double> until;
    switch (period) {
    case RenewalPeriod::all:
    case RenewalPeriod::unknown:
        // all and unknown need no bounds: includes answers them from the period and from whether
        // an expiry exists.
        m_exact = true;
        return;
    case RenewalPeriod::overdue:
        m_exact = true;
        // Overdue is every instant before today's start.
        m_from = -std::numeric_limits<double>::infinity();
        m_until = todayStart.seconds;
        return;
    case RenewalPeriod::next30:
        until = after(calendar.addingDays(todayStart, 30));
        break;
    case RenewalPeriod::next90:
        until = after(calendar.addingDays(todayStart, 90));
        break;
    case RenewalPeriod::nextYear:
        until = after(calendar.addingYears(todayStart, 1));
        break;
    }
    // When the calendar could not add the days or the year, m_exact stays false and includes
    // counts each expiry with the calendar.
    if (until) {
        m_exact = true;
        m_from = todayStart.seconds;
        m_until = *until;
    }
}

bool RenewalPeriods::Window::includes(std::optional<Instant> expiry) const
{
    // Bounds missing: each call pays for the calendar's day count.
    if (!m_exact)
        return RenewalPeriods::includes(m_period, expiry, m_today, *m_calendar);
    if (!expiry)
        return m_period == RenewalPeriod::all || m_period == RenewalPeriod::unknown;
    switch (m_period) {
    case RenewalPeriod::all:
        return true;
    case RenewalPeriod::unknown:
        return false;
    default:
        // Half-open: today's start is in, and the start of the day after the last day is out. For
        // next30 from day D, an expiry at 23:59 on D+30 is in and one at 00:00 on D+31 is out.
        return expiry->seconds >= m_from && expiry->seconds < m_until;
    }
}
