#include "overview/ReviewQueue.h"

#include <QSet>

namespace ReviewQueue {

int count(const QList<OwnedDomain>& domains, Instant today, const QTimeZone& zone)
{
    const QDate day = today.toDateTime().toTimeZone(zone).date();
    const Instant start = Instant::fromDateTime(day.startOfDay(zone));
    const Instant end = Instant::fromDateTime(day.addDays(31).startOfDay(zone));
    QSet<QUuid> seen;
    int result = 0;
    for (const OwnedDomain& domain : domains) {
        if (seen.contains(domain.id))
            continue;
        seen.insert(domain.id);
        if (!domain.expiry || *domain.expiry < start || (!domain.autoRenew && *domain.expiry < end))
            ++result;
    }
    return result;
}

} // namespace ReviewQueue
