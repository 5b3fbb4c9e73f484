#include "FinanceTestSupport.h"
#include "core/MarketCatalog.h"
#include "core/MarketOffers.h"
#include "market/MarketComparison.h"

#include <QTest>

namespace {

// 2026-11-22 12:00 UTC, when the built-in reference prices were observed.
const Instant referenceDate = Instant::fromUnixMilliseconds(1'795'348'800'000);

PriceQuote quote(const QString& provider, const QString& tld, const QString& currency,
                 const char* registration, const char* renewal, QuoteOrigin origin = QuoteOrigin::manual,
                 double secondsAfter = 0)
{
    PriceQuote q;
    q.provider = provider;
    q.tld = tld;
    q.currency = currency;
    q.registration = dec(registration);
    q.renewal = dec(renewal);
    q.observedAt = referenceDate.addingSeconds(secondsAfter);
    q.origin = origin;
    return q;
}

struct Library {
    QList<PriceQuote> quotes;
    PriceCatalogChecks checks;
};

// The small libraries the cases run against.
Library library(const QString& name)
{
    Library l;
    if (name == "none")
        return l;
    if (name == "conflict") {
        // Two observations of one series at the same moment that disagree.
        l.quotes = {quote("Loja", "shop", "BRL", "30", "30"), quote("loja", "shop", "BRL", "31", "30")};
    } else if (name == "reais") {
        l.quotes = {quote("Hospeda Já", "com", "BRL", "39.90", "69.90")};
    } else if (name == "blog") {
        l.quotes = {quote("Blogueira", "blog", "EUR", "10", "12")};
    } else if (name == "ties") {
        // Equal prices everywhere: only names and providers order the rows.
        l.quotes = {quote("Zeta", "blog", "EUR", "10", "10"), quote("alfa", "blog", "EUR", "10", "10"),
                    quote("Beta", "blog", "EUR", "10", "10")};
    } else if (name == "single") {
        l.quotes = {quote("Unica", "blog", "EUR", "10", "10")};
    } else if (name == "minor") {
        // Both read "€ 10,00" and still differ.
        l.quotes = {quote("Um", "blog", "EUR", "10.004", "10"), quote("Dois", "blog", "EUR", "10.001", "10")};
    } else if (name == "stale") {
        // Porkbun's catalog was read after the reference date: its reference and older catalog quotes
        // no longer count; a note taken by hand before the check does.
        const QString porkbun = MarketCatalogs::displayName(MarketCatalog::porkbun);
        l.quotes = {quote(porkbun, "com", "USD", "9.00", "9.00", QuoteOrigin::catalog, 60),
                    quote(porkbun, "com", "USD", "10.50", "10.50", QuoteOrigin::catalog, 3600),
                    quote("Anotada", "com", "USD", "5", "5", QuoteOrigin::manual, -3600)};
        l.checks[porkbun]["com"] = referenceDate.addingSeconds(3600);
    }
    return l;
}

// "CUR: domain provider total, …" per group; "*" marks a group whose offers all cost the same.
QStringList describe(const MarketComparison& comparison)
{
    QStringList out;
    for (const auto& group : comparison.groups) {
        QStringList rows;
        for (const auto& offer : group.offers)
            rows << offer.domain + u' ' + offer.quote.provider + u' ' + offer.total.toString();
        out << group.currency + (group.allTied() ? "*" : "") + ": " + rows.join(QStringLiteral(", "));
    }
    return out;
}

QStringList sorted(const QSet<QString>& set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

} // namespace

class MarketComparisonTest : public QObject {
    Q_OBJECT
private slots:
    void horizon()
    {
        using namespace MarketCostHorizons;
        QCOMPARE(allCases(), QList<MarketCostHorizon>({MarketCostHorizon::one, MarketCostHorizon::three,
                                                       MarketCostHorizon::five}));
        QStringList labels;
        for (const MarketCostHorizon h : allCases())
            labels << label(h);
        QCOMPARE(labels, QStringList({"1 ano", "3 anos", "5 anos"}));
        for (int years = -1; years <= 6; ++years) {
            const auto h = fromRawValue(years);
            QCOMPARE(h.has_value(), years == 1 || years == 3 || years == 5);
            if (h)
                QCOMPARE(rawValue(*h), years);
        }
    }

