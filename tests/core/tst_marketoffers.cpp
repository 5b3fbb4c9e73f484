/*
 * Tests for MarketData::latestOffers and its helpers seriesKey and sourceLabel, using PriceQuote
 * values built by the local quote helper around one fixed reference instant. Each slot passes a
 * list of quotes and an optional PriceCatalogChecks map to latestOffers, then compares the kept
 * offers and the conflicts. The providers helper flattens those results into
 * provider/origin/registration strings so a whole list can be compared at once. The slots cover
 * stale reference and catalog quotes, newest-per-series selection, tie-breaking, conflicting
 * renewals at one instant, output order, and the per-extension overload that merges built-in
 * references with stored quotes.
 */
#include "FinanceTestSupport.h"
#include "core/MarketCatalog.h"
#include "core/MarketOffers.h"

#include <QTest>

namespace {

const Instant referenceDate{1795348800.0 - Instant::referenceUnixSeconds}; // 2026-11-22 12:00 UTC

// Fills a PriceQuote field by field, with origin defaulting to manual. The id is set only when
// given, and the parse result is dereferenced, so any id passed must be text Uuids::parse accepts.
PriceQuote quote(const QString& provider, const QString& tld, const QString& currency, Decimal registration,
                 Decimal renewal, Instant observedAt, QuoteOrigin origin = QuoteOrigin::manual,
                 const char* id = nullptr)
{
    PriceQuote q;
    if (id)
        q.id = *Uuids::parse(QString::fromLatin1(id));
    q.provider = provider;
    q.tld = tld;
    q.currency = currency;
    q.registration = registration;
    q.renewal = renewal;
    q.observedAt = observedAt;
    q.origin = origin;
    return q;
}

// The two reference quotes of com as the built-in list holds them.
QList<PriceQuote> comReferences()
{
    // Three quotes come back, not two: the third is for net. forExtension relies on this, because
    // its com results must leave that quote out.
    return {
        quote("Porkbun", "com", "USD", dec("11.81"), dec("11.81"), referenceDate, QuoteOrigin::reference),
        quote("Amazon Route 53", "com", "USD", Decimal(16), Decimal(16), referenceDate,
              QuoteOrigin::reference),
        quote("Porkbun", "net", "USD", dec("12.52"), dec("12.52"), referenceDate, QuoteOrigin::reference)};
}

// Writes each quote as provider/origin/registration, for example "Loja/manual/90". Renewal is not
// part of the text, so tests that care about it check renewal on its own.
QStringList providers(const QList<PriceQuote>& quotes)
{
    QStringList out;
    for (const PriceQuote& q : quotes)
        out << q.provider + u'/' + quoteOriginText(q.origin) + u'/' + q.registration.toString();
    return out;
}

// Holds a single entry, source then extension then check instant. latestOffers compares it with
// quotes whose provider and extension match those keys.
PriceCatalogChecks check(const QString& source, const QString& tld, Instant at)
{
    PriceCatalogChecks checks;
    checks[source][tld] = at;
    return checks;
}

} // namespace

class MarketOffersTest : public QObject {
    Q_OBJECT
private slots:
    // The key trims and lowercases provider and extension, uppercases the currency and joins them
    // with '|'. Manual maps to one label and catalog to another, and each gains the local-model
    // suffix when pageReadWithAI is set; reference ignores that flag.
    void seriesAndLabels()
    {
        PriceQuote q = quote(" Amazon Route 53\n", "COM", "usd", Decimal(1), Decimal(1), referenceDate);
        QCOMPARE(MarketData::seriesKey(q), QStringLiteral("amazon route 53|com|USD"));
        QCOMPARE(MarketData::sourceLabel(q), QStringLiteral("Anotação"));
        q.pageReadWithAI = true;
        QCOMPARE(MarketData::sourceLabel(q), QStringLiteral("Anotação · modelo local"));
        q.origin = QuoteOrigin::catalog;
        QCOMPARE(MarketData::sourceLabel(q), QStringLiteral("Consulta · modelo local"));
        q.pageReadWithAI = false;
        QCOMPARE(MarketData::sourceLabel(q), QStringLiteral("Consulta"));
        q.origin = QuoteOrigin::reference;
        q.pageReadWithAI = true;
        QCOMPARE(MarketData::sourceLabel(q), QStringLiteral("Referência"));
    }

