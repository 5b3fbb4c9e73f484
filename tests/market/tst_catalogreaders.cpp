// The readers of the five registrar catalogs: amounts, Porkbun, Route 53, OVHcloud, the .br policy and the
// Google Cloud Domains page, with the real captured catalogs read in place.

#include "TestSupport.h"
#include "core/MarketReference.h"
#include "market/sources/GoogleDomainsPrices.h"
#include "market/sources/MarketCatalogError.h"
#include "market/sources/MarketCatalogReaders.h"
#include "market/sources/MarketOVHcloud.h"
#include "market/sources/MarketRegistroBR.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace MarketCatalogs;

namespace {

// Fixed moment passed as the observation time to every decode call; porkbunRealCatalogs checks
// that a quote carries this exact value back as observedAt.
const Instant at = Instant::fromSecondsSinceReference(800'000'000);

// Turns a blank-separated list into the set of asked extensions. SkipEmptyParts makes "" an empty
// set, as in the "nothing asked" rows, and duplicate words collapse.
QSet<QString> set(const QString& words)
{
    const QStringList list = words.split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

// "com 11.81/11.81" per quote, in the reader's order.
QStringList describe(const QList<PriceQuote>& quotes)
{
    QStringList out;
    for (const PriceQuote& q : quotes)
        out.append(q.tld + u' ' + q.registration.toString() + u'/' + q.renewal.toString());
    return out;
}

// Takes the list by value and sorts the copy. Used where the tests do not fix the reader's order;
// the other tests compare in reader order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// "quotes", "format", "response" or "decoding": what a reader did with the input.
template <typename F> QString outcome(F&& read, QStringList* quotes = nullptr)
{
    // Each failing row expects an empty quote list, which holds because *quotes is written only
    // after read() returns.
    try {
        const QList<PriceQuote> list = read();
        if (quotes)
            *quotes = describe(list);
        return QStringLiteral("quotes");
    } catch (const MarketCatalogError& e) {
        // Every kind other than format maps to "response".
        return e.kind() == MarketCatalogError::Kind::format ? QStringLiteral("format")
                                                            : QStringLiteral("response");
    } catch (const CatalogReadError&) {
        return QStringLiteral("decoding");
    }
}

// Builds the smallest page the Google reader accepts: one paragraph with the billing sentence,
// then one table whose first row holds the two headings, followed by the data rows. The default
// billing sentence is the one the "exact" rows need; "no billing sentence" swaps it and expects
// format.
QByteArray
googlePage(const QString& first, const QString& second, const QString& rows,
           const QString& billing = QStringLiteral(
               "The Subscription billing model bills you the yearly amount for the domain in the first "
               "month following a domain registration, renewal, or transfer."))
{
    // The multi-argument arg replaces %1 to %4 in one pass: billing, first heading, second
    // heading, rows. A percent sign inside a heading is therefore not substituted again.
    return QStringLiteral(
               "<html><body><p>%1</p><table><tr><th>%2</th><th>%3</th></tr>%4</table></body></html>")
        .arg(billing, first, second, rows)
        .toUtf8();
}

// One data row with two cells. The text goes in raw, so entities, blanks and case reach the reader
// exactly as written.
QString row(const QString& ext, const QString& price)
{
    return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(ext, price);
}

// The two headings that the "exact" rows expect to be accepted without consulting the confirmation
// callback, in either column order.
const QString tldHeading = QStringLiteral("Domain ending or TLD");
const QString priceHeading = QStringLiteral("Yearly price per unit (USD)");

} // namespace

// Data-driven Qt Test. Each X_data slot fills a table with addColumn/newRow, and Qt runs X once
// per row, reading the columns through QFETCH.
class CatalogReadersTest : public QObject {
    Q_OBJECT

private slots:
    void catalogAmount_data();
    void catalogAmount();
    void porkbun_data();
    void porkbun();
    void porkbunRealCatalogs_data();
    void porkbunRealCatalogs();
    void route53Text_data();
    void route53Text();
    void route53RealPdf();
    void unreadablePdf_data();
    void unreadablePdf();
    void ovhcloud_data();
    void ovhcloud();
    void registroBR_data();
    void registroBR();
    void sessionHeaderComplaint_data();
    void sessionHeaderComplaint();
    void googleHeadings_data();
    void googleHeadings();
    void googleRows_data();
    void googleRows();
    void googleFixtures();
    void errorSentences();
};

void CatalogReadersTest::catalogAmount_data()
{
    QTest::addColumn<QString>("text");
    // An empty value stands for "no amount" because catalogAmount returns an optional.
    QTest::addColumn<QString>("value"); // "" for no amount
    QTest::newRow("plain") << "11.81"
                           << "11.81";
    // A lone comma is a decimal mark: "11,81" reads as 11.81.
    QTest::newRow("decimal comma") << "11,81"
                                   << "11.81";
    QTest::newRow("comma with blank") << " 12,5"
                                      << "12.5";
    QTest::newRow("trailing zero") << "12.50"
                                   << "12.5";
    QTest::newRow("zero") << "0"
                          << "0";
    QTest::newRow("zero with decimals") << "0.00"
                                        << "0";
    QTest::newRow("four decimals") << "1.2345"
                                   << "1.2345";
    // The limits these rows pin: at most four decimals, and at most twelve integer digits.
    // "999999999999" passes and "1234567890123" fails.
    QTest::newRow("five decimals") << "12.34567"
                                   << "";
    QTest::newRow("twelve digits") << "999999999999"
                                   << "999999999999";
    QTest::newRow("thirteen digits") << "1234567890123"
                                     << "";
    QTest::newRow("two points") << "1.234.5"
                                << "";
    // A comma followed by three digits and then a point is grouping: "2,060.23" is 2060.23.
    // "20,60.23" has only two digits after the comma, so it is rejected.
    QTest::newRow("thousands separator") << "2,060.23"
                                         << "2060.23";
    QTest::newRow("two thousands separators") << "1,234,567.00"
                                              << "1234567";
    QTest::newRow("comma then two digits then point") << "20,60.23"
                                                      << "";
    // With no point, a comma counts as a decimal mark even before three digits, so "12,500" is
    // 12.5 and not twelve thousand five hundred.
    QTest::newRow("comma then three digits, no point") << "12,500"
                                                       << "12.5";
    QTest::newRow("negative") << "-1"
                              << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("dollar") << "$12"
                            << "";
    QTest::newRow("exponent") << "1e3"
                              << "";
}

void CatalogReadersTest::catalogAmount()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    const auto amount = MarketData::catalogAmount(text);
    // Maps an absent amount to an empty string so one string column covers both outcomes.
    QCOMPARE(amount ? amount->toString() : QString(), value);
}

