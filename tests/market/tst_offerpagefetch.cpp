#include "LocalHttpServer.h"
#include "OfferPageTestSupport.h"
#include "TestSupport.h"
#include "market/sources/PriceOfferPage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QtTest>
#include <condition_variable>
#include <mutex>

using namespace PriceOfferPage;
using Kind = PriceOfferPageError::Kind;

namespace {

// The name the test certificate was made for, and the public address the scripted resolver gives it.
const QString shopHost = QStringLiteral("loja.exemplo-de-registro.com");
const QHostAddress shopAddress(QStringLiteral("203.0.113.10"));
const QByteArray acceptValue = "text/html,application/xhtml+xml;q=0.9";

const QByteArray offerPage = "<html><head><title>Preços</title></head><body><h1>Domínios</h1>"
                             "<p>Registro .com por R$ 59,90 por ano</p></body></html>";
const QList<QPair<QByteArray, QByteArray>> htmlType = {{"Content-Type", "text/html; charset=utf-8"}};

QUrl shop(const QString& path)
{
    return QUrl(QStringLiteral("https://") + shopHost + path);
}

// What the scripted resolver answers and what the connector was asked for; reached from the read's
// threads.
struct Network {
    std::mutex mutex;
    std::condition_variable released;
    bool releaseSlow = false;
    QHash<QString, QList<QList<QHostAddress>>> answers; // per host, one list per call; the last repeats
    QHash<QString, ResolveFailure> failures;            // hosts that give no answer, and why
    QHash<QString, int> calls;
    QSet<QString> slowHosts;
    QList<QHostAddress> connected;
    quint16 port = 0;

    Resolution resolve(const QString& host)
    {
        std::unique_lock lock(mutex);
        const int call = calls[host]++;
        if (slowHosts.contains(host))
            released.wait(lock, [this] { return releaseSlow; });
        const auto scripted = answers.value(host);
        if (scripted.isEmpty())
            return failures.value(host, ResolveFailure::noAddress);
        return scripted.value(std::min<qsizetype>(call, scripted.size() - 1));
    }

    std::pair<QHostAddress, quint16> connect(const QHostAddress& address)
    {
        std::lock_guard lock(mutex);
        connected.append(address);
        return {QHostAddress(QHostAddress::LocalHost), port};
    }

    void release()
    {
        std::lock_guard lock(mutex);
        releaseSlow = true;
        released.notify_all();
    }
};

QString sentenceOf(const Outcome& outcome)
{
    if (const auto* e = std::get_if<PriceOfferPageError>(&outcome))
        return e->errorDescription();
    if (const auto* e = std::get_if<CatalogReadError>(&outcome))
        return e->description();
    return QStringLiteral("evidence");
}

QString describe(const Outcome& outcome)
{
    if (const auto* e = std::get_if<PriceOfferPageError>(&outcome))
        return QStringLiteral("PriceOfferPageError %1").arg(int(e->kind()));
    if (const auto* e = std::get_if<CatalogReadError>(&outcome))
        return QStringLiteral("CatalogReadError %1").arg(int(e->kind()));
    return QStringLiteral("evidence");
}

} // namespace