    void comparison_data()
    {
        QTest::addColumn<QStringList>("domains");
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("years");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("unquoted");
        QTest::addColumn<QStringList>("conflicts");
        QTest::addColumn<QStringList>("extensions");

        const QStringList comUSD = {"USD: exemplo.com Porkbun 11.81, exemplo.com Amazon Route 53 16"};
        QTest::newRow("no names") << QStringList() << "reais" << 3 << QStringList() << QStringList()
                                  << QStringList() << QStringList();
        QTest::newRow("bare name and its address count once")
            << QStringList({"exemplo.com", "https://www.Exemplo.com/loja?x=1#topo", " EXEMPLO.COM\n"})
            << "none" << 1 << comUSD << QStringList() << QStringList() << QStringList({"com"});
        QTest::newRow("entries that are no name leave no trace")
            << QStringList({"", "   ", "não é nome", "exemplo", "https://user:senha@exemplo.net/",
                            "exemplo.com", "ftp://exemplo.org", "exemplo..com", "exemplo.com:8080"})
            << "none" << 1 << comUSD << QStringList() << QStringList() << QStringList({"com"});
        QTest::newRow("an extension without prices")
            << QStringList({"nome.museum", "exemplo.com"}) << "none" << 1 << comUSD
            << QStringList({"nome.museum"}) << QStringList() << QStringList({"com", "museum"});
        QTest::newRow("only disagreeing series")
            << QStringList({"loja.shop"}) << "conflict" << 1 << QStringList() << QStringList()
            << QStringList({"Loja shop BRL 30"}) << QStringList({"shop"});
        QTest::newRow("reais before dollars")
            << QStringList({"exemplo.com"}) << "reais" << 1
            << QStringList({"BRL: exemplo.com Hospeda Já 39.9",
                            "USD: exemplo.com Porkbun 11.81, exemplo.com Amazon Route 53 16"})
            << QStringList() << QStringList() << QStringList({"com"});
        QTest::newRow("one year is the registration")
            << QStringList({"a.blog"}) << "blog" << 1 << QStringList({"EUR: a.blog Blogueira 10"})
            << QStringList() << QStringList() << QStringList({"blog"});
        QTest::newRow("three years add two renewals")
            << QStringList({"a.blog"}) << "blog" << 3 << QStringList({"EUR: a.blog Blogueira 34"})
            << QStringList() << QStringList() << QStringList({"blog"});
        QTest::newRow("five years add four renewals")
            << QStringList({"a.blog"}) << "blog" << 5 << QStringList({"EUR: a.blog Blogueira 58"})
            << QStringList() << QStringList() << QStringList({"blog"});
        QTest::newRow("equal totals: by name, then provider without case")
            << QStringList({"b.blog", "a.blog"}) << "ties" << 3
            << QStringList({"EUR*: a.blog alfa 30, a.blog Beta 30, a.blog Zeta 30, "
                            "b.blog alfa 30, b.blog Beta 30, b.blog Zeta 30"})
            << QStringList() << QStringList() << QStringList({"blog"});
        QTest::newRow("a group of one is never tied")
            << QStringList({"a.blog"}) << "single" << 1 << QStringList({"EUR: a.blog Unica 10"})
            << QStringList() << QStringList() << QStringList({"blog"});
        QTest::newRow("totals apart beyond the minor unit")
            << QStringList({"a.blog"}) << "minor" << 1
            << QStringList({"EUR: a.blog Dois 10.001, a.blog Um 10.004"}) << QStringList() << QStringList()
            << QStringList({"blog"});
        QTest::newRow("stale catalog and reference quotes, a manual note kept")
            << QStringList({"exemplo.com"}) << "stale" << 1
            << QStringList(
                   {"USD: exemplo.com Anotada 5, exemplo.com Porkbun 10.5, exemplo.com Amazon Route 53 16"})
            << QStringList() << QStringList() << QStringList({"com"});
        QTest::newRow("names sorted, unquoted by name")
            << QStringList({"zz.museum", "b.com.br", "aa.museum"}) << "none" << 3
            << QStringList({QStringLiteral("BRL: b.com.br %1 120")
                                .arg(MarketCatalogs::displayName(MarketCatalog::registroBR))})
            << QStringList({"aa.museum", "zz.museum"}) << QStringList() << QStringList({"com.br", "museum"});
    }
    void comparison()
    {
        QFETCH(QStringList, domains);
        QFETCH(QString, library);
        QFETCH(int, years);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, unquoted);
        QFETCH(QStringList, conflicts);
        QFETCH(QStringList, extensions);
        const Library l = ::library(library);
        const MarketComparison comparison(domains, l.quotes, *MarketCostHorizons::fromRawValue(years),
                                          l.checks);
        QCOMPARE(describe(comparison), groups);
        QCOMPARE(comparison.unquoted, unquoted);
        QStringList conflictRows;
        for (const PriceQuote& q : comparison.conflicts)
            conflictRows << q.provider + u' ' + q.tld + u' ' + q.currency + u' ' + q.registration.toString();
        QCOMPARE(conflictRows, conflicts);
        QCOMPARE(sorted(comparison.extensions), extensions);
    }

    void offersAreKeyedBySeries()
    {
        const Library l = library("reais");
        const MarketComparison comparison({"exemplo.com"}, l.quotes, MarketCostHorizon::three, l.checks);
        QCOMPARE(comparison.groups.first().offers.first().id(),
                 QStringLiteral("exemplo.com|hospeda já|com|BRL"));
        // Totals stay exact: 39.90 + 2 × 69.90.
        QCOMPARE(comparison.groups.first().offers.first().total, dec("179.70"));
        QVERIFY(!comparison.groups.first().allTied());
    }

    void tiedGroupsCompareExactValues()
    {
        MarketComparison::CurrencyGroup group{"EUR", {}};
        PriceQuote q;
        group.offers = {{"a.blog", q, dec("10.0")}, {"a.blog", q, dec("10")}};
        QVERIFY(group.allTied());
        group.offers.last().total = dec("10.0000000001");
        QVERIFY(!group.allTied());
    }
};

QTEST_GUILESS_MAIN(MarketComparisonTest)
#include "tst_comparison.moc"
