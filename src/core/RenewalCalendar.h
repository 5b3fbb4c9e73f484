#pragma once

#include "core/LibraryData.h"

#include <QList>
#include <QString>

class Calendar;

// The iCalendar text of the renewals: one all-day event with a display alarm per domain that has not
// expired by the generation day, lines folded at 75 UTF-8 bytes and ended with CR LF.
namespace RenewalCalendar {
// Days are those of `calendar`'s time zone; the stamp is in UTC.
QString contents(const QList<OwnedDomain>& domains, int reminderDays, Instant generated,
                 const Calendar& calendar);
} // namespace RenewalCalendar