class TestOfferPageFetch : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalHttpServer> m_server;
    std::shared_ptr<Network> m_network;

    Options options() const
    {
        Options o;
        o.caFile = TestSupport::ownFixture(QStringLiteral("offer-pages/test-ca.pem"));
        o.resolver = [network = m_network](const QString& host) {
            return network->resolve(host);
        };
        o.connector = [network = m_network](const QHostAddress& address, quint16) {
            return std::optional(network->connect(address));
        };
        return o;
    }

    Outcome run(const QUrl& url, const QString& tld = QStringLiteral("com"),
                std::optional<Options> given = {})
    {
        std::optional<Outcome> result;
        Handle handle = load(
            url, tld, [&](const Outcome& outcome) { result = outcome; }, given.value_or(options()));
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 40000);
        }();
        return result.value_or(Outcome(PriceOfferPageError(Kind::noOffer)));
    }

    void expectError(const Outcome& outcome, Kind kind)
    {
        const auto* error = std::get_if<PriceOfferPageError>(&outcome);
        QVERIFY2(error, qPrintable(describe(outcome)));
        QCOMPARE(int(error->kind()), int(kind));
    }

    void expectTransport(const Outcome& outcome, CatalogReadError::Kind kind)
    {
        const auto* error = std::get_if<CatalogReadError>(&outcome);
        QVERIFY2(error, qPrintable(describe(outcome)));
        QCOMPARE(int(error->kind()), int(kind));
    }

    void answerPage(const QByteArray& path, const QByteArray& body = offerPage,
                    const QList<QPair<QByteArray, QByteArray>>& headers = htmlType)
    {
        m_server->answer(path, 200, body, headers);
    }

    void redirect(const QByteArray& path, int status, const QByteArray& location)
    {
        m_server->answer(path, status, {}, {{"Location", location}});
    }

