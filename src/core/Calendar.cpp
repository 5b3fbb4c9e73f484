#include "core/Calendar.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>
#include <vector>

namespace {

std::mutex fixedMutex;
std::optional<Calendar> fixedCalendar;

double toUDate(Instant t)
{
    return (t.seconds + static_cast<double>(Instant::referenceUnixSeconds)) * 1000.0;
}

Instant fromUDate(UDate d)
{
    return Instant{d / 1000.0 - static_cast<double>(Instant::referenceUnixSeconds)};
}

// ICU refuses instants beyond about ±1.8e17 ms; keep well inside.
bool inRange(Instant t)
{
    return std::isfinite(t.seconds) && std::fabs(t.seconds) < 1e13;
}

constexpr int firstGregorianYear = 1600;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
constexpr qint64 dayNumber(qint64 y, qint64 m, qint64 d)
{
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

int daysInMonth(qint64 y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Whole years from one date to another as the calendar counts them: the most years that, added to the
// first date (a 29 February becoming the 28th), do not pass the second; negative backwards.
qint64 wholeYears(const Calendar::Components& a, const Calendar::Components& b)
{
    const qint64 start = dayNumber(a.year, a.month, a.day);
    const qint64 target = dayNumber(b.year, b.month, b.day);
    const auto shifted = [&](qint64 years) {
        const qint64 y = a.year + years;
        return dayNumber(y, a.month, std::min(a.day, daysInMonth(y, a.month)));
    };
    qint64 n = qint64(b.year) - a.year;
    if (target >= start && shifted(n) > target)
        --n;
    else if (target < start && shifted(n) < target)
        ++n;
    return n;
}

// The date of a day number: the inverse of dayNumber.
Calendar::Components dateOfDay(qint64 days)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shifted = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
    const int month = int(shifted < 10 ? shifted + 3 : shifted - 9);
    return {int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

// ICU's calendar clones its zone and recomputes every field for each question, which makes a day count
// cost a microsecond; the questions about whole days are answered here from the zone's offsets alone,
// the way the calendar itself works them out. Only wall times of the plain Gregorian range take this way,
// and anything the zone resolves specially (a wall time inside a gap) is left to the calendar.
constexpr double dayMillis = 86'400'000.0;
constexpr qint64 firstQuickDay = dayNumber(firstGregorianYear, 1, 1);
constexpr qint64 lastQuickDay = dayNumber(9999, 12, 31);

std::optional<int> icuOffset(const icu::TimeZone& zone, double utcMillis)
{
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(utcMillis, false, raw, dst, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return raw + dst;
}

} // namespace

// The zone's offset over each stretch of time between two of its changes, from 1800 to 2100: ICU looks an
// instant up afresh every time, which made its offsets the bulk of every day count.
struct Calendar::Offsets {
    std::once_flag listed;
    std::atomic<bool> ready{false}; // listed: no call to the once flag on every question
    // Stretch k begins at starts[k] (UTC milliseconds) and lasts until starts[k + 1], or `end` for the last.
    std::vector<double> starts;
    std::vector<int> offsets;
    double end = 0;

    void list(const icu::TimeZone& zone)
    {
        const auto* rules = dynamic_cast<const icu::BasicTimeZone*>(&zone);
        const double first = -5'364'662'400'000.0; // 1800-01-01
        end = 4'102'444'800'000.0;                 // 2100-01-01
        if (!rules)
            return;
        double from = first;
        icu::TimeZoneTransition next;
        while (from < end) {
            const auto offset = icuOffset(zone, from);
            if (!offset) {
                starts.clear();
                offsets.clear();
                return;
            }
            starts.push_back(from);
            offsets.push_back(*offset);
            if (!rules->getNextTransition(from, false, next))
                break;
            from = next.getTime();
        }
    }
};

namespace {

// A zone's rules with their stretches of one offset.
struct Zone {
    const icu::TimeZone& rules;
    Calendar::Offsets& offsets;
};

Zone zoneOf(const icu::Calendar& prototype, Calendar::Offsets& offsets)
{
    const icu::TimeZone& rules = prototype.getTimeZone();
    if (!offsets.ready.load(std::memory_order_acquire)) {
        std::call_once(offsets.listed, [&] { offsets.list(rules); });
        offsets.ready.store(true, std::memory_order_release);
    }
    return {rules, offsets};
}

// The stretch an instant falls in, or -1 outside the listed years.
qsizetype stretchOf(const Calendar::Offsets& offsets, double utcMillis)
{
    if (offsets.starts.empty() || !(utcMillis >= offsets.starts.front() && utcMillis < offsets.end))
        return -1;
    // Most instants asked about lie after the zone's last change (every zone of Brazil, UTC).
    if (utcMillis >= offsets.starts.back())
        return qsizetype(offsets.starts.size()) - 1;
    return std::upper_bound(offsets.starts.cbegin(), offsets.starts.cend(), utcMillis) -
           offsets.starts.cbegin() - 1;
}

double stretchEnd(const Calendar::Offsets& offsets, qsizetype k)
{
    return size_t(k + 1) < offsets.starts.size() ? offsets.starts[size_t(k + 1)] : offsets.end;
}

std::optional<int> zoneOffset(const Zone& zone, double utcMillis)
{
    const qsizetype k = stretchOf(zone.offsets, utcMillis);
    if (k >= 0)
        return zone.offsets.offsets[size_t(k)];
    return icuOffset(zone.rules, utcMillis);
}

// The local day and the milliseconds into it of an instant, as the calendar's fields give them.
struct WallTime {
    qint64 day;
    int millisInDay;
};

std::optional<WallTime> wallTime(const Zone& zone, double utcMillis)
{
    const auto offset = zoneOffset(zone, utcMillis);
    if (!offset)
        return std::nullopt;
    const double local = utcMillis + *offset;
    const double day = std::floor(local / dayMillis);
    if (!(day >= double(firstQuickDay) && day <= double(lastQuickDay)))
        return std::nullopt;
    return WallTime{qint64(day), int(local - day * dayMillis)};
}

// No zone's offsets differ by two days: a wall time read with the offset of a stretch, landing two days or
// more inside it, names no instant of any other stretch and no skipped or repeated time.
constexpr double clearOfChanges = 2 * dayMillis;

std::optional<double> listedInstantOfWallTime(const Calendar::Offsets& offsets, double wall)
{
    qsizetype k = stretchOf(offsets, wall);
    for (int attempt = 0; k >= 0 && attempt < 2; ++attempt) {
        const double utc = wall - offsets.offsets[size_t(k)];
        const qsizetype at = stretchOf(offsets, utc);
        if (at < 0)
            return std::nullopt;
        if (at == k && utc >= offsets.starts[size_t(k)] + clearOfChanges &&
            utc < stretchEnd(offsets, k) - clearOfChanges)
            return utc;
        k = at;
    }
    return std::nullopt;
}

// The instant of a wall time as the calendar resolves fields it was given (a repeated wall time is the
// later instant); nothing for a wall time the zone skipped or a day outside the plain range.
std::optional<double> instantOfWallTime(const Zone& zone, qint64 day, int millisInDay)
{
    if (day < firstQuickDay || day > lastQuickDay)
        return std::nullopt;
    const double wall = double(day) * dayMillis + millisInDay;
    if (const auto listed = listedInstantOfWallTime(zone.offsets, wall))
        return listed;
    const auto* rules = dynamic_cast<const icu::BasicTimeZone*>(&zone.rules);
    if (!rules)
        return std::nullopt;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    rules->getOffsetFromLocal(wall, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_LATTER, raw, dst, status);
    if (U_FAILURE(status))
        return std::nullopt;
    const double utc = wall - (raw + dst);
    const auto actual = zoneOffset(zone, utc);
    if (!actual || *actual != raw + dst)
        return std::nullopt;
    return utc;
}

// The local day of an instant and the instant that starts it, when both lie in the zone's last stretch
// clear of its change (every zone of Brazil and UTC today): the day start is then the last offset's alone,
// as the listed stretches would give it.
struct DayStart {
    qint64 day;
    double start;
};

std::optional<DayStart> dayStartInLastStretch(const Calendar::Offsets& offsets, double utcMillis)
{
    if (offsets.starts.empty())
        return std::nullopt;
    const double from = offsets.starts.back() + clearOfChanges;
    const double until = offsets.end - clearOfChanges;
    if (!(utcMillis >= from && utcMillis < offsets.end))
        return std::nullopt;
    const int offset = offsets.offsets.back();
    const double day = std::floor((utcMillis + offset) / dayMillis);
    if (!(day >= double(firstQuickDay) && day <= double(lastQuickDay)))
        return std::nullopt;
    const double start = double(qint64(day)) * dayMillis - offset;
    if (!(start >= from && start < until))
        return std::nullopt;
    return DayStart{qint64(day), start};
}

// Days and years moved as the calendar moves them; nothing when only the calendar itself can say.
std::optional<double> addingQuickly(const Zone& zone, double from, int field, int amount)
{
    if (field == UCAL_DATE) {
        // The calendar moves the instant by whole days of 24 hours and corrects only when the zone's
        // offset differs at the two ends.
        const double to = from + double(amount) * dayMillis;
        if (!(std::fabs(to) < 1e16))
            return std::nullopt;
        const auto before = zoneOffset(zone, from);
        const auto after = zoneOffset(zone, to);
        if (!before || !after || *before != *after)
            return std::nullopt;
        return to;
    }
    if (field == UCAL_YEAR) {
        // The same month and wall time in the other year; a day the month lacks becomes its last.
        const auto wall = wallTime(zone, from);
        if (!wall || std::abs(amount) > 10000)
            return std::nullopt;
        const Calendar::Components date = dateOfDay(wall->day);
        const qint64 year = qint64(date.year) + amount;
        if (year < firstGregorianYear || year > 9999)
            return std::nullopt;
        const int day = std::min(date.day, daysInMonth(year, date.month));
        return instantOfWallTime(zone, dayNumber(year, date.month, day), wall->millisInDay);
    }
    return std::nullopt;
}

QByteArray hostZoneId()
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    zone->getID(id);
    std::string utf8;
    id.toUTF8String(utf8);
    return QByteArray::fromStdString(utf8);
}

} // namespace

Calendar::Calendar(const QByteArray& zoneId)
{
    const auto id = icu::UnicodeString::fromUTF8(icu::StringPiece(zoneId.constData(), int(zoneId.size())));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    if (*zone == icu::TimeZone::getUnknown())
        zone.reset(icu::TimeZone::getGMT()->clone());
    icu::UnicodeString actual;
    zone->getID(actual);
    std::string utf8;
    actual.toUTF8String(utf8);
    m_zoneId = QByteArray::fromStdString(utf8);

    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone.release(), icu::Locale::getRoot(), status);
    if (U_FAILURE(status))
        qFatal("ICU cannot build a Gregorian calendar");
    // A wall time inside a gap resolves to the first instant after the gap, as midnight in a zone
    // whose clocks jump at midnight starts its day at 01:00.
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    cal->setLenient(true);
    m_prototype = std::move(cal);
    m_offsets = std::make_shared<Offsets>();
}

Calendar Calendar::current()
{
    {
        std::lock_guard lock(fixedMutex);
        if (fixedCalendar)
            return *fixedCalendar;
    }
    // The host zone is read once; building its rules again for every day count would be wasteful.
    static const Calendar host(hostZoneId());
    return host;
}

void Calendar::setFixed(std::optional<Calendar> calendar)
{
    std::lock_guard lock(fixedMutex);
    fixedCalendar = std::move(calendar);
}

std::unique_ptr<icu::Calendar> Calendar::at(Instant t) const
{
    std::unique_ptr<icu::Calendar> cal(m_prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(t), status);
    return cal;
}

Instant Calendar::startOfDay(Instant t) const
{
    if (!inRange(t))
        return t;
    const Zone zone = zoneOf(*m_prototype, *m_offsets);
    if (const auto quick = dayStartInLastStretch(zone.offsets, toUDate(t)))
        return fromUDate(quick->start);
    if (const auto wall = wallTime(zone, toUDate(t))) {
        if (const auto start = instantOfWallTime(zone, wall->day, 0))
            return fromUDate(*start);
    }
    auto cal = at(t);
    UErrorCode status = U_ZERO_ERROR;
    const int y = cal->get(UCAL_EXTENDED_YEAR, status);
    const int m = cal->get(UCAL_MONTH, status);
    const int d = cal->get(UCAL_DATE, status);
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, y);
    cal->set(UCAL_MONTH, m);
    cal->set(UCAL_DATE, d);
    const UDate start = cal->getTime(status);
    return U_SUCCESS(status) ? fromUDate(start) : t;
}

bool Calendar::isSameDay(Instant a, Instant b) const
{
    return startOfDay(a) == startOfDay(b);
}

std::optional<Instant> Calendar::adding(Instant t, int field, int amount) const
{
    if (!inRange(t))
        return std::nullopt;
    const std::optional<UDate> quick =
        addingQuickly(zoneOf(*m_prototype, *m_offsets), toUDate(t), field, amount);
    UDate out = 0;
    if (quick) {
        out = *quick;
    } else {
        auto cal = at(t);
        UErrorCode status = U_ZERO_ERROR;
        cal->add(static_cast<UCalendarDateFields>(field), amount, status);
        out = cal->getTime(status);
        if (U_FAILURE(status))
            return std::nullopt;
    }
    const Instant result = fromUDate(out);
    if (!inRange(result))
        return std::nullopt;
    // Moving by months or years goes through whole-millisecond fields; give back the fraction.
    const double fraction = toUDate(t) - std::floor(toUDate(t));
    return fraction != 0 && out == std::floor(out) ? fromUDate(out + fraction) : result;
}

std::optional<Instant> Calendar::addingDays(Instant t, int days) const
{
    return adding(t, UCAL_DATE, days);
}

std::optional<Instant> Calendar::addingMonths(Instant t, int months) const
{
    return adding(t, UCAL_MONTH, months);
}

std::optional<Instant> Calendar::addingYears(Instant t, int years) const
{
    return adding(t, UCAL_YEAR, years);
}

std::optional<qint64> Calendar::difference(Instant from, Instant to, int field) const
{
    if (!inRange(from) || !inRange(to))
        return std::nullopt;
    if (field == UCAL_DATE || field == UCAL_YEAR) {
        // Two day starts of the plain range: their local day numbers, read once each, are the dates.
        const Zone zone = zoneOf(*m_prototype, *m_offsets);
        const auto dayStartedBy = [&](Instant t) -> std::optional<qint64> {
            if (const auto quick = dayStartInLastStretch(zone.offsets, toUDate(t)))
                return fromUDate(quick->start) == t ? std::optional<qint64>(quick->day) : std::nullopt;
            const auto wall = wallTime(zone, toUDate(t));
            if (!wall)
                return std::nullopt;
            const auto start = instantOfWallTime(zone, wall->day, 0);
            if (!start || fromUDate(*start) != t)
                return std::nullopt;
            return wall->day;
        };
        const auto a = dayStartedBy(from);
        const auto b = a ? dayStartedBy(to) : std::nullopt;
        if (a && b)
            return field == UCAL_DATE ? *b - *a : wholeYears(dateOfDay(*a), dateOfDay(*b));
    }
    // Between two starts of days the count is one of calendar dates. Counted on the wall clock, a day
    // that starts at 01:00 after a gap at midnight would fall short of the next midnight and lose a day.
    if (startOfDay(from) == from && startOfDay(to) == to) {
        static const Calendar utc(QByteArrayLiteral("UTC"));
        const Components a = components(from);
        const Components b = components(to);
        // Counted on the dates themselves, far cheaper than the calendar's own search; before the
        // Gregorian reform the calendar counts Julian dates, so only later dates take this way.
        if (a.year >= firstGregorianYear && b.year >= firstGregorianYear &&
            (field == UCAL_DATE || field == UCAL_YEAR))
            return field == UCAL_DATE ? dayNumber(b.year, b.month, b.day) - dayNumber(a.year, a.month, a.day)
                                      : wholeYears(a, b);
        const auto f = utc.instant({a.year, a.month, a.day, 0, 0, 0});
        const auto t = utc.instant({b.year, b.month, b.day, 0, 0, 0});
        if (f && t && (*f != from || *t != to))
            return utc.difference(*f, *t, field);
    }
    auto cal = at(from);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = cal->fieldDifference(toUDate(to), static_cast<UCalendarDateFields>(field), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return n;
}

std::optional<qint64> Calendar::daysBetween(Instant from, Instant to) const
{
    return difference(from, to, UCAL_DATE);
}

std::optional<qint64> Calendar::yearsBetween(Instant from, Instant to) const
{
    return difference(from, to, UCAL_YEAR);
}

Calendar::Components Calendar::components(Instant t) const
{
    if (!inRange(t))
        return {};
    if (const auto wall = wallTime(zoneOf(*m_prototype, *m_offsets), toUDate(t))) {
        Components c = dateOfDay(wall->day);
        c.hour = wall->millisInDay / 3'600'000;
        c.minute = wall->millisInDay / 60'000 % 60;
        c.second = wall->millisInDay / 1000 % 60;
        return c;
    }
    auto cal = at(t);
    UErrorCode status = U_ZERO_ERROR;
    Components c;
    c.year = cal->get(UCAL_EXTENDED_YEAR, status);
    c.month = cal->get(UCAL_MONTH, status) + 1;
    c.day = cal->get(UCAL_DATE, status);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal->get(UCAL_MINUTE, status);
    c.second = cal->get(UCAL_SECOND, status);
    return c;
}

std::optional<Instant> Calendar::instant(const Components& c) const
{
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour < 0 || c.hour > 23 || c.minute < 0 ||
        c.minute > 59 || c.second < 0 || c.second > 59 || c.year < -100000 || c.year > 100000)
        return std::nullopt;
    std::unique_ptr<icu::Calendar> cal(m_prototype->clone());
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, c.year);
    cal->set(UCAL_MONTH, c.month - 1);
    cal->set(UCAL_DATE, c.day);
    cal->set(UCAL_HOUR_OF_DAY, c.hour);
    cal->set(UCAL_MINUTE, c.minute);
    cal->set(UCAL_SECOND, c.second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate out = cal->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // A day past the month's end would roll over; refuse it rather than guess.
    if (cal->get(UCAL_DATE, status) != c.day)
        return std::nullopt;
    return fromUDate(out);
}

int Calendar::offsetFromUtc(Instant t) const
{
    auto cal = at(t);
    UErrorCode status = U_ZERO_ERROR;
    return (cal->get(UCAL_ZONE_OFFSET, status) + cal->get(UCAL_DST_OFFSET, status)) / 1000;
}
