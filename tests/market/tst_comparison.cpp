#include "FinanceTestSupport.h"
#include "core/MarketCatalog.h"
#include "core/MarketOffers.h"
#include "core/MarketReference.h"
#include "core/RegistrationLookup.h"
#include "core/TextKit.h"
#include "market/MarketComparison.h"

#include <QCollator>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <random>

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

// The rules read plainly, each step the simplest way, to hold the table's own work to.
namespace Plain {

QString seriesKey(const PriceQuote& q)
{
    return TextKit::composed(providerKey(q.provider) + u'|' + q.tld.toLower() + u'|' + q.currency.toUpper());
}

// Provider names in `locale`'s order, ignoring case.
int compareProviders(const QString& a, const QString& b, const QLocale& locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(a.toCaseFolded(), b.toCaseFolded());
}

MarketData::LatestOffers latest(const QList<PriceQuote>& quotes, const PriceCatalogChecks& checks)
{
    QStringList keys;
    QList<QList<PriceQuote>> series;
    for (const PriceQuote& q : quotes) {
        const QMap<QString, Instant> checked = checks.value(q.provider);
        if (q.origin != QuoteOrigin::manual && checked.contains(q.tld) && q.observedAt < checked.value(q.tld))
            continue;
        const qsizetype k = keys.indexOf(seriesKey(q));
        if (k < 0) {
            keys.append(seriesKey(q));
            series.append({q});
        } else {
            series[k].append(q);
        }
    }
    const auto idText = [](const PriceQuote& q) {
        return q.id.toString().toUpper();
    };
    QList<std::pair<QString, PriceQuote>> current;
    QList<std::pair<QString, PriceQuote>> disagreeing;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        Instant newest = series[k].first().observedAt;
        for (const PriceQuote& q : series[k])
            newest = std::max(newest, q.observedAt);
        QList<PriceQuote> atNewest;
        for (const PriceQuote& q : series[k]) {
            if (q.observedAt == newest)
                atNewest.append(q);
        }
        PriceQuote chosen = atNewest.first();
        for (const PriceQuote& q : atNewest) {
            const bool before = !sameText(q.provider, chosen.provider)
                                    ? TextKit::compareScalars(q.provider, chosen.provider) < 0
                                : q.origin != chosen.origin
                                    ? quoteOriginText(q.origin) < quoteOriginText(chosen.origin)
                                    : idText(q) < idText(chosen);
            if (before)
                chosen = q;
        }
        const bool agree = std::all_of(atNewest.cbegin(), atNewest.cend(), [&](const PriceQuote& q) {
            return q.registration == chosen.registration && q.renewal == chosen.renewal;
        });
        (agree ? current : disagreeing).append({keys[k], chosen});
    }
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    std::sort(disagreeing.begin(), disagreeing.end(),
              [](const auto& a, const auto& b) { return TextKit::compareScalars(a.first, b.first) < 0; });
    std::sort(current.begin(), current.end(), [&](const auto& a, const auto& b) {
        const int currency = TextKit::compareScalars(a.second.currency, b.second.currency);
        if (currency != 0)
            return currency < 0;
        if (a.second.registration != b.second.registration)
            return a.second.registration < b.second.registration;
        const int provider = compareProviders(a.second.provider, b.second.provider, brazil);
        if (provider != 0)
            return provider < 0;
        return TextKit::compareScalars(a.first, b.first) < 0;
    });
    MarketData::LatestOffers result;
    for (const auto& [key, q] : current)
        result.offers.append(q);
    for (const auto& [key, q] : disagreeing)
        result.conflicts.append(q);
    return result;
}

QString suffix(const QString& name)
{
    QStringList labels = name.split(u'.', Qt::SkipEmptyParts);
    if (!labels.isEmpty())
        labels.removeFirst();
    return labels.join(u'.');
}

