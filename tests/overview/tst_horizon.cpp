/*
 * Tests HorizonWindow and the RenewalHorizon helpers. HorizonWindow splits 90 days from the start
 * of today into 13 week buckets, twelve of seven days and the last of six, and places each
 * OwnedDomain by its expiry. It counts "placed" (domains that landed in a bucket) and "upcoming"
 * (expiries from the start of today onward, even past the window). The RenewalHorizon helpers size
 * the bars and build the texts. Every test uses the fixed OverviewTest calendar with 12 Dec 2026
 * as today. due() builds a domain expiring a given number of days from that date, at a chosen
 * time.
 */
#include "OverviewTestSupport.h"
#include "core/FinanceFormat.h"
#include "overview/HorizonWindow.h"

#include <QtTest>

namespace {
using OverviewTest::at;
using OverviewTest::calendar;
const QDate todayDate(2026, 12, 12);
OwnedDomain due(int days, const QString& name = QStringLiteral("d.com"), QTime time = QTime(10, 0))
{
    OwnedDomain d;
    d.name = name;
    d.expiry = at(todayDate.addDays(days), time);
    return d;
}
// Gives the index of the first week holding a domain with this id, or -1 when the domain was
// placed in no week.
int weekOf(const HorizonWindow& window, const QUuid& id)
{
    for (qsizetype w = 0; w < window.weeks.size(); ++w) {
        for (const OwnedDomain& d : window.weeks[w].domains) {
            if (d.id == id)
                return int(w);
        }
    }
    return -1;
}
} // namespace

class TestHorizon : public QObject {
    Q_OBJECT
private slots:
    // Fixes the calendar for the whole run, so the RenewalHorizon text functions, which take no
    // calendar argument, use the same one as the windows.
    void initTestCase() { Calendar::setFixed(calendar); }

    void thirteenWeeksTheLastOfSixDays()
    {
        // The time now is 18:00, yet the first week starts at at(todayDate). The buckets are
        // therefore whole days from the start of today.
        const HorizonWindow window({}, at(todayDate, QTime(18, 0)), calendar);
        QCOMPARE(window.weeks.size(), 13);
        QCOMPARE(window.weeks.first().start, at(todayDate));
        // A week's end names its last day and is inclusive. The "day 6" row below lands in week 0
        // at 23:59.
        QCOMPARE(window.weeks.first().end, at(todayDate.addDays(6)));
        QCOMPARE(window.weeks[12].start, at(todayDate.addDays(84)));
        QCOMPARE(window.weeks[12].end, at(todayDate.addDays(89)));
        QCOMPARE(window.placed, 0);
        QCOMPARE(window.upcoming, 0);
        // An empty window still reports a maximum of 1, not 0.
        QCOMPARE(window.maximum(), 1);
    }

