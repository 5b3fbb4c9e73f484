/*
 * Tests the renewal-period filter in two parts: the label each period shows and how a label maps
 * back to its period, and which periods accept a given expiry instant measured from "today" in a
 * named time zone. The data-driven test builds each row from a zone, a today instant and an
 * optional expiry, where NaN means no expiry. It passes every period from allCases through
 * includes with a Calendar for that zone and compares the joined labels of the periods that accept
 * the expiry. The rows probe the day boundaries: yesterday against earlier today, day 30 against
 * day 31, day 90 against day 91, a year against a year and a day, leap days, a missing midnight, a
 * zone east of UTC and a DST change.
 */
#include "FinanceTestSupport.h"
#include "core/RenewalPeriod.h"

#include <QStringList>
#include <cmath>

class RenewalPeriodTest : public QObject {
    Q_OBJECT
private slots:
    void labels()
    {
        QStringList labels;
        // Labels are collected in allCases order, so the expected list fixes both the texts and
        // the order of the cases.
        for (RenewalPeriod p : RenewalPeriods::allCases())
            labels << RenewalPeriods::label(p);
        QCOMPARE(labels,
                 QStringList({"Todos", "Vencidos", "Em 30 dias", "Em 90 dias", "Em 12 meses", "Sem data"}));
        QCOMPARE(RenewalPeriods::fromLabel(QStringLiteral("Em 30 dias")), RenewalPeriod::next30);
        // fromLabel matches the exact text: the same label with a lowercase first letter gives
        // nullopt.
        QCOMPARE(RenewalPeriods::fromLabel(QStringLiteral("em 30 dias")), std::nullopt);
    }

    void includes_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<double>("today");
        QTest::addColumn<double>("expiry"); // NaN: no expiry
        QTest::addColumn<QString>("periods");
        const QByteArray sp("America/Sao_Paulo");
        // Today is 15:00 on 10 June 2026 in São Paulo; the "earlier today" row at 00:30 shows that
        // an expiry earlier on the same date is not yet overdue.
        const double today = saoPaulo(2026, 6, 10, 15).seconds;
        const double none = std::nan("");
        // With no expiry, only the catch-all period and the no-date period accept it.
        QTest::newRow("no date") << sp << today << none << "Todos,Sem data";
        QTest::newRow("earlier today") << sp << today << saoPaulo(2026, 6, 10, 0, 30).seconds
                                       << "Todos,Em 30 dias,Em 90 dias,Em 12 meses";
        QTest::newRow("yesterday") << sp << today << saoPaulo(2026, 6, 9, 23, 59).seconds << "Todos,Vencidos";
        // From 10 June, 10 July is day 30 (20 days left in June plus 10), so even at 23:59 it
        // stays within 30 days; 00:00 on 11 July is day 31 and falls out of that period.
        QTest::newRow("30 days") << sp << today << saoPaulo(2026, 7, 10, 23, 59).seconds
                                 << "Todos,Em 30 dias,Em 90 dias,Em 12 meses";
        QTest::newRow("31 days") << sp << today << saoPaulo(2026, 7, 11, 0, 0).seconds
                                 << "Todos,Em 90 dias,Em 12 meses";
        // 8 September is day 90 (20 + 31 + 31 + 8); 9 September is day 91 and only the 12-month
        // period accepts it.
        QTest::newRow("90 days") << sp << today << saoPaulo(2026, 9, 8).seconds
                                 << "Todos,Em 90 dias,Em 12 meses";
        QTest::newRow("91 days") << sp << today << saoPaulo(2026, 9, 9).seconds << "Todos,Em 12 meses";
        QTest::newRow("one year") << sp << today << saoPaulo(2027, 6, 10, 23, 59).seconds
                                  << "Todos,Em 12 meses";
        QTest::newRow("one year and a day") << sp << today << saoPaulo(2027, 6, 11, 0, 0).seconds << "Todos";
        // A year after 29 February 2028 lands on 28 February 2029, which still counts; 1 March
        // 2029 does not.
        QTest::newRow("leap day year")
            << sp << saoPaulo(2028, 2, 29).seconds << saoPaulo(2029, 2, 28).seconds << "Todos,Em 12 meses";
        QTest::newRow("leap day year and a day")
            << sp << saoPaulo(2028, 2, 29).seconds << saoPaulo(2029, 3, 1).seconds << "Todos";
        // Midnight did not exist in São Paulo on 2018-11-04; that day still counts as one day ahead.
        QTest::newRow("gap at midnight")
            << sp << saoPaulo(2018, 11, 3, 23).seconds << saoPaulo(2018, 11, 4, 1, 30).seconds
            << "Todos,Em 30 dias,Em 90 dias,Em 12 meses";
        // Today began at 01:00 there: the next midnights still count as whole days.
        QTest::newRow("30 days after a gap at midnight")
            << sp << saoPaulo(2018, 11, 4, 15).seconds << saoPaulo(2018, 12, 4, 23, 59).seconds
            << "Todos,Em 30 dias,Em 90 dias,Em 12 meses";
        QTest::newRow("31 days after a gap at midnight")
            << sp << saoPaulo(2018, 11, 4, 15).seconds << saoPaulo(2018, 12, 5, 0, 0).seconds
            << "Todos,Em 90 dias,Em 12 meses";
        const QByteArray tokyo("Asia/Tokyo");
        // In Tokyo, 00:30 on 10 June and 23:59 on 9 June are only 31 minutes apart, and in UTC
        // both fall on 9 June; the row expects overdue, so dates are taken in the row's zone.
        QTest::newRow("east of UTC yesterday")
            << tokyo << at("Asia/Tokyo", 2026, 6, 10, 0, 30).seconds
            << at("Asia/Tokyo", 2026, 6, 9, 23, 59).seconds << "Todos,Vencidos";
        const QByteArray berlin("Europe/Berlin");
        // Berlin moves its clocks forward late in March, so this span holds a 23-hour day; 1 March
        // to 31 March still counts as 30 days even when today starts at 00:10.
        QTest::newRow("30 days over a DST change")
            << berlin << at("Europe/Berlin", 2026, 3, 1, 0, 10).seconds
            << at("Europe/Berlin", 2026, 3, 31, 0, 0).seconds << "Todos,Em 30 dias,Em 90 dias,Em 12 meses";
        // Today at 23:50 on 1 March and an expiry at 00:00 on 1 April are day 31 apart, so the
        // 30-day period rejects it even though less than 30 full days separate the instants.
        QTest::newRow("31 days over a DST change")
            << berlin << at("Europe/Berlin", 2026, 3, 1, 23, 50).seconds
            << at("Europe/Berlin", 2026, 4, 1, 0, 0).seconds << "Todos,Em 90 dias,Em 12 meses";
    }
    void includes()
    {
        QFETCH(QByteArray, zone);
        QFETCH(double, today);
        QFETCH(double, expiry);
        QFETCH(QString, periods);
        // The NaN marker from the data column becomes nullopt; any other value is wrapped as an
        // Instant.
        const std::optional<Instant> e = std::isnan(expiry) ? std::nullopt : std::optional(Instant{expiry});
        QStringList in;
        for (RenewalPeriod p : RenewalPeriods::allCases()) {
            if (RenewalPeriods::includes(p, e, Instant{today}, Calendar(zone)))
                in << RenewalPeriods::label(p);
        }
        // Accepted labels are joined with commas in allCases order, which is the form of each
        // row's expected string.
        QCOMPARE(in.join(u','), periods);
    }
};

QTEST_GUILESS_MAIN(RenewalPeriodTest)
#include "tst_renewalperiod.moc"