void CatalogReadersTest::porkbun_data()
{
    // The tlds column holds the asked extensions. Quotes are compared after sorting, so the
    // reader's order is not part of the contract.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("tlds");
    QTest::addColumn<QString>("expected");   // outcome
    QTest::addColumn<QStringList>("quotes"); // sorted

    // The renewal uses a decimal comma to prove it is read like the registration. Transfer and
    // coupons are present but never appear in a quote.
    const QByteArray com =
        R"("com":{"registration":"11.81","renewal":"11,81","transfer":"11.81","coupons":[]})";
    // Wraps the pricing members in the status/pricing envelope the reader expects.
    auto body = [](const QByteArray& status, const QByteArray& members) {
        return "{\"status\":\"" + status + "\",\"pricing\":{" + members + "}}";
    };
    QTest::newRow("comma renewal") << body("SUCCESS", com) << "com"
                                   << "quotes" << QStringList{"com 11.81/11.81"};
    // Any status other than SUCCESS is a format error even when the pricing is good.
    QTest::newRow("failed status") << body("ERROR", com) << "com"
                                   << "format" << QStringList{};
    QTest::newRow("empty pricing") << body("SUCCESS", "") << "com"
                                   << "format" << QStringList{};
    // Neither member has two readable amounts: com lacks a renewal and net's registration is "x".
    // With no priced member at all, the catalog counts as changed.
    QTest::newRow("no member with two amounts")
        << body("SUCCESS", R"("com":{"registration":"11.81"},"net":{"registration":"x","renewal":"1"})")
        << "com"
        << "format" << QStringList{};
    // An unreadable amount in an asked extension fails the whole catalog. The next row shows the
    // same member ignored when it was not asked.
    QTest::newRow("invalid amount fails the catalog")
        << body("SUCCESS", com + R"(,"io":{"registration":"1.234.5","renewal":"40"})") << "com io"
        << "format" << QStringList{};
    QTest::newRow("invalid amount not asked")
        << body("SUCCESS", com + R"(,"io":{"registration":"1.234.5","renewal":"40"})") << "com"
        << "quotes" << QStringList{"com 11.81/11.81"};
    // An asked extension that is absent ("net") or has only a registration ("io") is skipped
    // quietly, unlike an unreadable amount.
    QTest::newRow("missing and half-priced skipped")
        << body("SUCCESS", com + R"(,"io":{"registration":"40"})") << "com io net"
        << "quotes" << QStringList{"com 11.81/11.81"};
    QTest::newRow("nothing asked is priced") << body("SUCCESS", com) << "net"
                                             << "quotes" << QStringList{};
    // Asked names are matched against the JSON keys exactly, so a leading point finds nothing.
    QTest::newRow("exact key only") << body("SUCCESS", com) << ".com"
                                    << "quotes" << QStringList{};
    QTest::newRow("zero and thousands")
        << body("SUCCESS", com + R"(,"txt":{"registration":"0.00","renewal":"0.00"},)"
                                 R"("ss":{"registration":"2,060.23","renewal":"2,060.23"})")
        << "txt ss"
        << "quotes" << QStringList{"ss 2060.23/2060.23", "txt 0/0"};
    // Coupons may be an object rather than an array. Its amount is a number, yet this does not
    // trip the number-price rule below.
    QTest::newRow("coupons as an object")
        << body("SUCCESS",
                R"("com":{"registration":"9.68","renewal":"11.08","coupons":{"registration":{"code":"X",)"
                R"("max_per_user":1,"amount":1.5}}})")
        << "com"
        << "quotes" << QStringList{"com 9.68/11.08"};
    QTest::newRow("null renewal is absent")
        << body("SUCCESS", com + R"(,"io":{"registration":"40","renewal":null})") << "io com"
        << "quotes" << QStringList{"com 11.81/11.81"};
    // A price written as a JSON number instead of text is a decoding error, not a format error.
    QTest::newRow("number price") << body("SUCCESS", R"("com":{"registration":11.81,"renewal":"11.81"})")
                                  << "com"
                                  << "decoding" << QStringList{};
    QTest::newRow("member not an object") << body("SUCCESS", com + R"(,"io":"40")") << "com"
                                          << "decoding" << QStringList{};
    QTest::newRow("no status") << QByteArray(R"({"pricing":{)" + com + "}}") << "com"
                               << "decoding" << QStringList{};
    QTest::newRow("status not text") << QByteArray(R"({"status":1,"pricing":{)" + com + "}}") << "com"
                                     << "decoding" << QStringList{};
    QTest::newRow("pricing an array") << QByteArray(R"({"status":"SUCCESS","pricing":[]})") << "com"
                                      << "decoding" << QStringList{};
    QTest::newRow("not JSON") << QByteArray("<html>Service unavailable</html>") << "com"
                              << "decoding" << QStringList{};
    QTest::newRow("empty body") << QByteArray() << "com"
                                << "decoding" << QStringList{};
    QTest::newRow("invalid UTF-8") << QByteArray("{\"status\":\"SUCC\xff\",\"pricing\":{" + com + "}}")
                                   << "com"
                                   << "decoding" << QStringList{};
    // 5000 nested arrays before pricing. The row expects the nesting alone to make the body
    // undecodable, though pricing itself is intact.
    QTest::newRow("deep nesting") << QByteArray(R"({"status":"SUCCESS","x":)" + QByteArray(5000, '[') +
                                                QByteArray(5000, ']') + ",\"pricing\":{" + com + "}}")
                                  << "com"
                                  << "decoding" << QStringList{};
    // A leading UTF-8 byte-order mark is tolerated.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" + body("SUCCESS", com)) << "com"
                                     << "quotes" << QStringList{"com 11.81/11.81"};
}

