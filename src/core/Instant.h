#pragma once

#include <QDateTime>
#include <compare>
#include <optional>
#include <string>

// A point in time as stored in the library: seconds since 2001-01-01T00:00:00Z as a double.
struct Instant {
    static constexpr qint64 referenceUnixSeconds = 978307200;

    double seconds = 0;

    static Instant now();
    static Instant fromSecondsSinceReference(double s) { return Instant{s}; }
    static Instant fromDateTime(const QDateTime& dt);
    static Instant fromUnixMilliseconds(qint64 ms);
    QDateTime toDateTime() const; // in UTC
    qint64 toUnixMilliseconds() const;

    Instant addingSeconds(double s) const { return Instant{seconds + s}; }
    double secondsSince(Instant other) const { return seconds - other.seconds; }

    // Shortest text that reads back as the same double, in plain notation ("817041600", "0.5").
    std::string toJsonText() const;
    // The same text written at `out`, which has room for maxJsonTextLength bytes; returns its end.
    char* toJsonChars(char* out) const;
    // The largest double written in plain notation: a sign and 309 digits.
    static constexpr int maxJsonTextLength = 512;

    friend bool operator==(Instant a, Instant b) { return a.seconds == b.seconds; }
    friend std::partial_ordering operator<=>(Instant a, Instant b) { return a.seconds <=> b.seconds; }
};

size_t qHash(Instant i, size_t seed = 0);

// The program's clock; tests replace it.
namespace Clock {
Instant now();
void setFixed(std::optional<Instant> instant);
} // namespace Clock
