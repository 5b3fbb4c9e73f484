#include "FinanceTestSupport.h"
#include "core/AnnualDomainCosts.h"

#include <QDate>

namespace {

Instant day(const QByteArray& zone, QDate d, int hour = 12)
{
    return *Calendar(zone).instant({d.year(), d.month(), d.day(), hour, 0, 0});
}

Payment payment(const QUuid& domain, Decimal amount, Instant paidAt, Instant newExpiry)
{
    Payment p;
    p.domainID = domain;
    p.amount = amount;
    p.paidAt = paidAt;
    p.newExpiry = newExpiry;
    return p;
}

} // namespace

class AnnualCostsTest : public QObject {
    Q_OBJECT
private slots:
    void coveredYears_data()
    {
        QTest::addColumn<int>("override"); // 0 or less: none given / ignored
        QTest::addColumn<QDate>("paid");
        QTest::addColumn<QDate>("previous"); // null: none
        QTest::addColumn<QDate>("newExpiry");
        QTest::addColumn<QString>("other"); // another payment in the list: "", earlier, later, otherDomain
        QTest::addColumn<int>("years");
        const QDate none;
        QTest::newRow("override") << 3 << QDate(2026, 1, 10) << none << QDate(2027, 1, 10) << "" << 3;
        QTest::newRow("override 0 ignored")
            << 0 << QDate(2026, 1, 10) << none << QDate(2029, 1, 10) << "" << 3;
        QTest::newRow("one year") << -1 << QDate(2026, 1, 10) << none << QDate(2027, 1, 10) << "" << 1;
        QTest::newRow("under a year") << -1 << QDate(2026, 1, 10) << none << QDate(2026, 6, 1) << "" << 1;
        QTest::newRow("same day") << -1 << QDate(2026, 1, 10) << none << QDate(2026, 1, 10) << "" << 1;
        QTest::newRow("earlier end") << -1 << QDate(2026, 1, 10) << none << QDate(2025, 1, 10) << "" << 1;
        QTest::newRow("far start unexplained")
            << -1 << QDate(2026, 1, 10) << QDate(2027, 3, 1) << QDate(2028, 3, 1) << "" << 2;
        QTest::newRow("far start explained")
            << -1 << QDate(2026, 1, 10) << QDate(2027, 3, 1) << QDate(2028, 3, 1) << "earlier" << 1;
        QTest::newRow("far start, later payment")
            << -1 << QDate(2026, 1, 10) << QDate(2027, 3, 1) << QDate(2028, 3, 1) << "later" << 2;
        QTest::newRow("far start, other domain")
            << -1 << QDate(2026, 1, 10) << QDate(2027, 3, 1) << QDate(2028, 3, 1) << "otherDomain" << 2;
        QTest::newRow("start a year ahead kept")
            << -1 << QDate(2026, 1, 10) << QDate(2027, 1, 10) << QDate(2028, 1, 10) << "" << 1;
        QTest::newRow("tie goes down")
            << -1 << QDate(2023, 1, 1) << QDate(2023, 1, 1) << QDate(2024, 7, 2) << "" << 1;
        QTest::newRow("past the tie")
            << -1 << QDate(2023, 1, 1) << QDate(2023, 1, 1) << QDate(2024, 7, 3) << "" << 2;
        QTest::newRow("nearer the lower")
            << -1 << QDate(2026, 1, 10) << none << QDate(2027, 7, 11) << "" << 1;
        QTest::newRow("nearer the upper")
            << -1 << QDate(2026, 1, 10) << none << QDate(2027, 7, 12) << "" << 2;
        // In São Paulo 2018-11-04 began at 01:00; the next midnights are still whole days after it
        // (183 days after 2020-11-04, 182 before 2021-11-04).
        QTest::newRow("start on a day after a gap at midnight")
            << -1 << QDate(2018, 11, 4) << none << QDate(2021, 5, 6) << "" << 3;
    }
    void coveredYears()
    {
        QFETCH(int, override);
        QFETCH(QDate, paid);
        QFETCH(QDate, previous);
        QFETCH(QDate, newExpiry);
        QFETCH(QString, other);
        QFETCH(int, years);
        for (const QByteArray& zone : {QByteArray("America/Sao_Paulo"), QByteArray("Asia/Tokyo")}) {
            const Calendar cal(zone);
            const QUuid domain = Uuids::create();
            Payment p = payment(domain, Decimal(10), day(zone, paid, 9), day(zone, newExpiry, 18));
            if (previous.isValid())
                p.previousExpiry = day(zone, previous, 20);
            if (override != -1)
                p.coveredYearsOverride = override;
            QList<Payment> list = {p};
            if (!other.isEmpty()) {
                // Its new expiry falls on the previous expiry's day, at another hour.
                Payment o =
                    payment(other == "otherDomain" ? Uuids::create() : domain, Decimal(10),
                            other == "later" ? p.paidAt.addingSeconds(1) : p.paidAt, day(zone, previous, 3));
                list.prepend(o);
            }
            QCOMPARE(::coveredYears(p, cal, list), years);
        }
    }

