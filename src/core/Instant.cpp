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
    return Instant{static_cast<double>(ms - referenceUnixSeconds * 1000) / 1000.0};
}

qint64 Instant::toUnixMilliseconds() const
{
    return static_cast<qint64>(std::llround(seconds * 1000.0)) + referenceUnixSeconds * 1000;
}

QDateTime Instant::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(toUnixMilliseconds(), Qt::UTC);
}

std::string Instant::toJsonText() const
{
    if (!std::isfinite(seconds))
        return "0";
    if (seconds == 0)
        return "0";
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
    return std::string(buf, res.ptr);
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
