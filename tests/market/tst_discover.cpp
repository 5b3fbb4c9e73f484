#include "MarketTestSupport.h"
#include "core/LibraryStore.h"
#include "core/MarketReference.h"
#include "market/MarketDiscover.h"

#include <QTemporaryDir>
#include <QTest>

using MarketDiscover::RegistrationRow;
using MarketDiscover::SourceRow;

Q_DECLARE_METATYPE(std::optional<CandidateRegistration>)
Q_DECLARE_METATYPE(QList<PriceQuote>)

namespace {

const Instant observed = Instant::fromUnixMilliseconds(1'796'000'000'000);

// A quote whose renewal equals its first-year price.
PriceQuote quote(const QString& provider, const QString& tld, const QString& currency, const char* price,
                 Instant at = observed, QuoteOrigin origin = QuoteOrigin::manual)
{
    return MarketTest::quote(provider, tld, price, price, at, origin, currency);
}

QList<NamingIdea> ideas(const QStringList& labels)
{
    QList<NamingIdea> list;
    for (const QString& label : labels)
        list.append({label, QStringLiteral("De ") + label});
    return list;
}

} // namespace

class DiscoverTest : public QObject {
    Q_OBJECT
private slots:
    void examplesAndGenerating()
    {
        QCOMPARE(MarketDiscover::examples().size(), 3);
        QCOMPARE(MarketDiscover::examples().at(2).label, QStringLiteral("App de finanças"));
        QCOMPARE(MarketDiscover::examples().at(0).description,
                 QStringLiteral("Cafeteria de bairro com torra artesanal e clima acolhedor"));

        NamingBrief brief;
        QVERIFY(MarketDiscover::showsExamples(brief));
        QVERIFY(!MarketDiscover::canGenerate(brief, false));
        brief.text = QStringLiteral(" \n\t");
        QVERIFY(!MarketDiscover::showsExamples(brief)); // blanks are text
        QVERIFY(!MarketDiscover::canGenerate(brief, false));
        brief.text = QStringLiteral("café");
        QVERIFY(MarketDiscover::canGenerate(brief, false));
        QVERIFY(!MarketDiscover::canGenerate(brief, true));
    }

    void shownIdeas_data()
    {
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("model");
        QTest::addColumn<bool>("showModel");
        QTest::addColumn<QStringList>("shown");
        const QStringList l = {"lua", "sol"}, m = {"mar"};
        QTest::newRow("both, local chosen") << l << m << false << l;
        QTest::newRow("both, model chosen") << l << m << true << m;
        QTest::newRow("model only, switch off") << QStringList() << m << false << m;
        QTest::newRow("local only, switch on") << l << QStringList() << true << l;
        QTest::newRow("none") << QStringList() << QStringList() << true << QStringList();
    }
    void shownIdeas()
    {
        QFETCH(QStringList, local);
        QFETCH(QStringList, model);
        QFETCH(bool, showModel);
        QFETCH(QStringList, shown);
        QCOMPARE(MarketDiscover::shownIdeas(ideas(local), ideas(model), showModel), ideas(shown));
    }

    void sourceAndResultRows()
    {
        SourceRow both = MarketDiscover::sourceRow(6, 4);
        QCOMPARE(both.kind, SourceRow::Kind::choice);
        QCOMPARE(both.localSegment, QStringLiteral("Por palavras (6)"));
        QCOMPARE(both.modelSegment, QStringLiteral("Modelo local (4)"));
        QCOMPARE(MarketDiscover::sourceRow(3, 0).caption, QStringLiteral("A partir das palavras do projeto"));
        QCOMPARE(MarketDiscover::sourceRow(0, 2).caption, QStringLiteral("Modelo local"));
        QCOMPARE(MarketDiscover::sourceRow(0, 0).kind, SourceRow::Kind::none);

        // Nothing found: the empty message, unless the model is still working (then the progress row).
        auto rows = MarketDiscover::ideaResults(0, 0, false);
        QVERIFY(rows.emptyMessage && !rows.progress && !rows.rdapNote);
        rows = MarketDiscover::ideaResults(0, 0, true);
        QVERIFY(!rows.emptyMessage && rows.progress && !rows.rdapNote);
        rows = MarketDiscover::ideaResults(0, 1, false);
        QVERIFY(!rows.emptyMessage && !rows.progress && rows.rdapNote);
    }