void CatalogReadersTest::porkbun()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, tlds);
    QFETCH(QString, expected);
    QFETCH(QStringList, quotes);
    QStringList got;
    // The set of asked extensions is rebuilt from the blank-separated column for each row.
    QCOMPARE(outcome([&] { return decodePorkbun(body, set(tlds), at); }, &got), expected);
    QCOMPARE(sorted(got), quotes);
}

void CatalogReadersTest::porkbunRealCatalogs_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("2024-08-20") << "porkbun/pricing-get-2024-08-20.json";
    QTest::newRow("2025-03-22") << "porkbun/pricing-get-2025-03-22.json";
}

// Reads each real capture and builds the expected quotes independently, straight from the JSON,
// for every member. The reader must then reproduce them all.
void CatalogReadersTest::porkbunRealCatalogs()
{
    QFETCH(QString, file);
    // The captures live outside the repository, so the test skips rather than fails when they are
    // absent.
    if (TestSupport::realFixtures().isEmpty())
        QSKIP("the real captures are not beside the project");
    const QByteArray body = TestSupport::readAll(TestSupport::realFixtures() + u'/' + file);
    QVERIFY(!body.isEmpty());

    // What a person reading the file finds: both prices as written, "2,060.23" being two thousand.
    const QJsonObject pricing = QJsonDocument::fromJson(body).object().value(u"pricing").toObject();
    QStringList expected;
    QSet<QString> asked;
    for (auto it = pricing.begin(); it != pricing.end(); ++it) {
        asked.insert(it.key());
        const QJsonObject entry = it.value().toObject();
        // Removes every comma before parsing, so "2,060.23" gives 2060.23. This independent
        // reading holds only because commas in these captures are grouping marks.
        auto plain = [](QString s) {
            return Decimal::parse(s.remove(u',')).value().toString();
        };
        expected.append(it.key() + u' ' + plain(entry.value(u"registration").toString()) + u'/' +
                        plain(entry.value(u"renewal").toString()));
    }
    // Guards against a capture that parsed but lost most of its members, which would make the
    // comparison trivially small.
    QVERIFY(asked.size() > 800);
    QStringList got;
    QCOMPARE(outcome([&] { return decodePorkbun(body, asked, at); }, &got), QStringLiteral("quotes"));
    QCOMPARE(sorted(got), sorted(expected));
    // A zero price stays a quote ("txt 0/0") whenever the capture lists txt.
    QVERIFY(got.contains(QStringLiteral("txt 0/0")) || !asked.contains(QStringLiteral("txt")));

    // Asks for com alone to check the fields every Porkbun quote carries besides the amounts.
    const QList<PriceQuote> com = decodePorkbun(body, {QStringLiteral("com")}, at);
    QCOMPARE(com.size(), 1);
    QCOMPARE(com.first().provider, QStringLiteral("Porkbun"));
    QCOMPARE(com.first().currency, QStringLiteral("USD"));
    QCOMPARE(com.first().origin, QuoteOrigin::catalog);
    QCOMPARE(com.first().observedAt, at);
    QCOMPARE(com.first().sourceURL->url(), MarketData::porkbunURL());
    // pageReadWithAI is an optional; a catalog read must leave it empty.
    QVERIFY(!com.first().pageReadWithAI);
}

