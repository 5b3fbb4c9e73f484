/*
 * Tests the example library built from a given instant. It should have six domains expiring at
 * local day starts a fixed number of days later, one payment for the last domain, two wishes
 * stamped by the clock, and data that validation leaves unchanged. The helpers turn local calendar
 * values into Instants so expected dates can be written as day offsets.
 */
#include "FixedClock.h"
#include "core/LibraryValidation.h"
#include "core/MarketCatalog.h"
#include "shell/ExampleLibrary.h"

#include <QtTest>

namespace {
Instant local(int y, int m, int d, int h, int min)
{
    return Instant::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime));
}
Instant startOf(QDate date)
{
    return Instant::fromDateTime(date.startOfDay(Qt::LocalTime));
}
} // namespace

class TestExampleLibrary : public QObject {
    Q_OBJECT
private slots:
    void datesAreStartsOfDaysAfterTheGivenDay()
    {
        // At 23:40, late in the day, expiries still count from March 5 itself, so day 8 is the
        // start of March 13 and not a time 8 days after 23:40.
        const LibraryData library = ExampleLibrary::data(local(2026, 3, 5, 23, 40));
        const QList<int> days = {8, 19, 35, 72, 120, 336};
        QCOMPARE(library.domains.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(library.domains[i].expiry, startOf(QDate(2026, 3, 5).addDays(days[i])));
            // Auto-renew is on only for domains more than 30 days out: the first two (8 and 19
            // days) have it off and the other four have it on.
            QCOMPARE(library.domains[i].autoRenew, days[i] > 30);
        }
        QCOMPARE(library.domains[0].provider, QString::fromUtf16(MarketRegistroBR::displayName));
        QCOMPARE(library.domains[1].provider, QStringLiteral("Porkbun"));
        QCOMPARE(library.domains[2].currency, QStringLiteral("USD"));
        QCOMPARE(library.domains[2].annualCost, Decimal(17));
    }

    void paymentCoversTheLastDomain()
    {
        const LibraryData library = ExampleLibrary::data(local(2026, 3, 5, 9, 0));
        QCOMPARE(library.payments.size(), 1);
        const Payment& payment = library.payments.first();
        const OwnedDomain& domain = library.domains.last();
        QCOMPARE(payment.domainID, domain.id);
        QCOMPARE(payment.domainName, domain.name);
        QCOMPARE(payment.newExpiry, *domain.expiry);
        QCOMPARE(*payment.previousExpiry, startOf(QDate(2026, 3, 5).addDays(-29)));
        QCOMPARE(payment.paidAt, startOf(QDate(2026, 3, 5).addDays(-31)));
        QCOMPARE(payment.notes, QStringLiteral("Pagamento de exemplo"));
    }

    void wishesAreCreatedNow()
    {
        const Instant now = local(2026, 3, 7, 10, 0);
        // The clock is fixed two days after the library's date, so an equal createdAt shows it
        // came from the clock and not from the instant passed in.
        const FixedClock clock(now);
        const LibraryData library = ExampleLibrary::data(local(2026, 3, 5, 9, 0));
        QCOMPARE(library.wishes.size(), 2);
        QVERIFY(library.wishes[0].name.endsWith(QStringLiteral(".dev")));
        QVERIFY(library.wishes[1].name.endsWith(QStringLiteral(".com.br")));
        QCOMPARE(library.wishes[0].createdAt, now);
    }

    void passesTheLibraryCheckUnchanged()
    {
        const LibraryData library = ExampleLibrary::data(local(2026, 3, 5, 9, 0));
        QCOMPARE(LibraryValidation::canonicalized(library), library);
    }

    void twoBuildsDifferOnlyInIdsAndCreation()
    {
        const Instant day = local(2026, 3, 5, 9, 0);
        const FixedClock clock(day);
        LibraryData a = ExampleLibrary::data(day);
        LibraryData b = ExampleLibrary::data(day);
        QVERIFY(a.domains[0].id != b.domains[0].id);
        // Ids differ between builds, so b takes a's ids, including the payment's link to its
        // domain. Any remaining difference then fails the comparison.
        for (int i = 0; i < 6; ++i)
            b.domains[i].id = a.domains[i].id;
        b.payments[0].id = a.payments[0].id;
        b.payments[0].domainID = a.payments[0].domainID;
        for (int i = 0; i < 2; ++i)
            b.wishes[i].id = a.wishes[i].id;
        QCOMPARE(a, b);
    }
};

QTEST_GUILESS_MAIN(TestExampleLibrary)
#include "tst_examplelibrary.moc"