MarketComparison comparison(const QStringList& domains, const QList<PriceQuote>& stored,
                            MarketCostHorizon horizon, const PriceCatalogChecks& checks)
{
    MarketComparison result({}, {}, horizon, checks);
    QSet<QString> extra;
    for (const PriceQuote& q : stored)
        extra.insert(q.tld);
    QStringList names;
    for (const QString& entry : domains) {
        try {
            const QString name = MarketData::purchaseDomain(entry, extra);
            if (!names.contains(name))
                names.append(name);
        } catch (const RegistrationError&) {
        }
    }
    std::sort(names.begin(), names.end());
    QSet<QString> wanted;
    for (const QString& name : std::as_const(names))
        wanted.insert(suffix(name));
    result.extensions = wanted;
    QList<PriceQuote> candidates;
    for (const PriceQuote& q : MarketData::references() + stored) {
        if (wanted.contains(q.tld))
            candidates.append(q);
    }
    const MarketData::LatestOffers offers = latest(candidates, checks);
    result.conflicts = offers.conflicts;
    struct Row {
        QString currency;
        MarketComparison::Offer offer;
    };
    QList<Row> rows;
    const Decimal laterYears(MarketCostHorizons::rawValue(horizon) - 1);
    for (const QString& name : std::as_const(names)) {
        bool quoted = false;
        for (const PriceQuote& q : offers.offers) {
            if (q.tld == suffix(name)) {
                quoted = true;
                rows.append({q.currency, {name, q, q.registration + q.renewal * laterYears}});
            }
        }
        const bool conflicting = std::any_of(offers.conflicts.cbegin(), offers.conflicts.cend(),
                                             [&](const PriceQuote& q) { return q.tld == suffix(name); });
        if (!quoted && !conflicting)
            result.unquoted.append(name);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.offer.total != b.offer.total)
            return a.offer.total < b.offer.total;
        if (a.offer.domain != b.offer.domain)
            return a.offer.domain < b.offer.domain;
        return compareProviders(a.offer.quote.provider, b.offer.quote.provider, QLocale()) < 0;
    });
    QMap<QString, QList<MarketComparison::Offer>> byCurrency;
    for (const Row& row : std::as_const(rows))
        byCurrency[row.currency].append(row.offer);
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it)
        result.groups.append({it.key(), it.value()});
    return result;
}

} // namespace Plain

// A library drawn at random from texts that meet in every way a key can: case, spaces and composition of
// providers, extensions and codes; amounts far apart in size and places; shared moments; checks.
struct RandomMarket {
    QStringList domains;
    QList<PriceQuote> quotes;
    PriceCatalogChecks checks;
    MarketCostHorizon horizon = MarketCostHorizon::three;