void CatalogReadersTest::route53Text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tlds");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("quotes"); // in line order

    // Mimics the heading lines of the pricing PDF, which the rows below alter to show which parts
    // of it are required.
    const QString head =
        QStringLiteral("Amazon Route 53\nTLD Registration and Transfer\nRenewal Price\n(Per Year)\n");
    // A row is an extension followed by dollar amounts. The quotes use the first amount for both
    // registration and renewal, as the "$0.00" rows further down show.
    QTest::newRow("row") << head + "com $15.00 $15.00"
                         << "com"
                         << "quotes" << QStringList{"com 15/15"};
    QTest::newRow("upper case and thousands") << head + "COM $1,015.00 $1,015.00"
                                              << "com"
                                              << "quotes" << QStringList{"com 1015/1015"};
    // A line with only two tokens is no row, but it does not stop later rows from being read.
    QTest::newRow("two tokens is no row") << head + "com $15.00\nnet $11.00 $11.00"
                                          << "com net"
                                          << "quotes" << QStringList{"net 11/11"};
    QTest::newRow("only unasked rows") << head + "net $11.00 $11.00"
                                       << "com"
                                       << "quotes" << QStringList{};
    // Asked lines that are not priced in the expected form leave no row at all, and that is a
    // format error. This differs from "only unasked rows", which is simply an empty result.
    QTest::newRow("no price row") << head + "com 15.00 15.00\nio $39* $39"
                                  << "com"
                                  << "format" << QStringList{};
    // Duplicate extension lines are both returned, in line order.
    QTest::newRow("two rows for one extension") << head + "net $11.00 $0.00\nnet $12.00 $0.00"
                                                << "net"
                                                << "quotes" << QStringList{"net 11/11", "net 12/12"};
    // "(Per Year)" is matched regardless of case, while "Registration and" must keep its capital;
    // both must be present.
    QTest::newRow("lower-case heading")
        << QString(head).replace("(Per Year)", "(per year)") + "com $12.00 $0.00"
        << "com"
        << "quotes" << QStringList{"com 12/12"};
    QTest::newRow("without (Per Year)") << QString(head).replace("(Per Year)", "") + "com $12.00 $0.00"
                                        << "com"
                                        << "format" << QStringList{};
    QTest::newRow("without Registration and")
        << QString(head).replace("Registration and", "registration and") + "com $12.00 $0.00"
        << "com"
        << "format" << QStringList{};
    // The extension token is taken as written, so ".com" does not answer an ask for com.
    QTest::newRow("leading point kept") << head + ".com $12.00 $0.00"
                                        << "com"
                                        << "quotes" << QStringList{};
    // Tabs, no-break spaces, CRLF and U+2028 separate tokens and lines. The org line shows a third
    // token is needed but need not be a price.
    QTest::newRow("other line breaks and blanks")
        << head + "com\t$12.00\u00a0$0.00\r\nnet $11.00 $0.00\u2028org $12.00 x"
        << "com net org"
        << "quotes" << QStringList{"com 12/12", "net 11/11", "org 12/12"};
    // An asterisk after the first price disqualifies the line.
    QTest::newRow("starred price is no row") << head + "audio $13.00* $0.00\ncom $12.00 $0.00"
                                             << "audio com"
                                             << "quotes" << QStringList{"com 12/12"};
}

void CatalogReadersTest::route53Text()
{
    QFETCH(QString, text);
    QFETCH(QString, tlds);
    QFETCH(QString, expected);
    QFETCH(QStringList, quotes);
    QStringList got;
    QCOMPARE(outcome([&] { return decodeRoute53(text, set(tlds), at); }, &got), expected);
    // Compared unsorted, because the Route 53 reader keeps line order.
    QCOMPARE(got, quotes);
}

// Decodes the real PDF through the generic decode entry point, then checks the same capture's text
// renderings against decodeRoute53 directly.
void CatalogReadersTest::route53RealPdf()
{
    if (TestSupport::realFixtures().isEmpty())
        QSKIP("the real captures are not beside the project");
    const QString dir = TestSupport::realFixtures() + QStringLiteral("/route53/");
    const QByteArray pdf =
        TestSupport::readAll(dir + "Amazon_Route_53_Domain_Registration_Pricing_20140731.pdf");
    QVERIFY(!pdf.isEmpty());
    // com.br and the accountant extensions are asked but absent from the capture, so only four
    // quotes are expected.
    const QSet<QString> asked = set(QStringLiteral("com net org io com.br accountant accountants"));

    const QList<PriceQuote> quotes = decode(MarketCatalog::route53, pdf, asked, at);
    QCOMPARE(sorted(describe(quotes)), QStringList({"com 12/12", "io 39/39", "net 11/11", "org 12/12"}));
    QCOMPARE(quotes.first().provider, QStringLiteral("Amazon Route 53"));
    QCOMPARE(quotes.first().sourceURL->url(), MarketData::route53URL());

    // The page text has one row per line, as the extractor's own layout output shows.
    const QString text = pdfText(pdf);
    // Requires that the extracted text puts "com $12.00" at the start of a line, which is the
    // shape route53Text's rows rely on.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\n\\s*com\\s+\\$12\\.00\\s"))));
    const QString layout = QString::fromUtf8(TestSupport::readAll(dir + "pricing-pdftotext-layout.txt"));
    QCOMPARE(sorted(describe(decodeRoute53(layout, asked, at))), sorted(describe(quotes)));
    // The default reading order sets each column apart: no row at all.
    const QString plain = QString::fromUtf8(TestSupport::readAll(dir + "pricing-pdftotext-default.txt"));
    QCOMPARE(outcome([&] { return decodeRoute53(plain, asked, at); }), QStringLiteral("format"));
}

// Inputs from which no PDF text can be had. Each is expected to surface as a format error.
void CatalogReadersTest::unreadablePdf_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a PDF") << QByteArray("<html>moved</html>");
    QTest::newRow("truncated header") << QByteArray("%PDF-1.7\n1 0 obj\n<<");
    // Built only when the real captures are present, so the row exists only on machines that have
    // them.
    QByteArray damaged;
    if (!TestSupport::realFixtures().isEmpty()) {
        damaged = TestSupport::readAll(TestSupport::realFixtures() +
                                       "/route53/Amazon_Route_53_Domain_Registration_Pricing_20140731.pdf");
        // Keeps the first third of the file and flips bits in every 97th byte from offset 200 on,
        // leaving a PDF header with a damaged body.
        damaged.truncate(damaged.size() / 3);
        for (qsizetype i = 200; i < damaged.size(); i += 97)
            damaged[i] = char(damaged[i] ^ 0x5a);
        QTest::newRow("damaged real list") << damaged;
    }
    // An encrypted document with a user password.
    QTest::newRow("encrypted") << TestSupport::readAll(TestSupport::ownFixture("market/encrypted.pdf"));
}

