/*
 * Checks the library file format through LibraryJson::encode and decode. The expected bytes are
 * compact, with object keys in alphabetical order, every "/" and every control character escaped,
 * and non-ASCII text kept as raw UTF-8. Decoding those bytes must give back an equal LibraryData.
 * Samples supplies a known-good quote line and wrappers that place one quote or one domain in an
 * otherwise empty library, so most cases are built by text replacement on valid input. A failed
 * read shows up as a thrown LibraryIssue, and the refusal rows rely on that.
 */
#include "TestSupport.h"
#include "core/LibraryIssue.h"
#include "core/LibraryJson.h"
#include "LibraryJsonSamples.h"

#include <QHash>
#include <QTest>

using namespace Samples;

class LibraryJsonTest : public QObject {
    Q_OBJECT
private slots:
    // With no records, every required list is still written as [] and the version as 1, in sorted
    // key order.
    void emptyLibraryBytes()
    {
        QCOMPARE(LibraryJson::encode(LibraryData{}),
                 QByteArray("{\"domains\":[],\"payments\":[],\"quotes\":[],\"version\":1,\"wishes\":[]}"));
    }

    void quoteLineIsCanonical()
    {
        PriceQuote q;
        // The dereference assumes parse accepts this uppercase, hyphenated form; the refusal rows
        // show that other forms are rejected.
        q.id = *Uuids::parse(u"0F1E2D3C-4B5A-4978-8796-A5B4C3D2E1F0");
        q.provider = QStringLiteral("Porkbun");
        q.tld = QStringLiteral("com");
        q.currency = QStringLiteral("USD");
        // Parsed from text rather than built from a double, so the amount is exactly two decimal
        // places.
        q.registration = *Decimal::parse(std::string_view("11.81"));
        q.renewal = q.registration;
        // Built in UTC so the stored instant does not depend on the machine's time zone.
        q.observedAt = Instant::fromDateTime(QDateTime(QDate(2026, 11, 22), QTime(12, 0), Qt::UTC));
        q.origin = QuoteOrigin::manual;
        LibraryData data;
        data.quotes.append(q);
        QCOMPARE(LibraryJson::encode(data), libraryWithQuote(quoteLine));
        QCOMPARE(LibraryJson::decode(libraryWithQuote(quoteLine)), data);
    }

    // Reads a hand-formatted fixture, checks a few decoded values, then checks that encoding gives
    // the compact form and that encode and decode form a fixed point.
    void prettyFileReadsAndWritesCanonical()
    {
        const QByteArray pretty = TestSupport::readAll(TestSupport::ownFixture("library/pretty.json"));
        QVERIFY(!pretty.isEmpty());
        const LibraryData data = LibraryJson::decode(pretty);
        QCOMPARE(data.domains.size(), 1);
        // A whole amount is written without a fraction: 40, not 40.0.
        QCOMPARE(data.domains[0].annualCost->toString(), QStringLiteral("40"));
        // Optional members absent from the file stay unset after decoding.
        QVERIFY(!data.domains[0].expiryBeforeRegistryUpdate);
        QVERIFY(!data.providerAccess);
        QVERIFY(!data.priceCatalogChecks);
        const QByteArray expected =
            "{\"domains\":[{\"annualCost\":40,\"autoRenew\":true,\"currency\":\"BRL\",\"expiry\":817041600.25,"
            "\"id\":\"9B2F0C1E-3D4A-4B5C-8D6E-7F8091A2B3C4\",\"name\":\"exemplo.com.br\",\"nameservers\":[\"a.dns.br\",\"b.dns.br\"],"
            "\"notes\":\"site\\/principal\",\"provider\":\"Registro.br\"}],"
            "\"payments\":[{\"amount\":0.1,\"currency\":\"BRL\",\"domainID\":\"9B2F0C1E-3D4A-4B5C-8D6E-7F8091A2B3C4\","
            "\"domainName\":\"exemplo.com.br\",\"id\":\"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\",\"newExpiry\":817041600,"
            "\"notes\":\"\",\"paidAt\":-12.5,\"provider\":\"Registro.br\"}],\"quotes\":["
            + quoteLine + "],\"version\":1,\"wishes\":[]}";
        const QByteArray written = LibraryJson::encode(data);
        QCOMPARE(written, expected);
        QCOMPARE(LibraryJson::decode(written), data);
        // Re-encoding the decoded bytes must reproduce them exactly, so a file written once never
        // changes on later saves.
        QCOMPARE(LibraryJson::encode(LibraryJson::decode(written)), written);
    }

