// Reading a pasted offer link: the address rule, the official price tables read through their catalogs, any
// other page through the safe reader and the extraction, and the refusals that come before any request.

#include "LocalHttpServer.h"
#include "OfferPageTestSupport.h"
#include "ReroutingTransport.h"
#include "TestSupport.h"
#include "core/MarketData.h"
#include "market/sources/GoogleDomainsPrices.h"
#include "market/sources/MarketCatalogReaders.h"
#include "market/sources/OfferPageReader.h"
#include "platform/ScriptedLanguageModel.h"

#include <QtTest>

using namespace OfferPageReader;

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(PriceQuote)
Q_DECLARE_METATYPE(MarketExtractedOffer)

namespace {

// The name the test certificate was made for, and the public address the scripted resolver gives it.
const QString shopHost = QStringLiteral("loja.exemplo-de-registro.com");
const QHostAddress shopAddress(QStringLiteral("203.0.113.10"));
const QList<QPair<QByteArray, QByteArray>> htmlType = {{"Content-Type", "text/html; charset=utf-8"}};

const QString https = QStringLiteral("Cole um link HTTPS da página da oferta.");
const QString badExtension = QStringLiteral("Selecione uma extensão válida.");

Decimal amount(const char* text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

PriceQuote quote(const QString& tld, const char* currency, const char* price,
                 std::optional<bool> readWithAI = {})
{
    PriceQuote q;
    q.provider = QStringLiteral("Catálogo");
    q.tld = tld;
    q.currency = QString::fromLatin1(currency);
    q.registration = amount(price);
    q.renewal = amount(price);
    q.origin = QuoteOrigin::catalog;
    q.pageReadWithAI = readWithAI;
    return q;
}

// A catalog or page read that was asked for, answered by the test.
struct Calls {
    QList<std::pair<MarketCatalog, QSet<QString>>> catalogs;
    QList<std::pair<QUrl, QString>> pages;
    MarketCatalogs::ReadResult catalogAnswer = QList<PriceQuote>{};
    std::optional<PriceOfferPage::Outcome> pageAnswer;
};

struct Hold : MarketCatalogs::Pending {};

Seams scripted(const std::shared_ptr<Calls>& calls)
{
    Seams seams;
    seams.catalogLoad = [calls](MarketCatalog source, const QSet<QString>& tlds, Instant,
                                MarketCatalogs::ReadDone done) -> std::unique_ptr<MarketCatalogs::Pending> {
        calls->catalogs.append({source, tlds});
        QMetaObject::invokeMethod(
            qApp, [done, answer = calls->catalogAnswer] { done(answer); }, Qt::QueuedConnection);
        return std::make_unique<Hold>();
    };
    seams.pageFetch = [calls](const QUrl& url, const QString& tld, PriceOfferPage::Callback done) {
        calls->pages.append({url, tld});
        auto state = std::make_shared<PriceOfferPage::Handle::State>();
        if (calls->pageAnswer)
            QMetaObject::invokeMethod(
                qApp,
                [state, done, answer = *calls->pageAnswer] {
                    if (!state->cancelled)
                        done(answer);
                },
                Qt::QueuedConnection);
        return PriceOfferPage::Handle(state);
    };
    return seams;
}

QString describe(const ReadResult& result)
{
    if (std::holds_alternative<MarketExtractedOffer>(result))
        return QStringLiteral("an offer");
    return failureDescription(result);
}

} // namespace

class TestOfferPageReader : public QObject {
    Q_OBJECT

    ReadResult run(const QString& link, const QString& extension, const Seams& seams)
    {
        std::optional<ReadResult> result;
        const std::unique_ptr<ModelTask> task = read(
            link, extension, [&](const ReadResult& r) { result = r; }, seams);
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        }();
        return result.value_or(ReadResult(LibraryIssue(QStringLiteral("sem resposta"))));
    }