void CatalogReadersTest::unreadablePdf()
{
    QFETCH(QByteArray, body);
    // Even empty or non-PDF bytes count as format errors here, never as decoding errors.
    QCOMPARE(outcome([&] { return decode(MarketCatalog::route53, body, {QStringLiteral("com")}, at); }),
             QStringLiteral("format"));
}

void CatalogReadersTest::ovhcloud_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("tlds");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("quotes");

    // Builds one extension entry. A null creation or renewal omits that price, and the comma goes
    // in only when a creation came first.
    auto entry = [](const char* code, const char* creation, const char* renewal, const char* currency = "USD",
                    const char* unit = "/year") {
        QByteArray prices;
        if (creation)
            prices += QByteArray(R"("creation":{"formatted":")") + creation + "\"}";
        if (renewal)
            prices +=
                QByteArray(prices.isEmpty() ? "" : ",") + R"("renewal":{"formatted":")" + renewal + "\"}";
        return QByteArray(R"({"planCode":")") + code + R"(","currency":")" + currency + R"(","priceUnit":")" +
               unit + R"(","prices":{)" + prices + "}}";
    };
    // The declared total is a separate argument, so a row can claim more entries than it carries.
    auto feed = [](int total, const QList<QByteArray>& entries) {
        return "{\"total\":" + QByteArray::number(total) + ",\"extensions\":[" + entries.join(',') + "]}";
    };
    const QByteArray com = entry("com", "$11.99", "$12.99");
    QTest::newRow("com") << feed(1, {com}) << "com"
                         << "quotes" << QStringList{"com 11.99/12.99"};
    // A total greater than the entries delivered makes the catalog a format error, since part of
    // it is missing.
    QTest::newRow("partial catalog") << feed(3, {com, entry("net", "$1.00", "$1.00")}) << "com"
                                     << "format" << QStringList{};
    QTest::newRow("empty catalog") << feed(0, {}) << "com"
                                   << "format" << QStringList{};
    // A catalog whose only entry is priced in EUR yields no USD price, which is a format error.
    QTest::newRow("all in EUR") << feed(1, {entry("com", "$1.00", "$1.00", "EUR")}) << "com"
                                << "format" << QStringList{};
    // The formatted prices accept grouping commas and whole dollars, but not a single decimal
    // ("$12.5") or a missing dollar sign when the extension is asked.
    QTest::newRow("grouped and whole dollars") << feed(2, {com, entry("shop", "$1,234.56", "$12")}) << "shop"
                                               << "quotes" << QStringList{"shop 1234.56/12"};
    QTest::newRow("one decimal") << feed(2, {com, entry("shop", "$12.5", "$12.00")}) << "shop"
                                 << "format" << QStringList{};
    QTest::newRow("no dollar sign") << feed(2, {com, entry("shop", "11.99", "$12.00")}) << "shop com"
                                    << "format" << QStringList{};
    // Asked entries with a zero creation price, no renewal, or a monthly unit are skipped without
    // failing. A monthly entry is skipped even when its prices are unreadable.
    QTest::newRow("zero creation skipped") << feed(2, {com, entry("shop", "$0.00", "$12.00")}) << "shop com"
                                           << "quotes" << QStringList{"com 11.99/12.99"};
    QTest::newRow("missing renewal skipped") << feed(2, {com, entry("shop", "$1.00", nullptr)}) << "shop com"
                                             << "quotes" << QStringList{"com 11.99/12.99"};
    QTest::newRow("monthly skipped") << feed(2, {com, entry("shop", "x", "x", "USD", "/month")}) << "shop com"
                                     << "quotes" << QStringList{"com 11.99/12.99"};
    QTest::newRow("unasked unreadable ignored") << feed(2, {com, entry("shop", "x", "y")}) << "com"
                                                << "quotes" << QStringList{"com 11.99/12.99"};
    QTest::newRow("nothing asked") << feed(1, {com}) << ""
                                   << "quotes" << QStringList{};
    // Plan codes are compared case-sensitively.
    QTest::newRow("plan code compared exactly") << feed(1, {entry("COM", "$1.00", "$1.00")}) << "com"
                                                << "quotes" << QStringList{};
    // A fractional or out-of-range total is a decoding error.
    QTest::newRow("total not an integer")
        << QByteArray(R"({"total":1.5,"extensions":[)" + com + "]}") << "com"
        << "decoding" << QStringList{};
    QTest::newRow("total out of range")
        << QByteArray(R"({"total":99999999999999999999999,"extensions":[)" + com + "]}") << "com"
        << "decoding" << QStringList{};
    QTest::newRow("entry without prices")
        << QByteArray(R"({"total":1,"extensions":[{"planCode":"com","currency":"USD","priceUnit":"/year"}]})")
        << "com"
        << "decoding" << QStringList{};
    QTest::newRow("price without text")
        << QByteArray(R"({"total":1,"extensions":[{"planCode":"com","currency":"USD","priceUnit":"/year",)"
                      R"("prices":{"creation":{"value":1}}}]})")
        << "com"
        << "decoding" << QStringList{};
}