    // Optional members set to empty values are written as {} and [] and read back as present, not
    // as missing.
    void optionalCollectionsKeepPresence()
    {
        LibraryData data;
        data.providerAccess = QList<ProviderAccess>{};
        data.priceCatalogChecks = PriceCatalogChecks{};
        const QByteArray written = LibraryJson::encode(data);
        QCOMPARE(written, QByteArray("{\"domains\":[],\"payments\":[],\"priceCatalogChecks\":{},\"providerAccess\":[],"
                                     "\"quotes\":[],\"version\":1,\"wishes\":[]}"));
        QCOMPARE(LibraryJson::decode(written), data);
        // A default LibraryData has both members unset, so the decoded value must differ from it.
        QVERIFY(!(LibraryJson::decode(written) == LibraryData{}));
    }

    void escapesAndRawText()
    {
        OwnedDomain d;
        d.id = *Uuids::parse(u"9B2F0C1E-3D4A-4B5C-8D6E-7F8091A2B3C4");
        d.name = QStringLiteral("a.com");
        // Mixes raw non-ASCII letters, the characters that must be escaped, and control character
        // 0x01.
        d.notes = QStringLiteral("ação \"x\" \\ / \n\t\x01");
        d.nameservers = {};
        LibraryData data;
        data.domains.append(d);
        const QByteArray written = LibraryJson::encode(data);
        QVERIFY(written.contains("\"notes\":\"ação \\\"x\\\" \\\\ \\/ \\n\\t\\u0001\""));
        QCOMPARE(LibraryJson::decode(written), data);
    }

    void textsAreWrittenAsUtf8WithEscapes_data()
    {
        QTest::addColumn<QString>("text");
        // Builds a QString from raw UTF-16 units, so malformed text such as a lone surrogate can
        // be made; QStringLiteral cannot express it.
        const auto units = [](std::initializer_list<char16_t> list) {
            return QString(reinterpret_cast<const QChar*>(std::data(list)), qsizetype(list.size()));
        };
        QTest::newRow("ascii") << QStringLiteral("Cliente antigo, renovar em março");
        // 0x7f is not below 0x20, so the expected output keeps it raw.
        QTest::newRow("escapes") << QStringLiteral("a\"b\\c/d\b\f\n\r\t\x01\x1f\x7f");
        QTest::newRow("two and three bytes") << QStringLiteral("ação · “東京” \u2028 \uffff");
        QTest::newRow("pair") << QStringLiteral("👍🏽 𝄞");
        // Lone and unpaired surrogates: the expected bytes follow whatever QString::toUtf8
        // produces for them, not a rule chosen here.
        QTest::newRow("lone high") << units({u'x', 0xD800, u'y'});
        QTest::newRow("lone low") << units({u'x', 0xDC00});
        QTest::newRow("high at end") << units({0xD83D});
        QTest::newRow("two highs") << units({0xD83D, 0xD83D, 0xDC4D});
        // An empty text must be written as "".
        QTest::newRow("empty") << QString();
    }

