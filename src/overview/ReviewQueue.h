#pragma once

#include "core/Calendar.h"
#include "core/LibraryData.h"

namespace ReviewQueue {
// Domains that need a look: no expiry, already expired, or renewed by hand and due within 31 days of the
// start of `today`'s day in `calendar`. A repeated id counts once.
int count(const QList<OwnedDomain>& domains, Instant today, const Calendar& calendar);
} // namespace ReviewQueue
