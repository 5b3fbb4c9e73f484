#pragma once

#include "core/Calendar.h"
#include "core/Instant.h"
#include "core/LibraryData.h"

#include <QDateTime>
#include <QTimeZone>

// A fixed zone west of UTC for the day rules of the overview and review.
namespace OverviewTest {
inline const QTimeZone zone("America/Sao_Paulo");
inline const Calendar calendar(zone);
inline Instant at(QDate date, QTime time = QTime(0, 0))
{
    return Instant::fromDateTime(QDateTime(date, time, zone));
}
// A domain of "Porkbun" (unless told otherwise) expiring `days` calendar days after `from`, at the same
// time of day; no expiry without days.
inline OwnedDomain domainDue(const QString& name, std::optional<int> days, Instant from,
                             bool autoRenew = false, const QString& provider = QStringLiteral("Porkbun"))
{
    OwnedDomain d;
    d.name = name;
    d.provider = provider;
    if (days)
        d.expiry = *calendar.addingDays(from, *days);
    d.autoRenew = autoRenew;
    return d;
}
} // namespace OverviewTest