    void textsAreWrittenAsUtf8WithEscapes()
    {
        // What the file holds: the text's UTF-8 (as Qt encodes it), with quotation marks, backslashes,
        // every "/" and control characters escaped.
        QFETCH(QString, text);
        QByteArray expected = "\"";
        // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so these bytes fall through
        // to the raw branch.
        for (const char byte : text.toUtf8()) {
            const auto c = static_cast<unsigned char>(byte);
            // Static, so the table is built once for all rows.
            static const QHash<unsigned char, QByteArray> named = {
                {'"', "\\\""}, {'\\', "\\\\"}, {'/', "\\/"}, {'\b', "\\b"},
                {'\f', "\\f"}, {'\n', "\\n"},   {'\r', "\\r"}, {'\t', "\\t"}};
            if (named.contains(c))
                expected += named.value(c);
            else if (c < 0x20)
                expected += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
            else
                expected += char(c);
        }
        expected += '"';
        WishItem w;
        w.id = *Uuids::parse(u"9B2F0C1E-3D4A-4B5C-8D6E-7F8091A2B3C4");
        w.name = QStringLiteral("a.com");
        w.notes = text;
        LibraryData data;
        data.wishes.append(w);
        const QByteArray written = LibraryJson::encode(data);
        // The trailing "}" makes notes the last member of the wish, so a match cannot end partway
        // through a longer string.
        QVERIFY2(written.contains("\"notes\":" + expected + "}"), written.constData());
    }

    void escapedKeysAndSharedTexts()
    {
        // Escapes in keys and in texts that repeat across records read as their plain forms.
        const QByteArray domain = QByteArray(minimalDomain)
                                      .replace("\"currency\"", "\"cur\\u0072ency\"")
                                      .replace("\"provider\":\"\"", "\"provider\":\"P\\u00f5rk\"")
                                      .replace("\"nameservers\":[]", "\"nameservers\":[\"a.dns\",\"a.dn\\u0073\"]");
        const LibraryData data = LibraryJson::decode(libraryWithDomain(domain));
        QCOMPARE(data.domains.size(), 1);
        QCOMPARE(data.domains[0].currency, QStringLiteral("BRL"));
        QCOMPARE(data.domains[0].provider, QStringLiteral("Põrk"));
        // The two nameservers were spelled differently in the file but decode to equal text.
        QCOMPARE(data.domains[0].nameservers, QStringList({QStringLiteral("a.dns"), QStringLiteral("a.dns")}));
        QCOMPARE(LibraryJson::decode(LibraryJson::encode(data)), data);
    }

    void largeInputGivenBackWhileReadReadsTheSame()
    {
        // Large enough for the reader to hand pages of its input back several times on the way.
        LibraryData data;
        // 14000 domains, each with one payment. The size check below proves the encoded file
        // passes 5 MiB.
        for (int i = 0; i < 14000; ++i) {
            OwnedDomain d;
            d.name = QStringLiteral("dominio%1.com.br").arg(i);
            // Alternating values make many texts repeat across records.
            d.provider = i % 2 ? QStringLiteral("Registro.br") : QStringLiteral("Porkbun");
            d.currency = i % 3 ? QStringLiteral("BRL") : QStringLiteral("USD");
            d.notes = QStringLiteral("Cliente %1, renovação anual com \"aspas\" e ação.").arg(i);
            d.nameservers = {QStringLiteral("a.dns.br"), QStringLiteral("b.dns.br")};
            d.expiry = Instant{800'000'000.0 + i};
            Payment p;
            p.domainID = d.id;
            p.domainName = d.name;
            p.provider = d.provider;
            p.currency = d.currency;
            // fromParts(4990 + i, -2) is (4990 + i) × 10^-2: for i = 0, 49.90.
            p.amount = Decimal::fromParts(4990 + i, -2);
            p.paidAt = Instant{700'000'000.0 + i};
            p.newExpiry = Instant{900'000'000.0 + i};
            // 0 to 49 repeated characters, so every 50th payment has empty notes.
            p.notes = QString(i % 50, u'n');
            data.domains.append(d);
            // Prepending reverses the order: the first payment belongs to the last domain.
            data.payments.prepend(p);
        }
        QByteArray bytes = LibraryJson::encode(data);
        QVERIFY(bytes.size() > 5 * 1024 * 1024);
        // std::as_const selects the overload that reads from a const reference; std::move selects
        // the one that takes the buffer and can release it while reading.
        const LibraryData kept = LibraryJson::decode(std::as_const(bytes));
        const LibraryData given = LibraryJson::decode(std::move(bytes));
        QCOMPARE(kept, data);
        QCOMPARE(given, data);
        // Payments still share their domain's name, found after the domains' input went back.
        QVERIFY(given.payments.first().domainName.isSharedWith(given.domains.last().name));
        // The decoder reuses one string for equal texts across records, even for records read
        // after the domains' part of the input was released.
        QVERIFY(given.payments.last().domainName.isSharedWith(given.domains.first().name));
    }