void CatalogReadersTest::ovhcloud()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, tlds);
    QFETCH(QString, expected);
    QFETCH(QStringList, quotes);
    QStringList got;
    QCOMPARE(outcome([&] { return MarketOVHcloud::decode(body, set(tlds), at); }, &got), expected);
    QCOMPARE(got, quotes);

    // Provider, currency and source are checked only for rows that produce a quote, by decoding a
    // second time.
    if (expected == QLatin1String("quotes") && !quotes.isEmpty()) {
        const PriceQuote q = MarketOVHcloud::decode(body, set(tlds), at).first();
        QCOMPARE(q.provider, QStringLiteral("OVHcloud"));
        QCOMPARE(q.currency, QStringLiteral("USD"));
        QCOMPARE(q.sourceURL->url(), MarketOVHcloud::pricingPage());
    }
}

// The body gives one yearly amount in cents as period plus fee. Every asked extension ending in
// ".br" gets that price for registration and renewal, and every other ask is ignored.
void CatalogReadersTest::registroBR_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("tlds");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("quotes");
    QTest::newRow("4000 + 0") << QByteArray(R"({"newPeriodValue":4000,"newFeeValue":0})")
                              << "net.br com.br com"
                              << "quotes" << QStringList{"com.br 40/40", "net.br 40/40"};
    // 3990 + 10 = 4000 cents, giving 40.
    QTest::newRow("3990 + 10") << QByteArray(R"({"newPeriodValue":3990,"newFeeValue":10})") << "com.br"
                               << "quotes" << QStringList{"com.br 40/40"};
    QTest::newRow("cents") << QByteArray(R"({"newPeriodValue":3999,"newFeeValue":0})") << "app.br"
                           << "quotes" << QStringList{"app.br 39.99/39.99"};
    QTest::newRow("no category asked") << QByteArray(R"({"newPeriodValue":4000,"newFeeValue":0})") << "com io"
                                       << "quotes" << QStringList{};
    // A zero period or a negative fee is a format error, while a missing or textual field is a
    // decoding error.
    QTest::newRow("zero period") << QByteArray(R"({"newPeriodValue":0,"newFeeValue":0})") << "com.br"
                                 << "format" << QStringList{};
    QTest::newRow("negative fee") << QByteArray(R"({"newPeriodValue":4000,"newFeeValue":-1})") << "com.br"
                                  << "format" << QStringList{};
    QTest::newRow("missing fee") << QByteArray(R"({"newPeriodValue":4000})") << "com.br"
                                 << "decoding" << QStringList{};
    QTest::newRow("fee as text") << QByteArray(R"({"newPeriodValue":4000,"newFeeValue":"0"})") << "com.br"
                                 << "decoding" << QStringList{};
    // 18446744073709551615 is past the signed 64-bit range and is rejected while decoding.
    QTest::newRow("huge period") << QByteArray(R"({"newPeriodValue":18446744073709551615,"newFeeValue":0})")
                                 << "com.br"
                                 << "decoding" << QStringList{};
    // 9223372036854775807 + 1 = 9223372036854775808 cents, one past the signed 64-bit maximum. The
    // quote 92233720368547758.08 shows the sum is carried without wrapping.
    QTest::newRow("largest period") << QByteArray(R"({"newPeriodValue":9223372036854775807,"newFeeValue":1})")
                                    << "com.br"
                                    << "quotes"
                                    << QStringList{"com.br 92233720368547758.08/92233720368547758.08"};
}

void CatalogReadersTest::registroBR()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, tlds);
    QFETCH(QString, expected);
    QFETCH(QStringList, quotes);
    QStringList got;
    QCOMPARE(outcome([&] { return MarketRegistroBR::decode(body, set(tlds), at); }, &got), expected);
    QCOMPARE(got, quotes);
    // Provider, BRL currency and source are checked on any row with quotes.
    if (!quotes.isEmpty()) {
        const PriceQuote q = MarketRegistroBR::decode(body, set(tlds), at).first();
        QCOMPARE(q.provider, QStringLiteral("Registro.br"));
        QCOMPARE(q.currency, QStringLiteral("BRL"));
        QCOMPARE(q.sourceURL->url(), MarketRegistroBR::source());
    }
}

// Cases for detecting the answer that asks for the session header. Only a message whose code and
// field both match counts.
void CatalogReadersTest::sessionHeaderComplaint_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("complaint");
    const QByteArray yes = R"({"messages":[{"code":"x","field":"y"},)"
                           R"({"code":"message:invalid-header","field":"X-XSRF-TOKEN"}]})";
    QTest::newRow("complaint") << yes << true;
    QTest::newRow("other code") << QByteArray(
                                       R"({"messages":[{"code":"message:other","field":"X-XSRF-TOKEN"}]})")
                                << false;
    QTest::newRow("other field") << QByteArray(
                                        R"({"messages":[{"code":"message:invalid-header","field":"A"}]})")
                                 << false;
    // The second message alone is a full complaint, yet the row expects false: one message without
    // a field spoils the whole answer.
    QTest::newRow("message without field")
        << QByteArray(R"({"messages":[{"code":"message:invalid-header"},)"
                      R"({"code":"message:invalid-header","field":"X-XSRF-TOKEN"}]})")
        << false;
    QTest::newRow("not JSON") << QByteArray("Bad Request") << false;
    QByteArray padded = yes;
    // Inserts a 32768-character member right after the opening brace. The complaint is unchanged,
    // but the body is too large to count.
    padded.insert(1, QByteArray(R"("pad":")") + QByteArray(32768, 'a') + "\",");
    QTest::newRow("too large") << padded << false;
}