    // A check at exactly the observation instant keeps the quote, and one a second later drops
    // reference and catalog quotes. Manual quotes survive even a check 2e8 seconds (about six
    // years) later.
    void staleQuotes_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<double>("checkOffset"); // seconds after the observation; NaN: no check
        QTest::addColumn<bool>("kept");
        const double none = std::nan("");
        QTest::newRow("reference, no check") << int(QuoteOrigin::reference) << none << true;
        QTest::newRow("reference, check before") << int(QuoteOrigin::reference) << -3600.0 << true;
        QTest::newRow("reference, check at") << int(QuoteOrigin::reference) << 0.0 << true;
        QTest::newRow("reference, check after") << int(QuoteOrigin::reference) << 1.0 << false;
        QTest::newRow("catalog, check at") << int(QuoteOrigin::catalog) << 0.0 << true;
        QTest::newRow("catalog, a second late") << int(QuoteOrigin::catalog) << 1.0 << false;
        QTest::newRow("manual, years late") << int(QuoteOrigin::manual) << 2e8 << true;
    }
    void staleQuotes()
    {
        QFETCH(int, origin);
        QFETCH(double, checkOffset);
        QFETCH(bool, kept);
        // The provider comes from MarketCatalogs::displayName while check() uses a literal, so the
        // "after" rows drop the quote only because those two texts are the same.
        const PriceQuote q = quote(MarketCatalogs::displayName(MarketCatalog::porkbun), "com", "USD",
                                   Decimal(1), Decimal(1), referenceDate, QuoteOrigin(origin));
        // A NaN offset stands for "no check at all", which gives an empty PriceCatalogChecks.
        const PriceCatalogChecks checks =
            std::isnan(checkOffset) ? PriceCatalogChecks()
                                    : check("Porkbun", "com", referenceDate.addingSeconds(checkOffset));
        const auto result = MarketData::latestOffers({q}, checks);
        QCOMPARE(result.offers.size(), kept ? 1 : 0);
        QVERIFY(result.conflicts.isEmpty());
        // The check applies to its own source and extension only.
        QCOMPARE(MarketData::latestOffers({q}, check("Porkbun", "COM", referenceDate.addingSeconds(5)))
                     .offers.size(),
                 1);
    }

    void newestAndTies()
    {
        // Empty quotes and empty checks give an empty result rather than failing.
        QCOMPARE(MarketData::latestOffers({}, {}).offers.size(), 0);
        const Instant t = referenceDate;
        // The newer observation wins whatever the prices; the older never conflicts.
        auto result = MarketData::latestOffers(
            {quote("Loja", "dev", "BRL", Decimal(90), Decimal(90), t.addingSeconds(60)),
             quote("loja ", "dev", "BRL", Decimal(50), Decimal(70), t)},
            {});
        QCOMPARE(providers(result.offers), QStringList({"Loja/manual/90"}));
        QVERIFY(result.conflicts.isEmpty());

        // Same instant, same prices (11.8 equals 11.80): the smallest provider, then origin, then id.
        const QList<PriceQuote> tied = {
            quote("loja", "dev", "BRL", dec("11.8"), Decimal(20), t, QuoteOrigin::catalog,
                  "00000000-0000-4000-8000-000000000001"),
            quote("Loja", "dev", "BRL", dec("11.80"), Decimal(20), t, QuoteOrigin::reference,
                  "00000000-0000-4000-8000-000000000002"),
            quote("Loja", "dev", "BRL", dec("11.8"), Decimal(20), t, QuoteOrigin::manual,
                  "00000000-0000-4000-8000-00000000000B"),
            quote("Loja", "dev", "BRL", dec("11.8"), Decimal(20), t, QuoteOrigin::manual,
                  "00000000-0000-4000-8000-00000000000a"),
        };
        // Running the reversed list as well shows the winner does not depend on input order.
        QList<PriceQuote> reversed(tied.crbegin(), tied.crend());
        for (const auto& list : {tied, reversed}) {
            result = MarketData::latestOffers(list, {});
            QCOMPARE(result.offers.size(), 1);
            QCOMPARE(Uuids::text(result.offers.first().id),
                     QStringLiteral("00000000-0000-4000-8000-00000000000A"));
        }

        // Same instant, different renewals: one conflict, no offer.
        result = MarketData::latestOffers({quote("Loja", "dev", "BRL", Decimal(10), Decimal(20), t,
                                                 QuoteOrigin::manual, "00000000-0000-4000-8000-000000000002"),
                                           quote("Loja", "dev", "BRL", Decimal(10), Decimal(21), t,
                                                 QuoteOrigin::manual, "00000000-0000-4000-8000-000000000001"),
                                           quote("Outra", "dev", "BRL", Decimal(5), Decimal(5), t)},
                                          {});
        QCOMPARE(providers(result.offers), QStringList({"Outra/manual/5"}));
        QCOMPARE(providers(result.conflicts), QStringList({"Loja/manual/10"}));
        QCOMPARE(result.conflicts.first().renewal, Decimal(21));
    }

    // Currency sorts first, so the USD quote comes last despite its price of 1. Registration comes
    // next, putting 20 before 30, then pt_BR case-insensitive names, which place "Ágil" before
    // "Alfa".
    void order()
    {
        const Instant t = referenceDate;
        const auto result =
            MarketData::latestOffers({quote("Zeta", "com", "USD", Decimal(1), Decimal(1), t),
                                      quote("Ágil", "com", "BRL", Decimal(30), Decimal(1), t),
                                      quote("beta", "com", "BRL", Decimal(30), Decimal(1), t),
                                      quote("Alfa", "com", "BRL", Decimal(30), Decimal(1), t),
                                      quote("Barato", "com", "BRL", Decimal(20), Decimal(1), t),
                                      quote("Beta", "com.br", "BRL", Decimal(30), Decimal(1), t),
                                      quote("Conflito", "net", "EUR", Decimal(1), Decimal(1), t,
                                            QuoteOrigin::manual, "00000000-0000-4000-8000-00000000000d"),
                                      quote("Conflito", "net", "EUR", Decimal(2), Decimal(1), t,
                                            QuoteOrigin::manual, "00000000-0000-4000-8000-00000000000c"),
                                      quote("Antes", "io", "EUR", Decimal(1), Decimal(1), t,
                                            QuoteOrigin::manual, "00000000-0000-4000-8000-00000000000e"),
                                      quote("Antes", "io", "EUR", Decimal(1), Decimal(2), t,
                                            QuoteOrigin::manual, "00000000-0000-4000-8000-00000000000f")},
                                     {});
        // By currency, then registration, then provider in pt_BR ignoring case, then series key.
        QCOMPARE(providers(result.offers),
                 QStringList({"Barato/manual/20", "Ágil/manual/30", "Alfa/manual/30", "Beta/manual/30",
                              "beta/manual/30", "Zeta/manual/1"}));
        // "beta|com.br|BRL" sorts before "beta|com|BRL" because '.' comes before '|', so the
        // com.br quote sits at index 3 and the com one at 4.
        QCOMPARE(MarketData::seriesKey(result.offers[3]), QStringLiteral("beta|com.br|BRL"));
        // Conflicts by series key.
        QCOMPARE(result.conflicts.size(), 2);
        // Conflicts are ordered only by series key, so "antes" precedes "conflito".
        QCOMPARE(MarketData::seriesKey(result.conflicts[0]), QStringLiteral("antes|io|EUR"));
        QCOMPARE(MarketData::seriesKey(result.conflicts[1]), QStringLiteral("conflito|net|EUR"));
        // Each is the quote with the smaller id, whatever the input order.
        QCOMPARE(providers(result.conflicts), QStringList({"Antes/manual/1", "Conflito/manual/2"}));
        QCOMPARE(result.conflicts[0].renewal, Decimal(1));
    }

    void forExtension()
    {
        const auto refs = comReferences();
        // The four-argument overload filters by extension, so the net quote in refs is dropped.
        auto result = MarketData::latestOffers("com", refs, {}, {});
        QCOMPARE(providers(result.offers),
                 QStringList({"Porkbun/reference/11.81", "Amazon Route 53/reference/16"}));
        // The same from the built-in reference list.
        result = MarketData::latestOffers("com", {}, {});
        QCOMPARE(providers(result.offers),
                 QStringList({"Porkbun/reference/11.81", "Amazon Route 53/reference/16"}));
        QVERIFY(result.conflicts.isEmpty());

        // A later check of Porkbun's catalog for com retires its reference price; a stored catalog quote of
        // that check and a quote for "COM" (another extension text) are told apart.
        const Instant later = referenceDate.addingSeconds(86400);
        const QList<PriceQuote> stored = {
            quote("Porkbun", "com", "USD", dec("10.5"), dec("11"), later, QuoteOrigin::catalog),
            quote("Porkbun", "COM", "USD", Decimal(1), Decimal(1), later)};
        result = MarketData::latestOffers("com", refs, stored, check("Porkbun", "com", later));
        QCOMPARE(providers(result.offers),
                 QStringList({"Porkbun/catalog/10.5", "Amazon Route 53/reference/16"}));
    }
};

// The class uses Q_OBJECT inside this .cpp, so the generated moc file has to be included after it.
QTEST_GUILESS_MAIN(MarketOffersTest)
#include "tst_marketoffers.moc"
