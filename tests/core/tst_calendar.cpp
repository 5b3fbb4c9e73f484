#include "FinanceTestSupport.h"

#include <QDate>
#include <cmath>
#include <memory>
#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/tztrans.h>

namespace {

// The answers of ICU's own calendar, asked the long way: a calendar set to the instant for every question.
class IcuCalendar {
public:
    explicit IcuCalendar(const QByteArray& zone)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar = std::make_unique<icu::GregorianCalendar>(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.constData())),
            icu::Locale::getRoot(), status);
        m_calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        m_calendar->setLenient(true);
    }

    const icu::BasicTimeZone& zone() const
    {
        return dynamic_cast<const icu::BasicTimeZone&>(m_calendar->getTimeZone());
    }

    double startOfDay(double ms) const
    {
        auto c = at(ms);
        UErrorCode status = U_ZERO_ERROR;
        const int y = c->get(UCAL_EXTENDED_YEAR, status);
        const int m = c->get(UCAL_MONTH, status);
        const int d = c->get(UCAL_DATE, status);
        c->clear();
        c->set(UCAL_EXTENDED_YEAR, y);
        c->set(UCAL_MONTH, m);
        c->set(UCAL_DATE, d);
        const double start = c->getTime(status);
        return U_SUCCESS(status) ? start : ms;
    }

    QList<int> components(double ms) const
    {
        auto c = at(ms);
        UErrorCode status = U_ZERO_ERROR;
        return {c->get(UCAL_EXTENDED_YEAR, status), c->get(UCAL_MONTH, status) + 1,
                c->get(UCAL_DATE, status),          c->get(UCAL_HOUR_OF_DAY, status),
                c->get(UCAL_MINUTE, status),        c->get(UCAL_SECOND, status)};
    }

    // As the calendar adds, with the fraction of a millisecond given back after whole-field arithmetic.
    std::optional<double> adding(double ms, UCalendarDateFields field, int amount) const
    {
        auto c = at(ms);
        UErrorCode status = U_ZERO_ERROR;
        c->add(field, amount, status);
        const double out = c->getTime(status);
        if (U_FAILURE(status))
            return std::nullopt;
        const double fraction = ms - std::floor(ms);
        return fraction != 0 && out == std::floor(out) ? out + fraction : out;
    }

private:
    std::unique_ptr<icu::Calendar> at(double ms) const
    {
        std::unique_ptr<icu::Calendar> c(m_calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        c->setTime(ms, status);
        return c;
    }

    std::unique_ptr<icu::Calendar> m_calendar;
};

double millisOf(Instant t)
{
    return (t.seconds + double(Instant::referenceUnixSeconds)) * 1000.0;
}

Instant instantOf(double ms)
{
    return Instant{ms / 1000.0 - double(Instant::referenceUnixSeconds)};
}

QDate dateOf(const QList<int>& components)
{
    return QDate(components[0], components[1], components[2]);
}

// The most years that, added to one date (29 February becoming the 28th), do not pass the other.
qint64 wholeYears(QDate from, QDate to)
{
    qint64 n = to.year() - from.year();
    if (to >= from && from.addYears(int(n)) > to)
        --n;
    else if (to < from && from.addYears(int(n)) < to)
        ++n;
    return n;
}

std::optional<Instant> instantOf(std::optional<double> ms)
{
    return ms ? std::optional<Instant>(instantOf(*ms)) : std::nullopt;
}

} // namespace