void CatalogReadersTest::sessionHeaderComplaint()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, complaint);
    QCOMPARE(MarketRegistroBR::needsSessionHeader(body), complaint);
}

void CatalogReadersTest::googleHeadings_data()
{
    QTest::addColumn<QByteArray>("body");
    // Expected outcome when the confirmation callback always says yes. asksModel says whether the
    // callback must have been called.
    QTest::addColumn<QString>("expected"); // outcome with a confirmation that says yes
    QTest::addColumn<bool>("asksModel");
    const QString rows = row(".com", "$12.00 / 1 year");
    QTest::newRow("exact") << googlePage(tldHeading, priceHeading, rows) << "quotes" << false;
    QTest::newRow("exact, price first")
        << googlePage(priceHeading, tldHeading, "<tr><td>$12.00 / 1 year</td><td>.com</td></tr>") << "quotes"
        << false;
    // Headings that are not the exact pair but name a price in USD are accepted only after the
    // callback confirms them.
    QTest::newRow("vocabulary") << googlePage(tldHeading, "Price (USD)", rows) << "quotes" << true;
    QTest::newRow("vocabulary, both words")
        << googlePage(tldHeading, "Registration and renewal price (USD)", rows) << "quotes" << true;
    // Headings naming only registration or transfer, another currency, no price word, or excessive
    // length fail without the callback being asked.
    QTest::newRow("registration alone")
        << googlePage(tldHeading, "Registration price (USD)", rows) << "format" << false;
    QTest::newRow("transfer") << googlePage(tldHeading, "Transfer price (USD)", rows) << "format" << false;
    QTest::newRow("EUR") << googlePage(tldHeading, "Yearly price per unit (EUR)", rows) << "format" << false;
    QTest::newRow("no price word") << googlePage(tldHeading, "Yearly USD", rows) << "format" << false;
    // "Price " (6) + 14 × "per year " (126) + "(USD)" (5) makes 137 characters, which this row
    // expects to be too long.
    QTest::newRow("too long") << googlePage(tldHeading,
                                            "Price " + QString("per year ").repeated(14) + "(USD)", rows)
                              << "format" << false;
    QTest::newRow("no extension heading") << googlePage("TLD", priceHeading, rows) << "format" << false;
    QTest::newRow("empty heading") << googlePage(tldHeading, "", rows) << "format" << false;
    QTest::newRow("no billing sentence")
        << googlePage(tldHeading, priceHeading, rows, "We bill you the yearly amount on registration.")
        << "format" << false;
    // Adds a third heading cell "Notes" to the first table.
    QTest::newRow("three headings") << QByteArray(googlePage(tldHeading, priceHeading, rows)
                                                      .replace("</th></tr>", "</th><th>Notes</th></tr>"))
                                    << "format" << false;
    const QByteArray page = googlePage(tldHeading, priceHeading, rows);
    // Appends a second table mentioning USD. With two candidate tables, the page is refused.
    QTest::newRow("two USD tables") << QByteArray(page).replace("</body>",
                                                                "<table><tr><th>USD</th></tr></table></body>")
                                    << "format" << false;
    QTest::newRow("no USD table") << QByteArray(page).replace("(USD)", "(BRL)") << "format" << false;
    QTest::newRow("not HTML at all") << QByteArray("\x00\x01\x02", 3) << "format" << false;
    // Unclosed cells and rows still parse, and the billing sentence may be cut short after
    // "renewal".
    QTest::newRow("malformed HTML")
        << QByteArray(
               "<p>bills you the yearly amount for the domain in the first month following a domain "
               "registration, renewal<table><tr><th>Domain ending or TLD<th>Yearly price per unit (USD)"
               "<tr><td>.com<td>$12.00 / 1 year")
        << "quotes" << false;
    // The price cell writes the dollar as a numeric character reference, and the row expects the
    // same 12/12 quote as a literal dollar.
    QTest::newRow("entity not substituted")
        << googlePage(tldHeading, priceHeading, row(".com", "&#36;12.00 / 1 year")) << "quotes" << false;
}

void CatalogReadersTest::googleHeadings()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QFETCH(bool, asksModel);

    QStringList asked;
    // Records both strings it is shown, so the test can tell whether the reader consulted it and
    // with what.
    auto yes = [&](const QString& a, const QString& b) {
        asked << a << b;
        return true;
    };
    QStringList got;
    QCOMPARE(
        outcome([&] { return GoogleDomainsPrices::decode(body, {QStringLiteral("com")}, at, yes); }, &got),
        expected);
    QCOMPARE(!asked.isEmpty(), asksModel);
    if (expected == QLatin1String("quotes")) {
        QCOMPARE(got, QStringList{"com 12/12"});
        const PriceQuote q = GoogleDomainsPrices::decode(body, {QStringLiteral("com")}, at, yes).first();
        // A quote from model-confirmed headings carries true; one from exact headings carries no
        // value at all.
        QCOMPARE(q.pageReadWithAI, asksModel ? std::optional<bool>(true) : std::nullopt);
        QCOMPARE(q.provider, QStringLiteral("Google Cloud Domains"));
        QCOMPARE(q.sourceURL->url(), GoogleDomainsPrices::source());
    }
    if (asksModel) {
        // The callback's first argument is the extension heading.
        QCOMPARE(asked.first(), tldHeading);
        // "no", or no model at all: the page is not trusted.
        auto no = [](const QString&, const QString&) {
            return false;
        };
        QCOMPARE(outcome([&] { return GoogleDomainsPrices::decode(body, {QStringLiteral("com")}, at, no); }),
                 QStringLiteral("format"));
        // Passing no callback behaves like a callback that says no.
        QCOMPARE(outcome([&] { return GoogleDomainsPrices::decode(body, {QStringLiteral("com")}, at); }),
                 QStringLiteral("format"));
    }
}

