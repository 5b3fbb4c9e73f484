/*
 * Tests RegistrationDirectory, which answers a domain name with RDAP server URLs taken from a
 * bootstrap document fetched over HTTP and cached. A LocalHttpServer serves that document at
 * /rdap/dns.json, and Clock is fixed at 800000000 in init so cache age can be moved by hand. Each
 * servers call takes a callback, and collect records its result through describe as a space-joined
 * URL list or "error N", in the order the callbacks fire. Bootstrap::decode and
 * Bootstrap::endpoints are also tested directly, without the server. init and cleanup build and
 * tear down a fresh server and directory for every test.
 */
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "core/RegistrationDirectory.h"

#include <QTest>

using Kind = RegistrationError::Kind;
using Servers = RegistrationDirectory::Servers;

namespace {

// Two services: one server for br, and one server shared by com and net. A name under org
// therefore has no entry.
const QByteArray bootstrapBody = "{\"version\":\"1.0\",\"services\":["
                                 "[[\"br\"],[\"https://rdap.registro.br/\"]],"
                                 "[[\"com\",\"net\"],[\"https://rdap.verisign.com/com/v1/\"]]]}";

// Produces comparable text: an error becomes "error" followed by its integer kind, and an empty
// URL list becomes an empty string.
QString describe(const Servers& s)
{
    if (const auto* e = std::get_if<RegistrationError>(&s))
        return QStringLiteral("error %1").arg(int(e->kind()));
    QStringList urls;
    for (const QUrl& u : std::get<QList<QUrl>>(s))
        urls.append(u.toString());
    return urls.join(u' ');
}

QString error(Kind kind)
{
    return describe(RegistrationError(kind));
}

// The probe's port is released when the probe goes out of scope, so connecting to it is expected
// to be refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class RegistrationDirectoryTest : public QObject {
    Q_OBJECT

    QStringList answers;
    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<RegistrationDirectory> directory;

    // Each answer is appended as it arrives, so the order of answers is the order in which
    // callbacks ran.
    RegistrationDirectory::Callback collect()
    {
        return [this](const Servers& s) {
            answers.append(describe(s));
        };
    }

    // Fills the cache at the fixed time 800000000; later steps measure the copy's age from that
    // instant.
    void fetchFirstCopy()
    {
        server->answer("/rdap/dns.json", 200, bootstrapBody);
        directory->servers("exemplo.com.br", collect());
        QTRY_COMPARE(answers.size(), 1);
    }

private slots:
    void init()
    {
        answers.clear();
        Clock::setFixed(Instant{800000000});
        server = std::make_unique<LocalHttpServer>();
        directory = std::make_unique<RegistrationDirectory>();
        directory->setBootstrapUrl(server->url("/rdap/dns.json"));
    }
    // The directory is destroyed while the server still exists, and the clock is unfixed so other
    // tests run on real time.
    void cleanup()
    {
        directory.reset();
        server.reset();
        Clock::setFixed(std::nullopt);
    }