class CalendarTest : public QObject {
    Q_OBJECT
private slots:
    void startOfDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<double>("instant");
        QTest::addColumn<QString>("start"); // UTC
        // Clocks in São Paulo jumped from 00:00 to 01:00 on 2018-11-04: the day starts at 01:00 local.
        QTest::newRow("gap at midnight")
            << QByteArray("America/Sao_Paulo") << saoPaulo(2018, 11, 4, 15).seconds << "2018-11-04T03:00:00Z";
        QTest::newRow("ordinary day") << QByteArray("America/Sao_Paulo")
                                      << saoPaulo(2026, 11, 22, 23, 59).seconds << "2026-11-22T03:00:00Z";
        QTest::newRow("east of UTC") << QByteArray("Asia/Tokyo")
                                     << at("Asia/Tokyo", 2026, 1, 1, 0, 30).seconds << "2025-12-31T15:00:00Z";
        QTest::newRow("spring forward")
            << QByteArray("Europe/Berlin") << at("Europe/Berlin", 2026, 3, 29, 18).seconds
            << "2026-03-28T23:00:00Z";
    }
    void startOfDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(double, instant);
        QFETCH(QString, start);
        const Instant s = Calendar(zone).startOfDay(Instant{instant});
        QCOMPARE(s.toDateTime().toString(Qt::ISODate), start);
    }

    void arithmetic()
    {
        const Calendar berlin("Europe/Berlin");
        const Instant before = at("Europe/Berlin", 2026, 3, 28, 12);
        // Adding a day keeps the wall clock across the 23-hour day.
        QCOMPARE(berlin.addingDays(before, 1)->seconds - before.seconds, 23 * 3600.0);
        QCOMPARE(
            berlin.daysBetween(berlin.startOfDay(before), berlin.startOfDay(*berlin.addingDays(before, 1))),
            1);
        QCOMPARE(berlin.daysBetween(at("Europe/Berlin", 2026, 3, 1, 0), at("Europe/Berlin", 2026, 4, 1, 0)),
                 31);
        QCOMPARE(berlin.daysBetween(at("Europe/Berlin", 2026, 4, 1, 0), at("Europe/Berlin", 2026, 3, 1, 0)),
                 -31);

        const Calendar sp("America/Sao_Paulo");
        // From a day that began at 01:00 (gap at midnight) to the next midnight is a whole day.
        const Instant gapDay = sp.startOfDay(saoPaulo(2018, 11, 4, 15));
        QCOMPARE(sp.daysBetween(gapDay, saoPaulo(2018, 11, 5, 0)), 1);
        QCOMPARE(sp.daysBetween(saoPaulo(2018, 11, 5, 0), gapDay), -1);
        QCOMPARE(sp.yearsBetween(gapDay, saoPaulo(2019, 11, 4, 0)), 1);
        QCOMPARE(sp.addingYears(saoPaulo(2024, 2, 29), 1)->seconds, saoPaulo(2025, 2, 28).seconds);
        QCOMPARE(sp.addingMonths(saoPaulo(2026, 1, 31), 1)->seconds, saoPaulo(2026, 2, 28).seconds);
        QCOMPARE(sp.yearsBetween(saoPaulo(2026, 1, 10, 0), saoPaulo(2028, 3, 1, 0)), 2);
        QCOMPARE(sp.yearsBetween(saoPaulo(2026, 1, 10, 0), saoPaulo(2027, 1, 9, 0)), 0);
        // Whole years between days count as the calendar adds them: 29 February plus a year is the 28th.
        QCOMPARE(sp.yearsBetween(saoPaulo(2024, 2, 29, 0), saoPaulo(2025, 2, 28, 0)), 1);
        QCOMPARE(sp.yearsBetween(saoPaulo(2024, 2, 29, 0), saoPaulo(2028, 2, 28, 0)), 3);
        QCOMPARE(sp.yearsBetween(saoPaulo(2025, 2, 28, 0), saoPaulo(2024, 2, 29, 0)), 0);
        QCOMPARE(sp.yearsBetween(saoPaulo(2027, 3, 1, 0), saoPaulo(2024, 3, 1, 0)), -3);
        QCOMPARE(sp.daysBetween(saoPaulo(2000, 1, 1, 0), saoPaulo(2100, 1, 1, 0)), 36525);
        // Before the Gregorian reform the calendar counts Julian days: 1500 was a leap year there.
        const Calendar utc("UTC");
        QCOMPARE(utc.daysBetween(at("UTC", 1500, 2, 28, 0), at("UTC", 1500, 3, 1, 0)), 2);
        // Fractions of a second survive month arithmetic.
        QCOMPARE(sp.addingMonths(Instant{100.25}, 1)->seconds - 100.25, 31 * 86400.0);
        QCOMPARE(sp.addingDays(Instant{1e300}, 1), std::nullopt);
    }

    // Day starts, dates and day or year arithmetic give exactly what ICU's calendar gives, at every hour
    // around each change of offset (gaps and repeats at midnight, half-hour and whole-day changes) and at
    // instants with fractions of a second, from the Gregorian years on.
    void dayArithmeticMatchesTheZoneRules_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char* zone :
             {"America/Sao_Paulo", "America/Havana", "America/Santiago", "Asia/Tehran", "Asia/Gaza",
              "Europe/Berlin", "Australia/Lord_Howe", "Pacific/Apia", "Pacific/Kiritimati",
              "America/St_Johns", "Africa/Casablanca", "Asia/Kolkata", "America/Godthab", "UTC"})
            QTest::newRow(zone) << QByteArray(zone);
        // The zones of Brazil with a history of their own, and other names of UTC.
        for (const char* zone : {"America/Noronha", "America/Fortaleza", "America/Cuiaba", "America/Manaus",
                                 "America/Rio_Branco", "America/Campo_Grande", "Etc/UTC", "GMT"})
            QTest::newRow(zone) << QByteArray(zone);
    }
    void dayArithmeticMatchesTheZoneRules()
    {
        QFETCH(QByteArray, zone);
        const Calendar calendar(zone);
        const IcuCalendar icu(zone);

        QList<double> instants;
        // Around every change of offset from 1900 to 2045 (and the zone's rules beyond, for the last).
        double from = -2208988800000.0;
        icu::TimeZoneTransition transition;
        while (icu.zone().getNextTransition(from, false, transition) && transition.getTime() < 2.4e12) {
            from = transition.getTime();
            for (const double hours :
                 {-49.0, -25.0, -24.0, -23.0, -2.0, -1.0, -0.5, 0.0, 0.5, 1.0, 2.0, 23.0, 24.0, 25.0, 49.0})
                instants.append(from + hours * 3'600'000);
            instants.append(from - 1);
            instants.append(from + 0.25);
        }
        // And anywhere from 1600 to 2300, with fractions of a second.
        quint64 state = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < 1500; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const double span = 2.1e13;
            const double ms = -1.1676e13 + double(state >> 11) / double(1ull << 53) * span;
            instants.append(i % 2 ? std::floor(ms) : ms);
        }

        for (qsizetype i = 0; i < instants.size(); ++i) {
            const double ms = instants[i];
            const Instant t = instantOf(ms);
            const double seen = millisOf(t); // as the calendar reads the instant
            const QString where =
                QStringLiteral("%1 at %2 ms").arg(QString::fromLatin1(zone)).arg(ms, 0, 'f', 3);
            const Instant start = calendar.startOfDay(t);
            QVERIFY2(start == instantOf(icu.startOfDay(seen)),
                     qPrintable(QStringLiteral("start of day, ") + where));
            const Calendar::Components c = calendar.components(t);
            QVERIFY2((QList<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}) == icu.components(seen),
                     qPrintable(QStringLiteral("date, ") + where));
            for (const int days : {-400, -31, -1, 1, 7, 31, 365})
                QVERIFY2(calendar.addingDays(t, days) == instantOf(icu.adding(seen, UCAL_DATE, days)),
                         qPrintable(QStringLiteral("%1 days, ").arg(days) + where));
            // Whole days and years between this day and one some way off, as the dates count them.
            const Instant other = instantOf(instants[(i * 7919 + 13) % instants.size()]);
            const QDate day = dateOf(icu.components(millisOf(start)));
            const QDate otherDay = dateOf(icu.components(millisOf(calendar.startOfDay(other))));
            QVERIFY2(calendar.daysBetween(start, calendar.startOfDay(other)) == day.daysTo(otherDay),
                     qPrintable(QStringLiteral("days between, ") + where));
            QVERIFY2(calendar.yearsBetween(start, calendar.startOfDay(other)) == wholeYears(day, otherDay),
                     qPrintable(QStringLiteral("years between, ") + where));
            for (const int years : {-1, 1, 4})
                QVERIFY2(calendar.addingYears(t, years) == instantOf(icu.adding(seen, UCAL_YEAR, years)),
                         qPrintable(QStringLiteral("%1 years, ").arg(years) + where));
        }
    }

    void components()
    {
        const Calendar tokyo("Asia/Tokyo");
        const Instant t = at("Asia/Tokyo", 2026, 12, 31, 23, 59, 58);
        const auto c = tokyo.components(t);
        QCOMPARE((QList<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}),
                 (QList<int>{2026, 12, 31, 23, 59, 58}));
        QCOMPARE(tokyo.offsetFromUtc(t), 9 * 3600);
        QVERIFY(!tokyo.instant({2026, 2, 30, 0, 0, 0}));
        QVERIFY(!tokyo.instant({2026, 13, 1, 0, 0, 0}));
    }

    void currentAndUnknownZone()
    {
        QCOMPARE(Calendar("Nowhere/Atlantis").zoneId(), QByteArray("GMT"));
        QCOMPARE(Calendar::current().zoneId(), QByteArray("America/Sao_Paulo")); // from the test's TZ
        Calendar::setFixed(Calendar("Asia/Tokyo"));
        QCOMPARE(Calendar::current().zoneId(), QByteArray("Asia/Tokyo"));
        Calendar::setFixed(std::nullopt);
        QCOMPARE(Calendar::current().zoneId(), QByteArray("America/Sao_Paulo"));
    }
};

QTEST_GUILESS_MAIN(CalendarTest)
#include "tst_calendar.moc"
