/*
 * Exercises WorkspaceNavigation, the state behind which page the workspace shows, without any
 * widgets. Each slot builds a fresh navigation and drives it through select, show, openProvider,
 * openInsight, the market openers and the reveal and pick calls. It then reads back the selection,
 * provider filter, renewal period, price extension and pending per-page requests. Together the
 * slots pin which calls keep the provider filter and renewal period and which reset them, and that
 * requests last only while their own page is shown. They also check that the review day stays put,
 * with no stateChanged, until the calendar day changes.
 */
#include "shell/WorkspaceNavigation.h"

#include <QtTest>

using Kind = BriefTarget::Kind;

class TestNavigation : public QObject {
    Q_OBJECT
private slots:
    // Selecting nullopt is not a way to clear the page: the destination stays on the overview it
    // started on.
    void startsOnTheOverview()
    {
        WorkspaceNavigation nav;
        QCOMPARE(nav.selection(), Destination::overview);
        QCOMPARE(nav.priceTLD(), QStringLiteral("com"));
        QVERIFY(!nav.hasMarket());
        nav.select(std::nullopt);
        QCOMPARE(nav.destination(), Destination::overview);
    }

    // openProvider lands on domains with that provider as filter. select on the page already shown
    // keeps the filter, but show clears it even though the page does not change, so the two entry
    // points differ only in the reset.
    void commandResetsButSidebarKeeps()
    {
        WorkspaceNavigation nav;
        nav.openProvider(QStringLiteral("Porkbun"));
        QCOMPARE(nav.selection(), Destination::domains);
        nav.select(Destination::domains);
        QCOMPARE(nav.providerFilter(), QStringLiteral("Porkbun"));
        nav.show(Destination::domains);
        QCOMPARE(nav.providerFilter(), QString());
    }

    // The period an insight sets lasts for one visit to renewals: going to payments and back
    // returns it to all.
    void leavingRenewalsResetsThePeriod()
    {
        WorkspaceNavigation nav;
        nav.openInsight(BriefTarget::of(Kind::overdue));
        QCOMPARE(nav.selection(), Destination::renewals);
        QCOMPARE(nav.renewalPeriod(), RenewalPeriod::overdue);
        nav.select(Destination::payments);
        nav.select(Destination::renewals);
        QCOMPARE(nav.renewalPeriod(), RenewalPeriod::all);
    }

    // A reveal that finds its item returns no message and leaves a request for the target page.
    // Moving to any other page drops it, as overview does for the wish request and wishlist does
    // for the domain and search requests.
    void requestsSurviveOnlyOnTheirPage()
    {
        WorkspaceNavigation nav;
        LibraryData library;
        library.domains.append(OwnedDomain{});
        library.wishes.append(WishItem{});
        QCOMPARE(nav.revealWish(library, library.wishes[0].id), std::nullopt);
        nav.select(Destination::wishlist);
        QVERIFY(nav.wishRequest());
        nav.select(Destination::overview);
        QVERIFY(!nav.wishRequest());

        QCOMPARE(nav.revealDomain(library, library.domains[0].id), std::nullopt);
        nav.beginSearch();
        // One beginSearch makes the search request read 1. It reads 0 again after leaving domains
        // for the wishlist.
        QCOMPARE(nav.searchRequest(), 1);
        nav.select(Destination::domains);
        QVERIFY(nav.domainRequest());
        nav.select(Destination::wishlist);
        QVERIFY(!nav.domainRequest());
        QCOMPARE(nav.searchRequest(), 0);
    }

    // Each row gives the page an insight target opens, whether a provider filter set beforehand
    // survives, and the renewal period it sets. Only overdue and upcoming keep the filter, and
    // upcoming maps to next30.
    void insights_data()
    {
        QTest::addColumn<BriefTarget>("target");
        QTest::addColumn<Destination>("page");
        QTest::addColumn<bool>("keepsFilter");
        QTest::addColumn<RenewalPeriod>("period");
        QTest::newRow("domain") << BriefTarget::domain(QUuid::createUuid()) << Destination::domains << false
                                << RenewalPeriod::all;
        QTest::newRow("domains") << BriefTarget::of(Kind::domains) << Destination::domains << false << RenewalPeriod::all;
        QTest::newRow("renewals") << BriefTarget::of(Kind::renewals) << Destination::renewals << false
                                  << RenewalPeriod::all;
        QTest::newRow("overdue") << BriefTarget::of(Kind::overdue) << Destination::renewals << true
                                 << RenewalPeriod::overdue;
        QTest::newRow("upcoming") << BriefTarget::of(Kind::upcoming) << Destination::renewals << true
                                  << RenewalPeriod::next30;
        QTest::newRow("providers") << BriefTarget::of(Kind::providers) << Destination::providers << false
                                   << RenewalPeriod::all;
        QTest::newRow("wishlist") << BriefTarget::of(Kind::wishlist) << Destination::wishlist << false
                                  << RenewalPeriod::all;
        QTest::newRow("payments") << BriefTarget::of(Kind::payments) << Destination::payments << false
                                  << RenewalPeriod::all;
    }

