/*
 * Checks that RegistrationLookup::decode turns RDAP answers into a RegistrationResult or a
 * RegistrationError kind, and that RegistrationLookup::parseDate reads RDAP timestamps. The tests
 * are data-driven: each *_data slot builds a table of rows, and its paired slot fetches one row,
 * runs decode or parseDate and compares name, registered flag, registrar, expiration and
 * nameservers, or the kind thrown. The domain and registrar helpers build small domain objects so
 * that each row changes one member. failureOf reduces a throw to its kind, and utc turns expected
 * timestamp text into an optional Instant. The captures table drives realAnswers and is also the
 * list that everyCaptureCovered checks against the capture directory.
 */
#include "TestSupport.h"
#include "core/RegistrationLookupRdap.h"

#include <QDirIterator>
#include <QTest>

using Kind = RegistrationError::Kind;
// Registering Kind as a metatype is what lets refusals_data use it as a column type and refusals
// fetch it with QFETCH.
Q_DECLARE_METATYPE(Kind)

namespace {

// Expected instants are written as text in the tables; an empty string stands for "no instant" and
// yields nullopt, which is what decode and parseDate return when there is no usable date.
std::optional<Instant> utc(const char* iso)
{
    if (!*iso)
        return std::nullopt;
    const QDateTime dt = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    // Expected texts must carry a Z. Under Qt::ISODateWithMs a zoneless text parses as local time,
    // and the assertion stops such a row before it compares wrongly.
    Q_ASSERT(dt.isValid() && dt.timeSpec() == Qt::UTC);
    return Instant::fromDateTime(dt);
}

// Exceptions other than RegistrationError are not caught here, so they escape and fail the test.
Kind failureOf(const QString& name, int status, const QByteArray& body, bool direct)
{
    try {
        RegistrationLookup::decode(name, status, body, direct);
    } catch (const RegistrationError& e) {
        return e.kind();
    }
    return Kind::invalidName; // stands for "no error" in these tables: decode never raises it
}

QByteArray domain(const QByteArray& members)
{
    // Most rows decode against exemplo.com.br, so this is the minimal object that passes the class
    // and name checks. With members "\"x\":1", one more member follows after a comma; domain({})
    // yields the two base members alone.
    return "{\"objectClassName\":\"domain\",\"ldhName\":\"exemplo.com.br\"" +
           (members.isEmpty() ? "" : "," + members) + "}";
}

QByteArray registrar(const QByteArray& properties)
{
    // Wraps the given vCard properties in a single registrar entity, placing them after the
    // version property. Callers therefore pass one or more comma-joined property arrays.
    return domain("\"entities\":[{\"roles\":[\"registrar\"],\"vcardArray\":[\"vcard\",[[\"version\",{},"
                  "\"text\",\"4.0\"]," +
                  properties + "]]}]");
}

// One captured answer and what decode must read from it. The file path is relative to the rdap
// capture directory and also serves as the row name.
struct Capture {
    const char* file;
    const char* name;
    const char* registrar;  // empty: none
    const char* expiration; // empty: none
    // QStringList comparison is order-sensitive, so this list fixes both which names decode keeps
    // and the order it returns them in.
    QStringList nameservers;
};

// Nameserver lists shared by several captures of the same registrar.
const QStringList googleNs{"ns1.google.com", "ns2.google.com", "ns3.google.com", "ns4.google.com"};
const QStringList comLaude{"nsgbr.comlaude.co.uk", "nssui.comlaude.ch", "nsusa.comlaude.net"};

// Every captured registry and registrar answer, with what a person reading it finds.
const Capture captures[] = {
    {"afnic-fr/airport.fr-2022-12-29.json", "airport.fr", "PG", "2023-01-27T00:33:10Z", {}},
    {"afnic-fr/domain_afnic_fr.json",
     "afnic.fr",
     "Registry Operations",
     "2029-07-18T08:26:59Z",
     {"ns1.nic.fr", "ns2.nic.fr", "ns3.nic.fr"}},
    {"afnic-fr/lemonde.fr.json",
     "lemonde.fr",
     "NAMESHIELD",
     "2025-06-09T22:08:09Z",
     {"ns-cloud-b1.googledomains.com", "ns-cloud-b2.googledomains.com", "ns-cloud-b3.googledomains.com",
      "ns-cloud-b4.googledomains.com"}},
    {"centralnic-xyz/nic.xyz.json",
     "nic.xyz",
     "CentralNic Ltd",
     "2024-09-11T23:59:59Z",
     {"generationxyz.nic.xyz", "x.nic.xyz", "y.nic.xyz", "z.nic.xyz"}},
    // The registrar entity carries only a handle, no vCard: no name.
    {"cznic/example.cz.json",
     "example.cz",
     "",
     "2019-08-30T12:00:00Z",
     {"ns.pipni.cz", "ns2.pipni.cz", "ns3.pipni.cz"}},
    {"flexireg-moscow/home.moscow.json",
     "home.moscow",
     "Limited Liability Company \"Registrar of domain names REG.RU\"",
     "2024-10-19T19:28:12Z",
     {"ns1.reg.ru", "ns2.reg.ru"}},
    {"nic-tube/you.tube.json",
     "you.tube",
     "MarkMonitor, Inc.",
     "2022-04-16T23:59:59Z",
     {"ns1.googledomains.com", "ns2.googledomains.com", "ns3.googledomains.com", "ns4.googledomains.com"}},
    // No expiration event at all.
    {"norid-no/domain-2021-06.json",
     "norway.no",
     "Domeneshop AS",
     "",
     {"ns1-09.azure-dns.com", "ns2-09.azure-dns.net", "ns3-09.azure-dns.org", "ns4-09.azure-dns.info"}},
    // Names with a trailing dot.
    {"registrar-comlaude/amazon.cyou.json", "amazon.cyou", "NOM-IQ Ltd dba Com Laude", "2021-05-14T00:00:00Z",
     comLaude},
    {"registrar-comlaude/amazon.ooo.json", "amazon.ooo", "NOM-IQ Ltd dba Com Laude", "2021-10-23T00:00:00Z",
     comLaude},
    // "+0000" zones with fractions.
    {"registrar-markmonitor/abc.xyz.json", "abc.xyz", "MarkMonitor Inc.", "2025-03-20T07:00:00Z", googleNs},
    {"registrar-markmonitor/google.com-2021-05.json", "google.com", "MarkMonitor Inc.",
     "2028-09-13T07:00:00Z", googleNs},
    {"registrar-markmonitor/google.com-2024-07-29.json", "google.com", "MarkMonitor Inc.",
     "2028-09-13T07:00:00Z", googleNs},
    {"registrar-markmonitor/google.pw.json", "google.pw", "MarkMonitor Inc.", "2022-02-10T08:00:00Z", {}},
    // A date-time without a zone names no instant: no expiration.
    {"registrar-namecheap/bitcoin.org.json",
     "bitcoin.org",
     "NAMECHEAP INC",
     "",
     {"dns1.registrar-servers.com", "dns2.registrar-servers.com"}},
    {"registrar-namecheap/deep.surf.json",
     "deep.surf",
     "NAMECHEAP INC",
     "",
     {"ns-1488.awsdns-58.org", "ns-2005.awsdns-58.co.uk", "ns-22.awsdns-02.com", "ns-540.awsdns-03.net"}},
    {"uniregistry-click/microsoft.click.json",
     "microsoft.click",
     "MarkMonitor Inc.",
     "2024-11-12T19:15:55.283Z",
     {"ns1-08.azure-dns.com", "ns2-08.azure-dns.net", "ns3-08.azure-dns.org", "ns4-08.azure-dns.info"}},
    // Upper-case names.
    {"verisign-com/google.com-2021-12-17.json", "google.com", "MarkMonitor Inc.", "2028-09-14T04:00:00Z",
     googleNs},
    {"verisign-com/google.com-2024-07-29.json", "google.com", "MarkMonitor Inc.", "2028-09-14T04:00:00Z",
     googleNs},
    {"verisign-com/themarquetry.com-2022-01.json",
     "themarquetry.com",
     "Hosting Concepts B.V. d/b/a Registrar.eu",
     "2022-03-16T17:07:37Z",
     {"ns1.dns-parking.com", "ns2.dns-parking.com"}},
    {"zdns-top/bitcoin.top.json",
     "bitcoin.top",
     "成都西维数码科技有限公司",
     "2021-11-17T16:00:29Z",
     {"ns1.72dns.com", "ns2.idc1.cn"}},
};

} // namespace

