#pragma once

#include "core/Instant.h"

#include <QByteArray>
#include <QTimeZone>
#include <memory>
#include <optional>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

// A Gregorian calendar in one time zone: the ground of every day count. Days are compared between
// starts of days in this zone; the current one follows the user's zone unless a test fixes it.
class Calendar {
public:
    struct Components {
        int year = 0;
        int month = 0; // 1 to 12
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
    };

    // An IANA zone id ("America/Sao_Paulo", "UTC"); an id the zone data does not know gives UTC.
    explicit Calendar(const QByteArray& zoneId);
    explicit Calendar(const QTimeZone& zone) : Calendar(zone.id()) {}

    // The user's calendar, or the one a test fixed.
    static Calendar current();
    static void setFixed(std::optional<Calendar> calendar);

    QByteArray zoneId() const { return m_zoneId; }
    QTimeZone timeZone() const { return QTimeZone(m_zoneId); }

    // The first instant of the day (after a gap at midnight, the first instant that exists).
    Instant startOfDay(Instant t) const;
    bool isSameDay(Instant a, Instant b) const;
    // The same wall-clock time so many days, months or years away; a month or year that lacks the
    // day takes its last one (31 January + 1 month = 28 or 29 February). Nothing when out of range.
    std::optional<Instant> addingDays(Instant t, int days) const;
    std::optional<Instant> addingMonths(Instant t, int months) const;
    std::optional<Instant> addingYears(Instant t, int years) const;
    // Whole days or years from one instant to another, negative backwards; nothing when out of range.
    std::optional<qint64> daysBetween(Instant from, Instant to) const;
    std::optional<qint64> yearsBetween(Instant from, Instant to) const;

    Components components(Instant t) const;
    // The instant of a wall-clock time in this zone; nothing when a field is out of range.
    std::optional<Instant> instant(const Components& c) const;

    // The zone's offset from UTC at that instant, in seconds.
    int offsetFromUtc(Instant t) const;

    struct Offsets;

private:
    QByteArray m_zoneId;
    std::shared_ptr<const icu::Calendar> m_prototype;
    // The zone's offsets between its changes, listed on first use and shared by copies.
    std::shared_ptr<Offsets> m_offsets;

    std::unique_ptr<icu::Calendar> at(Instant t) const;
    std::optional<Instant> adding(Instant t, int field, int amount) const;
    std::optional<qint64> difference(Instant from, Instant to, int field) const;
};