    void registrationRow_data()
    {
        QTest::addColumn<std::optional<CandidateRegistration>>("state");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("action");
        using R = CandidateRegistration;
        using K = RegistrationRow::Kind;
        QTest::newRow("never asked") << std::optional<R>() << int(K::check) << "Consultar registro"
                                     << "magnifyingglass" << false << "Consultar registro de lua.dev";
        QTest::newRow("checking") << std::optional<R>(R::checking()) << int(K::status)
                                  << "Consultando registro…"
                                  << "clock" << false << QString();
        QTest::newRow("registrar") << std::optional<R>(R::registered(QStringLiteral("Registro <b>X</b>")))
                                   << int(K::status) << "Registrado · Registro <b>X</b>"
                                   << "lock" << false << QString();
        QTest::newRow("no registrar")
            << std::optional<R>(R::registered(std::nullopt)) << int(K::status) << "Registrado"
            << "lock" << false << QString();
        QTest::newRow("blank registrar")
            << std::optional<R>(R::registered(QStringLiteral(" "))) << int(K::status) << "Registrado"
            << "lock" << false << QString();
        QTest::newRow("unlisted") << std::optional<R>(R::unlisted()) << int(K::status)
                                  << "Sem registro no RDAP"
                                  << "checkmark.circle" << true << QString();
        QTest::newRow("failed") << std::optional<R>(R::failed(QStringLiteral("Sem rede."))) << int(K::failed)
                                << "Sem rede."
                                << "questionmark.circle" << false << "Tentar consulta de lua.dev novamente";
    }
    void registrationRow()
    {
        QFETCH(std::optional<CandidateRegistration>, state);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, symbol);
        QFETCH(bool, available);
        QFETCH(QString, action);
        const RegistrationRow row = MarketDiscover::registrationRow(QStringLiteral("lua.dev"), state);
        QCOMPARE(int(row.kind), kind);
        QCOMPARE(row.text, text);
        QCOMPARE(row.symbol, symbol);
        QCOMPARE(row.tone == RegistrationRow::Tone::available, available);
        QCOMPARE(row.actionAccessibleName, action);
        if (row.kind == RegistrationRow::Kind::failed)
            QCOMPARE(row.actionText, QStringLiteral("Tentar consulta novamente"));
    }

    void registrationPrice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<PriceQuote>>("stored");
        QTest::addColumn<QString>("summary");
        const QString nbsp = QString(QChar(0xa0));
        QTest::newRow("reference only, one currency")
            << "lua.com" << QList<PriceQuote>() << QStringLiteral("A partir de US$") + nbsp + "11,81";
        QTest::newRow("two-label extension")
            << "lua.com.br" << QList<PriceQuote>() << QStringLiteral("A partir de R$") + nbsp + "40,00";
        QTest::newRow("cheaper stored offer")
            << "lua.com.br" << QList<PriceQuote>{quote("Loja", "com.br", "BRL", "39.9")}
            << QStringLiteral("A partir de R$") + nbsp + "39,90";
        QTest::newRow("no quote at all") << "lua.shop" << QList<PriceQuote>() << "Ver cotações";
        QTest::newRow("no extension") << "lua" << QList<PriceQuote>() << "Ver cotações";
        QTest::newRow("two currencies")
            << "lua.com" << QList<PriceQuote>{quote("Loja", "com", "BRL", "60")} << "Ver preços por moeda";
        // One disagreeing series is enough, whatever the others say.
        QTest::newRow("conflict among agreeing offers")
            << "lua.com"
            << QList<PriceQuote>{quote("Loja", "com", "USD", "9"), quote("loja ", "com", "USD", "10")}
            << "Conferir tarifas divergentes";
        QTest::newRow("stale catalog quote dropped")
            << "lua.shop"
            << QList<PriceQuote>{quote("Porkbun", "shop", "USD", "2", observed.addingSeconds(-10),
                                       QuoteOrigin::catalog)}
            << "Ver cotações";
    }
    void registrationPrice()
    {
        QFETCH(QString, name);
        QFETCH(QList<PriceQuote>, stored);
        QFETCH(QString, summary);
        LibraryData library;
        library.quotes = stored;
        library.priceCatalogChecks =
            PriceCatalogChecks{{QStringLiteral("Porkbun"), {{QStringLiteral("shop"), observed}}}};
        QCOMPARE(MarketDiscover::registrationPrice(name, library), summary);
        const auto all = MarketDiscover::registrationPrices(
            {name, QStringLiteral("sol.") + MarketData::suffix(name)}, library);
        QCOMPARE(all.value(name), summary);
        QCOMPARE(all.value(QStringLiteral("sol.") + MarketData::suffix(name)), summary);
    }

    void cardValues()
    {
        LibraryData library;
        library.quotes = {quote("A", "com", "USD", "1"),
                          quote("B", "xyz", "USD", "1", observed, QuoteOrigin::catalog),
                          quote("C", "com", "BRL", "2")};
        QCOMPARE(MarketDiscover::quoteExtensions(library), (QSet<QString>{"com", "xyz"}));
        QCOMPARE(MarketDiscover::quoteExtensions(LibraryData()), QSet<QString>());

        WishItem stored;
        stored.name = QStringLiteral("lua.com.br");
        library.wishes = {stored};
        QVERIFY(MarketDiscover::isSaved(QStringLiteral("lua.com.br"), library));
        QVERIFY(!MarketDiscover::isSaved(QStringLiteral("Lua.com.br"), library));
        QVERIFY(!MarketDiscover::isSaved(QStringLiteral("lua.com"), library));

        const WishItem idea =
            MarketDiscover::wish(QStringLiteral("lua.dev"), QStringLiteral("De lua"), observed);
        const WishItem exact = MarketDiscover::wish(QStringLiteral("lua.dev"), std::nullopt, observed);
        QCOMPARE(idea.name, QStringLiteral("lua.dev"));
        QCOMPARE(idea.notes, QStringLiteral("De lua"));
        QCOMPARE(exact.notes, QString());
        QCOMPARE(idea.createdAt, observed);
        QVERIFY(idea.id != exact.id && !idea.id.isNull());

        QCOMPARE(MarketDiscover::otherExtensionsTerm(QStringLiteral("lua.com.br"), QStringLiteral("x")),
                 std::optional<QString>(QStringLiteral("lua")));
        QCOMPARE(MarketDiscover::otherExtensionsTerm(QStringLiteral(".lua.dev"), QStringLiteral("x")),
                 std::optional<QString>(QStringLiteral("lua")));
        QCOMPARE(MarketDiscover::otherExtensionsTerm(QStringLiteral("lua.com.br"), std::nullopt),
                 std::nullopt);
        QCOMPARE(MarketDiscover::otherExtensionsTerm(QStringLiteral("."), QStringLiteral("x")), std::nullopt);

        QCOMPARE(MarketDiscover::comparisonCount(1), QStringLiteral("1 na comparação"));
        QCOMPARE(MarketDiscover::ideaName(QStringLiteral("lua"), QStringLiteral("com.br")),
                 QStringLiteral("lua.com.br"));
    }

    void savingToTheWishlist()
    {
        LibraryStore store(std::nullopt, LibraryData{}, true);
        QCOMPARE(
            MarketDiscover::saveWish(store, QStringLiteral("lua.com.br"), QStringLiteral("De lua"), observed),
            std::nullopt);
        QCOMPARE(MarketDiscover::saveWish(store, QStringLiteral("sol.dev"), std::nullopt, observed),
                 std::nullopt);
        QCOMPARE(store.data().wishes.size(), 2);
        QCOMPARE(store.data().wishes[0].notes, QStringLiteral("De lua"));
        QCOMPARE(store.data().wishes[1].notes, QString());
        QCOMPARE(store.data().wishes[1].createdAt, observed);
        QCOMPARE(store.undoLabel(), std::optional<QString>(QStringLiteral("lista de interesse")));

        // Refusals come back as sentences and change nothing.
        const LibraryData before = store.data();
        QCOMPARE(MarketDiscover::saveWish(store, QStringLiteral("LUA.com.br"), std::nullopt, observed),
                 std::optional<QString>(QStringLiteral("Este domínio já está salvo.")));
        const auto invalid =
            MarketDiscover::saveWish(store, QStringLiteral("não é nome"), std::nullopt, observed);
        QCOMPARE(invalid, std::optional<QString>(
                              RegistrationError(RegistrationError::Kind::invalidName).errorDescription()));
        QCOMPARE(store.data(), before);

        QTemporaryDir dir;
        LibraryStore damaged(MarketTest::unreadableLibrary(dir.path()), LibraryData{});
        QVERIFY(damaged.loadIssue());
        QCOMPARE(MarketDiscover::saveWish(damaged, QStringLiteral("lua.com.br"), std::nullopt, observed),
                 damaged.loadIssue());
        QVERIFY(damaged.data().wishes.isEmpty());
    }

    void togglingTheComparison()
    {
        MarketSearchSession session;
        LibraryData library;
        library.quotes = {quote("Loja", "lua.br", "BRL", "10")};
        QCOMPARE(MarketDiscover::toggleComparison(session, library, QStringLiteral("www.sol.com"), false),
                 std::nullopt);
        // The stored quotes' extensions count: "x.a.lua.br" is bought as "a.lua.br" under "lua.br".
        QCOMPARE(MarketDiscover::toggleComparison(session, library, QStringLiteral("x.a.lua.br"), false),
                 std::nullopt);
        QCOMPARE(session.shortlist(), (QStringList{"sol.com", "a.lua.br"}));
        // A canonical duplicate is no failure and changes nothing.
        QCOMPARE(MarketDiscover::toggleComparison(session, library, QStringLiteral("SOL.com"), false),
                 std::nullopt);
        QCOMPARE(session.shortlist().size(), 2);
        QCOMPARE(MarketDiscover::toggleComparison(session, library, QStringLiteral("sol.com"), true),
                 std::nullopt);
        QCOMPARE(session.shortlist(), QStringList{"a.lua.br"});
        QVERIFY(
            MarketDiscover::toggleComparison(session, library, QStringLiteral("lua.x y"), false).has_value());
        QCOMPARE(session.shortlist(), QStringList{"a.lua.br"});
    }
};

QTEST_GUILESS_MAIN(DiscoverTest)
#include "tst_discover.moc"
