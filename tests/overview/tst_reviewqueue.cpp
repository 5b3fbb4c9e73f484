/*
 * Checks the review queue's functions, which take a list of domains, a moment and a calendar:
 * which domains enter the queue, for what reason, how many days each is from today, the timing
 * text shown, and the order of the items. Hand-written cases pin the edges of the rule: the start
 * of the day, the 31-day window, automatic renewal and repeated ids. plainQueue restates the rule
 * directly, and generated libraries in several time zones must give exactly the same list. count
 * must equal the number of items in every case tried.
 */
#include "OverviewTestSupport.h"
#include "core/TextKit.h"
#include "overview/ReviewQueue.h"

#include <QtTest>
#include <random>

namespace {
using OverviewTest::at;
using OverviewTest::calendar;
// The reference day for most cases; each test picks its own time on it.
const QDate todayDate(2026, 3, 5);
// Only the name, the expiry and the renewal flag are set; every other field keeps OwnedDomain's
// default.
OwnedDomain domain(std::optional<Instant> expiry, bool autoRenew,
                   const QString& name = QStringLiteral("teste.example"))
{
    OwnedDomain d;
    d.name = name;
    d.expiry = expiry;
    d.autoRenew = autoRenew;
    return d;
}
QStringList names(const QList<ReviewItem>& items)
{
    QStringList out;
    for (const ReviewItem& item : items)
        out.append(item.domain.name);
    return out;
}

// The queue worked out plainly, straight from the rule: for the generated libraries below.
QList<ReviewItem> plainQueue(const QList<OwnedDomain>& domains, Instant today, const Calendar& cal)
{
    // The window runs from the start of today up to, but not including, 31 days later.
    const Instant start = cal.startOfDay(today);
    const std::optional<Instant> end = cal.addingDays(start, 31);
    // Only the first occurrence of each id is considered; later copies are skipped whether or not
    // they would qualify.
    QList<QUuid> seen;
    QList<ReviewItem> found;
    for (const OwnedDomain& d : domains) {
        if (seen.contains(d.id))
            continue;
        seen.append(d.id);
        std::optional<ReviewReason> reason;
        // The reasons are tried in this order: no expiry, an expiry before today's start, then
        // manual renewal inside the window. A domain that renews automatically and is not yet past
        // never enters. When end is empty, no manual renewal is reported.
        if (!d.expiry)
            reason = ReviewReason::missingDate;
        else if (*d.expiry < start)
            reason = ReviewReason::pastDate;
        else if (!d.autoRenew && end && *d.expiry < *end)
            reason = ReviewReason::manualRenewal;
        if (!reason)
            continue;
        std::optional<qint64> days;
        // Days are counted between the starts of days, so an expiry at 23:59 thirty days on still
        // counts as 30.
        if (d.expiry)
            days = cal.daysBetween(start, cal.startOfDay(*d.expiry));
        found.append({d, *reason, days});
    }
    // Items are sorted by the reason's raw value, then by days when both have them, then by
    // localized name, and last by the upper-case braceless id.
    std::stable_sort(found.begin(), found.end(), [](const ReviewItem& a, const ReviewItem& b) {
        if (a.reason != b.reason)
            return int(a.reason) < int(b.reason);
        if (a.daysUntilDue && b.daysUntilDue && *a.daysUntilDue != *b.daysUntilDue)
            return *a.daysUntilDue < *b.daysUntilDue;
        if (const int byName = TextKit::compareLocalized(a.domain.name, b.domain.name))
            return byName < 0;
        return a.domain.id.toString(QUuid::WithoutBraces).toUpper() <
               b.domain.id.toString(QUuid::WithoutBraces).toUpper();
    });
    return found;
}
} // namespace

class TestReviewQueue : public QObject {
    Q_OBJECT
private slots:
    void counts_data()
    {
        // Each row gives a single domain's expiry and renewal flag, and whether it counts (1) or
        // not (0).
        QTest::addColumn<std::optional<Instant>>("expiry");
        QTest::addColumn<bool>("autoRenew");
        QTest::addColumn<int>("expected");
        const QDate today = todayDate;
        QTest::newRow("no expiry") << std::optional<Instant>() << true << 1;
        // 23:00 yesterday is before today's start, so it counts even though it renews
        // automatically.
        QTest::newRow("expired yesterday, automatic")
            << std::optional(at(today.addDays(-1), QTime(23, 0))) << true << 1;
        QTest::newRow("today, automatic") << std::optional(at(today)) << true << 0;
        // 23:59 on day 30 is still before the window's end.
        QTest::newRow("manual within 31 days")
            << std::optional(at(today.addDays(30), QTime(23, 59))) << false << 1;
        // The start of day 31 is the window's open end, so it is excluded.
        QTest::newRow("manual at day 31") << std::optional(at(today.addDays(31))) << false << 0;
        QTest::newRow("automatic within 31 days") << std::optional(at(today.addDays(3))) << true << 0;
    }

