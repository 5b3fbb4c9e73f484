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
} // namespace RenewalPeriods