    void insights()
    {
        QFETCH(BriefTarget, target);
        QFETCH(Destination, page);
        QFETCH(bool, keepsFilter);
        QFETCH(RenewalPeriod, period);
        WorkspaceNavigation nav;
        // The filter is set first so the row's keepsFilter shows whether openInsight cleared it.
        nav.openProvider(QStringLiteral("Porkbun"));
        nav.openInsight(target);
        QCOMPARE(nav.selection(), page);
        QCOMPARE(nav.providerFilter(), keepsFilter ? QStringLiteral("Porkbun") : QString());
        QCOMPARE(nav.renewalPeriod(), period);
    }

    // The first steps leave renewals with a period set and then reach domains with a filter, so
    // the price insight starts from a state where both could be lost.
    void priceInsightKeepsFilterAndPeriod()
    {
        WorkspaceNavigation nav;
        nav.openInsight(BriefTarget::of(Kind::upcoming));
        nav.openProvider(QStringLiteral("Porkbun")); // leaves renewals: period back to all
        nav.openInsight(BriefTarget::of(Kind::overdue));
        nav.select(Destination::domains);
        nav.setProviderFilter(QStringLiteral("Porkbun"));
        // A price insight keeps the provider filter, opens prices comparing extensions, and
        // records the extension as the price TLD.
        nav.openInsight(BriefTarget::prices(QStringLiteral("com.br")));
        QCOMPARE(nav.selection(), Destination::prices);
        QCOMPARE(nav.priceTLD(), QStringLiteral("com.br"));
        QCOMPARE(nav.market().priceMode(), PriceComparisonMode::extensions);
        QCOMPARE(nav.providerFilter(), QStringLiteral("Porkbun"));

        nav.openDiscovery();
        QCOMPARE(nav.market().mode(), DiscoveryMode::ideas);
        // Unlike the price insight, openComparison clears the provider filter while staying on
        // prices, and it switches the comparison to domains.
        nav.openComparison();
        QCOMPARE(nav.market().priceMode(), PriceComparisonMode::domains);
        QCOMPARE(nav.selection(), Destination::prices);
        QCOMPARE(nav.providerFilter(), QString());
    }

    // On the domains page with a filter set, revealing a domain neither moves the page nor drops
    // the filter. Ids not in the library return a removal message and also leave the page where it
    // is.
    void quickFindResults()
    {
        WorkspaceNavigation nav;
        LibraryData library;
        library.domains.append(OwnedDomain{});
        nav.select(Destination::domains);
        nav.setProviderFilter(QStringLiteral("Porkbun"));
        // Already on the domains page: only a new request.
        QCOMPARE(nav.revealDomain(library, library.domains[0].id), std::nullopt);
        QCOMPARE(nav.providerFilter(), QStringLiteral("Porkbun"));
        // The id is kept to prove that a second reveal of the same domain issues a new request
        // rather than reusing this one. That lets the page tell repeated asks apart.
        const QUuid first = nav.domainRequest()->id;
        QCOMPARE(nav.revealDomain(library, library.domains[0].id), std::nullopt);
        QVERIFY(nav.domainRequest()->id != first);

        QCOMPARE(nav.revealDomain(library, QUuid::createUuid()),
                 QStringLiteral("Esse domínio foi removido da biblioteca."));
        QCOMPARE(nav.revealWish(library, QUuid::createUuid()),
                 QStringLiteral("Esse nome foi removido da lista de interesse."));
        QCOMPARE(nav.selection(), Destination::domains);

        // Picking the same provider twice still yields two distinct requests. A provider pick also
        // drops the pending domain request.
        nav.pickProvider(QStringLiteral("Amazon Route 53"));
        const auto request = nav.providerRequest();
        nav.pickProvider(QStringLiteral("Amazon Route 53"));
        QVERIFY(nav.providerRequest() != request);
        QVERIFY(!nav.domainRequest());
    }

    // The review day is midnight of the current calendar day in the calendar's zone, so 08:00
    // gives that day's 00:00. A later hour the same day, 23:00, emits no stateChanged, while 00:05
    // the next day moves it to that day's midnight.
    void reviewDayMovesOnlyOnANewDay()
    {
        const QTimeZone zone("America/Sao_Paulo");
        const Calendar calendar(zone);
        WorkspaceNavigation nav;
        nav.updateReviewDay(Instant::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(8, 0), zone)), calendar);
        const Instant day = nav.reviewDay();
        QCOMPARE(day, Instant::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(0, 0), zone)));
        QSignalSpy changed(&nav, &WorkspaceNavigation::stateChanged);
        nav.updateReviewDay(Instant::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(23, 0), zone)), calendar);
        QCOMPARE(changed.count(), 0);
        nav.updateReviewDay(Instant::fromDateTime(QDateTime(QDate(2026, 3, 6), QTime(0, 5), zone)), calendar);
        QCOMPARE(nav.reviewDay(), Instant::fromDateTime(QDateTime(QDate(2026, 3, 6), QTime(0, 0), zone)));
    }
};

// QTEST_GUILESS_MAIN runs the slots on a QCoreApplication, which is enough because navigation
// holds only state.
QTEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
