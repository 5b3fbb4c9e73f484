#pragma once

#include "core/Instant.h"
#include "core/LibraryData.h"

#include <QTimeZone>

namespace ReviewQueue {
// Domains that need a look: no expiry, already expired, or renewed by hand and due within 31 days of the
// start of `today`'s day in `zone`. A repeated id counts once.
int count(const QList<OwnedDomain>& domains, Instant today, const QTimeZone& zone);
} // namespace ReviewQueue