    void equalityRules()
    {
        // Two check maps with the same entries inserted in opposite order.
        PriceCatalogChecks a, b;
        a.insert("Porkbun", {{"com", Instant{1}}});
        a.insert("OVHcloud", {{"net", Instant{2}}});
        b.insert("OVHcloud", {{"net", Instant{2}}});
        b.insert("Porkbun", {{"com", Instant{1}}});
        LibraryData x, y;
        x.priceCatalogChecks = a;
        y.priceCatalogChecks = b;
        QCOMPARE(x, y);

        Payment p;
        // 10 and 10.0 differ only in scale, and the amounts compare equal.
        p.amount = Decimal(10);
        Payment q = p;
        q.amount = *Decimal::parse(std::string_view("10.0"));
        QCOMPARE(p, q);

        OwnedDomain d1;
        d1.notes = QString::fromUtf8("caf\xc3\xa9");   // precomposed
        OwnedDomain d2 = d1;
        d2.notes = QString::fromUtf8("cafe\xcc\x81");  // decomposed
        // Precomposed and decomposed forms of the same letter compare equal; the next line shows
        // that case differences do not.
        QCOMPARE(d1, d2);
        d2.notes = QStringLiteral("CAFÉ");
        QVERIFY(!(d1 == d2));

        OwnedDomain e1, e2;
        LibraryData l1, l2;
        l1.domains = {e1, e2};
        l2.domains = {e2, e1};
        // The same two records in swapped order compare unequal, so list order is part of
        // equality.
        QVERIFY(!(l1 == l2));
    }