    void counts()
    {
        QFETCH(std::optional<Instant>, expiry);
        QFETCH(bool, autoRenew);
        QFETCH(int, expected);
        // A moment late in the day still counts from the start of that day.
        const Instant today = at(todayDate, QTime(22, 30));
        QCOMPARE(ReviewQueue::count({domain(expiry, autoRenew)}, today, calendar), expected);
        // count and items must agree on every row.
        QCOMPARE(ReviewQueue::items({domain(expiry, autoRenew)}, today, calendar).size(), expected);
    }

    void repeatedIdCountsOnce()
    {
        OwnedDomain first = domain(std::nullopt, false);
        // again is a copy of first, id included, so both share one id.
        OwnedDomain again = first;
        again.expiry = at(QDate(2027, 1, 1));
        // first (no expiry) and a separate domain with no expiry count; again repeats first's id
        // and is skipped, giving 2.
        QCOMPARE(ReviewQueue::count({first, again, domain(std::nullopt, true)}, at(todayDate), calendar), 2);
        // The first with an id decides; a later copy that would count is skipped.
        QCOMPARE(ReviewQueue::count({again, first}, at(todayDate), calendar), 0);
        QVERIFY(ReviewQueue::items({again, first}, at(todayDate), calendar).isEmpty());
        const QList<ReviewItem> items = ReviewQueue::items({first, again}, at(todayDate), calendar);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().domain, first);
        // An empty library gives an empty queue and a count of 0.
        QCOMPARE(ReviewQueue::count({}, at(todayDate), calendar), 0);
        QVERIFY(ReviewQueue::items({}, at(todayDate), calendar).isEmpty());
    }

    void reasonsAndTimings_data()
    {
        QTest::addColumn<std::optional<Instant>>("expiry");
        QTest::addColumn<bool>("autoRenew");
        // The raw reason value: 0 for a past date, 1 for manual renewal, 2 for a missing date, and
        // -1 for a domain that should not enter.
        QTest::addColumn<int>("reason");
        QTest::addColumn<std::optional<qint64>>("days");
        QTest::addColumn<QString>("timing");
        const QDate t = todayDate;
        QTest::newRow("yesterday, automatic") << std::optional(at(t.addDays(-1), QTime(12, 0))) << true << 0
                                              << std::optional<qint64>(-1) << "Data de ontem";
        QTest::newRow("ten days ago") << std::optional(at(t.addDays(-10))) << false << 0
                                      << std::optional<qint64>(-10) << "Data de 10 dias atrás";
        QTest::newRow("missing, automatic")
            << std::optional<Instant>() << true << 2 << std::optional<qint64>() << "Sem data de vencimento";
        QTest::newRow("missing, manual")
            << std::optional<Instant>() << false << 2 << std::optional<qint64>() << "Sem data de vencimento";
        QTest::newRow("start of today")
            << std::optional(at(t)) << false << 1 << std::optional<qint64>(0) << "Vence hoje";
        // Already past in the day, but not before today's start.
        QTest::newRow("earlier today")
            << std::optional(at(t, QTime(1, 0))) << false << 1 << std::optional<qint64>(0) << "Vence hoje";
        // The last second of today is still day 0.
        QTest::newRow("end of today") << std::optional(at(t, QTime(23, 59, 59))) << false << 1
                                      << std::optional<qint64>(0) << "Vence hoje";
        QTest::newRow("tomorrow") << std::optional(at(t.addDays(1), QTime(8, 0))) << false << 1
                                  << std::optional<qint64>(1) << "Vence amanhã";
        QTest::newRow("in 30 days") << std::optional(at(t.addDays(30), QTime(23, 0))) << false << 1
                                    << std::optional<qint64>(30) << "Vence em 30 dias";
        // The start of day 31 is outside the window, so the domain does not enter.
        QTest::newRow("in 31 days") << std::optional(at(t.addDays(31))) << false << -1
                                    << std::optional<qint64>() << QString();
        QTest::newRow("today, automatic")
            << std::optional(at(t, QTime(3, 0))) << true << -1 << std::optional<qint64>() << QString();
    }

    void reasonsAndTimings()
    {
        QFETCH(std::optional<Instant>, expiry);
        QFETCH(bool, autoRenew);
        QFETCH(int, reason);
        QFETCH(std::optional<qint64>, days);
        QFETCH(QString, timing);
        const QList<ReviewItem> items =
            ReviewQueue::items({domain(expiry, autoRenew)}, at(todayDate, QTime(15, 0)), calendar);
        // A negative reason means the domain must stay out of the queue.
        if (reason < 0) {
            QVERIFY(items.isEmpty());
            return;
        }
        QCOMPARE(items.size(), 1);
        QCOMPARE(ReviewReasons::rawValue(items[0].reason), reason);
        QCOMPARE(items[0].daysUntilDue, days);
        QCOMPARE(items[0].timing(), timing);
    }

    void timingTexts()
    {
        // Past dates show the count of days without its sign, with no cap, so -1234 reads as 1234
        // days.
        QCOMPARE((ReviewItem{{}, ReviewReason::pastDate, -1234}).timing(),
                 QStringLiteral("Data de 1234 dias atrás"));
        QCOMPARE((ReviewItem{{}, ReviewReason::pastDate, -2}).timing(),
                 QStringLiteral("Data de 2 dias atrás"));
        QCOMPARE((ReviewItem{{}, ReviewReason::manualRenewal, 2}).timing(),
                 QStringLiteral("Vence em 2 dias"));
    }

    void rawValues()
    {
        // The raw values 0 to 2 map to the three reasons; any other value gives no reason.
        QCOMPARE(ReviewReasons::fromRawValue(0), std::optional(ReviewReason::pastDate));
        QCOMPARE(ReviewReasons::fromRawValue(1), std::optional(ReviewReason::manualRenewal));
        QCOMPARE(ReviewReasons::fromRawValue(2), std::optional(ReviewReason::missingDate));
        QCOMPARE(ReviewReasons::fromRawValue(3), std::nullopt);
        QCOMPARE(ReviewReasons::fromRawValue(-1), std::nullopt);
        QCOMPARE(ReviewReasons::all.size(), size_t(3));
    }

    void itemEquality()
    {
        const OwnedDomain d = domain(std::nullopt, false);
        // Equality covers the domain, the reason and the days: an empty day count differs from 0,
        // and a different note makes the items differ.
        QVERIFY((ReviewItem{d, ReviewReason::missingDate, std::nullopt}) ==
                (ReviewItem{d, ReviewReason::missingDate, std::nullopt}));
        QVERIFY((ReviewItem{d, ReviewReason::missingDate, std::nullopt}) !=
                (ReviewItem{d, ReviewReason::missingDate, 0}));
        OwnedDomain noted = d;
        noted.notes = QStringLiteral("outra nota");
        QVERIFY((ReviewItem{d, ReviewReason::missingDate, std::nullopt}) !=
                (ReviewItem{noted, ReviewReason::missingDate, std::nullopt}));
    }

    void order()
    {
        const QDate t = todayDate;
        // Expected order: past dates by days (-40, then -3), manual renewals by days (1, then the
        // two at 5 in localized name order), then missing dates in localized name order, where
        // a2.com comes before a10.com. Manual5b.com falls on day 5 despite its 9:00 time, and
        // renewing automatically does not change where a domain without an expiry goes.
        const QList<OwnedDomain> domains = {
            domain(std::nullopt, true, QStringLiteral("C.com")),
            domain(at(t.addDays(5)), false, QStringLiteral("manual5.com")),
            domain(std::nullopt, false, QStringLiteral("a10.com")),
            domain(at(t.addDays(-3)), true, QStringLiteral("past3.com")),
            domain(std::nullopt, false, QStringLiteral("b.com")),
            domain(at(t.addDays(1)), false, QStringLiteral("manual1.com")),
            domain(at(t.addDays(-40)), false, QStringLiteral("past40.com")),
            domain(std::nullopt, true, QStringLiteral("a2.com")),
            domain(at(t.addDays(5), QTime(9, 0)), false, QStringLiteral("Manual5b.com")),
        };
        QCOMPARE(names(ReviewQueue::items(domains, at(t), calendar)),
                 QStringList({"past40.com", "past3.com", "manual1.com", "manual5.com", "Manual5b.com",
                              "a2.com", "a10.com", "b.com", "C.com"}));
    }

    void sameNameOrderedByUpperCaseId()
    {
        OwnedDomain a = domain(std::nullopt, false, QStringLiteral("mesmo.com"));
        OwnedDomain b = domain(std::nullopt, false, QStringLiteral("MESMO.com"));
        // The expected result, the a0 id before the f0 id, is what the id tie-break gives once the
        // two names tie.
        a.id = QUuid(QStringLiteral("{f0000000-0000-0000-0000-000000000000}"));
        b.id = QUuid(QStringLiteral("{a0000000-0000-0000-0000-000000000000}"));
        const QList<ReviewItem> items = ReviewQueue::items({a, b}, at(todayDate), calendar);
        QCOMPARE(items[0].domain.id, b.id);
        QCOMPARE(items[1].domain.id, a.id);
    }

    // The queue equals the plain working of the rule on generated libraries, in zones of Brazil and UTC:
    // repeated ids, names that the localized order ties or reorders, every reason, days around the window.
    void itemsMatchThePlainRule_data()
    {
        // One row per time zone: five Brazilian zones and UTC.
        QTest::addColumn<QByteArray>("zone");
        for (const char* zone : {"America/Sao_Paulo", "America/Noronha", "America/Manaus",
                                 "America/Rio_Branco", "America/Cuiaba", "UTC"})
            QTest::newRow(zone) << QByteArray(zone);
    }
    void itemsMatchThePlainRule()
    {
        QFETCH(QByteArray, zone);
        // The calendar is built for the row's zone, so the day starts used by both ReviewQueue and
        // plainQueue shift with it.
        const Calendar cal(zone);
        // The name stems include a case pair, an accented pair and numbered names, so the
        // localized order can tie names or reorder them.
        static const QStringList stems = {"a2",   "a10",  "B",    "b",        "\u00c1gua",
                                          "agua", "Zeta", "zeta", "caf\u00e9"};
        // Seeded from the zone's hash, so each zone always replays the same libraries.
        std::mt19937 random(qHash(zone));
        for (int round = 0; round < 40; ++round) {
            QList<OwnedDomain> domains;
            const int size = int(random() % 300);
            // Today moves up to 8000 days either way, at a random hour and minute.
            const Instant today = at(todayDate.addDays(int(random() % 16000) - 8000),
                                     QTime(int(random() % 24), int(random() % 60)));
            for (int i = 0; i < size; ++i) {
                std::optional<Instant> expiry;
                // About one domain in six has no expiry; the others fall within 45 days either
                // side of today, hour by hour, across the 31-day window.
                if (random() % 6 != 0)
                    expiry = today.addingSeconds(3600.0 * (int(random() % (24 * 90)) - 24 * 45));
                OwnedDomain d = domain(expiry, random() % 2 == 0,
                                       stems[qsizetype(random() % stems.size())] +
                                           QStringLiteral("%1.com").arg(random() % 3));
                // About one domain in eight reuses an earlier domain's id.
                if (!domains.isEmpty() && random() % 8 == 0)
                    d.id = domains[qsizetype(random() % domains.size())].id;
                domains.append(d);
            }
            const QList<ReviewItem> items = ReviewQueue::items(domains, today, cal);
            // The failure message carries the round number, so a failing library can be replayed
            // with the same seed.
            QVERIFY2(items == plainQueue(domains, today, cal),
                     qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(ReviewQueue::count(domains, today, cal), items.size());
        }
    }

    void countMatchesItemsOnGeneratedLibraries()
    {
        // A fixed seed, so every run checks the same 20 libraries.
        std::mt19937 random(20261212);
        for (int round = 0; round < 20; ++round) {
            QList<OwnedDomain> domains;
            const int size = int(random() % 200);
            for (int i = 0; i < size; ++i) {
                std::optional<Instant> expiry;
                if (random() % 6 != 0)
                    expiry = at(todayDate.addDays(int(random() % 120) - 60), QTime(int(random() % 24), 0));
                OwnedDomain d =
                    domain(expiry, random() % 2 == 0, QStringLiteral("d%1.com").arg(random() % 50));
                if (!domains.isEmpty() && random() % 10 == 0)
                    d.id = domains[qsizetype(random() % domains.size())].id;
                domains.append(d);
            }
            // Today is the reference day at a random hour and half past, using the shared
            // calendar.
            const Instant today = at(todayDate, QTime(int(random() % 24), 30));
            QCOMPARE(ReviewQueue::count(domains, today, calendar),
                     ReviewQueue::items(domains, today, calendar).size());
        }
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestReviewQueue)
#include "tst_reviewqueue.moc"
