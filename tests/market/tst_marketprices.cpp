#include "PriceTestSupport.h"
#include "core/LibraryStore.h"
#include "core/MarketCatalog.h"
#include "core/MarketReference.h"
#include "market/MarketComparison.h"
#include "market/MarketPrices.h"
#include "market/MarketSearchSession.h"

#include <QTest>

namespace {

using namespace PriceTest;

QStringList providers(const QList<PriceQuote>& quotes)
{
    QStringList out;
    for (const PriceQuote& q : quotes)
        out << q.provider + u' ' + q.currency;
    return out;
}

MarketSearchSession* newSession(QObject* parent)
{
    return new MarketSearchSession(parent);
}

} // namespace

class TestMarketPrices : public QObject {
    Q_OBJECT

private slots:
    void addRuleReportsEachOutcome();
    void wishMenuOrdersByScalarsAndDisablesComparedNames();
    void refreshScopeOfTheEmptyPage_data();
    void refreshScopeOfTheEmptyPage();
    void keptReductionsFollowTheKnownExtensions();
    void typedExtension_data();
    void typedExtension();
    void extensionMenuAndAdditionalExtensions();
    void effectiveCurrencyFiltersOffersAndConflicts();
    void lowestTotalAndSameTotalMarks_data();
    void lowestTotalAndSameTotalMarks();
    void accessibleMoneyText();
};

