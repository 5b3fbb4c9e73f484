#pragma once

#include "core/Calendar.h"
#include "core/Instant.h"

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
} // namespace OverviewTest