private slots:
    void init()
    {
        const QSslConfiguration tls = TestSupport::offerPageServerTls();
        QVERIFY(!tls.privateKey().isNull());
        m_server = std::make_unique<LocalHttpServer>(tls);
        m_network = std::make_shared<Network>();
        m_network->port = m_server->port();
        m_network->answers[shopHost] = {{shopAddress}};
    }

    void cleanup()
    {
        m_network->release();
        m_server.reset();
    }

    void hostRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        const QString none;
        QTest::newRow("https") << "https://loja.example.com/precos"
                               << "loja.example.com";
        QTest::newRow("scheme and host in capitals") << "HTTPS://Loja.EXAMPLE.com/"
                                                     << "loja.example.com";
        QTest::newRow("explicit 443") << "https://loja.example.com:443/"
                                      << "loja.example.com";
        QTest::newRow("http") << "http://loja.example.com/" << none;
        QTest::newRow("ftp") << "ftp://loja.example.com/" << none;
        QTest::newRow("no scheme") << "loja.example.com/precos" << none;
        QTest::newRow("user") << "https://ana@loja.example.com/" << none;
        QTest::newRow("user and password") << "https://ana:segredo@loja.example.com/" << none;
        QTest::newRow("port 8443") << "https://loja.example.com:8443/" << none;
        QTest::newRow("single label") << "https://intranet/" << none;
        QTest::newRow("trailing dot") << "https://loja.example.com./" << none;
        QTest::newRow("IPv4 literal") << "https://203.0.113.10/" << none;
        QTest::newRow("IPv6 literal") << "https://[2a00:1450:4001::1]/" << none;
        QTest::newRow("last label one letter") << "https://loja.example.c/" << none;
        QTest::newRow("last label starts with a digit") << "https://loja.example.1com/" << none;
        QTest::newRow("underscore") << "https://lo_ja.example.com/" << none;
        QTest::newRow("hyphens") << "https://minha-loja.example-1.com.br/"
                                 << "minha-loja.example-1.com.br";
        for (const char* ending :
             {"local", "internal", "localhost", "test", "invalid", "arpa", "onion", "home", "lan"}) {
            QTest::addRow(".%s", ending)
                << QStringLiteral("https://loja.%1/").arg(QLatin1String(ending)) << none;
            QTest::addRow("ends in %s without a dot", ending)
                << QStringLiteral("https://loja.x%1/").arg(QLatin1String(ending))
                << QStringLiteral("loja.x%1").arg(QLatin1String(ending));
        }
    }

    void hostRule()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        const std::optional<QString> found = publicHost(QUrl(address));
        QCOMPARE(found.value_or(QString()), host);
    }

    void unparsableOrAmbiguousAddressesAskNoResolver_data()
    {
        QTest::addColumn<QString>("address");
        const QString shopAt = QStringLiteral("https://") + shopHost;
        QTest::newRow("port 65536") << shopAt + QStringLiteral(":65536/precos");
        QTest::newRow("port of twenty digits") << shopAt + QStringLiteral(":99999999999999999999/precos");
        QTest::newRow("port 0") << shopAt + QStringLiteral(":0/precos");
        QTest::newRow("port 8443") << shopAt + QStringLiteral(":8443/precos");
        QTest::newRow("port with a plus sign") << shopAt + QStringLiteral(":+443/precos");
        QTest::newRow("port with a minus sign") << shopAt + QStringLiteral(":-443/precos");
        QTest::newRow("blank before the port") << shopAt + QStringLiteral(": 443/precos");
        QTest::newRow("blank after the port") << shopAt + QStringLiteral(":443 /precos");
        QTest::newRow("blank inside the port") << shopAt + QStringLiteral(":4 43/precos");
        QTest::newRow("port in hexadecimal") << shopAt + QStringLiteral(":0x1bb/precos");
        QTest::newRow("port in full-width digits") << shopAt + QStringLiteral(":\uFF14\uFF14\uFF13/precos");
        QTest::newRow("two ports") << shopAt + QStringLiteral(":443:443/precos");
        QTest::newRow("port then an empty host") << shopAt + QStringLiteral(":443@/precos");
        QTest::newRow("empty host before the port") << QStringLiteral("https://:443/precos");
        QTest::newRow("user info") << QStringLiteral("https://ana@") + shopHost + QStringLiteral("/precos");
        QTest::newRow("empty user info")
            << QStringLiteral("https://@") + shopHost + QStringLiteral("/precos");
        QTest::newRow("host and port as user info")
            << shopAt + QStringLiteral(":443@outra.exemplo-de-registro.com/precos");
        QTest::newRow("encoded colon in the host") << shopAt + QStringLiteral("%3A443/precos");
    }

    // Each of these names the shop, which would resolve publicly and answer, so only the address rule can
    // have stopped the read.
    void unparsableOrAmbiguousAddressesAskNoResolver()
    {
        QFETCH(QString, address);
        m_network->answers[QStringLiteral("outra.exemplo-de-registro.com")] = {{shopAddress}};
        answerPage("/precos");
        const QUrl url(address);
        QVERIFY(!publicHost(url));
        QVERIFY(!publicHost(QUrl(address, QUrl::StrictMode)));
        expectError(run(url), Kind::address);
        QVERIFY(m_network->calls.isEmpty());
        QCOMPARE(m_server->requests().size(), 0);
    }

    void publicAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPublic");
        const QList<std::pair<const char*, bool>> cases = {
            {"0.0.0.0", false},
            {"0.255.1.1", false},
            {"1.0.0.0", true},
            {"10.0.0.1", false},
            {"10.255.255.255", false},
            {"11.0.0.1", true},
            {"100.63.255.255", true},
            {"100.64.0.0", false},
            {"100.127.255.255", false},
            {"100.128.0.0", true},
            {"127.0.0.1", false},
            {"127.255.0.1", false},
            {"128.0.0.1", true},
            {"169.254.1.1", false},
            {"169.253.1.1", true},
            {"169.255.1.1", true},
            {"172.15.255.255", true},
            {"172.16.0.0", false},
            {"172.31.255.255", false},
            {"172.32.0.0", true},
            {"192.0.0.1", false},
            {"192.0.2.1", false},
            {"192.0.5.1", false},
            {"192.1.0.1", true},
            {"192.167.1.1", true},
            {"192.168.0.1", false},
            {"192.169.0.1", true},
            {"198.17.255.255", true},
            {"198.18.0.1", false},
            {"198.19.255.255", false},
            {"198.20.0.0", true},
            {"198.51.100.7", true},
            {"203.0.113.10", true},
            {"223.255.255.255", true},
            {"224.0.0.1", false},
            {"239.255.255.255", false},
            {"240.0.0.1", false},
            {"255.255.255.255", false},
            {"2a00:1450:4001::1", true},
            {"2000::1", true},
            {"3fff:ffff::1", true},
            {"4000::1", false},
            {"1fff::1", false},
            {"2002:c000:0204::1", false},
            {"2001:db8::1", false},
            {"2001:0db9::1", true},
            {"2001::1", false},
            {"2001:1::1", true},
            {"2001:4860::8888", true},
            {"::1", false},
            {"::", false},
            {"::ffff:8.8.8.8", false},
            {"fc00::1", false},
            {"fd12:3456::1", false},
            {"fe80::1", false},
            {"ff02::1", false},
        };
        for (const auto& [address, isPublic] : cases)
            QTest::newRow(address) << QString::fromLatin1(address) << isPublic;
    }

    void publicAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, isPublic);
        QCOMPARE(isPublicAddress(QHostAddress(address)), isPublic);
    }

    void notAnAddressIsNotPublic() { QVERIFY(!isPublicAddress(QHostAddress())); }

    void readsPageWithTheOneHeader()
    {
        answerPage("/precos");
        const Outcome outcome = run(shop(QStringLiteral("/precos")));
        const auto* evidence = std::get_if<PricePageEvidence>(&outcome);
        QVERIFY2(evidence, qPrintable(describe(outcome)));
        QCOMPARE(evidence->url, shop(QStringLiteral("/precos")));
        QCOMPARE(evidence->title, QStringLiteral("Preços"));
        QCOMPARE(evidence->fragments.size(), 1);
        QCOMPARE(evidence->fragments[0].text,
                 QStringLiteral(".com\nDomínios\nRegistro .com por R$ 59,90 por ano"));

        QCOMPARE(m_server->requests().size(), 1);
        const LocalHttpServer::Request& request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.headers.value("accept"), acceptValue);
        QStringList names;
        for (auto it = request.headers.begin(); it != request.headers.end(); ++it)
            names.append(QString::fromLatin1(it.key()));
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("accept"), QStringLiteral("host")}));
    }

    void rejectedExtensionMakesNoRequest()
    {
        answerPage("/precos");
        expectError(run(shop(QStringLiteral("/precos")), QStringLiteral("com/br")), Kind::noOffer);
        QCOMPARE(m_network->calls.value(shopHost), 0);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void followsThreeRedirects()
    {
        redirect("/a", 301, "/b");
        redirect("/b", 302, "https://" + shopHost.toLatin1() + "/c");
        redirect("/c", 303, "d");
        answerPage("/d");
        const Outcome outcome = run(shop(QStringLiteral("/a")));
        const auto* evidence = std::get_if<PricePageEvidence>(&outcome);
        QVERIFY2(evidence, qPrintable(describe(outcome)));
        QCOMPARE(evidence->url, shop(QStringLiteral("/d")));
        QCOMPARE(m_network->calls.value(shopHost), 4);
    }

    void fourthRedirectIsUnavailable()
    {
        redirect("/a", 307, "/b");
        redirect("/b", 308, "/c");
        redirect("/c", 301, "/d");
        redirect("/d", 302, "/e");
        answerPage("/e");
        expectError(run(shop(QStringLiteral("/a"))), Kind::unavailable);
        QCOMPARE(m_server->requestCount("/e"), 0);
    }

    void loopingRedirectsStop()
    {
        redirect("/a", 302, "/a");
        expectError(run(shop(QStringLiteral("/a"))), Kind::unavailable);
        QCOMPARE(m_server->requestCount("/a"), 4);
    }

    void redirectTargetsAreCheckedAgain_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("kind");
        QTest::newRow("http") << QByteArray("http://" + shopHost.toLatin1() + "/b") << int(Kind::address);
        QTest::newRow("private host")
            << QByteArray("https://interno.exemplo-de-registro.com/b") << int(Kind::address);
        QTest::newRow("unresolvable host")
            << QByteArray("https://sumiu.exemplo-de-registro.com/b") << int(Kind::address);
        QTest::newRow("user info") << QByteArray("https://ana@" + shopHost.toLatin1() + "/b")
                                   << int(Kind::address);
        QTest::newRow("another port")
            << QByteArray("https://" + shopHost.toLatin1() + ":8443/b") << int(Kind::address);
        QTest::newRow("literal address") << QByteArray("https://203.0.113.10/b") << int(Kind::address);
        QTest::newRow("no location") << QByteArray() << int(Kind::unavailable);
        QTest::newRow("unparsable location") << QByteArray("https://[::1") << int(Kind::unavailable);
    }

    void redirectTargetsAreCheckedAgain()
    {
        QFETCH(QByteArray, location);
        QFETCH(int, kind);
        m_network->answers[QStringLiteral("interno.exemplo-de-registro.com")] = {
            {QHostAddress(QStringLiteral("10.0.0.5"))}};
        if (location.isEmpty())
            m_server->answer("/a", 302, offerPage, htmlType);
        else
            redirect("/a", 302, location);
        answerPage("/b");
        expectError(run(shop(QStringLiteral("/a"))), Kind(kind));
        QCOMPARE(m_server->requestCount("/b"), 0);
    }

    void privateAddressAmongPublicOnesIsRefused()
    {
        m_network->answers[shopHost] = {{shopAddress, QHostAddress(QStringLiteral("192.168.1.20"))}};
        answerPage("/precos");
        expectError(run(shop(QStringLiteral("/precos"))), Kind::address);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void rebindingReachesOnlyTheCheckedAddress()
    {
        // Public to the check, private to anyone who asks again.
        m_network->answers[shopHost] = {{shopAddress}, {QHostAddress(QStringLiteral("127.0.0.1"))}};
        answerPage("/precos");
        QVERIFY(std::holds_alternative<PricePageEvidence>(run(shop(QStringLiteral("/precos")))));
        QCOMPARE(m_network->calls.value(shopHost), 1);
        QCOMPARE(m_network->connected, QList<QHostAddress>{shopAddress});

        // A second pass asks again and refuses the private answer.
        m_network->calls.clear();
        m_network->connected.clear();
        m_network->answers[shopHost] = {{shopAddress}, {QHostAddress(QStringLiteral("10.1.2.3"))}};
        redirect("/a", 302, "/precos");
        expectError(run(shop(QStringLiteral("/a"))), Kind::address);
        QCOMPARE(m_network->calls.value(shopHost), 2);
        QCOMPARE(m_network->connected, QList<QHostAddress>{shopAddress});
    }

    void hostWithOnlyIPv6AddressesIsRead()
    {
        const QList<QHostAddress> addresses = {QHostAddress(QStringLiteral("2a00:1450:4001:82a::2004")),
                                               QHostAddress(QStringLiteral("2606:4700:10::6816:1"))};
        m_network->answers[shopHost] = {addresses};
        answerPage("/precos");
        const Outcome outcome = run(shop(QStringLiteral("/precos")));
        QVERIFY2(std::holds_alternative<PricePageEvidence>(outcome), qPrintable(describe(outcome)));
        QCOMPARE(m_server->requestCount("/precos"), 1);
        QVERIFY(!m_network->connected.isEmpty());
        for (const QHostAddress& address : std::as_const(m_network->connected))
            QVERIFY2(addresses.contains(address), qPrintable(address.toString()));
    }

    void resolverFailures_data()
    {
        QTest::addColumn<QList<QHostAddress>>("answer");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("sentence");
        const QString connection = QStringLiteral(
            "Não foi possível conectar à fonte de preços. Verifique a conexão com a internet.");
        const QString address = QStringLiteral("Use o endereço HTTPS público da oferta.");
        const QList<QHostAddress> none;
        QTest::newRow("no name server reachable") << none << int(ResolveFailure::temporary) << connection;
        QTest::newRow("no such name") << none << int(ResolveFailure::noAddress) << address;
        QTest::newRow("empty answer") << none << -1 << address;
        QTest::newRow("an entry of another family") << QList<QHostAddress>{QHostAddress()} << -1 << address;
        QTest::newRow("private answer")
            << QList<QHostAddress>{QHostAddress(QStringLiteral("10.0.0.5"))} << -1 << address;
        QTest::newRow("loopback IPv6 answer")
            << QList<QHostAddress>{QHostAddress(QStringLiteral("::1"))} << -1 << address;
    }

    // Offline is a failed connection, not a wrong address; neither connects anywhere.
    void resolverFailures()
    {
        QFETCH(QList<QHostAddress>, answer);
        QFETCH(int, failure);
        QFETCH(QString, sentence);
        m_network->answers.remove(shopHost);
        if (failure >= 0)
            m_network->failures[shopHost] = ResolveFailure(failure);
        else
            m_network->answers[shopHost] = {answer};
        answerPage("/precos");
        const Outcome outcome = run(shop(QStringLiteral("/precos")));
        QCOMPARE(sentenceOf(outcome), sentence);
        QCOMPARE(m_network->calls.value(shopHost), 1);
        QVERIFY(m_network->connected.isEmpty());
        QCOMPARE(m_server->requests().size(), 0);
    }

    void statusOutside2xxIsUnavailable()
    {
        m_server->answer("/precos", 404, offerPage, htmlType);
        expectError(run(shop(QStringLiteral("/precos"))), Kind::unavailable);
        m_server->answer("/precos", 304, {}, htmlType);
        expectError(run(shop(QStringLiteral("/precos"))), Kind::unavailable);
    }

    void contentTypes_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("text/html") << QByteArray("text/html") << true;
        QTest::newRow("with charset") << QByteArray("text/html; charset=UTF-8") << true;
        QTest::newRow("quoted charset") << QByteArray("text/html;charset=\"utf-8\"") << true;
        QTest::newRow("capitals") << QByteArray("TEXT/HTML; Charset=utf-8") << true;
        QTest::newRow("xhtml") << QByteArray("application/xhtml+xml") << true;
        QTest::newRow("text/plain") << QByteArray("text/plain") << false;
        QTest::newRow("json") << QByteArray("application/json") << false;
        QTest::newRow("html prefix only") << QByteArray("text/htmlx") << false;
        QTest::newRow("none") << QByteArray() << false;
    }

    void contentTypes()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, accepted);
        answerPage("/precos", offerPage, {{"Content-Type", contentType}});
        const Outcome outcome = run(shop(QStringLiteral("/precos")));
        if (accepted)
            QVERIFY2(std::holds_alternative<PricePageEvidence>(outcome), qPrintable(describe(outcome)));
        else
            expectError(outcome, Kind::unsupported);
    }

    void declaredCharsetDecodesTheBody()
    {
        answerPage("/precos", "<html><body><h1>Pre\xe7os</h1><p>Dom\xednio .com R$ 59,90</p></body></html>",
                   {{"Content-Type", "text/html; charset=ISO-8859-1"}});
        const Outcome outcome = run(shop(QStringLiteral("/precos")));
        const auto* evidence = std::get_if<PricePageEvidence>(&outcome);
        QVERIFY2(evidence, qPrintable(describe(outcome)));
        QCOMPARE(evidence->fragments.value(0).text, QStringLiteral(".com\nPreços\nDomínio .com R$ 59,90"));
    }

    void sizeLimits()
    {
        constexpr qsizetype limit = 4'000'000;
        QByteArray page = offerPage;
        page.insert(page.indexOf("</body>"), QByteArray(limit - page.size(), ' '));
        QCOMPARE(page.size(), limit);
        const QList<QPair<QByteArray, QByteArray>> undeclared = {{"Content-Type", "text/html"},
                                                                 {"Content-Length", ""}};

        answerPage("/exato", page, undeclared);
        QVERIFY(std::holds_alternative<PricePageEvidence>(run(shop(QStringLiteral("/exato")))));
        answerPage("/exato-declarado", page, htmlType);
        QVERIFY(std::holds_alternative<PricePageEvidence>(run(shop(QStringLiteral("/exato-declarado")))));

        answerPage("/excesso", page + ' ', undeclared);
        expectError(run(shop(QStringLiteral("/excesso"))), Kind::oversized);
        // Declared too long: refused from the head; the short body behind it is never read.
        answerPage("/declarado", offerPage, {{"Content-Type", "text/html"}, {"Content-Length", "4000001"}});
        expectError(run(shop(QStringLiteral("/declarado"))), Kind::oversized);
    }

    void declaredLengths_data()
    {
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<int>("kind"); // -1: the page is read

        QTest::newRow("4,000,001") << QByteArray("4000001") << int(Kind::oversized);
        QTest::newRow("leading zeros on 4,000,001") << QByteArray("0004000001") << int(Kind::oversized);
        QTest::newRow("twenty digits") << QByteArray("99999999999999999999") << int(Kind::oversized);
        QTest::newRow("beyond 64 bits") << QByteArray("184467440737095516160000") << int(Kind::oversized);
        QTest::newRow("leading zeros on the true length")
            << QByteArray("000000000000000000000000") + QByteArray::number(offerPage.size()) << -1;
        QTest::newRow("words") << QByteArray("muitos") << int(Kind::unavailable);
        QTest::newRow("blank") << QByteArray(" ") << int(Kind::unavailable);
        QTest::newRow("negative") << QByteArray("-1") << int(Kind::unavailable);
        QTest::newRow("plus sign") << QByteArray("+120") << int(Kind::unavailable);
        QTest::newRow("exponent") << QByteArray("1e9") << int(Kind::unavailable);
        QTest::newRow("hexadecimal") << QByteArray("0x10") << int(Kind::unavailable);
        QTest::newRow("digits then words") << QByteArray("120 bytes") << int(Kind::unavailable);
        QTest::newRow("a list") << QByteArray("120, 120") << int(Kind::unavailable);
    }

    // The head arrives and the body never does: only a refusal from the head ends the read before the
    // request's time-out.
    void declaredLengths()
    {
        QFETCH(QByteArray, length);
        QFETCH(int, kind);
        LocalHttpServer::Response response{
            200, offerPage, {{"Content-Type", "text/html"}, {"Content-Length", length}}};
        if (kind >= 0) {
            response.mode = LocalHttpServer::Response::Mode::trickle;
            response.trickleStallAfter = 0;
        }
        m_server->setResponse("/precos", response);
        const Outcome outcome = run(shop(QStringLiteral("/precos")));
        if (kind < 0)
            QVERIFY2(std::holds_alternative<PricePageEvidence>(outcome), qPrintable(describe(outcome)));
        else
            expectError(outcome, Kind(kind));
    }

    void certificateForAnotherNameFails()
    {
        const QString otherHost = QStringLiteral("outra-loja.exemplo-de-registro.com");
        m_network->answers[otherHost] = {{shopAddress}};
        answerPage("/precos");
        expectTransport(run(QUrl(QStringLiteral("https://%1/precos").arg(otherHost))),
                        CatalogReadError::Kind::certificate);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void untrustedCertificateFails()
    {
        answerPage("/precos");
        Options o = options();
        o.caFile.clear();
        expectTransport(run(shop(QStringLiteral("/precos")), QStringLiteral("com"), o),
                        CatalogReadError::Kind::certificate);
    }

    void slowResolverTimesOutAtTheDeadline()
    {
        m_network->slowHosts.insert(shopHost);
        answerPage("/precos");
        Options o = options();
        o.deadline = std::chrono::milliseconds(400);
        QElapsedTimer clock;
        clock.start();
        expectTransport(run(shop(QStringLiteral("/precos")), QStringLiteral("com"), o),
                        CatalogReadError::Kind::timedOut);
        // The resolver never answers in this test: only the deadline can have ended the read.
        QVERIFY(clock.elapsed() < 20000);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void slowAndSilentServersTimeOut_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("never answers") << int(LocalHttpServer::Response::Mode::hold);
        QTest::newRow("trickles the body") << int(LocalHttpServer::Response::Mode::trickle);
    }

    void slowAndSilentServersTimeOut()
    {
        QFETCH(int, mode);
        LocalHttpServer::Response slow{200, offerPage, htmlType, LocalHttpServer::Response::Mode(mode)};
        slow.trickleIntervalMs = 100;
        m_server->setResponse("/precos", slow);
        Options o = options();
        o.deadline = std::chrono::milliseconds(1500);
        expectTransport(run(shop(QStringLiteral("/precos")), QStringLiteral("com"), o),
                        CatalogReadError::Kind::timedOut);
    }

    // The limits at a smaller scale: bytes every 200 ms keep a request alive past its 1.5-second idle
    // limit, and the 7-second deadline still bounds the whole read.
    void steadyTrickle_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<bool>("read");
        QTest::newRow("longer than the idle limit") << 2400 << true;
        QTest::newRow("past the deadline") << 10000 << false;
    }

    void steadyTrickle()
    {
        QFETCH(int, milliseconds);
        QFETCH(bool, read);
        constexpr int interval = 200;
        const int ticks = milliseconds / interval;
        LocalHttpServer::Response steady{200, offerPage, htmlType, LocalHttpServer::Response::Mode::trickle};
        steady.trickleIntervalMs = interval;
        steady.trickleBytes = int((offerPage.size() + ticks - 1) / ticks);
        m_server->setResponse("/precos", steady);
        Options o = options();
        o.requestTimeout = std::chrono::milliseconds(1500);
        o.deadline = std::chrono::milliseconds(7000);
        const Outcome outcome = run(shop(QStringLiteral("/precos")), QStringLiteral("com"), o);
        if (read)
            QVERIFY2(std::holds_alternative<PricePageEvidence>(outcome), qPrintable(describe(outcome)));
        else
            expectTransport(outcome, CatalogReadError::Kind::timedOut);
    }

    void silenceEndsTheRequest_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("stallAfter");
        QTest::newRow("no head") << int(LocalHttpServer::Response::Mode::hold) << -1;
        QTest::newRow("the head, then nothing") << int(LocalHttpServer::Response::Mode::trickle) << 0;
        QTest::newRow("half the body, then nothing")
            << int(LocalHttpServer::Response::Mode::trickle) << int(offerPage.size() / 2);
    }

    // One second without a byte ends the read long before its distant deadline.
    void silenceEndsTheRequest()
    {
        QFETCH(int, mode);
        QFETCH(int, stallAfter);
        LocalHttpServer::Response silent{200, offerPage, htmlType, LocalHttpServer::Response::Mode(mode)};
        silent.trickleBytes = 8;
        silent.trickleIntervalMs = 20;
        silent.trickleStallAfter = stallAfter;
        m_server->setResponse("/precos", silent);
        Options o = options();
        o.requestTimeout = std::chrono::milliseconds(1000);
        o.deadline = std::chrono::milliseconds(60000);
        QElapsedTimer clock;
        clock.start();
        expectTransport(run(shop(QStringLiteral("/precos")), QStringLiteral("com"), o),
                        CatalogReadError::Kind::timedOut);
        QVERIFY(clock.elapsed() < 30000);
        QCOMPARE(m_server->requests().size(), 1);
    }

    void cancellingMidBodyReportsNothing()
    {
        LocalHttpServer::Response slow{200, offerPage, htmlType, LocalHttpServer::Response::Mode::trickle};
        slow.trickleIntervalMs = 50;
        m_server->setResponse("/precos", slow);
        int reported = 0;
        Handle handle = load(
            shop(QStringLiteral("/precos")), QStringLiteral("com"), [&](const Outcome&) { ++reported; },
            options());
        QVERIFY(handle.isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 20000);
        QTest::qWait(300);
        handle.cancel();
        QVERIFY(!handle.isRunning());
        QTest::qWait(1000);
        QCOMPARE(reported, 0);
    }

    void droppingTheHandleCancels()
    {
        m_server->setResponse("/precos", {200, offerPage, htmlType, LocalHttpServer::Response::Mode::hold});
        int reported = 0;
        {
            Handle handle = load(
                shop(QStringLiteral("/precos")), QStringLiteral("com"), [&](const Outcome&) { ++reported; },
                options());
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 20000);
        }
        m_server->release();
        QTest::qWait(500);
        QCOMPARE(reported, 0);
    }
};

QTEST_MAIN(TestOfferPageFetch)
#include "tst_offerpagefetch.moc"