void TestMarketPrices::addRuleReportsEachOutcome()
{
    QObject owner;
    MarketSearchSession* session = newSession(&owner);
    const LibraryData data = library({quote("Loja", "shop.br", "BRL", "10", "10")});

    MarketPrices::AddOutcome first = MarketPrices::add(*session, data, QStringLiteral("  Loja.COM.br "));
    QVERIFY(first.added);
    QVERIFY(!first.issue);
    QCOMPARE(session->shortlist(), QStringList{"loja.com.br"});

    // The same domain written as an address: a duplicate after reduction.
    const MarketPrices::AddOutcome again =
        MarketPrices::add(*session, data, "https://www.loja.com.br/precos");
    QVERIFY(!again.added);
    QCOMPARE(again.issue, QStringLiteral("Este domínio já está na comparação."));

    // A stored quote's extension counts as a known suffix: one label is kept before it.
    QVERIFY(MarketPrices::add(*session, data, "a.b.shop.br").added);
    QCOMPARE(session->shortlist().last(), QStringLiteral("b.shop.br"));

    for (const QString& bad : {QString(), QStringLiteral("   "), QStringLiteral("com/br"),
                               QStringLiteral("nome"), QString(10'240, u'a')}) {
        const MarketPrices::AddOutcome outcome = MarketPrices::add(*session, data, bad);
        QVERIFY(!outcome.added);
        QVERIFY(outcome.issue);
        // The normalisation sentence, unchanged.
        QCOMPARE(*outcome.issue, RegistrationError(RegistrationError::Kind::invalidName).errorDescription());
    }
    QCOMPARE(session->shortlist().size(), 2);
}

void TestMarketPrices::wishMenuOrdersByScalarsAndDisablesComparedNames()
{
    WishItem upper = wish("Zeta.com"); // capitals before small letters
    WishItem composedA = wish(QStringLiteral("\u00e1gua.com.br"));
    WishItem decomposedA = wish(QStringLiteral("a\u0301gua.com.br")); // equal after composition: keeps order
    WishItem plain = wish("alfa.com");
    WishItem invalid = wish("sem ponto");
    WishItem compared = wish("www.beta.com.br");
    const LibraryData data = library({}, {upper, composedA, decomposedA, plain, invalid, compared});

    const QList<MarketPrices::WishMenuItem> items =
        MarketPrices::wishMenu(data, {"beta.com.br", "sem ponto"});
    QStringList titles;
    for (const auto& item : items)
        titles << item.title;
    QCOMPARE(titles, (QStringList{"Zeta.com", "alfa.com", "sem ponto", "www.beta.com.br",
                                  QStringLiteral("\u00e1gua.com.br"), QStringLiteral("a\u0301gua.com.br")}));
    QCOMPARE(items[4].wishID, composedA.id);
    QCOMPARE(items[5].wishID, decomposedA.id);
    // Disabled by canonical name, else by the stored name itself.
    QVERIFY(items[0].enabled);
    QVERIFY(!items[2].enabled);
    QVERIFY(!items[3].enabled);
    QVERIFY(MarketPrices::wishMenu(data, {}).constFirst().enabled);
}

void TestMarketPrices::refreshScopeOfTheEmptyPage_data()
{
    QTest::addColumn<QStringList>("wishes");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("line");

    const QString featured = QStringLiteral("Extensões em destaque");
    const QString withWishes = QStringLiteral("Extensões em destaque e da lista de interesse");
    QTest::newRow("no wishes") << QStringList() << QStringList() << featured;
    QTest::newRow("only names that do not reduce")
        << QStringList{"sem ponto", "x"} << QStringList() << featured;
    QTest::newRow("a featured extension still names the list")
        << QStringList{"loja.com.br"} << QStringList() << withWishes;
    QTest::newRow("new extensions join the featured ones")
        << QStringList{"a.b.xyz", "www.blog.pt", "sem ponto"} << QStringList{"xyz", "blog.pt"} << withWishes;
}

void TestMarketPrices::refreshScopeOfTheEmptyPage()
{
    QFETCH(QStringList, wishes);
    QFETCH(QStringList, extra);
    QFETCH(QString, line);
    QList<WishItem> items;
    for (const QString& name : wishes)
        items << wish(name);
    const MarketPrices::RefreshScope scope = MarketPrices::emptyPageRefreshScope(library({}, items));
    QSet<QString> expected(MarketData::featuredTLDs().cbegin(), MarketData::featuredTLDs().cend());
    for (const QString& tld : extra)
        expected.insert(tld);
    QCOMPARE(scope.tlds, expected);
    QCOMPARE(scope.description, line);
}

void TestMarketPrices::keptReductionsFollowTheKnownExtensions()
{
    // Unknown, "b.zz" keeps the whole name; once a stored quote makes it known, one label before it.
    LibraryData data = library({}, {wish("x.loja.b.zz")});
    MarketPrices::WishReductions reductions;
    QVERIFY(MarketPrices::emptyPageRefreshScope(data, &reductions).tlds.contains("loja.b.zz"));
    data.quotes = {quote("Loja", "b.zz", "BRL", "1", "1")};
    const MarketPrices::RefreshScope scope = MarketPrices::emptyPageRefreshScope(data, &reductions);
    QVERIFY(scope.tlds.contains("b.zz"));
    QVERIFY(!scope.tlds.contains("loja.b.zz"));
    QCOMPARE(MarketPrices::wishMenu(data, {"loja.b.zz"}, &reductions).constFirst().enabled, false);
    QCOMPARE(
        MarketPrices::wishMenu(library({}, data.wishes), {"loja.b.zz"}, &reductions).constFirst().enabled,
        true);
}

void TestMarketPrices::typedExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("selected");

    QTest::newRow("capitals with blanks") << " .COM.BR  " << true << "com.br";
    QTest::newRow("without the dot") << "dev" << true << "dev";
    QTest::newRow("empty") << "" << false << "io";
    QTest::newRow("only the dot") << "." << false << "io";
    QTest::newRow("slash") << "com/br" << false << "io";
    QTest::newRow("address") << "https://a.com" << false << "io";
    QTest::newRow("huge") << QString(10'240, u'x') << false << "io";
}

void TestMarketPrices::typedExtension()
{
    QFETCH(QString, typed);
    QFETCH(bool, applied);
    QFETCH(QString, selected);

    MarketPrices::ExtensionPriceState state(QStringLiteral("io"));
    QCOMPARE(state.field, QStringLiteral(".io"));
    state.currency = QStringLiteral("USD");
    state.notice = QStringLiteral("anterior");
    state.field = typed;
    QCOMPARE(state.applyField(), applied);
    QCOMPARE(state.selected, selected);
    if (applied) {
        QCOMPARE(state.field, u'.' + selected);
        QVERIFY(state.currency.isEmpty());
        QVERIFY(state.notice.isEmpty());
    } else {
        // Only the notice changes: the typed text and the filter stay.
        QCOMPARE(state.field, typed);
        QCOMPARE(state.currency, QStringLiteral("USD"));
        QCOMPARE(state.notice, QStringLiteral("Digite uma extensão válida, como .com ou .com.br."));
    }
}

void TestMarketPrices::extensionMenuAndAdditionalExtensions()
{
    const LibraryData data =
        library({quote("A", "xyz", "USD", "1", "1"), quote("B", "app", "USD", "1", "1"),
                 quote("C", "xyz", "EUR", "1", "1"), quote("D", "com.br", "BRL", "1", "1")},
                {wish("loja.blog.br"), wish("teste.pt")});
    // Featured ∪ stored, once each, plain order: ai before app, app before com, com before com.br.
    QCOMPARE(MarketPrices::extensionMenu(data),
             (QStringList{"ai", "app", "com", "com.br", "dev", "io", "net", "org", "xyz"}));
    QCOMPARE(MarketPrices::extensionMenu(LibraryData()),
             (QStringList{"ai", "app", "com", "com.br", "dev", "io", "net", "org"}));
    QCOMPARE(MarketPrices::additionalTLDs(data), (QSet<QString>{"xyz", "app", "com.br", "blog.br", "pt"}));
}

void TestMarketPrices::effectiveCurrencyFiltersOffersAndConflicts()
{
    const LibraryData data =
        library({quote("Zeta", "zz", "USD", "10", "12"), quote("alfa", "zz", "USD", "10", "11"),
                 quote("Reais", "zz", "BRL", "40", "50"), quote("Briga", "zz", "USD", "5", "5"),
                 quote("briga", "zz", "USD", "6", "5"), quote("Só", "yy", "EUR", "3", "3")});

    MarketPrices::ExtensionOffers all = MarketPrices::extensionOffers(data, "zz", QString());
    QCOMPARE(all.currencies, (QStringList{"BRL", "USD"}));
    QVERIFY(all.showsCurrencyPicker());
    QCOMPARE(all.effectiveCurrency, QString());
    // By currency, then first-year price, then provider ignoring case.
    QCOMPARE(providers(all.offers), (QStringList{"Reais BRL", "alfa USD", "Zeta USD"}));
    QCOMPARE(all.conflicts.size(), 1);

    const MarketPrices::ExtensionOffers usd = MarketPrices::extensionOffers(data, "zz", "USD");
    QCOMPARE(usd.effectiveCurrency, QStringLiteral("USD"));
    QCOMPARE(providers(usd.offers), (QStringList{"alfa USD", "Zeta USD"}));
    QCOMPARE(usd.conflicts.size(), 1);
    QCOMPARE(MarketPrices::extensionOffers(data, "zz", "BRL").conflicts.size(), 0);

    // A chosen currency that does not occur falls back to every currency.
    const MarketPrices::ExtensionOffers gone = MarketPrices::extensionOffers(data, "zz", "EUR");
    QCOMPARE(gone.effectiveCurrency, QString());
    QCOMPARE(gone.offers.size(), 3);

    const MarketPrices::ExtensionOffers single = MarketPrices::extensionOffers(data, "yy", "USD");
    QVERIFY(!single.showsCurrencyPicker());
    QCOMPARE(single.offers.size(), 1);
    QVERIFY(MarketPrices::extensionOffers(data, "nada", QString()).offers.isEmpty());
}

void TestMarketPrices::lowestTotalAndSameTotalMarks_data()
{
    QTest::addColumn<QStringList>("registrations"); // one offer each, renewal 10
    QTest::addColumn<QList<bool>>("lowest");
    QTest::addColumn<QString>("sameTotal");

    QTest::newRow("single offer") << QStringList{"10"} << QList<bool>{false} << QString();
    QTest::newRow("all tied") << QStringList{"10", "10", "10"} << QList<bool>{false, false, false}
                              << "Mesmo total nas 3 ofertas";
    QTest::newRow("two share the lowest")
        << QStringList{"12", "8", "8"} << QList<bool>{true, true, false} << QString();
    QTest::newRow("one lowest") << QStringList{"9", "8"} << QList<bool>{true, false} << QString();
}

void TestMarketPrices::lowestTotalAndSameTotalMarks()
{
    QFETCH(QStringList, registrations);
    QFETCH(QList<bool>, lowest);
    QFETCH(QString, sameTotal);
    QList<PriceQuote> quotes;
    for (qsizetype i = 0; i < registrations.size(); ++i)
        quotes << quote(QStringLiteral("P%1").arg(i), "zz", "EUR", registrations[i].toLatin1().constData(),
                        "10");
    const MarketComparison comparison({"a.zz"}, quotes, MarketCostHorizon::three, {});
    QCOMPARE(comparison.groups.size(), 1);
    const MarketComparison::CurrencyGroup& group = comparison.groups.first();
    QList<bool> marks;
    for (qsizetype i = 0; i < group.offers.size(); ++i)
        marks << MarketPrices::isLowestTotal(group, i);
    QCOMPARE(marks, lowest);
    QCOMPARE(MarketPrices::sameTotalLine(group).value_or(QString()), sameTotal);
}

void TestMarketPrices::accessibleMoneyText()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(MarketPrices::moneyAccessibleText(dec("1234.5"), "USD"), QStringLiteral("1,234.5 USD"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(MarketPrices::moneyAccessibleText(dec("39.90"), "BRL"), QStringLiteral("39,9 BRL"));
    QLocale::setDefault(previous);
}

QTEST_GUILESS_MAIN(TestMarketPrices)
#include "tst_marketprices.moc"