    void roundTripOfFractionsAndAmounts()
    {
        WishItem w;
        w.name = QStringLiteral("b.com");
        // Values that must survive a round trip exactly: a fraction of a second with many digits,
        // a small negative instant, a repeating fraction and a decimal 0.1.
        w.createdAt = Instant{817041600.123456789};
        Payment p;
        p.amount = *Decimal::parse(std::string_view("0.1"));
        p.paidAt = Instant{-0.001};
        p.newExpiry = Instant{1e9 + 1.0 / 3.0};
        p.coveredYearsOverride = 3;
        LibraryData data;
        data.wishes.append(w);
        data.payments.append(p);
        QCOMPARE(LibraryJson::decode(LibraryJson::encode(data)), data);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not json") << QByteArray("não é json");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array root") << QByteArray("[]");
        // Byte 0xff never occurs in valid UTF-8.
        QTest::newRow("invalid utf8") << libraryWithDomain(QByteArray(minimalDomain).replace("\"\",\"provider\"", "\"\xff\",\"provider\""));
        QTest::newRow("missing version") << QByteArray("{\"domains\":[],\"payments\":[],\"quotes\":[],\"wishes\":[]}");
        QTest::newRow("missing list") << QByteArray("{\"domains\":[],\"payments\":[],\"version\":1,\"wishes\":[]}");
        QTest::newRow("domain without currency") << libraryWithDomain(QByteArray(minimalDomain).replace("\"currency\":\"BRL\",", ""));
        QTest::newRow("currency null") << libraryWithDomain(QByteArray(minimalDomain).replace("\"BRL\"", "null"));
        QTest::newRow("autoRenew as text") << libraryWithDomain(QByteArray(minimalDomain).replace("false", "\"false\""));
        // Replaces every "{" in the domain sample, inserting an expiry given as text instead of a
        // number.
        QTest::newRow("expiry as text") << libraryWithDomain(QByteArray(minimalDomain).replace("{", "{\"expiry\":\"2026\","));
        // Removing one hyphen leaves a malformed UUID.
        QTest::newRow("bad uuid") << libraryWithDomain(QByteArray(minimalDomain).replace("-7F8091A2B3C4", "7F8091A2B3C4"));
        QTest::newRow("braced uuid") << libraryWithDomain(QByteArray(minimalDomain).replace("\"9B2F0C1E-3D4A-4B5C-8D6E-7F8091A2B3C4\"", "\"{9B2F0C1E-3D4A-4B5C-8D6E-7F8091A2B3C}\""));
        // Origin values are case-sensitive, and unknown values are refused.
        QTest::newRow("origin capitalised") << libraryWithQuote(QByteArray(quoteLine).replace("\"manual\"", "\"Manual\""));
        QTest::newRow("origin web") << libraryWithQuote(QByteArray(quoteLine).replace("\"manual\"", "\"web\""));
        // 1e400 is beyond the range of a double.
        QTest::newRow("huge amount") << libraryWithQuote(QByteArray(quoteLine).replace("\"registration\":11.81", "\"registration\":1e400"));
        // The version must be an integer that fits; a value too large or with a fraction is
        // refused.
        QTest::newRow("version too large") << QByteArray("{\"domains\":[],\"payments\":[],\"quotes\":[],\"version\":99999999999999999999,\"wishes\":[]}");
        QTest::newRow("version fraction") << QByteArray("{\"domains\":[],\"payments\":[],\"quotes\":[],\"version\":1.5,\"wishes\":[]}");
        // An unknown member is still parsed, so malformed JSON inside it fails the whole read.
        QTest::newRow("malformed unknown") << QByteArray("{\"x\":[1,,2],\"domains\":[],\"payments\":[],\"quotes\":[],\"version\":1,\"wishes\":[]}");
        QTest::newRow("trailing data") << QByteArray("{\"domains\":[],\"payments\":[],\"quotes\":[],\"version\":1,\"wishes\":[]} {}");
        // 5000 nested arrays in an unknown member: refused even though the member is otherwise
        // ignored.
        QTest::newRow("deep nesting") << QByteArray("{\"x\":" + QByteArray(5000, '[') + QByteArray(5000, ']')
                                                    + ",\"domains\":[],\"payments\":[],\"quotes\":[],\"version\":1,\"wishes\":[]}");
        // Raw control characters are refused both in text values and in keys.
        QTest::newRow("raw control character") << libraryWithDomain(QByteArray(minimalDomain).replace("\"notes\":\"\"", "\"notes\":\"a\tb\""));
        QTest::newRow("raw control character in key") << libraryWithDomain(QByteArray(minimalDomain).replace("\"notes\"", "\"no\ntes\""));
        QTest::newRow("truncated") << libraryWithQuote(quoteLine).left(60);
    }
    void refusals()
    {
        // Only a LibraryIssue with a message counts as a refusal; any other exception escapes and
        // fails the row.
        QFETCH(QByteArray, bytes);
        try {
            LibraryJson::decode(bytes);
            QFAIL("read should have failed");
        } catch (const LibraryIssue& issue) {
            QVERIFY(!issue.message().isEmpty());
        }
    }

    void versionTwoReads()
    {
        // decode accepts a version above 1 and keeps it; the store's import refuses version 2 on
        // its own.
        const auto data = LibraryJson::decode("{\"domains\":[],\"payments\":[],\"quotes\":[],\"version\":2,\"wishes\":[]}");
        QCOMPARE(data.version, 2);
    }
};

// Runs the tests without a GUI event loop.
QTEST_GUILESS_MAIN(LibraryJsonTest)
#include "tst_libraryjson.moc"
