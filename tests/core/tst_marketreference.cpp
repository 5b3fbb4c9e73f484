/*
 * Tests the built-in reference price list, the reduction of a typed or pasted name to the domain
 * to buy, the suffix helper, purchase links and provider dashboard suggestions.
 * plainPurchaseDomain and plainSuffix restate purchaseDomain and suffix in their most direct form.
 * namesMatchAPlainReading compares the library functions against them on random texts built from
 * fixed seeds. The remaining slots are table-driven checks of fixed inputs and expected outputs.
 */
#include "core/MarketCatalog.h"
#include "core/MarketReference.h"
#include "core/ProviderPortal.h"
#include "core/RegistrationLookup.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>
#include <random>

namespace {

// The purchase name read plainly: a separator found by pattern, the labels split and joined again.
QString plainPurchaseDomain(const QString& typed, const QSet<QString>& additional)
{
    QString text = trimmedText(typed);
    if (!text.contains(QStringLiteral("://"))) {
        const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
        if (cut >= 0 && text.left(cut).contains(u'.'))
            text.prepend(QStringLiteral("https://"));
    }
    const QString name = RegistrationLookup::normalize(text);
    const QStringList labels = name.split(u'.');
    // Suffixes are tried from longest to shortest, and the first one in the known set decides. The
    // set holds the featured TLDs, every reference TLD, the additional names and the standard .br
    // categories.
    for (qsizetype i = 1; i < labels.size(); ++i) {
        const QString candidate = labels.mid(i).join(u'.');
        QSet<QString> known(MarketData::featuredTLDs().cbegin(), MarketData::featuredTLDs().cend());
        for (const PriceQuote& q : MarketData::references())
            known.insert(q.tld);
        if (!known.contains(candidate) && !additional.contains(candidate) &&
            !MarketRegistroBR::standardCategories().contains(candidate))
            continue;
        if (candidate.size() == 2 && i >= 2)
            return name;
        return labels.mid(i - 1).join(u'.');
    }
    // No known suffix leaves the whole normalized name, as in the "a.exemplo.de" row.
    return name;
}

// Empty labels are skipped before the first one is dropped, so "..a..com.br" gives "com.br" and a
// single label gives an empty string.
QString plainSuffix(const QString& domain)
{
    QStringList labels = domain.split(u'.', Qt::SkipEmptyParts);
    if (labels.isEmpty())
        return {};
    labels.removeFirst();
    return labels.join(u'.');
}

} // namespace

class MarketReferenceTest : public QObject {
    Q_OBJECT
private slots:
    // The tests index fixed positions, so the order of the built-in list matters as well as its
    // size of 23. The set of ids must also reach 23, which proves every id is distinct.
    void references()
    {
        const QList<PriceQuote>& quotes = MarketData::references();
        QCOMPARE(quotes.size(), 23);
        QCOMPARE(quotes.at(0).provider, QStringLiteral("Porkbun"));
        QCOMPARE(quotes.at(0).tld, QStringLiteral("com"));
        QCOMPARE(quotes.at(0).registration, *Decimal::parse(std::string_view("11.81")));
        QCOMPARE(quotes.at(1).provider, QStringLiteral("Amazon Route 53"));
        QCOMPARE(quotes.at(1).registration, Decimal(16));
        QCOMPARE(quotes.at(4).renewal, *Decimal::parse(std::string_view("11.84")));
        QCOMPARE(quotes.at(18).provider, MarketCatalogs::displayName(MarketCatalog::registroBR));
        QCOMPARE(quotes.at(18).tld, QStringLiteral("com.br"));
        QCOMPARE(quotes.at(22).tld, QStringLiteral("app.br"));
        QCOMPARE(quotes.at(22).currency, QStringLiteral("BRL"));
        QSet<QUuid> ids;
        for (const PriceQuote& q : quotes) {
            QCOMPARE(q.observedAt.toDateTime(), QDateTime(QDate(2026, 11, 22), QTime(12, 0), Qt::UTC));
            QCOMPARE(q.origin, QuoteOrigin::reference);
            QVERIFY(!q.pageReadWithAI);
            // sourceURL is dereferenced, so every reference must carry an https source address.
            QCOMPARE(q.sourceURL->url().scheme(), QStringLiteral("https"));
            ids.insert(q.id);
        }
        QCOMPARE(ids.size(), 23);
        QCOMPARE(MarketData::porkbunURL().path(), QStringLiteral("/api/json/v3/pricing/get"));
        QCOMPARE(MarketData::registroURL().path(), QStringLiteral("/dominio/"));
        QCOMPARE(MarketData::featuredTLDs(),
                 (QStringList{"com", "com.br", "net", "org", "dev", "io", "app", "ai"}));
    }