    void latestAndEstimate()
    {
        const QByteArray sp("America/Sao_Paulo");
        const Calendar cal(sp);
        OwnedDomain a, b, c, d;
        c.annualCost = Decimal(120);
        c.currency = "USD";
        const Instant asOf = day(sp, QDate(2026, 6, 10), 8);
        Payment first = payment(a.id, Decimal(50), day(sp, QDate(2026, 1, 1)), day(sp, QDate(2027, 1, 1)));
        Payment twin = first;
        twin.id = Uuids::create();
        twin.amount = Decimal(60);
        // Paid later on the reference day itself: still counted.
        Payment sameDay =
            payment(b.id, Decimal(100), day(sp, QDate(2026, 6, 10), 23), day(sp, QDate(2029, 6, 10)));
        sameDay.currency = "EUR";
        Payment future =
            payment(b.id, Decimal(999), day(sp, QDate(2026, 6, 11), 0), day(sp, QDate(2040, 1, 1)));
        Payment older = payment(a.id, Decimal(1), day(sp, QDate(2025, 1, 1)), day(sp, QDate(2026, 1, 1)));
        Payment futureOnly =
            payment(d.id, Decimal(5), day(sp, QDate(2026, 7, 1)), day(sp, QDate(2027, 7, 1)));

        const AnnualDomainCosts costs({first, future, twin, older, sameDay, futureOnly}, asOf, cal);
        // Equal new expiry and payment time: the later one in the list wins.
        QCOMPARE(costs.latest.value(a.id).id, twin.id);
        QCOMPARE(costs.latest.value(b.id).id, sameDay.id);
        QCOMPARE(costs.paymentsByDomain.value(a.id).size(), 3);
        QCOMPARE(costs.paymentsByDomain.value(b.id).size(), 1);
        QVERIFY(!costs.latest.contains(d.id));

        QCOMPARE(costs.estimate(a), (FinanceFormat::CurrencyAmount{"BRL", Decimal(60)}));
        // 100 over 3 years stays unrounded.
        QCOMPARE(costs.estimate(b)->currency, QStringLiteral("EUR"));
        QCOMPARE(costs.estimate(b)->amount.toString(),
                 QStringLiteral("33.333333333333333333333333333333333333"));
        QCOMPARE(costs.estimate(c), (FinanceFormat::CurrencyAmount{"USD", Decimal(120)}));
        QCOMPARE(costs.estimate(d), std::nullopt);
    }

    // The largest estimate per currency: a payment over three years counts a third of its amount, and a
    // domain's own cost gives way to its payment.
    void largestEstimates()
    {
        const QByteArray sp("America/Sao_Paulo");
        OwnedDomain threeYears, ownCost, smaller, paidBelowOwn, reais, none;
        ownCost.annualCost = Decimal(150);
        ownCost.currency = "USD";
        paidBelowOwn.annualCost = Decimal(200);
        paidBelowOwn.currency = "USD";
        Payment spread =
            payment(threeYears.id, Decimal(300), day(sp, QDate(2026, 1, 10)), day(sp, QDate(2029, 1, 10)));
        spread.currency = "USD";
        Payment small =
            payment(smaller.id, Decimal(120), day(sp, QDate(2026, 2, 1)), day(sp, QDate(2027, 2, 1)));
        small.currency = "USD";
        Payment belowOwn =
            payment(paidBelowOwn.id, Decimal(90), day(sp, QDate(2026, 3, 1)), day(sp, QDate(2027, 3, 1)));
        belowOwn.currency = "USD";
        const Payment brl =
            payment(reais.id, dec("12345.67"), day(sp, QDate(2026, 4, 1)), day(sp, QDate(2027, 4, 1)));
        const AnnualDomainCosts costs({spread, small, belowOwn, brl}, day(sp, QDate(2026, 6, 10)),
                                      Calendar(sp));
        const QList<FinanceFormat::CurrencyAmount> largest =
            costs.largestEstimates({threeYears, ownCost, smaller, paidBelowOwn, none, reais});
        QCOMPARE(largest,
                 (QList<FinanceFormat::CurrencyAmount>{{"USD", Decimal(150)}, {"BRL", dec("12345.67")}}));
        QVERIFY(costs.largestEstimates({}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(AnnualCostsTest)
#include "tst_annualcosts.moc"