    explicit RandomMarket(unsigned seed)
    {
        std::mt19937 rng(seed);
        // Two libraries in three draw from the first few texts only, so that offers crowd one extension.
        const int crowd = seed % 3 != 0 ? 2 + int(seed % 4) : 100;
        const auto pick = [&](const QStringList& from) {
            return from[int(rng() % std::min<qsizetype>(from.size(), crowd))];
        };
        const QStringList providers = {
            "Porkbun",    "Porkbun\u00ad", "ｐorkbun", "Casa",        "Caſa", "Straße", "STRASSE", "Café",
            "Cafe\u0301", "Porkbun",       "porkbun ", " PORKBUN",    "cafe", "Ábaco",  "abaco",   "a|b",
            "Loja 1",     "loja 10",       "Zeta",     "Registro.br", "ÉTER", "éter",   "a"};
        const QStringList tlds = {"com",        "COM",  "com.br", "net",   "café",
                                  "cafe\u0301", "blog", "b|c",    "b|com", "shop"};
        const QStringList currencies = {"USD", "usd", "BRL", "Brl", "EUR", "e\u0301ur", "éur", "ＵＳＤ"};
        const Instant start = Instant::fromUnixMilliseconds(1'795'348'800'000);
        const auto amount = [&] {
            // Often one of a few prices, so that totals tie.
            if (rng() % 2 == 0)
                return Decimal::fromParts(DecimalMantissa(999 + rng() % 3), -2);
            const int places = int(rng() % 5);
            DecimalMantissa mantissa = rng() % 20000;
            if (rng() % 16 == 0)
                mantissa = DecimalMantissa(rng()) << 40 | rng();
            return Decimal::fromParts(mantissa, rng() % 8 == 0 ? int(rng() % 30) - 10 : -places);
        };
        const int count = 1 + int(rng() % 120);
        for (int i = 0; i < count; ++i) {
            PriceQuote q;
            q.id = QUuid(uint(rng()), ushort(rng() % 4), ushort(rng()), uchar(rng()), uchar(rng()),
                         uchar(rng()), uchar(rng()), uchar(rng()), uchar(rng()), uchar(rng()), uchar(rng()));
            q.provider = pick(providers);
            q.tld = pick(tlds);
            q.currency = pick(currencies);
            q.registration = rng() % 6 == 0 && !quotes.isEmpty() ? quotes.last().registration : amount();
            q.renewal = rng() % 3 == 0 ? q.registration : amount();
            q.observedAt = start.addingSeconds(double(rng() % 4) * 3600);
            q.origin = QuoteOrigin(rng() % 3);
            quotes.append(q);
            if (rng() % 10 == 0)
                checks[q.provider][q.tld] = start.addingSeconds(double(rng() % 4) * 3600);
        }
        const QStringList typed = {
            "",           "  ",          "não é nome", "nome",      "https://www.Nome.com/x?y#z",
            " NOME.COM ", "nome.museum", "nome..com",  "exemplo.io"};
        const int names = int(rng() % 30);
        for (int i = 0; i < names; ++i) {
            domains.append(rng() % 5 == 0 ? pick(typed)
                                          : QStringLiteral("nome%1.").arg(rng() % 6) +
                                                pick(tlds + QStringList{"dev", "ai"}));
        }
        horizon = MarketCostHorizons::allCases()[int(rng() % 3)];
    }
};

QString everyLine(const MarketComparison& c)
{
    QStringList lines;
    for (const MarketComparison::CurrencyGroup& g : c.groups) {
        for (const MarketComparison::Offer& o : g.offers)
            lines << g.currency + u' ' + o.domain + u' ' + o.quote.provider + u' ' + o.total.toString();
    }
    lines << QStringLiteral("unquoted: ") + c.unquoted.join(u',');
    for (const PriceQuote& q : c.conflicts)
        lines << QStringLiteral("conflict: ") + q.provider + u' ' + q.tld + u' ' + q.currency;
    return lines.join(u'\n');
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

    void matchesAPlainReading_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 120; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }

    // The table's comparison and offers come out exactly as the rules read plainly give them.
    void matchesAPlainReading()
    {
        QFETCH(unsigned, seed);
        const RandomMarket m(seed);
        // Rows of one price follow the providers in the user's locale: Brazil's, or none.
        const QLocale before;
        QLocale::setDefault(seed % 2 ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale::c());
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        const MarketData::LatestOffers latest = MarketData::latestOffers(m.quotes, m.checks);
        const MarketData::LatestOffers plainLatest = Plain::latest(m.quotes, m.checks);
        QCOMPARE(latest.offers, plainLatest.offers);
        QCOMPARE(latest.conflicts, plainLatest.conflicts);

        const MarketComparison fast(m.domains, m.quotes, m.horizon, m.checks);
        const MarketComparison plain = Plain::comparison(m.domains, m.quotes, m.horizon, m.checks);
        QCOMPARE(everyLine(fast), everyLine(plain));
        QCOMPARE(fast.groups, plain.groups);
        QCOMPARE(fast.unquoted, plain.unquoted);
        QCOMPARE(fast.conflicts, plain.conflicts);
        QCOMPARE(fast.extensions, plain.extensions);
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
