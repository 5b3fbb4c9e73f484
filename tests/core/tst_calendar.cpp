#include "FinanceTestSupport.h"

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
