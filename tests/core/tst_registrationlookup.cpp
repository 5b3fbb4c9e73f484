#include "LocalHttpServer.h"
#include "ReroutingTransport.h"
#include "TestSupport.h"
#include "core/RegistrationLookupRdap.h"

#include <QTest>

using Kind = RegistrationError::Kind;
using RegistrationLookup::Outcome;

namespace {

// One canned answer: on server "a", "b" or "c", at a path; status -1 drops the connection.
struct Canned {
    char server;
    QByteArray path;
    int status;
    QByteArray body;
    QByteArray location = {};
};

const QByteArray bootstrapBody = "{\"services\":["
                                 "[[\"test\"],[\"https://rdap-a.example/\",\"https://rdap-b.example/base\"]],"
                                 "[[\"solo\"],[\"https://rdap-a.example\"]]]}";

QByteArray domainBody(const char* name)
{
    return QByteArray("{\"objectClassName\":\"domain\",\"ldhName\":\"") + name +
           "\",\"entities\":[{\"roles\":[\"registrar\"],\"vcardArray\":[\"vcard\",[[\"fn\",{},\"text\","
           "\"Registro Exemplo\"]]]}],\"nameservers\":[{\"ldhName\":\"NS1.EXEMPLO.NET\"}]}";
}

QString describe(const Outcome& outcome)
{
    if (const auto* e = std::get_if<RegistrationError>(&outcome))
        return QStringLiteral("error %1").arg(int(e->kind()));
    const auto& r = std::get<RegistrationResult>(outcome);
    if (!r.registered)
        return QStringLiteral("free ") + r.name;
    return QStringLiteral("taken %1 by %2, %3")
        .arg(r.name, r.registrar.value_or("?"), r.nameservers.join(','));
}

QString error(Kind kind)
{
    return describe(RegistrationError(kind));
}

} // namespace

Q_DECLARE_METATYPE(QList<Canned>)

class RegistrationLookupTest : public QObject {
    Q_OBJECT

    LocalHttpServer* iana = nullptr;
    LocalHttpServer* a = nullptr;
    LocalHttpServer* b = nullptr;
    LocalHttpServer* c = nullptr;
    ReroutingTransport* transport = nullptr;
    RegistrationLookup::Service* service = nullptr;

    // Runs one lookup to its end.
    QString lookUp(const QString& text)
    {
        std::optional<Outcome> outcome;
        auto handle = service->lookup(text, [&](const Outcome& o) { outcome = o; });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }))
            return QStringLiteral("no answer");
        return describe(*outcome);
    }

