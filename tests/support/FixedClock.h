#pragma once

#include "core/Calendar.h"
#include "core/Instant.h"

#include <QByteArray>

// São Paulo's calendar: the zone the tests run in (their TZ), west of UTC.
inline Calendar saoPauloCalendar()
{
    return Calendar(QByteArrayLiteral("America/Sao_Paulo"));
}

// The test's "now": the program's clock stopped at one instant and its calendar fixed; both go back to the
// real ones when this goes.
class FixedClock {
public:
    explicit FixedClock(Instant now, const Calendar& calendar = saoPauloCalendar())
    {
        Clock::setFixed(now);
        Calendar::setFixed(calendar);
    }
    ~FixedClock()
    {
        Clock::setFixed(std::nullopt);
        Calendar::setFixed(std::nullopt);
    }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    // Moves "now" while the calendar stays.
    void set(Instant now) { Clock::setFixed(now); }
};
