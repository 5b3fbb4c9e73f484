#include "overview/ReviewQueue.h"

#include <QtTest>

namespace {
const QTimeZone zone("America/Sao_Paulo");
const Calendar calendar(zone);
Instant at(QDate date, QTime time = QTime(0, 0))
{
    return Instant::fromDateTime(QDateTime(date, time, zone));
}
OwnedDomain domain(std::optional<Instant> expiry, bool autoRenew)
{
    OwnedDomain d;
    d.name = QStringLiteral("teste.example");
    d.expiry = expiry;
    d.autoRenew = autoRenew;
    return d;
}
} // namespace

class TestReviewQueue : public QObject {
    Q_OBJECT
private slots:
    void counts_data()
    {
        QTest::addColumn<std::optional<Instant>>("expiry");
        QTest::addColumn<bool>("autoRenew");
        QTest::addColumn<int>("expected");
        const QDate today(2026, 3, 5);
        QTest::newRow("no expiry") << std::optional<Instant>() << true << 1;
        QTest::newRow("expired yesterday, automatic") << std::optional(at(today.addDays(-1), QTime(23, 0))) << true << 1;
        QTest::newRow("today, automatic") << std::optional(at(today)) << true << 0;
        QTest::newRow("manual within 31 days") << std::optional(at(today.addDays(30), QTime(23, 59))) << false << 1;
        QTest::newRow("manual at day 31") << std::optional(at(today.addDays(31))) << false << 0;
        QTest::newRow("automatic within 31 days") << std::optional(at(today.addDays(3))) << true << 0;
    }

    void counts()
    {
        QFETCH(std::optional<Instant>, expiry);
        QFETCH(bool, autoRenew);
        QFETCH(int, expected);
        // A moment late in the day still counts from the start of that day.
        const Instant today = at(QDate(2026, 3, 5), QTime(22, 30));
        QCOMPARE(ReviewQueue::count({domain(expiry, autoRenew)}, today, calendar), expected);
    }

    void repeatedIdCountsOnce()
    {
        OwnedDomain first = domain(std::nullopt, false);
        OwnedDomain again = first;
        again.expiry = at(QDate(2027, 1, 1));
        QCOMPARE(ReviewQueue::count({first, again, domain(std::nullopt, true)}, at(QDate(2026, 3, 5)), calendar), 2);
        // The first with an id decides; a later copy that would count is skipped.
        QCOMPARE(ReviewQueue::count({again, first}, at(QDate(2026, 3, 5)), calendar), 0);
        QCOMPARE(ReviewQueue::count({}, at(QDate(2026, 3, 5)), calendar), 0);
    }
};

QTEST_GUILESS_MAIN(TestReviewQueue)
#include "tst_reviewqueue.moc"
