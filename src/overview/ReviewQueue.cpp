#include "overview/ReviewQueue.h"

#include <QSet>

namespace ReviewQueue {

int count(const QList<OwnedDomain>& domains, Instant today, const Calendar& calendar)
{
    const Instant start = calendar.startOfDay(today);
    const std::optional<Instant> end = calendar.addingDays(start, 31);
    QSet<QUuid> seen;
    int result = 0;
    for (const OwnedDomain& domain : domains) {
        if (seen.contains(domain.id))
            continue;
        seen.insert(domain.id);
        if (!domain.expiry || *domain.expiry < start || (!domain.autoRenew && end && *domain.expiry < *end))
            ++result;
    }
    return result;
}

} // namespace ReviewQueue