void CatalogReadersTest::googleRows_data()
{
    // Only the data rows vary here; the page around them is the exact-heading page, so no callback
    // is needed.
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("tlds");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("quotes");
    const QString com = row(".com", "$12.00 / 1 year");
    // Price cells read "$N / 1 year" with whole dollars or two decimals.
    QTest::newRow("row") << com << "com"
                         << "quotes" << QStringList{"com 12/12"};
    QTest::newRow("whole dollars") << row(".com", "$12 / 1 year") << "com"
                                   << "quotes" << QStringList{"com 12/12"};
    // An asked row with three decimals, "per year" wording or a zero price fails the page. The
    // same flaw in an unasked row is ignored.
    QTest::newRow("three decimals asked") << com + row(".net", "$12.345 / 1 year") << "com net"
                                          << "format" << QStringList{};
    QTest::newRow("three decimals unasked") << com + row(".net", "$12.345 / 1 year") << "com"
                                            << "quotes" << QStringList{"com 12/12"};
    QTest::newRow("per year asked") << row(".com", "$12.00 per year") << "com"
                                    << "format" << QStringList{};
    QTest::newRow("zero asked") << com + row(".net", "$0 / 1 year") << "net"
                                << "format" << QStringList{};
    // Extension cells need a leading point and match asked names regardless of case.
    QTest::newRow("upper case cell") << row(".COM", "$12.00 / 1 year") << "com"
                                     << "quotes" << QStringList{"com 12/12"};
    QTest::newRow("no leading point") << row("com", "$12.00 / 1 year") << "com"
                                      << "format" << QStringList{};
    // A malformed extension fails the page even when it is not asked.
    QTest::newRow("malformed extension") << com + row(".a b", "$1.00 / 1 year") << "com"
                                         << "format" << QStringList{};
    // A repeated extension with the same price collapses to one quote; a different price fails.
    QTest::newRow("equal repeat") << com + com << "com"
                                  << "quotes" << QStringList{"com 12/12"};
    QTest::newRow("different repeat") << com + row(".com", "$13.00 / 1 year") << "com"
                                      << "format" << QStringList{};
    QTest::newRow("all unasked") << com << "net"
                                 << "quotes" << QStringList{};
    // A table with no data rows, or whose only row has no readable price, is a format error even
    // when nothing asked is affected.
    QTest::newRow("no data rows") << QString() << "com"
                                  << "format" << QStringList{};
    QTest::newRow("no readable price") << row(".net", "call us") << "com"
                                       << "format" << QStringList{};
    QTest::newRow("three cells") << "<tr><td>.com</td><td>$12.00 / 1 year</td><td>x</td></tr>"
                                 << "com"
                                 << "format" << QStringList{};
    // Quotes come out in ascending extension order, whatever the row order.
    QTest::newRow("ascending order") << row(".net", "$11.00 / 1 year") + com << "net com"
                                     << "quotes" << QStringList{"com 12/12", "net 11/11"};
    // Blanks and line breaks around and inside cells are collapsed before reading.
    QTest::newRow("blanks inside cells") << row("\n  .com ", " $12.00\n /  1 year ") << "com"
                                         << "quotes" << QStringList{"com 12/12"};
}

void CatalogReadersTest::googleRows()
{
    QFETCH(QString, rows);
    QFETCH(QString, tlds);
    QFETCH(QString, expected);
    QFETCH(QStringList, quotes);
    QStringList got;
    QCOMPARE(outcome(
                 [&] {
                     return GoogleDomainsPrices::decode(googlePage(tldHeading, priceHeading, rows), set(tlds),
                                                        at);
                 },
                 &got),
             expected);
    QCOMPARE(got, quotes);
}

// Both stored pages must give the same three quotes. describe is not sorted here, so ascending
// order is checked too.
void CatalogReadersTest::googleFixtures()
{
    for (const char* name : {"google-pricing.html", "google-pricing-tbody.html"}) {
        const QByteArray body =
            TestSupport::readAll(TestSupport::ownFixture(QStringLiteral("market/") + name));
        QVERIFY(!body.isEmpty());
        // The asked set lists the extensions out of order, to show the output order does not
        // follow it.
        QCOMPARE(describe(decode(MarketCatalog::googleCloud, body, set(QStringLiteral("net io com")), at)),
                 QStringList({"com 12/12", "io 60/60", "net 12/12"}));
    }
}

// The user-facing sentences of both error kinds. what() must carry the same text in UTF-8, and the
// two kinds must compare unequal.
void CatalogReadersTest::errorSentences()
{
    QCOMPARE(MarketCatalogError::response().description(),
             QStringLiteral("O provedor não respondeu com um catálogo válido."));
    QCOMPARE(MarketCatalogError::format().description(),
             QStringLiteral("O formato do catálogo mudou. Consulte a fonte de preços."));
    QCOMPARE(QString::fromUtf8(MarketCatalogError::format().what()),
             MarketCatalogError::format().description());
    QVERIFY(MarketCatalogError::format() != MarketCatalogError::response());
}

// Runs the tests without a GUI application. The moc include supplies the Q_OBJECT code for a class
// defined in this source file.
QTEST_GUILESS_MAIN(CatalogReadersTest)
#include "tst_catalogreaders.moc"