private slots:
    void init()
    {
        iana = new LocalHttpServer(this);
        a = new LocalHttpServer(this);
        b = new LocalHttpServer(this);
        c = new LocalHttpServer(this);
        iana->answer("/rdap/dns.json", 200, bootstrapBody);
        transport = new ReroutingTransport;
        transport->route("https://rdap-a.example", a->port());
        transport->route("https://rdap-b.example", b->port());
        transport->route("http://plain.example", c->port());
        service = new RegistrationLookup::Service(*transport);
        service->setBootstrapUrl(iana->url("/rdap/dns.json"));
    }
    void cleanup()
    {
        delete service;
        delete transport;
        delete iana;
        delete a;
        delete b;
        delete c;
    }

    // The real bootstrap file and a real registry answer, with the request the registry receives.
    void realRegistry()
    {
        const QString root = TestSupport::realFixtures();
        if (root.isEmpty())
            QSKIP("real captures absent");
        iana->answer("/rdap/dns.json", 200,
                     TestSupport::readAll(root + "/iana-bootstrap/dns-2025-11-06.json"));
        transport->route("https://rdap.nic.fr", a->port());
        a->answer("/domain/lemonde.fr", 200, TestSupport::readAll(root + "/rdap/afnic-fr/lemonde.fr.json"),
                  {{"Content-Type", "application/json"}});
        QCOMPARE(
            lookUp("  https://LeMonde.FR/actualites "),
            QString(
                "taken lemonde.fr by NAMESHIELD, ns-cloud-b1.googledomains.com,"
                "ns-cloud-b2.googledomains.com,ns-cloud-b3.googledomains.com,ns-cloud-b4.googledomains.com"));
        QCOMPARE(a->requests().size(), 1);
        const auto& request = a->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.headers.value("accept"),
                 QByteArray("application/rdap+json, application/json;q=0.9"));
    }

    void statuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<Canned>>("canned");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("asked"); // every request, in order
        const QByteArray pathA = "/domain/x.test";
        const QByteArray pathB = "/base/domain/x.test";
        const QByteArray solo = "/domain/x.solo";
        const QString taken = "taken x.test by Registro Exemplo, ns1.exemplo.net";
        const QString takenSolo = "taken x.solo by Registro Exemplo, ns1.exemplo.net";
        const QByteArray notFound = "{\"errorCode\":404,\"title\":\"Not Found\"}";
        QTest::newRow("registered at the first server")
            << "X.Test." << QList<Canned>{{'a', pathA, 200, domainBody("X.TEST")}, {'b', pathB, 500, {}}}
            << taken << QStringList{"a" + pathA};
        QTest::newRow("empty 404: not registered")
            << "x.test" << QList<Canned>{{'a', pathA, 404, {}}, {'b', pathB, 500, {}}} << "free x.test"
            << QStringList{"a" + pathA};
        QTest::newRow("429, then 200 from the second server")
            << "x.test" << QList<Canned>{{'a', pathA, 429, {}}, {'b', pathB, 200, domainBody("x.test")}}
            << taken << QStringList{"a" + pathA, "b" + pathB};
        QTest::newRow("429 everywhere")
            << "x.test" << QList<Canned>{{'a', pathA, 429, {}}, {'b', pathB, 429, {}}} << error(Kind::limited)
            << QStringList{"a" + pathA, "b" + pathB};
        QTest::newRow("the last failure is reported")
            << "x.test" << QList<Canned>{{'a', pathA, 429, {}}, {'b', pathB, 503, {}}}
            << error(Kind::serviceUnavailable) << QStringList{"a" + pathA, "b" + pathB};
        QTest::newRow("another domain, then a dropped connection")
            << "x.test" << QList<Canned>{{'a', pathA, 200, domainBody("y.test")}, {'b', pathB, -1, {}}}
            << error(Kind::networkUnavailable) << QStringList{"a" + pathA, "b" + pathB};
        QTest::newRow("redirected empty 404")
            << "x.solo" << QList<Canned>{{'a', solo, 302, {}, "/moved"}, {'a', "/moved", 404, {}}}
            << error(Kind::unexpectedResponse) << QStringList{"a" + solo, "a/moved"};
        QTest::newRow("redirected 404 with the not-found code")
            << "x.solo" << QList<Canned>{{'a', solo, 302, {}, "/moved"}, {'a', "/moved", 404, notFound}}
            << "free x.solo" << QStringList{"a" + solo, "a/moved"};
        QTest::newRow("redirected within https")
            << "x.solo"
            << QList<Canned>{{'a', solo, 301, {}, "/moved"}, {'a', "/moved", 200, domainBody("x.solo")}}
            << takenSolo << QStringList{"a" + solo, "a/moved"};
        QTest::newRow("huge answer")
            << "x.solo" << QList<Canned>{{'a', solo, 200, QByteArray(9 * 1024 * 1024, ' ') + domainBody("x.solo")}}
            << error(Kind::unexpectedResponse) << QStringList{"a" + solo};
        QTest::newRow("redirect to plain http is not followed")
            << "x.solo"
            << QList<Canned>{{'a', solo, 302, {}, "c/moved"}, {'c', "/moved", 200, domainBody("x.solo")}}
            << error(Kind::unexpectedResponse) << QStringList{"a" + solo};
    }
    void statuses()
    {
        QFETCH(QString, name);
        QFETCH(QList<Canned>, canned);
        QFETCH(QString, outcome);
        QFETCH(QStringList, asked);
        QHash<char, LocalHttpServer*> servers{{'a', a}, {'b', b}, {'c', c}};
        for (const Canned& k : canned) {
            LocalHttpServer::Response response{k.status, k.body, {}, LocalHttpServer::Response::Mode::answer};
            if (k.status < 0)
                response.mode = LocalHttpServer::Response::Mode::drop;
            if (k.location.startsWith('c'))
                response.headers.append(
                    {"Location", c->url(QString::fromLatin1(k.location.mid(1))).toEncoded()});
            else if (!k.location.isEmpty())
                response.headers.append({"Location", k.location});
            servers[k.server]->setResponse(k.path, response);
        }
        QCOMPARE(lookUp(name), outcome);
        QStringList seen;
        for (char s : {'a', 'b', 'c'}) {
            for (const auto& r : servers[s]->requests())
                seen.append(QChar(s) + QString::fromLatin1(r.path));
        }
        seen.removeDuplicates(); // Qt sends a request again once when the connection closes unanswered
        QCOMPARE(seen, asked);
    }

    void failuresBeforeAnyServer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bootstrapStatus");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("not a name") << "exemplo" << 200 << error(Kind::invalidName);
        QTest::newRow("no server for the extension")
            << "exemplo.naoexiste" << 200 << error(Kind::unsupportedExtension);
        QTest::newRow("bootstrap unavailable") << "x.test" << 500 << error(Kind::serviceUnavailable);
        QTest::newRow("bootstrap unreachable") << "x.test" << -1 << error(Kind::networkUnavailable);
    }
    void failuresBeforeAnyServer()
    {
        QFETCH(QString, text);
        QFETCH(int, bootstrapStatus);
        QFETCH(QString, outcome);
        LocalHttpServer::Response response{
            bootstrapStatus, bootstrapBody, {}, LocalHttpServer::Response::Mode::answer};
        if (bootstrapStatus < 0)
            response.mode = LocalHttpServer::Response::Mode::drop;
        iana->setResponse("/rdap/dns.json", response);
        QCOMPARE(lookUp(text), outcome);
        QVERIFY(a->requests().isEmpty());
    }

    // The answer never comes inside the call, even when it is known at once.
    void answerComesLater()
    {
        bool answered = false;
        auto handle = service->lookup("exemplo", [&](const Outcome&) { answered = true; });
        QVERIFY(!answered);
        QVERIFY(handle.isRunning());
        QTRY_VERIFY(answered);
        QVERIFY(!handle.isRunning());
    }

    void timeout()
    {
        a->setResponse("/domain/x.solo",
                       {200, domainBody("x.solo"), {}, LocalHttpServer::Response::Mode::hold});
        service->setTimeoutMs(200);
        QCOMPARE(lookUp("x.solo"), error(Kind::networkUnavailable));
    }

    // Cancelling, or letting the handle go, aborts the request and reports nothing.
    void cancellation_data()
    {
        QTest::addColumn<bool>("dropHandle");
        QTest::addColumn<bool>("duringBootstrap");
        QTest::newRow("cancel") << false << false;
        QTest::newRow("handle let go") << true << false;
        QTest::newRow("cancel while the bootstrap loads") << false << true;
        QTest::newRow("handle let go while the bootstrap loads") << true << true;
    }
    void cancellation()
    {
        QFETCH(bool, dropHandle);
        QFETCH(bool, duringBootstrap);
        LocalHttpServer* holder = duringBootstrap ? iana : a;
        if (duringBootstrap)
            iana->setResponse("/rdap/dns.json", {200, bootstrapBody, {}, LocalHttpServer::Response::Mode::hold});
        a->setResponse("/domain/x.solo",
                       {200, domainBody("x.solo"), {}, LocalHttpServer::Response::Mode::hold});
        bool answered = false;
        auto handle = std::make_optional(service->lookup("x.solo", [&](const Outcome&) { answered = true; }));
        QTRY_COMPARE(holder->heldCount(), 1);
        if (dropHandle)
            handle.reset();
        else
            handle->cancel();
        QVERIFY(!handle || !handle->isRunning());
        // The held answer goes out now; a later lookup ends after it would have arrived.
        holder->release();
        a->answer("/domain/y.solo", 404);
        QCOMPARE(lookUp("y.solo"), QString("free y.solo"));
        QVERIFY(!answered);
        QCOMPARE(a->requestCount("/domain/x.solo"), duringBootstrap ? 0 : 1);
        // The fetch the cancelled lookup started still filled the directory.
        QCOMPARE(iana->requestCount("/rdap/dns.json"), 1);
    }
};

QTEST_GUILESS_MAIN(RegistrationLookupTest)
#include "tst_registrationlookup.moc"
