/*
 * Converts an Instant, counted in seconds from its reference, to and from Unix milliseconds and
 * UTC QDateTime, writes it as JSON text, and holds the program's clock. Clock::now returns the
 * instant given to Clock::setFixed while one is set, and the system time otherwise; Instant::now
 * goes through it.
 */
#include "core/Instant.h"

#include <QHashFunctions>
#include <QTimeZone>
#include <charconv>
#include <cmath>

namespace {
std::optional<Instant> fixedNow;
}

Instant Instant::now()
{
    return Clock::now();
}

Instant Instant::fromDateTime(const QDateTime& dt)
{
    return fromUnixMilliseconds(dt.toMSecsSinceEpoch());
}

Instant Instant::fromUnixMilliseconds(qint64 ms)
{
    // Subtracts in whole milliseconds before dividing, so 978307201500 ms gives exactly 1.5
    // seconds.
    return Instant{static_cast<double>(ms - referenceUnixSeconds * 1000) / 1000.0};
}

qint64 Instant::toUnixMilliseconds() const
{
    // Rounds to the nearest millisecond: 1.0004 seconds gives 1000, then 978307201000.
    return static_cast<qint64>(std::llround(seconds * 1000.0)) + referenceUnixSeconds * 1000;
}

QDateTime Instant::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(toUnixMilliseconds(), Qt::UTC);
}

char* Instant::toJsonChars(char* out) const
{
    // Zero is written without its sign; not-a-number and infinities have no JSON form.
    if (!std::isfinite(seconds) || seconds == 0) {
        *out = '0';
        return out + 1;
    }
    return std::to_chars(out, out + maxJsonTextLength, seconds, std::chars_format::fixed).ptr;
}

std::string Instant::toJsonText() const
{
    char text[maxJsonTextLength];
    return std::string(text, toJsonChars(text));
}

size_t qHash(Instant i, size_t seed)
{
    return qHash(i.seconds, seed);
}

Instant Clock::now()
{
    if (fixedNow)
        return *fixedNow;
    return Instant::fromUnixMilliseconds(QDateTime::currentMSecsSinceEpoch());
}

void Clock::setFixed(std::optional<Instant> instant)
{
    fixedNow = instant;
}