class RdapDecodeTest : public QObject {
    Q_OBJECT
private slots:
    // The registrar is read as UTF-8 because one expected name is not ASCII; file and name are
    // Latin-1 text.
    void realAnswers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("registrar");
        QTest::addColumn<QByteArray>("expiration");
        QTest::addColumn<QStringList>("nameservers");
        for (const Capture& c : captures)
            QTest::newRow(c.file) << QString::fromLatin1(c.file) << QString::fromLatin1(c.name)
                                  << QString::fromUtf8(c.registrar) << QByteArray(c.expiration)
                                  << c.nameservers;
    }
    void realAnswers()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, registrar);
        QFETCH(QByteArray, expiration);
        QFETCH(QStringList, nameservers);
        // Every real-capture test skips itself when realFixtures returns an empty path.
        const QString root = TestSupport::realFixtures();
        if (root.isEmpty())
            QSKIP("real captures absent");
        const QByteArray body = TestSupport::readAll(root + "/rdap/" + file);
        QVERIFY(!body.isEmpty());
        // Each answer is decoded both as a direct registry reply and as a redirected one; a
        // successful 200 answer must decode the same either way.
        for (bool direct : {true, false}) {
            const RegistrationResult r = RegistrationLookup::decode(name, 200, body, direct);
            QCOMPARE(r.name, name);
            QVERIFY(r.registered);
            QCOMPARE(r.registrar.value_or(QString()), registrar);
            // value_or(QString()) alone cannot tell an absent registrar from an empty one, so
            // presence is compared separately.
            QCOMPARE(r.registrar.has_value(), !registrar.isEmpty());
            // An empty expected expiration becomes nullopt through utc, which covers the captures
            // with no event or only a zoneless date.
            QCOMPARE(r.expiration, utc(expiration.constData()));
            QCOMPARE(r.nameservers, nameservers);
        }
        // The same answer for another name is not this domain.
        QCOMPARE(failureOf("outro." + name, 200, body, true), Kind::unexpectedResponse);
    }

    // No captured answer is left out of the tables.
    void everyCaptureCovered()
    {
        // Together with realAnswers, this proves that every listed file decodes and that no
        // capture in the directory goes untested.
        const QString root = TestSupport::realFixtures();
        if (root.isEmpty())
            QSKIP("real captures absent");
        QStringList listed;
        for (const Capture& c : captures)
            listed.append(QString::fromLatin1(c.file));
        QStringList found;
        // Only *.json files are gathered, so the .empty and .txt samples that realErrors reads are
        // never expected in captures.
        QDirIterator it(root + "/rdap", {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = QDir(root + "/rdap").relativeFilePath(it.next());
            // Files under errors/ and those named 404-... are read by realErrors, so they are left
            // out of the comparison.
            if (!rel.startsWith("errors/") && !rel.contains("/404-"))
                found.append(rel);
        }
        // QDirIterator gives no fixed order, so both lists are sorted before comparing.
        listed.sort();
        found.sort();
        QCOMPARE(found, listed);
    }

    // Real error answers: the RDAP not-found code, an empty 404, an error body with another code.
    void realErrors_data()
    {
        // Rows with notRegistered true must decode to an unregistered result; the other rows must
        // throw unexpectedResponse.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<bool>("notRegistered");
        QTest::newRow("centralnic 404 body, direct")
            << "centralnic-design/404-jsiqpmcurt.design-2021-12-17.json" << 404 << true << true;
        QTest::newRow("centralnic 404 body, redirected")
            << "centralnic-design/404-jsiqpmcurt.design-2021-12-17.json" << 404 << false << true;
        QTest::newRow("verisign empty 404, direct")
            << "verisign-com/404-jsiqpmcurt.com-2021-12-17.empty" << 404 << true << true;
        // An empty 404 means "not registered" only when the answer came directly; the same empty
        // 404 reached through a redirect is refused.
        QTest::newRow("verisign empty 404, redirected")
            << "verisign-com/404-jsiqpmcurt.com-2021-12-17.empty" << 404 << false << false;
        // A 404 whose body carries errorCode 501 is not a not-found answer.
        QTest::newRow("errorCode 501 under 404")
            << "errors/ripe-501-nameserver-not-supported.json" << 404 << true << false;
        // The only .br sample is a documentation example cut off mid-object.
        QTest::newRow("registro.br example, cut off")
            << "registro-br/nicbr-rdap-extension-doc-example-excerpt.txt" << 200 << true << false;
        // A JSON error body is refused even under status 200, because it is not a domain object.
        QTest::newRow("error body under 200")
            << "errors/ripe-501-nameserver-not-supported.json" << 200 << true << false;
    }
    void realErrors()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(bool, direct);
        QFETCH(bool, notRegistered);
        const QString root = TestSupport::realFixtures();
        if (root.isEmpty())
            QSKIP("real captures absent");
        const QString path = root + "/rdap/" + file;
        QVERIFY(QFile::exists(path));
        const QByteArray body = TestSupport::readAll(path);
        // Every row queries jsiqpmcurt.design, including the empty .com capture: an empty body
        // holds no name to compare against.
        if (notRegistered) {
            const RegistrationResult r =
                RegistrationLookup::decode("jsiqpmcurt.design", status, body, direct);
            // An unregistered result keeps the queried name and has no registrar, no expiration
            // and no nameservers.
            QCOMPARE(r, (RegistrationResult{"jsiqpmcurt.design", false, std::nullopt, std::nullopt, {}}));
        } else {
            QCOMPARE(failureOf("jsiqpmcurt.design", status, body, direct), Kind::unexpectedResponse);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Kind>("kind");
        const Kind unexpected = Kind::unexpectedResponse;
        // Among status codes, 429 alone maps to limited; 5xx, 2xx codes other than 200, and 3xx
        // map to serviceUnavailable.
        QTest::newRow("429") << 429 << domain({}) << Kind::limited;
        QTest::newRow("500") << 500 << domain({}) << Kind::serviceUnavailable;
        QTest::newRow("other 2xx") << 203 << domain({}) << Kind::serviceUnavailable;
        QTest::newRow("3xx") << 302 << QByteArray() << Kind::serviceUnavailable;
        // A byte-order mark with nothing after it is not a JSON document.
        QTest::newRow("mark alone") << 200 << QByteArray("\xEF\xBB\xBF") << unexpected;
        // On a 404, only the RDAP not-found code counts: a number 404 in errorCode, or an empty
        // direct body. Another code, the code as a string, or HTML are all refused.
        QTest::newRow("404 other code") << 404 << QByteArray("{\"errorCode\":400}") << unexpected;
        QTest::newRow("404 code as text") << 404 << QByteArray("{\"errorCode\":\"404\"}") << unexpected;
        QTest::newRow("404 html") << 404 << QByteArray("<html>not found</html>") << unexpected;
        QTest::newRow("not json") << 200 << QByteArray("<html></html>") << unexpected;
        QTest::newRow("empty") << 200 << QByteArray() << unexpected;
        QTest::newRow("array") << 200 << QByteArray("[]") << unexpected;
        // chopped(1) drops the closing brace.
        QTest::newRow("truncated") << 200 << domain({}).chopped(1) << unexpected;
        QTest::newRow("no class") << 200 << QByteArray("{\"ldhName\":\"exemplo.com.br\"}") << unexpected;
        // The class name is compared case-sensitively, so "Domain" is refused.
        QTest::newRow("other class") << 200
                                     << QByteArray(
                                            "{\"objectClassName\":\"Domain\",\"ldhName\":\"exemplo.com.br\"}")
                                     << unexpected;
        QTest::newRow("no name") << 200 << QByteArray("{\"objectClassName\":\"domain\"}") << unexpected;
        // unicodeName is a fallback only when ldhName is absent; an ldhName that is present but
        // not text refuses the body.
        QTest::newRow("ldhName not text, no fallback")
            << 200
            << QByteArray("{\"objectClassName\":\"domain\",\"ldhName\":7,\"unicodeName\":\"exemplo.com.br\"}")
            << unexpected;
        QTest::newRow("other domain")
            << 200 << QByteArray("{\"objectClassName\":\"domain\",\"ldhName\":\"outro.com.br\"}")
            << unexpected;
        // The space makes the returned name invalid, so it cannot match the queried one.
        QTest::newRow("invalid name")
            << 200 << QByteArray("{\"objectClassName\":\"domain\",\"ldhName\":\"exemplo com.br\"}")
            << unexpected;
        // A single 0xFF byte in an unrelated member is enough to refuse the whole body.
        QTest::newRow("invalid UTF-8")
            << 200 << QByteArray("{\"objectClassName\":\"domain\",\"ldhName\":\"exemplo.com.br\",\"x\":\"\xff\"}")
            << unexpected;
        QTest::newRow("class not text") << 200 << QByteArray("{\"objectClassName\":[\"domain\"]}") << unexpected;
        // 5000 nested arrays in an unrelated member must be refused, not decoded.
        QTest::newRow("deeply nested")
            << 200 << domain("\"x\":" + QByteArray(5000, '[') + QByteArray(5000, ']')) << unexpected;
    }
    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Kind, kind);
        // Every refusal is decoded as a direct answer for exemplo.com.br.
        QCOMPARE(failureOf("exemplo.com.br", status, body, true), kind);
    }

    void domainObject_data()
    {
        // An empty registrar or expiration column means the result must not have that value.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("registrar");
        QTest::addColumn<QByteArray>("expiration");
        QTest::addColumn<QStringList>("nameservers");
        QTest::newRow("bare") << domain({}) << QString() << QByteArray() << QStringList();
        // A leading UTF-8 byte-order mark is skipped before parsing.
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + domain({}) << QString() << QByteArray() << QStringList();
        // Upper case and a trailing dot in unicodeName still match exemplo.com.br.
        QTest::newRow("unicodeName fallback")
            << QByteArray("{\"objectClassName\":\"domain\",\"unicodeName\":\"EXEMPLO.com.br.\"}") << QString()
            << QByteArray() << QStringList();
        // An fn that is blank after trimming is passed over, and org supplies the name. When org
        // is a list, its first item is used: Org SA, not x.
        QTest::newRow("blank fn, org list")
            << registrar("[\"fn\",{},\"text\",\" \\n\"],[\"org\",{},\"text\",[\"Org SA\",\"x\"]]") << "Org SA"
            << QByteArray() << QStringList();
        // fn takes precedence over org even when org comes first, and its surrounding whitespace
        // is trimmed.
        QTest::newRow("fn trimmed, org ignored")
            << registrar("[\"org\",{},\"text\",\"Org\"],[\"fn\",{},\"text\",\"  Registro Exemplo\\t\"]")
            << "Registro Exemplo" << QByteArray() << QStringList();
        // A property with only three items, a numeric value or an empty-list value is skipped, so
        // org supplies the name.
        QTest::newRow("short property, number value")
            << registrar("[\"fn\",{},\"text\"],[\"fn\",{},\"text\",5],[\"fn\",{},\"text\",[]],[\"org\",{},"
                         "\"text\",\"Org\"]")
            << "Org" << QByteArray() << QStringList();
        // A vcardArray of three items rather than two gives no registrar.
        QTest::newRow("vcard of three")
            << domain("\"entities\":[{\"roles\":[\"registrar\"],\"vcardArray\":[\"vcard\",[],1]}]")
            << QString() << QByteArray() << QStringList();
        // One property that is not a list voids the whole vCard, including the valid fn before it.
        QTest::newRow("properties not all lists")
            << domain("\"entities\":[{\"roles\":[\"registrar\"],\"vcardArray\":[\"vcard\",[[\"fn\",{},"
                      "\"text\",\"A\"],\"x\"]]}]")
            << QString() << QByteArray() << QStringList();
        // Only the first entity with the registrar role is used. It has no vCard, so the later
        // registrar's "Depois" is never reached; the technical entity does not count.
        QTest::newRow("first registrar decides")
            << domain("\"entities\":[{\"roles\":[\"technical\"],\"vcardArray\":[\"vcard\",[[\"fn\",{},"
                      "\"text\",\"Tec\"]]]},"
                      "{\"roles\":[\"registrar\"]},"
                      "{\"roles\":[\"registrar\"],\"vcardArray\":[\"vcard\",[[\"fn\",{},\"text\",\"Depois\"]]"
                      "]}]")
            << QString() << QByteArray() << QStringList();
        // An entity whose roles contain a non-text item is skipped on its own, and the next
        // registrar entity supplies B. Compare the next row, where a non-object in entities voids
        // every entity.
        QTest::newRow("roles not all texts")
            << domain("\"entities\":[{\"roles\":[\"registrar\",1],\"vcardArray\":[\"vcard\",[[\"fn\",{},"
                      "\"text\",\"A\"]]]},"
                      "{\"roles\":[\"registrar\"],\"vcardArray\":[\"vcard\",[[\"fn\",{},\"text\",\"B\"]]]}]")
            << "B" << QByteArray() << QStringList();
        QTest::newRow("entities not all objects")
            << domain("\"entities\":[{\"roles\":[\"registrar\"],\"vcardArray\":[\"vcard\",[[\"fn\",{},"
                      "\"text\",\"A\"]]]},3]")
            << QString() << QByteArray() << QStringList();
        // The first expiration event wins. The .5 fraction with +00:00 becomes 10:00:00.500 UTC,
        // and the later 2031 event is ignored.
        QTest::newRow("first expiration")
            << domain("\"events\":[{\"eventAction\":\"registration\",\"eventDate\":\"2001-01-01T00:00:00Z\"},"
                      "{\"eventAction\":\"expiration\",\"eventDate\":\"2030-05-01T10:00:00.5+00:00\"},"
                      "{\"eventAction\":\"expiration\",\"eventDate\":\"2031-01-01T00:00:00Z\"}]")
            << QString() << QByteArray("2030-05-01T10:00:00.500Z") << QStringList();
        // An unreadable expiration date leaves the expiration empty without failing the decode.
        QTest::newRow("unreadable expiration")
            << domain("\"events\":[{\"eventAction\":\"expiration\",\"eventDate\":\"01/05/2030\"}]")
            << QString() << QByteArray() << QStringList();
        // The first expiration event ends the search even when its date is not text, so the
        // readable 2031 event after it is not used.
        QTest::newRow("expiration date not text")
            << domain("\"events\":[{\"eventAction\":\"expiration\",\"eventDate\":20300501},"
                      "{\"eventAction\":\"expiration\",\"eventDate\":\"2031-01-01\"}]")
            << QString() << QByteArray() << QStringList();
        // Trace: NS2.Exemplo.com.br. is lowercased and loses its dot, becoming ns2.exemplo.com.br.
        // The unicodeName-only entry repeats ns2. The entry with spaces, the numeric ldhName (no
        // fallback to ns9), the IP literal and the empty object are all dropped. The expected
        // result is ns1 then ns2, with ns2 appearing once.
        QTest::newRow("name servers")
            << domain("\"nameservers\":[{\"ldhName\":\"NS2.Exemplo.com.br.\"},{\"ldhName\":\"ns1.exemplo.com."
                      "br\"},"
                      "{\"unicodeName\":\"ns2.exemplo.com.br\"},{\"ldhName\":\"não é nome\"},{\"ldhName\":5,"
                      "\"unicodeName\":\"ns9.exemplo.com.br\"},{\"ldhName\":\"192.0.2.1\"},{}]")
            << QString() << QByteArray() << QStringList{"ns1.exemplo.com.br", "ns2.exemplo.com.br"};
        // entities given as an object, events as a string and nameservers as null are each ignored
        // rather than refused.
        QTest::newRow("members of other shapes")
            << domain("\"entities\":{\"roles\":[\"registrar\"]},\"events\":\"expiration\",\"nameservers\":null")
            << QString() << QByteArray() << QStringList();
        // A bare "registrar" string does not count as a role list, and a vcardArray that is an
        // object yields no name.
        QTest::newRow("roles as text, vCard not a list")
            << domain("\"entities\":[{\"roles\":\"registrar\",\"vcardArray\":[\"vcard\",[[\"fn\",{},\"text\","
                      "\"A\"]]]},{\"roles\":[\"registrar\"],\"vcardArray\":{\"fn\":\"B\"}}]")
            << QString() << QByteArray() << QStringList();
        // One non-object entry empties the whole nameserver list, even though the first entry is
        // valid.
        QTest::newRow("name servers not all objects")
            << domain("\"nameservers\":[{\"ldhName\":\"ns1.exemplo.com.br\"},\"ns2.exemplo.com.br\"]")
            << QString() << QByteArray() << QStringList();
    }
    void domainObject()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, registrar);
        QFETCH(QByteArray, expiration);
        QFETCH(QStringList, nameservers);
        // These rows are decoded as redirected answers, the opposite of refusals.
        const RegistrationResult r = RegistrationLookup::decode("exemplo.com.br", 200, body, false);
        QCOMPARE(r.name, QString("exemplo.com.br"));
        QVERIFY(r.registered);
        // The optional is built only for a non-empty expectation, so an empty column requires
        // nullopt.
        QCOMPARE(r.registrar, registrar.isEmpty() ? std::nullopt : std::optional(registrar));
        QCOMPARE(r.expiration, utc(expiration.constData()));
        QCOMPARE(r.nameservers, nameservers);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("utcText");
        QTest::newRow("Z") << "2028-09-14T04:00:00Z" << QByteArray("2028-09-14T04:00:00Z");
        QTest::newRow("fraction") << "2024-11-12T19:15:55.283Z" << QByteArray("2024-11-12T19:15:55.283Z");
        // Digits beyond milliseconds are cut, not rounded: .2839 becomes .283.
        QTest::newRow("long fraction")
            << "2024-11-12T19:15:55.2839Z" << QByteArray("2024-11-12T19:15:55.283Z");
        QTest::newRow("+00:00") << "2019-08-30T12:00:00+00:00" << QByteArray("2019-08-30T12:00:00Z");
        // A zone written without a colon, as +0000, is accepted.
        QTest::newRow("+0000 fraction")
            << "2028-09-13T07:00:00.000+0000" << QByteArray("2028-09-13T07:00:00Z");
        // The offset is subtracted: 02:30 at +03:00 is 23:30 UTC on the previous day.
        QTest::newRow("east") << "2030-01-01T02:30:00+03:00" << QByteArray("2029-12-31T23:30:00Z");
        // 22:00 at -03:00 adds three hours and crosses into the next day at 01:00 UTC.
        QTest::newRow("west") << "2030-01-01T22:00:00-03:00" << QByteArray("2030-01-02T01:00:00Z");
        // A date with no time is taken as midnight UTC.
        QTest::newRow("bare date") << "2030-01-01" << QByteArray("2030-01-01T00:00:00Z");
        // A date-time with no zone names no instant and is rejected, with or without a fraction.
        QTest::newRow("no zone") << "2029-08-18T13:19:55" << QByteArray();
        QTest::newRow("no zone fraction") << "2029-08-18T13:19:55.5" << QByteArray();
        // From here on, every row is rejected: a space for T, an impossible day, hour 24, a dot
        // with no digits, trailing text, an hours-only zone, lower-case t and z, slashes and empty
        // text.
        QTest::newRow("space") << "2029-08-18 13:19:55Z" << QByteArray();
        QTest::newRow("bad day") << "2029-02-30" << QByteArray();
        QTest::newRow("hour 24") << "2029-02-01T24:00:00Z" << QByteArray();
        QTest::newRow("empty fraction") << "2029-02-01T10:00:00.Z" << QByteArray();
        QTest::newRow("trailing") << "2029-02-01T10:00:00Zx" << QByteArray();
        QTest::newRow("short zone") << "2029-02-01T10:00:00+03" << QByteArray();
        QTest::newRow("lower z") << "2029-02-01t10:00:00z" << QByteArray();
        QTest::newRow("slashes") << "01/02/2029" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, utcText);
        QCOMPARE(RegistrationLookup::parseDate(text), utc(utcText.constData()));
    }
};

// The .moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(RdapDecodeTest)
#include "tst_rdapdecode.moc"