    void placement_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("week");
        QTest::addColumn<int>("upcoming");
        // Time now is 15:00 (see placement), but expiries at 00:00 and 01:00 today still count as
        // upcoming and sit in week 0. "From today" therefore means from the start of the day, not
        // from the current time.
        QTest::newRow("start of today") << 0 << QTime(0, 0) << 0 << 1;
        QTest::newRow("earlier today") << 0 << QTime(1, 0) << 0 << 1;
        QTest::newRow("day 6") << 6 << QTime(23, 59) << 0 << 1;
        QTest::newRow("day 7") << 7 << QTime(0, 0) << 1 << 1;
        QTest::newRow("day 83") << 83 << QTime(12, 0) << 11 << 1;
        for (int day = 84; day <= 89; ++day)
            QTest::addRow("day %d", day) << day << QTime(12, 0) << 12 << 1;
        // Day 90 falls past the last bucket but still counts as upcoming. Yesterday at 23:59
        // counts as neither.
        QTest::newRow("day 90") << 90 << QTime(0, 0) << -1 << 1;
        QTest::newRow("yesterday") << -1 << QTime(23, 59) << -1 << 0;
    }

    void placement()
    {
        QFETCH(int, days);
        QFETCH(QTime, time);
        QFETCH(int, week);
        QFETCH(int, upcoming);
        const OwnedDomain d = due(days, QStringLiteral("d.com"), time);
        const HorizonWindow window({d}, at(todayDate, QTime(15, 0)), calendar);
        QCOMPARE(weekOf(window, d.id), week);
        // "placed" is 1 exactly when the row expects a week.
        QCOMPARE(window.placed, week >= 0 ? 1 : 0);
        QCOMPARE(window.upcoming, upcoming);
    }

    // A domain with no expiry is neither placed nor counted as upcoming.
    void withoutExpiryIsSkipped()
    {
        OwnedDomain d;
        d.name = QStringLiteral("sem.com");
        const HorizonWindow window({d}, at(todayDate), calendar);
        QCOMPARE(window.placed, 0);
        QCOMPARE(window.upcoming, 0);
    }

    void recordPassedTwiceCountsTwice()
    {
        const OwnedDomain d = due(10);
        // The same record given twice is not merged. Day 10 falls in week 1 (days 7 to 13) twice.
        const HorizonWindow window({d, d}, at(todayDate), calendar);
        QCOMPARE(window.placed, 2);
        QCOMPARE(window.upcoming, 2);
        QCOMPARE(window.weeks[1].domains.size(), 2);
    }

    void weekOrder()
    {
        const QList<OwnedDomain> domains = {
            due(9, QStringLiteral("zeta.com")),
            due(8, QStringLiteral("b.com"), QTime(23, 0)),
            due(8, QStringLiteral("a.com"), QTime(23, 30)),
            // Plain character order: upper case before lower case, accents after.
            due(8, QStringLiteral("Z.com"), QTime(1, 0)),
            due(8, QStringLiteral("á.com")),
            due(7, QStringLiteral("x.com")),
        };
        const HorizonWindow window(domains, at(todayDate), calendar);
        QStringList names;
        for (const OwnedDomain& d : window.weeks[1].domains)
            names.append(d.name);
        // Week 1 sorts by day first, then by name within a day, ignoring the time. On day 8,
        // "Z.com" at 01:00 precedes "a.com" at 23:30, which precedes "b.com" at 23:00.
        QCOMPARE(names, QStringList({"x.com", "Z.com", "a.com", "b.com", "á.com", "zeta.com"}));
    }

    void barHeights()
    {
        // The height scales 37 by count/maximum: 2/4 gives 18.5 and 1/4 gives 9.25. 1/100 would
        // give 0.37, which is raised to the 1.0 floor.
        QCOMPARE(RenewalHorizon::barHeight(4, 4), 37.0);
        QCOMPARE(RenewalHorizon::barHeight(2, 4), 18.5);
        QCOMPARE(RenewalHorizon::barHeight(1, 4), 9.25);
        QCOMPARE(RenewalHorizon::barHeight(1, 100), 1.0);
        QList<OwnedDomain> domains;
        for (int i = 0; i < 4; ++i)
            domains.append(due(1));
        // Four expiries fall on day 1 in week 0 and one on day 8 in week 1, so the maximum is the
        // largest bucket, 4.
        domains.append(due(8));
        QCOMPARE(HorizonWindow(domains, at(todayDate), calendar).maximum(), 4);
    }

    void summaries()
    {
        // Day 10 is in the window and day 120 is past it but upcoming, which gives "1 de 2".
        QCOMPARE(HorizonWindow({due(10), due(120)}, at(todayDate), calendar).summary(),
                 QStringLiteral("Este período inclui 1 de 2 vencimentos com data de hoje em diante."));
        // Day −3 is past and not counted. The one upcoming expiry lies in the window, which takes
        // the singular wording.
        QCOMPARE(HorizonWindow({due(20), due(-3)}, at(todayDate), calendar).summary(),
                 QStringLiteral("O único vencimento com data de hoje em diante está neste período."));
    }

    void texts()
    {
        const HorizonWindow window({due(1), due(2)}, at(todayDate), calendar);
        const HorizonWeek& week = window.weeks.first();
        // Week 0 runs from 12 to 18 Dec 2026, written in pt-BR short form.
        QCOMPARE(RenewalHorizon::axisDate(week.start), QStringLiteral("12 de dez. de 2026"));
        QCOMPARE(RenewalHorizon::rangeText(week), QStringLiteral("12 de dez. de 2026 a 18 de dez. de 2026"));
        QCOMPARE(RenewalHorizon::tooltip(week),
                 QStringLiteral("2 vencimentos · 12 de dez. de 2026 a 18 de dez. de 2026"));
        QCOMPARE(RenewalHorizon::accessibleLabel(week),
                 QStringLiteral("12 de dez. de 2026 a 18 de dez. de 2026, 2 vencimentos"));
        QCOMPARE(RenewalHorizon::countText(1), QStringLiteral("1 vencimento"));

        OwnedDomain d = due(1);
        d.autoRenew = true;
        // dateLine joins the expiry date with the renewal mode, and gives an empty string once the
        // expiry is reset.
        QCOMPARE(RenewalHorizon::dateLine(d), QStringLiteral("13 de dez. de 2026 · Automática"));
        d.autoRenew = false;
        QCOMPARE(RenewalHorizon::dateLine(d), QStringLiteral("13 de dez. de 2026 · Manual"));
        QCOMPARE(RenewalHorizon::costLine(d), QStringLiteral("Custo anual não informado"));
        d.annualCost = Decimal::parse(QStringLiteral("59.9"));
        d.currency = QStringLiteral("BRL");
        // The expected money text comes from FinanceFormat::money itself, so the test does not
        // depend on how BRL is formatted.
        QCOMPARE(RenewalHorizon::costLine(d),
                 FinanceFormat::money(*d.annualCost, QStringLiteral("BRL")) + QStringLiteral(" por ano"));
        d.expiry.reset();
        QCOMPARE(RenewalHorizon::dateLine(d), QString());
    }
};

// No widgets are built here, so QTEST_GUILESS_MAIN suffices.
QTEST_GUILESS_MAIN(TestHorizon)
#include "tst_horizon.moc"