    void purchaseDomain_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("additional");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two labels") << "exemplo.com" << QStringList() << "exemplo.com";
        QTest::newRow("subdomain of com") << "www.exemplo.com" << QStringList() << "exemplo.com";
        QTest::newRow("subdomain of com.br") << "a.b.exemplo.com.br" << QStringList() << "exemplo.com.br";
        QTest::newRow("three labels under io") << "a.exemplo.io" << QStringList() << "a.exemplo.io";
        QTest::newRow("two labels under io") << "exemplo.io" << QStringList() << "exemplo.io";
        QTest::newRow("unknown country code") << "A.Exemplo.DE." << QStringList() << "a.exemplo.de";
        QTest::newRow(".br category") << "loja.minha.blog.br" << QStringList() << "minha.blog.br";
        QTest::newRow("ia.br") << "x.y.ia.br" << QStringList() << "y.ia.br";
        QTest::newRow("without additional") << "a.exemplo.shop" << QStringList() << "a.exemplo.shop";
        // Adding "shop" to the known set turns the whole-name result of the previous row into
        // "exemplo.shop".
        QTest::newRow("with additional") << "a.exemplo.shop" << QStringList{"shop"} << "exemplo.shop";
        QTest::newRow("pasted address")
            << " https://www.exemplo.com.br/pagina?x=1#y " << QStringList() << "exemplo.com.br";
        QTest::newRow("host with path") << "loja.exemplo.com/produtos" << QStringList() << "exemplo.com";
    }

    void purchaseDomain()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, additional);
        QFETCH(QString, expected);
        QCOMPARE(MarketData::purchaseDomain(typed, QSet<QString>(additional.cbegin(), additional.cend())),
                 expected);
    }

    // Each row must throw RegistrationError: empty text, a single label, and a slash before any
    // dot.
    void purchaseDomainRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("one label") << "exemplo";
        QTest::newRow("slash before any point") << "abc/exemplo.com";
    }

    void purchaseDomainRefusals()
    {
        QFETCH(QString, typed);
        QVERIFY_THROWS_EXCEPTION(RegistrationError, MarketData::purchaseDomain(typed));
    }

    void links()
    {
        // .br names go to the registry search with an fqdn parameter, and other names go to the
        // registrar search with q.
        const QUrl br = MarketData::purchaseURL(QStringLiteral("exemplo.com.br"));
        QCOMPARE(br.host(), QStringLiteral("registro.br"));
        QCOMPARE(br.path(), QStringLiteral("/busca-dominio/"));
        QCOMPARE(QUrlQuery(br).queryItemValue(QStringLiteral("fqdn")), QStringLiteral("exemplo.com.br"));
        const QUrl com = MarketData::purchaseURL(QStringLiteral("exemplo.com"));
        QCOMPARE(com, MarketData::porkbunSearch(QStringLiteral("exemplo.com")));
        QCOMPARE(com.path(), QStringLiteral("/checkout/search"));
        QCOMPARE(QUrlQuery(com).queryItemValue(QStringLiteral("q")), QStringLiteral("exemplo.com"));
        // '&', '=' and a space must round-trip fully decoded as one value, so the name is encoded
        // as a single query item.
        const QUrl odd = MarketData::porkbunSearch(QStringLiteral("a&b=c d"));
        QCOMPARE(QUrlQuery(odd).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 QStringLiteral("a&b=c d"));
        // Upper-case "BR" goes to the non-.br search, so the choice depends on the case of the
        // text as given.
        QCOMPARE(MarketData::purchaseURL(QStringLiteral("exemplo.BR")).path(),
                 QStringLiteral("/checkout/search"));
    }

    void namesMatchAPlainReading_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 40; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }

    // Purchase names and suffixes of texts put together at random from the pieces typed names are made of.
    void namesMatchAPlainReading()
    {
        QFETCH(unsigned, seed);
        // Fixed seeds make any failing text reproducible: 40 seeds with 400 texts each.
        std::mt19937 rng(seed);
        const QStringList pieces = {"a",    "loja",    "com",   "br", "com.br", "uk",   "co",
                                    "shop", "exemplo", ".",     "..", "/",      "?",    "#",
                                    "://",  " ",       "https", "é",  "ação",   "\t",   "-",
                                    "x1",   "@",       ":",     "A",  "%41",    "blog", "xn--caf-dma"};
        const QSet<QString> additional = {"shop", "blog", "co.uk"};
        for (int i = 0; i < 400; ++i) {
            QString text;
            // Texts use 0 to 7 pieces, so the empty text is also compared.
            const int count = int(rng() % 8);
            for (int k = 0; k < count; ++k)
                text += pieces[int(rng() % pieces.size())];
            // About one text in fifty ends with an invalid UTF-16 unit.
            if (rng() % 50 == 0)
                text += QChar(0xD800); // a lone surrogate
            QCOMPARE(MarketData::suffix(text), plainSuffix(text));
            std::optional<QString> plain;
            // RegistrationError on either side becomes nullopt, so refusals must agree as well as
            // results. Any other exception fails the test.
            try {
                plain = plainPurchaseDomain(text, additional);
            } catch (const RegistrationError&) {
            }
            std::optional<QString> fast;
            try {
                fast = MarketData::purchaseDomain(text, additional);
            } catch (const RegistrationError&) {
            }
            // The failure message prints the generated text.
            QVERIFY2(fast == plain, qPrintable(text));
            if (fast)
                QCOMPARE(MarketData::suffix(*fast), plainSuffix(*fast));
        }
    }

    void suffix()
    {
        QCOMPARE(MarketData::suffix(QStringLiteral("a.exemplo.com")), QStringLiteral("exemplo.com"));
        QCOMPARE(MarketData::suffix(QStringLiteral("exemplo")), QString());
        QCOMPARE(MarketData::suffix(QString()), QString());
        // Empty labels are skipped here too, so the leading and doubled dots give "com.br".
        QCOMPARE(MarketData::suffix(QStringLiteral("..a..com.br")), QStringLiteral("com.br"));
    }

    void dashboardSuggestions_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("address");
        // Matching trims blanks and ignores case and company endings such as "LLC" or ", Inc.".
        // "Porkbun Brasil" gets nothing, so starting with a known name is not enough.
        QTest::newRow("Porkbun LLC with blanks") << "  Porkbun LLC \n"
                                                 << "https://porkbun.com/account/domainsSpeedy";
        QTest::newRow("PORKBUN") << "PORKBUN"
                                 << "https://porkbun.com/account/domainsSpeedy";
        QTest::newRow("registry name") << "Registro.br"
                                       << "https://registro.br/login/";
        QTest::newRow("registry with blank") << "registro br"
                                             << "https://registro.br/login/";
        QTest::newRow("aws") << "AWS"
                             << "https://console.aws.amazon.com/route53/";
        QTest::newRow("amazon registrar") << "Amazon Registrar, Inc."
                                          << "https://console.aws.amazon.com/route53/";
        QTest::newRow("cloudflare") << "Cloudflare, Inc."
                                    << "https://dash.cloudflare.com/";
        QTest::newRow("only begins with a name") << "Porkbun Brasil"
                                                 << "";
        QTest::newRow("unknown") << "GoDaddy"
                                 << "";
    }

    void dashboardSuggestions()
    {
        QFETCH(QString, provider);
        QFETCH(QString, address);
        const std::optional<WebAddress> suggested = ProviderPortal::suggested(provider);
        QCOMPARE(suggested ? suggested->text : QString(), address);
        // The id only trims and lowercases, keeping "llc".
        QCOMPARE(ProviderPortal::id(QStringLiteral("  Porkbun LLC ")), QStringLiteral("porkbun llc"));
    }
};

QTEST_GUILESS_MAIN(MarketReferenceTest)
#include "tst_marketreference.moc"