    void realBootstrap_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("servers");
        for (const char* file :
             {"dns-2024-07-25.json", "dns-2025-11-06.json", "dns-2026-01-30-reencoded.json"}) {
            auto row = [&](const char* name, const char* servers) {
                QTest::addRow("%s %s", file, name) << file << name << servers;
            };
            row("exemplo.com.br", "https://rdap.registro.br/");
            row("google.com", "https://rdap.verisign.com/com/v1/");
            row("lemonde.fr", "https://rdap.nic.fr/");
            // A top-level domain absent from the bootstrap also yields an empty list.
            row("exemplo.kg", ""); // listed with a plain-http server only
            row("exemplo.naoexiste", "");
        }
    }
    void realBootstrap()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, servers);
        const QString root = TestSupport::realFixtures();
        if (root.isEmpty())
            QSKIP("real captures absent");
        const auto bootstrap =
            RegistrationDirectory::Bootstrap::decode(TestSupport::readAll(root + "/iana-bootstrap/" + file));
        // More than 500 services shows that the whole capture was read, not just a prefix.
        QVERIFY(bootstrap.services.size() > 500);
        QStringList urls;
        for (const QUrl& u : bootstrap.endpoints(name))
            urls.append(u.toString());
        QCOMPARE(urls.join(u' '), servers);
    }

    void endpoints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("servers");
        // a.exemplo.com.br matches both br and com.br; the longer suffix, com.br, wins.
        QTest::newRow("longest suffix") << "a.exemplo.com.br"
                                        << "https://br-com.example/";
        QTest::newRow("whole name listed") << "com.br"
                                           << "https://br-com.example/";
        // Only br matches. Its http URL is dropped, and the two https URLs keep their order.
        QTest::newRow("shorter suffix") << "exemplo.net.br"
                                        << "https://br.example/a https://br.example/b";
        QTest::newRow("first entry wins") << "exemplo.org"
                                          << "https://org-1.example/";
        // gov.br matches, but its only URL is plain http, so the result is empty and br is not
        // tried.
        QTest::newRow("http only, no shorter try") << "exemplo.gov.br"
                                                   << "";
        // The upper-case scheme, the empty host and the host containing a space are each dropped;
        // only ok.example is left.
        QTest::newRow("scheme case, no host, unparsable") << "exemplo.bad"
                                                          << "https://ok.example/";
        // An entry of three lists is not a suffix/URL pair, so tri matches nothing.
        QTest::newRow("entry of three lists skipped") << "exemplo.tri"
                                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void endpoints()
    {
        QFETCH(QString, name);
        QFETCH(QString, servers);
        RegistrationDirectory::Bootstrap bootstrap;
        // Each entry pairs a suffix list with a URL list; the tri entry carries a third list on
        // purpose.
        bootstrap.services = {
            {{"br"}, {"https://br.example/a", "http://plain.example/", "https://br.example/b"}},
            {{"tri"}, {"https://tri.example/"}, {}},
            {{"com.br"}, {"https://br-com.example/"}},
            {{"gov.br"}, {"http://gov.example/"}},
            {{"org"}, {"https://org-1.example/"}},
            {{"org"}, {"https://org-2.example/"}},
            {{"bad"},
             {"HTTPS://upper.example/", "https:///semhost", "https://exa mple/", "https://ok.example/"}},
        };
        QStringList urls;
        for (const QUrl& u : bootstrap.endpoints(name))
            urls.append(u.toString());
        QCOMPARE(urls.join(u' '), servers);
    }

    // Every malformed bootstrap must throw serviceUnavailable, including one whose services list
    // is empty.
    void decodeRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not json") << QByteArray("<html>");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("no services") << QByteArray("{\"version\":\"1.0\"}");
        QTest::newRow("no entries") << QByteArray("{\"services\":[]}");
        QTest::newRow("number inside") << QByteArray("{\"services\":[[[\"br\"],[1]]]}");
        QTest::newRow("flat entry") << QByteArray("{\"services\":[[\"br\",\"https://x.example/\"]]}");
    }
    void decodeRefusals()
    {
        QFETCH(QByteArray, body);
        try {
            RegistrationDirectory::Bootstrap::decode(body);
            QFAIL("accepted");
        } catch (const RegistrationError& e) {
            QCOMPARE(e.kind(), Kind::serviceUnavailable);
        }
    }

    // Two callers during one fetch share it.
    void oneSharedFetch()
    {
        // Hold mode keeps the response back until release. A held count of 1 with two callers
        // shows that they shared one request, and answers arrive in call order.
        server->setResponse("/rdap/dns.json",
                            {200, bootstrapBody, {}, LocalHttpServer::Response::Mode::hold});
        directory->servers("exemplo.com.br", collect());
        directory->servers("exemplo.com", collect());
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(answers.isEmpty());
        server->release();
        QTRY_COMPARE(answers.size(), 2);
        QCOMPARE(answers, (QStringList{"https://rdap.registro.br/", "https://rdap.verisign.com/com/v1/"}));
        QCOMPARE(server->requests().size(), 1);
    }

    // A caller cancelled by an earlier caller's answer, while the answers go out, hears nothing.
    void cancelledWhileAnswering()
    {
        // second starts at 0 and is assigned before release. The lambda captures it by reference,
        // so the cancel inside the first callback sees the real ticket; exemplo.com is then
        // skipped and exemplo.net still gets the com/net server.
        server->setResponse("/rdap/dns.json",
                            {200, bootstrapBody, {}, LocalHttpServer::Response::Mode::hold});
        RegistrationDirectory::Ticket second = 0;
        directory->servers("exemplo.com.br", [&](const Servers& s) {
            answers.append(describe(s));
            directory->cancel(second);
        });
        second = directory->servers("exemplo.com", collect());
        directory->servers("exemplo.net", collect());
        QTRY_COMPARE(server->heldCount(), 1);
        server->release();
        QTRY_COMPARE(answers.size(), 2);
        QCOMPARE(answers, (QStringList{"https://rdap.registro.br/", "https://rdap.verisign.com/com/v1/"}));
    }

    void oneDayCache()
    {
        fetchFirstCopy();

        // Fresh for a day, and when the clock goes back: answered at once, without a request.
        for (double age : {86399.0, -3600.0}) {
            Clock::setFixed(Instant{800000000 + age});
            directory->servers("exemplo.net", collect());
            QCOMPARE(answers.last(), QString("https://rdap.verisign.com/com/v1/"));
        }
        // A name under org is answered at once from the cached copy with unsupportedExtension,
        // without a new request.
        directory->servers("exemplo.org", collect());
        QCOMPARE(answers.last(), error(Kind::unsupportedExtension));
        QCOMPARE(server->requests().size(), 1);

        // At exactly one day old the copy is refetched. Answers then reach 5: the first fetch, two
        // cache hits, org, and this call.
        Clock::setFixed(Instant{800000000 + 86400});
        directory->servers("exemplo.com.br", collect());
        QTRY_COMPARE(answers.size(), 5);
        QCOMPARE(server->requests().size(), 2);
    }

    // A failed refresh answers its starter from the older copy; a caller that only waited gets the error.
    void staleFallback()
    {
        // Setting the clock two days on makes the copy stale. The 503 refresh then answers its
        // starter from the old copy, while the caller that only waited gets serviceUnavailable;
        // mid(1) skips the first fetch's answer.
        fetchFirstCopy();

        Clock::setFixed(Instant{800000000 + 2 * 86400});
        server->setResponse("/rdap/dns.json", {503, {}, {}, LocalHttpServer::Response::Mode::hold});
        directory->servers("exemplo.com.br", collect());
        directory->servers("exemplo.com", collect());
        QTRY_COMPARE(server->heldCount(), 1);
        server->release();
        QTRY_COMPARE(answers.size(), 3);
        QCOMPARE(answers.mid(1), (QStringList{"https://rdap.registro.br/", error(Kind::serviceUnavailable)}));

        // The copy kept its old time: the next call asks again.
        server->answer("/rdap/dns.json", 200, "{\"services\":[[[\"br\"],[\"https://novo.example/\"]]]}");
        // The stale copy's time was not renewed, so this call fetches again, making 3 requests.
        directory->servers("exemplo.com.br", collect());
        QTRY_COMPARE(answers.size(), 4);
        QCOMPARE(answers.last(), QString("https://novo.example/"));
        QCOMPARE(server->requests().size(), 3);
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("kind");
        // A 2xx status other than 200 is refused just like a 5xx.
        QTest::newRow("status 500") << 500 << bootstrapBody << false << int(Kind::serviceUnavailable);
        QTest::newRow("status 203") << 203 << bootstrapBody << false << int(Kind::serviceUnavailable);
        QTest::newRow("not json") << 200 << QByteArray("<html>") << false << int(Kind::serviceUnavailable);
        // The status is not used here, because the URL points at a closed port and the connection
        // is refused.
        QTest::newRow("connection refused") << 0 << QByteArray() << true << int(Kind::networkUnavailable);
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, closed);
        QFETCH(int, kind);
        server->answer("/rdap/dns.json", status, body);
        if (closed)
            directory->setBootstrapUrl(
                QUrl(QStringLiteral("http://127.0.0.1:%1/rdap/dns.json").arg(closedPort())));
        directory->servers("exemplo.com.br", collect());
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(answers.first(), error(Kind(kind)));
    }

    // A caller that gives up hears nothing, but the fetch it started still fills the copy.
    void cancelledCaller()
    {
        // The first caller cancels at once and is never called. Waiting for one request makes sure
        // the fetch has finished; the second caller is then answered from the filled copy with no
        // new request, and answers holds only its line.
        server->setResponse("/rdap/dns.json",
                            {200, bootstrapBody, {}, LocalHttpServer::Response::Mode::hold});
        directory->cancel(directory->servers("exemplo.com.br", collect()));
        QTRY_COMPARE(server->heldCount(), 1);
        server->release();
        QTRY_COMPARE(server->requests().size(), 1);
        directory->servers("exemplo.com", [&](const Servers& s) { answers.append("second " + describe(s)); });
        QTRY_COMPARE(answers, QStringList{"second https://rdap.verisign.com/com/v1/"});
        QCOMPARE(server->requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(RegistrationDirectoryTest)
#include "tst_registrationdirectory.moc"