    MarketExtractedOffer offerOf(const ReadResult& result)
    {
        const auto* offer = std::get_if<MarketExtractedOffer>(&result);
        [&] {
            QVERIFY2(offer, qPrintable(describe(result)));
        }();
        return offer ? *offer : MarketExtractedOffer{};
    }

private slots:
    void init()
    {
        // Every extraction here runs without the model.
        auto model = std::make_shared<ScriptedLanguageModel>();
        model->setAvailability(ModelAvailability::unavailable(ModelUnavailableReason::notEnabled));
        LanguageModel::install(model);
    }

    void cleanup() { LanguageModel::install(nullptr); }

    void sourceAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");

        const std::optional<QString> none;
        auto is = [](const char* text) {
            return std::optional<QString>(QString::fromUtf8(text));
        };
        QTest::newRow("https") << "https://alfa.com/precos" << is("https://alfa.com/precos");
        QTest::newRow("surrounding blanks and line breaks") << " \n https://alfa.com/precos\t\r\n"
                                                            << is("https://alfa.com/precos");
        QTest::newRow("a blank inside") << "https://alfa.com/pre cos" << none;
        QTest::newRow("a non-breaking space inside") << "https://alfa.com/\u00a0precos" << none;
        QTest::newRow("a line break inside") << "https://alfa.com/\nprecos" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("only blanks") << " \n " << none;
        QTest::newRow("no scheme") << "alfa.com/precos" << is("https://alfa.com/precos");
        QTest::newRow("no scheme, a single word") << "alfa" << none;
        QTest::newRow("no scheme, a single word and a port") << "alfa:8080" << none;
        QTest::newRow("own scheme, a single word") << "https://intranet/" << is("https://intranet/");
        QTest::newRow("http") << "http://alfa.com/" << is("http://alfa.com/");
        QTest::newRow("scheme in capitals") << "HTTPS://Alfa.com/" << is("HTTPS://Alfa.com/");
        QTest::newRow("ftp") << "ftp://alfa.com/precos" << none;
        QTest::newRow("javascript") << "javascript:alert(1)" << none;
        QTest::newRow("javascript with slashes") << "javascript://alfa.com/%0Aalert(1)" << none;
        QTest::newRow("user") << "https://ana@alfa.com/" << none;
        QTest::newRow("user and password") << "https://ana:segredo@alfa.com/" << none;
        QTest::newRow("user without a scheme") << "ana@alfa.com" << none;
        QTest::newRow("another port") << "https://alfa.com:8443/precos" << is("https://alfa.com:8443/precos");
        QTest::newRow("percent escapes")
            << "https://alfa.com/pre%C3%A7os?a=%20b" << is("https://alfa.com/pre%C3%A7os?a=%20b");
        QTest::newRow("a bad percent escape") << "https://alfa.com/pre%zzos" << none;
        QTest::newRow("non-ASCII host") << "domínio.com.br/preços" << is("https://domínio.com.br/preços");
        QTest::newRow("no host") << "https:///precos" << none;
    }

    void sourceAddress()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        const std::optional<WebAddress> address = sourceURL(text);
        QCOMPARE(address ? std::optional(address->text) : std::nullopt, expected);
    }

    void officialPriceTables_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("expected"); // a MarketCatalog, or -1

        const int google = int(MarketCatalog::googleCloud);
        const int registro = int(MarketCatalog::registroBR);
        QTest::newRow("Google") << "https://cloud.google.com/domains/pricing" << google;
        QTest::newRow("Google, hl=en") << "https://cloud.google.com/domains/pricing?hl=en" << google;
        QTest::newRow("Google, trailing /") << "https://cloud.google.com/domains/pricing/" << google;
        QTest::newRow("Google, trailing / and hl=en")
            << "https://cloud.google.com/domains/pricing/?hl=en" << google;
        QTest::newRow("Google, host in capitals") << "https://CLOUD.Google.com/domains/pricing" << google;
        QTest::newRow("Google, port 443") << "https://cloud.google.com:443/domains/pricing" << google;
        QTest::newRow("Google, another port") << "https://cloud.google.com:8443/domains/pricing" << -1;
        QTest::newRow("Google, another query") << "https://cloud.google.com/domains/pricing?hl=pt-BR" << -1;
        QTest::newRow("Google, hl=en and more") << "https://cloud.google.com/domains/pricing?hl=en&x=1" << -1;
        QTest::newRow("Google, empty query") << "https://cloud.google.com/domains/pricing?" << -1;
        QTest::newRow("Google, http") << "http://cloud.google.com/domains/pricing" << -1;
        QTest::newRow("Google, user") << "https://ana@cloud.google.com/domains/pricing" << -1;
        QTest::newRow("Google, www") << "https://www.cloud.google.com/domains/pricing" << -1;
        QTest::newRow("Google, another path") << "https://cloud.google.com/domains/pricing/com" << -1;
        QTest::newRow("registry help page") << "https://registro.br/ajuda/pagamento-de-dominio/" << registro;
        QTest::newRow("registry price page") << "https://registro.br/dominio/valor" << registro;
        QTest::newRow("registry, port 443") << "https://registro.br:443/dominio/valor/" << registro;
        QTest::newRow("registry, a query") << "https://registro.br/dominio/valor?hl=en" << -1;
        QTest::newRow("registry, www") << "https://www.registro.br/dominio/valor" << -1;
        QTest::newRow("registry, another page") << "https://registro.br/dominio/" << -1;
        QTest::newRow("registry, user and password") << "https://a:b@registro.br/dominio/valor" << -1;
        QTest::newRow("an ordinary page") << "https://alfa.com/domains/pricing" << -1;
    }

    void officialPriceTables()
    {
        QFETCH(QString, address);
        QFETCH(int, expected);
        const std::optional<MarketCatalog> table = officialTable(QUrl(address, QUrl::StrictMode));
        QCOMPARE(table ? int(*table) : -1, expected);
    }

    void refusalsComeBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("sentence");

        QTest::newRow("http") << "http://alfa.com/precos"
                              << "com" << https;
        QTest::newRow("http to an official table") << "http://cloud.google.com/domains/pricing"
                                                   << "com" << https;
        QTest::newRow("ftp") << "ftp://alfa.com/precos"
                             << "com" << https;
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "com" << https;
        QTest::newRow("a single word") << "alfa"
                                       << "com" << https;
        QTest::newRow("user info") << "https://ana@alfa.com/"
                                   << "com" << https;
        QTest::newRow("empty link and a bad extension") << ""
                                                        << "" << https;
        QTest::newRow("empty extension") << "https://alfa.com/precos"
                                         << "" << badExtension;
        QTest::newRow("extension with a slash") << "https://alfa.com/precos"
                                                << "com/br" << badExtension;
        QTest::newRow("extension with a blank") << "https://alfa.com/precos"
                                                << "com br" << badExtension;
        QTest::newRow("official table, bad extension") << "https://cloud.google.com/domains/pricing"
                                                       << "." << badExtension;
    }

    void refusalsComeBeforeAnyRequest()
    {
        QFETCH(QString, link);
        QFETCH(QString, extension);
        QFETCH(QString, sentence);
        const auto calls = std::make_shared<Calls>();
        const ReadResult result = run(link, extension, scripted(calls));
        const auto* issue = std::get_if<LibraryIssue>(&result);
        QVERIFY2(issue, qPrintable(describe(result)));
        QCOMPARE(issue->message(), sentence);
        QCOMPARE(failureDescription(result), sentence);
        QVERIFY(calls->catalogs.isEmpty());
        QVERIFY(calls->pages.isEmpty());
    }

    void officialTableReadThroughItsCatalog_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("catalog");
        QTest::addColumn<QList<PriceQuote>>("quotes");
        QTest::addColumn<MarketExtractedOffer>("expected");

        const QString google = QStringLiteral("https://cloud.google.com/domains/pricing?hl=en");
        const QString registry = MarketCatalogs::displayName(MarketCatalog::registroBR);
        MarketExtractedOffer usd{QStringLiteral("Google Cloud Domains"),
                                 QStringLiteral("USD"),
                                 amount("12"),
                                 amount("12"),
                                 {},
                                 {},
                                 false};
        QTest::newRow("Google, .com")
            << google << ".com" << int(MarketCatalog::googleCloud)
            << QList<PriceQuote>{quote("net", "USD", "13"), quote("com", "USD", "12")} << usd;
        MarketExtractedOffer confirmed = usd;
        confirmed.usedAI = true;
        QTest::newRow("Google, headings confirmed by the model")
            << google << "com" << int(MarketCatalog::googleCloud)
            << QList<PriceQuote>{quote("com", "USD", "12", true)} << confirmed;
        QTest::newRow("Google, no quote for the extension")
            << google << "xyz" << int(MarketCatalog::googleCloud)
            << QList<PriceQuote>{quote("com", "USD", "12")}
            << MarketExtractedOffer{QStringLiteral("Google Cloud Domains"), {}, {}, {}, {}, {}, false};
        QTest::newRow("registry") << "https://registro.br/dominio/valor/"
                                  << "COM.BR" << int(MarketCatalog::registroBR)
                                  << QList<PriceQuote>{quote("com.br", "BRL", "40", false)}
                                  << MarketExtractedOffer{
                                         registry, QStringLiteral("BRL"), amount("40"), amount("40"), {}, {},
                                         false};
        QTest::newRow("registry, an extension it does not price")
            << "https://registro.br/ajuda/pagamento-de-dominio"
            << "com" << int(MarketCatalog::registroBR) << QList<PriceQuote>{}
            << MarketExtractedOffer{registry, {}, {}, {}, {}, {}, false};
    }

    void officialTableReadThroughItsCatalog()
    {
        QFETCH(QString, link);
        QFETCH(QString, extension);
        QFETCH(int, catalog);
        QFETCH(QList<PriceQuote>, quotes);
        QFETCH(MarketExtractedOffer, expected);
        const auto calls = std::make_shared<Calls>();
        calls->catalogAnswer = quotes;
        const MarketExtractedOffer offer = offerOf(run(link, extension, scripted(calls)));
        QVERIFY(offer == expected);
        QCOMPARE(calls->catalogs.size(), 1);
        QCOMPARE(int(calls->catalogs.front().first), catalog);
        QCOMPARE(calls->catalogs.front().second, QSet<QString>{MarketData::tld(extension).value()});
        QVERIFY(calls->pages.isEmpty());
    }

    void catalogFailurePassesUnchanged()
    {
        const auto calls = std::make_shared<Calls>();
        calls->catalogAnswer = CatalogFailure(MarketCatalogError::format());
        ReadResult result = run(QStringLiteral("https://cloud.google.com/domains/pricing"),
                                QStringLiteral("com"), scripted(calls));
        QVERIFY2(std::holds_alternative<MarketCatalogError>(result), qPrintable(describe(result)));
        QCOMPARE(failureDescription(result), MarketCatalogError::format().description());

        calls->catalogAnswer = CatalogFailure(CatalogReadError(CatalogReadError::Kind::timedOut));
        result = run(QStringLiteral("https://registro.br/dominio/valor"), QStringLiteral("com.br"),
                     scripted(calls));
        QVERIFY2(std::holds_alternative<CatalogReadError>(result), qPrintable(describe(result)));
    }

    // The real Google reader over a local server standing in for its host.
    void officialTableThroughTheRealCatalog()
    {
        LocalHttpServer server;
        ReroutingTransport transport;
        const QUrl source = GoogleDomainsPrices::source();
        transport.route(source.scheme() + QStringLiteral("://") + source.host(), server.port());
        server.answer(
            "/domains/pricing?hl=en", 200,
            TestSupport::readAll(TestSupport::ownFixture(QStringLiteral("market/google-pricing.html"))),
            {{"Content-Type", "text/html; charset=utf-8"}});
        Seams seams;
        seams.catalogLoad =
            [&transport](MarketCatalog catalog, const QSet<QString>& tlds, Instant at,
                         MarketCatalogs::ReadDone done) -> std::unique_ptr<MarketCatalogs::Pending> {
            MarketCatalogs::ReadSeams readSeams;
            readSeams.transport = &transport;
            return MarketCatalogs::load(catalog, tlds, at, std::move(done), readSeams);
        };
        seams.pageFetch = [](const QUrl&, const QString&, PriceOfferPage::Callback) {
            return PriceOfferPage::Handle();
        };
        const MarketExtractedOffer offer = offerOf(
            run(QStringLiteral("https://cloud.google.com/domains/pricing/"), QStringLiteral(".com"), seams));
        QCOMPARE(offer.provider, std::optional<QString>(QStringLiteral("Google Cloud Domains")));
        QCOMPARE(offer.currency, std::optional<QString>(QStringLiteral("USD")));
        QCOMPARE(offer.registration, std::optional(amount("12")));
        QCOMPARE(offer.renewal, std::optional(amount("12")));
        QVERIFY(!offer.usedAI);
        QCOMPARE(server.requests().size(), 1);
    }

    void otherPagesGoThroughTheFetchAndTheExtraction()
    {
        const auto calls = std::make_shared<Calls>();
        const QString fragment = QStringLiteral(".com\nRegistro R$ 59,90 por ano");
        PricePageEvidence evidence{QUrl(QStringLiteral("https://www.alfa.com.br/precos")),
                                   QStringLiteral("Preços | Alfa Domínios"),
                                   QStringLiteral("com"),
                                   {{0, fragment}},
                                   {}};
        calls->pageAnswer = evidence;
        // The official host with another query is an ordinary page.
        const QString link = QStringLiteral("https://cloud.google.com/domains/pricing?hl=pt-BR");
        const MarketExtractedOffer offer = offerOf(run(link, QStringLiteral(".COM"), scripted(calls)));
        QCOMPARE(offer.provider, std::optional<QString>(QStringLiteral("Alfa Domínios")));
        QCOMPARE(offer.currency, std::optional<QString>(QStringLiteral("BRL")));
        QCOMPARE(offer.registration, std::optional(amount("59.90")));
        QCOMPARE(offer.registrationEvidence, std::optional(fragment));
        QVERIFY(!offer.renewal);
        QVERIFY(!offer.usedAI);
        QCOMPARE(calls->pages.size(), 1);
        QCOMPARE(calls->pages.front().first, QUrl(link));
        QCOMPARE(calls->pages.front().second, QStringLiteral("com"));
        QVERIFY(calls->catalogs.isEmpty());

        // The page's failures reach the caller unchanged.
        calls->pageAnswer = PriceOfferPageError(PriceOfferPageError::Kind::noOffer);
        ReadResult result = run(link, QStringLiteral("com"), scripted(calls));
        QVERIFY2(std::holds_alternative<PriceOfferPageError>(result), qPrintable(describe(result)));
        QCOMPARE(failureDescription(result),
                 PriceOfferPageError(PriceOfferPageError::Kind::noOffer).errorDescription());
        calls->pageAnswer = CatalogReadError(CatalogReadError::Kind::certificate);
        result = run(link, QStringLiteral("com"), scripted(calls));
        QVERIFY2(std::holds_alternative<CatalogReadError>(result), qPrintable(describe(result)));
    }

    void cancelledReadReportsNothing_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("page") << "https://alfa.com/precos";
        QTest::newRow("catalog") << "https://cloud.google.com/domains/pricing";
    }

    void cancelledReadReportsNothing()
    {
        QFETCH(QString, link);
        const auto calls = std::make_shared<Calls>();
        calls->pageAnswer = PriceOfferPageError(PriceOfferPageError::Kind::noOffer);
        bool reported = false;
        std::unique_ptr<ModelTask> task = read(
            link, QStringLiteral("com"), [&](const ReadResult&) { reported = true; }, scripted(calls));
        task->cancel();
        QTest::qWait(50);
        QVERIFY(!reported);
        QCOMPARE(calls->catalogs.size() + calls->pages.size(), 1);

        // Dropped while the page is being fetched: the fetch is stopped.
        std::shared_ptr<PriceOfferPage::Handle::State> fetch;
        Seams seams = scripted(calls);
        seams.pageFetch = [&fetch](const QUrl&, const QString&, PriceOfferPage::Callback) {
            fetch = std::make_shared<PriceOfferPage::Handle::State>();
            return PriceOfferPage::Handle(fetch);
        };
        task = read(
            QStringLiteral("https://alfa.com/precos"), QStringLiteral("com"),
            [&](const ReadResult&) { reported = true; }, seams);
        QVERIFY(fetch && !fetch->cancelled);
        task.reset();
        QVERIFY(fetch->cancelled);
        QVERIFY(!reported);
    }

    // The real fetch over HTTPS from a local server standing in for a public shop.
    void pageReadOverTheNetwork()
    {
        const QSslConfiguration tls = TestSupport::offerPageServerTls();
        QVERIFY(!tls.privateKey().isNull());
        LocalHttpServer server(tls);
        server.answer("/precos", 200,
                      "<html><head><title>Preços | Loja Exemplo-de-Registro</title></head><body>"
                      "<h1>Domínios</h1><p>Registro .com por R$ 59,90 por ano</p>"
                      "<p>Renovação .com por R$ 69,90 por ano</p></body></html>",
                      htmlType);

        Seams seams;
        seams.pageFetch = [port = server.port()](const QUrl& url, const QString& tld,
                                                 PriceOfferPage::Callback done) {
            PriceOfferPage::Options options;
            options.caFile = TestSupport::ownFixture(QStringLiteral("offer-pages/test-ca.pem"));
            options.resolver = [](const QString& host) -> PriceOfferPage::Resolution {
                if (host == shopHost)
                    return QList<QHostAddress>{shopAddress};
                return PriceOfferPage::ResolveFailure::noAddress;
            };
            options.connector = [port](const QHostAddress&, quint16) {
                return std::optional(std::pair(QHostAddress(QHostAddress::LocalHost), port));
            };
            return PriceOfferPage::load(url, tld, std::move(done), options);
        };
        const MarketExtractedOffer offer =
            offerOf(run(QStringLiteral("loja.exemplo-de-registro.com/precos"), QStringLiteral("com"), seams));
        QCOMPARE(offer.provider, std::optional<QString>(QStringLiteral("Loja Exemplo-de-Registro")));
        QCOMPARE(offer.currency, std::optional<QString>(QStringLiteral("BRL")));
        QCOMPARE(offer.registration, std::optional(amount("59.90")));
        QCOMPARE(offer.renewal, std::optional(amount("69.90")));
        QCOMPARE(server.requestCount("/precos"), 1);
    }

    // A real page, read in place under its own address.
    void realRegctlPage()
    {
        const QString root = TestSupport::realFixtures();
        if (root.isEmpty())
            QSKIP("the real captures are not beside the project");
        const QByteArray html =
            TestSupport::readAll(root + QStringLiteral("/offer-pages/regctl-com/pricing-2025-07-15.html"));
        QVERIFY(!html.isEmpty());

        Seams seams;
        seams.pageFetch = [&html](const QUrl& url, const QString& tld, PriceOfferPage::Callback done) {
            auto state = std::make_shared<PriceOfferPage::Handle::State>();
            PriceOfferPage::Outcome outcome = PriceOfferPageError(PriceOfferPageError::Kind::noOffer);
            try {
                outcome = PriceOfferPage::decode(html, url, tld, {});
            } catch (const PriceOfferPageError& e) {
                outcome = e;
            }
            QMetaObject::invokeMethod(
                qApp, [done, outcome] { done(outcome); }, Qt::QueuedConnection);
            return PriceOfferPage::Handle(state);
        };
        const MarketExtractedOffer offer =
            offerOf(run(QStringLiteral("https://regctl.com/pricing.html"), QStringLiteral("com"), seams));
        // The title names the site; its prices are in yen, which the rules do not read.
        QVERIFY(offer == (MarketExtractedOffer{QStringLiteral("regctl Cloud"), {}, {}, {}, {}, {}, false}));
    }
};

QTEST_MAIN(TestOfferPageReader)
#include "tst_offerpagereader.moc"
