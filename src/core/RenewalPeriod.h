#pragma once

#include "core/Instant.h"

#include <QList>
#include <QString>
#include <optional>

class Calendar;

// The renewal agenda's filters, in the order of its picker; the label is also the identity.
enum class RenewalPeriod { all, overdue, next30, next90, nextYear, unknown };

namespace RenewalPeriods {
const QList<RenewalPeriod>& allCases();
QString label(RenewalPeriod period);
// Exactly one of the six labels (case matters).
std::optional<RenewalPeriod> fromLabel(const QString& label);
// Whether an expiry falls in the period, counting calendar days from today's start.
bool includes(RenewalPeriod period, std::optional<Instant> expiry, Instant today, const Calendar& calendar);

// The same test for many expiries: the period's first and last days are turned once into instants, so
// each expiry costs two comparisons instead of a calendar's day count.
class Window {
public:
    Window(RenewalPeriod period, Instant today, const Calendar& calendar);
    bool includes(std::optional<Instant> expiry) const;

private:
    RenewalPeriod m_period;
    Instant m_today;
    const Calendar* m_calendar;
    bool m_exact = false; // false: the bounds could not be made, and each expiry is counted
    double m_from = 0;    // included
    double m_until = 0;   // excluded
};
} // namespace RenewalPeriods
