/*
 * Checks PortfolioFormat's Brazilian Portuguese text for due counts, dates, quote timestamps and
 * day headings. It also checks per-currency cost totals and the whole-day count until a domain
 * expires. Slots that depend on the user's calendar fix it with Calendar::setFixed, and cleanup
 * clears it after each slot so one test's zone never reaches the next. Instants are built in a
 * named zone with at, so the same instant can be rendered under another calendar to show the day
 * shifting.
 */
#include "FinanceTestSupport.h"
#include "shell/PortfolioFormat.h"

#include <QTest>

namespace {

// Builds a domain with only its currency and annual cost set. A nullopt cost gives a domain that
// totals must skip.
OwnedDomain withCost(const QString& currency, std::optional<Decimal> cost)
{
    OwnedDomain d;
    d.currency = currency;
    d.annualCost = cost;
    return d;
}

} // namespace

class PortfolioFormatTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every slot, so a calendar fixed by one test never carries over. The clock is not
    // reset here.
    void cleanup() { Calendar::setFixed(std::nullopt); }

    // Negative counts read as overdue by that many days, 0 and 1 get their own words, and larger
    // counts are printed in days. As 1000 shows, there is no thousands separator.
    void due_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("yesterday") << qint64(-1) << "Vencido há 1 d";
        QTest::newRow("long ago") << qint64(-45) << "Vencido há 45 d";
        QTest::newRow("today") << qint64(0) << "Hoje";
        QTest::newRow("tomorrow") << qint64(1) << "Amanhã";
        QTest::newRow("two days") << qint64(2) << "Em 2 dias";
        QTest::newRow("no grouping") << qint64(1000) << "Em 1000 dias";
    }
    void due()
    {
        QFETCH(qint64, days);
        QFETCH(QString, text);
        QCOMPARE(PortfolioFormat::due(days), text);
        // A domain without expiry passes nullopt and gets its own label whatever the row.
        QCOMPARE(PortfolioFormat::due(std::nullopt), QStringLiteral("Sem vencimento"));
    }

    // An instant at 22:30 in São Paulo is already the next day in Tokyo. Both the long and numeric
    // dates follow the fixed calendar, not the zone the instant was built in. The numeric form
    // pads day and month to two digits, as 05/03 shows.
    void date()
    {
        QCOMPARE(PortfolioFormat::locale().name(), QStringLiteral("pt_BR"));
        const Instant t = at("America/Sao_Paulo", 2026, 11, 22, 22, 30);
        Calendar::setFixed(Calendar(QByteArrayLiteral("America/Sao_Paulo")));
        QCOMPARE(PortfolioFormat::date(t), QStringLiteral("22 de nov. de 2026"));
        Calendar::setFixed(Calendar(QByteArrayLiteral("Asia/Tokyo")));
        QCOMPARE(PortfolioFormat::date(t), QStringLiteral("23 de nov. de 2026"));
        QCOMPARE(PortfolioFormat::numericDate(t), QStringLiteral("23/11/2026"));
        Calendar::setFixed(Calendar(QByteArrayLiteral("America/Sao_Paulo")));
        QCOMPARE(PortfolioFormat::numericDate(t), QStringLiteral("22/11/2026"));
        QCOMPARE(PortfolioFormat::numericDate(at("America/Sao_Paulo", 2027, 3, 5, 12, 0)),
                 QStringLiteral("05/03/2027"));
    }

    // Manual and catalog quotes show date and time, while reference quotes show only the date. The
    // time follows the user's zone: 09:45 in São Paulo reads 21:45 in Tokyo, twelve hours ahead.
    void observedDateLabel_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::newRow("manual") << int(QuoteOrigin::manual) << QByteArray("America/Sao_Paulo")
                                << "22 de nov. de 2026, 09:45";
        QTest::newRow("catalog") << int(QuoteOrigin::catalog) << QByteArray("America/Sao_Paulo")
                                 << "22 de nov. de 2026, 09:45";
        QTest::newRow("reference, no time")
            << int(QuoteOrigin::reference) << QByteArray("America/Sao_Paulo") << "22 de nov. de 2026";
        QTest::newRow("the user's zone")
            << int(QuoteOrigin::catalog) << QByteArray("Asia/Tokyo") << "22 de nov. de 2026, 21:45";
    }
    void observedDateLabel()
    {
        QFETCH(int, origin);
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        Calendar::setFixed(Calendar(zone));
        PriceQuote quote;
        quote.origin = QuoteOrigin(origin);
        quote.observedAt = at("America/Sao_Paulo", 2026, 11, 22, 9, 45);
        QCOMPARE(PortfolioFormat::observedDateLabel(quote), text);
        // For quotes that show a time, the label must equal the general dateTime text, so the two
        // formats cannot drift apart.
        if (quote.origin != QuoteOrigin::reference)
            QCOMPARE(PortfolioFormat::dateTime(quote.observedAt), text);
    }

    // The heading is the upper-cased weekday, day and month without the year. It is taken in the
    // fixed calendar, where 23:30 still belongs to the same day.
    void dayHeading()
    {
        Calendar::setFixed(Calendar(QByteArrayLiteral("America/Sao_Paulo")));
        QCOMPARE(PortfolioFormat::dayHeading(at("America/Sao_Paulo", 2026, 12, 12, 23, 30)),
                 QStringLiteral("SÁBADO, 12 DE DEZEMBRO"));
        QCOMPARE(PortfolioFormat::dayHeading(at("America/Sao_Paulo", 2027, 3, 1, 8, 0)),
                 QStringLiteral("SEGUNDA-FEIRA, 1 DE MARÇO"));
    }

    // totals skips domains without a cost, so an empty list and a list of only costless domains
    // both give an empty result. Costs are summed per currency, as BRL 10.50 + 4.50 = 15 shows. A
    // zero cost still yields an entry, and the result comes out ordered by currency code although
    // the input is not.
    void totals()
    {
        using CA = FinanceFormat::CurrencyAmount;
        QCOMPARE(PortfolioFormat::totals({}), QList<CA>());
        QCOMPARE(PortfolioFormat::totals({withCost("BRL", std::nullopt)}), QList<CA>());
        const auto sums = PortfolioFormat::totals(
            {withCost("USD", Decimal(10)), withCost("BRL", dec("10.50")), withCost("EUR", Decimal(0)),
             withCost("GBP", std::nullopt), withCost("BRL", dec("4.50"))});
        QCOMPARE(sums, (QList<CA>{{"BRL", Decimal(15)}, {"EUR", Decimal(0)}, {"USD", Decimal(10)}}));
    }

    // For three current hours on one day, an expiry at 23:59 that day counts 0, at 00:01 the next
    // day 1, and at noon the day before -1. The count is taken in calendar days, not elapsed
    // 24-hour spans.
    void daysUntilExpiry_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("expiry");
        QTest::addColumn<qint64>("days");
        for (int hour : {0, 12, 23}) {
            const QByteArray tag = QByteArray::number(hour) + "h ";
            const double now = at("America/Sao_Paulo", 2026, 6, 10, hour).seconds;
            QTest::newRow(tag + "23:59 today")
                << QByteArray("America/Sao_Paulo") << now
                << at("America/Sao_Paulo", 2026, 6, 10, 23, 59).seconds << qint64(0);
            QTest::newRow(tag + "00:01 tomorrow")
                << QByteArray("America/Sao_Paulo") << now
                << at("America/Sao_Paulo", 2026, 6, 11, 0, 1).seconds << qint64(1);
            QTest::newRow(tag + "noon yesterday")
                << QByteArray("America/Sao_Paulo") << now << at("America/Sao_Paulo", 2026, 6, 9, 12).seconds
                << qint64(-1);
        }
        // In an eastern zone, 23:30 to 00:10 is only 40 minutes yet counts as one day.
        QTest::newRow("east of UTC") << QByteArray("Asia/Tokyo")
                                     << at("Asia/Tokyo", 2026, 6, 10, 23, 30).seconds
                                     << at("Asia/Tokyo", 2026, 6, 11, 0, 10).seconds << qint64(1);
        // Across the clock change the count is still the two calendar days between the dates, not
        // a number derived from elapsed hours.
        QTest::newRow("over a DST change")
            << QByteArray("Europe/Berlin") << at("Europe/Berlin", 2026, 3, 28, 23, 30).seconds
            << at("Europe/Berlin", 2026, 3, 30, 0, 0).seconds << qint64(2);
        // São Paulo's 2018-11-04 began at 01:00 (clocks jumped at midnight); the next day is still tomorrow.
        QTest::newRow("after a gap at midnight")
            << QByteArray("America/Sao_Paulo") << at("America/Sao_Paulo", 2018, 11, 4, 15).seconds
            << at("America/Sao_Paulo", 2018, 11, 5, 0, 30).seconds << qint64(1);
    }
    void daysUntilExpiry()
    {
        QFETCH(QByteArray, zone);
        QFETCH(double, now);
        QFETCH(double, expiry);
        QFETCH(qint64, days);
        OwnedDomain d;
        // Without an expiry there is no count, whatever the clock and calendar.
        QCOMPARE(::daysUntilExpiry(d, Instant{now}, Calendar(zone)), std::nullopt);
        d.expiry = Instant{expiry};
        QCOMPARE(::daysUntilExpiry(d, Instant{now}, Calendar(zone)), days);
        // The defaults are the program's clock and the user's calendar.
        Clock::setFixed(Instant{now});
        Calendar::setFixed(Calendar(zone));
        QCOMPARE(::daysUntilExpiry(d), days);
        // The clock is cleared here because cleanup resets only the calendar.
        Clock::setFixed(std::nullopt);
    }
};

// No widgets are needed, so the slots run on a QCoreApplication.
QTEST_GUILESS_MAIN(PortfolioFormatTest)
#include "tst_portfolioformat.moc"
