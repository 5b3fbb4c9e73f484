/*
 * Checks how one price fragment is read by rule: candidates() turns a fragment's text and a TLD
 * into registration or renewal candidates, decimal() parses amount strings, and currency() maps a
 * symbol plus the codes named on the page to a currency code. Most cases are data-driven tables
 * that give the page text and the expected result. read() and described() flatten candidates to
 * "operation amount currency" strings, so a whole result is checked in one QCOMPARE. The last test
 * reads a captured page when the fixtures exist and skips otherwise.
 */
#include "TestSupport.h"
#include "market/sources/MarketOfferIntelligence.h"
#include "market/sources/PriceOfferPage.h"

#include <QtTest>

using namespace MarketOfferIntelligence;

namespace {

// "operation amount currency" per candidate, in order.
QStringList described(const QList<Candidate>& found)
{
    QStringList out;
    // Amounts print through Decimal::toString, so R$ 40,00 reads as 40 and EUR 12.50 as 12.5,
    // which is why the expected strings carry no trailing zeros.
    for (const Candidate& c : found)
        out.append(rawValue(c.operation) + u' ' + c.amount.toString() + u' ' + c.currency);
    return out;
}

QStringList read(const QString& text, const QString& tld)
{
    // The fragment ID is fixed at 3 and never checked through this helper, because described()
    // drops it; candidatesCarryTheWholeFragment checks IDs separately.
    return described(candidates(PricePageFragment{3, text}, tld));
}

} // namespace

class TestOfferCandidates : public QObject {
    Q_OBJECT

private slots:
    void candidateTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tld");
        QTest::addColumn<QStringList>("expected");

        struct Row {
            const char* name;
            const char* text;
            const char* tld;
            QStringList expected;
        };
        // An empty expected list means the whole fragment is refused. The rows refuse conditions
        // in the clause (starting price, plan, coupon, footnote marks, monthly or multi-year
        // terms), a second or missing extension, transfers, ranges, unusual digit grouping,
        // full-width digits and a right-to-left mark. When only one of two clauses lacks its own
        // yearly term, just that clause is dropped. The last row puts ten filler clauses between
        // the two prices and still expects both.
        const QList<Row> rows{
            {"two clauses",
             ".com.br: registro R$ 40,00 por ano e renovação R$ 60,00 por ano",
             "com.br",
             {"registration 40 BRL", "renewal 60 BRL"}},
            {"first clause without a yearly term",
             ".com.br: registro R$ 40,00 e renovação R$ 60,00 por ano",
             "com.br",
             {"renewal 60 BRL"}},
            {"sentences split before renewal",
             ".com registration US$ 10.00 per year. Renews at US$ 12.00 per year.",
             "com",
             {"registration 10 USD", "renewal 12 USD"}},
            {"bare dollar without a named code", ".com: registration $12.99 per year", "com", {}},
            {"bare dollar with a named code",
             ".com registration $12.99 per year (USD)",
             "com",
             {"registration 12.99 USD"}},
            {"bare dollar naming a non-dollar code", ".com registration $12.99 per year (EUR)", "com", {}},
            {"another currency named",
             ".com registration US$ 12.99 per year\nPrices in EUR elsewhere",
             "com",
             {}},
            {"code before the amount",
             ".com registration EUR 12.50 per year",
             "com",
             {"registration 12.5 EUR"}},
            {"symbol after the amount", ".com renovação 60,00 € por ano", "com", {"renewal 60 EUR"}},
            {"a second extension", ".com e .net: registro R$ 40,00 por ano", "com", {}},
            {"no extension", "Registro R$ 40,00 por ano", "com", {}},
            {"another extension only", ".net: registro R$ 40,00 por ano", "com", {}},
            {"starting price in the clause", ".com: registro a partir de R$ 40,00 por ano", "com", {}},
            {"plan in the clause", ".com: registro no plano R$ 40,00 por ano", "com", {}},
            {"coupon in the clause", ".com: registro R$ 40,00 por ano com cupom", "com", {}},
            {"monthly mark in the clause", ".com: renovação anual R$ 4,00/mês", "com", {}},
            {"two-year term in the clause", ".com: registro anual R$ 80,00 (2 anos)", "com", {}},
            {"three-year term in the clause", ".com yearly registration US$ 30.00, 3 years", "com", {}},
            {"asterisk in the clause", ".com: registro R$ 40,00 por ano*", "com", {}},
            {"dagger in the clause", ".com: registro R$ 40,00 por ano†", "com", {}},
            {"coupon outside the price clause",
             ".com: registro R$ 40,00 por ano\nUse o cupom BEMVINDO",
             "com",
             {}},
            {"monthly outside the price clause",
             ".com\nrenovação R$ 48,00 por ano\nPagamento mensal",
             "com",
             {}},
            {"harmless text outside",
             ".com: registro R$ 40,00 por ano\nOferta válida hoje",
             "com",
             {"registration 40 BRL"}},
            {"transfer", "Transferência .com R$ 50,00 por ano", "com", {}},
            {"transfer beside the operation", ".com transfer or renewal US$ 9.00 per year", "com", {}},
            {"range of two amounts", ".com: registro R$ 40,00 - R$ 60,00 por ano", "com", {}},
            {"range of numbers", ".com: registro R$ 40 – 60 por ano", "com", {}},
            {"space-grouped thousand", ".com: registro R$ 1 234,00 por ano", "com", {}},
            {"no-break-space-grouped thousand", ".com: registro R$ 1\u00a0234,00 por ano", "com", {}},
            {"apostrophe-grouped thousand", ".com: registro R$ 1'234,00 por ano", "com", {}},
            {"negative amount", ".com: renovação −R$ 5,00 por ano", "com", {}},
            {"dotted thousands", ".com: registro R$ 1.234,56 por ano", "com", {"registration 1234.56 BRL"}},
            {"first year", ".com 1º ano R$ 9,90", "com", {"registration 9.9 BRL"}},
            {"operation and term from the context",
             ".com\nRenovação anual\nR$ 60,00",
             "com",
             {"renewal 60 BRL"}},
            {"label with a colon and no operation", ".com\nRenovação anual\nPreço: R$ 60,00", "com", {}},
            {"both operations in one clause", ".com registration or renewal US$ 40.00 per year", "com", {}},
            {"no yearly term", ".com: registro R$ 40,00", "com", {}},
            {"thirteen digits", ".com: registro R$ 1234567890123 por ano", "com", {}},
            {"full-width digits", ".com: registro R$ ４０,００ por ano", "com", {}},
            {"right-to-left mark before the amount", ".com: registro R$\u200f40,00 por ano", "com", {}},
            {"many clauses",
             ".com: registro R$ 40,00 por ano; a; b; c; d; e; f; g; h; i; j; renovação R$ 60,00 por ano",
             "com",
             {"registration 40 BRL", "renewal 60 BRL"}},
        };
        for (const Row& row : rows) {
            const QString text = QString::fromUtf8(row.text);
            QTest::newRow(row.name) << text << QString::fromUtf8(row.tld) << row.expected;
            // Portuguese pages put a no-break space between the symbol and the amount.
            QString noBreak = text;
            noBreak.replace(QStringLiteral("$ "), QStringLiteral("$\u00a0"));
            noBreak.replace(QStringLiteral("EUR "), QStringLiteral("EUR\u00a0"));
            if (noBreak != text)
                QTest::addRow("%s, no-break space", row.name)
                    << noBreak << QString::fromUtf8(row.tld) << row.expected;
        }
    }

    // QTest runs this once per row registered in candidateTable_data, fetching each column by
    // name.
    void candidateTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, tld);
        QFETCH(QStringList, expected);
        QCOMPARE(read(text, tld), expected);
    }

    // Both candidates from one fragment keep that fragment's ID (7 here) and its full text as
    // evidence, not just the clause that produced each of them.
    void candidatesCarryTheWholeFragment()
    {
        const QString text =
            QStringLiteral(".com.br\nregistro R$ 40,00 por ano e renovação R$ 60,00 por ano");
        const QList<Candidate> found = candidates(PricePageFragment{7, text}, QStringLiteral("com.br"));
        QCOMPARE(found.size(), 2);
        for (const Candidate& c : found) {
            QCOMPARE(c.fragmentID, 7);
            QCOMPARE(c.evidence, text);
        }
    }

    // The price prefix is ASCII, so its byte and character counts match. Padding with x to 1800
    // bytes still yields one candidate. Swapping the last x for "ã" keeps 1800 characters but
    // makes 1801 bytes, and then nothing is read.
    void longFragmentsAreNotRead()
    {
        const QString price = QStringLiteral(".com: registro R$ 40,00 por ano ");
        QCOMPARE(read(price + QString(1800 - price.toUtf8().size(), u'x'), QStringLiteral("com")).size(), 1);
        // The limit counts UTF-8 bytes: one "ã" more is two.
        QVERIFY(read(price + QString(1800 - price.toUtf8().size() - 1, u'x') + QString(1, QChar(0xe3)),
                     QStringLiteral("com"))
                    .isEmpty());
    }

    // The rows accept a single dot or comma as the decimal mark only with one or two fractional
    // digits. "1.234" and "12.345" are refused rather than read as thousands, and three decimals
    // are refused. More than twelve integer digits fail whether grouped or not, and so do mixed
    // separators, full-width digits and empty input.
    void decimal_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected"); // empty: no amount

        QTest::newRow("comma decimals") << "40,00"
                                        << "40";
        QTest::newRow("point decimals") << "12.99"
                                        << "12.99";
        QTest::newRow("one decimal") << "1,5"
                                     << "1.5";
        QTest::newRow("whole") << "12"
                               << "12";
        QTest::newRow("twelve digits") << "123456789012"
                                       << "123456789012";
        QTest::newRow("thirteen digits") << "1234567890123"
                                         << "";
        QTest::newRow("dots between thousands") << "1.234,56"
                                                << "1234.56";
        QTest::newRow("two dotted groups") << "1.234.567,89"
                                           << "1234567.89";
        QTest::newRow("commas between thousands") << "1,234.56"
                                                  << "1234.56";
        QTest::newRow("dotted thousand without decimals") << "1.234"
                                                          << "";
        QTest::newRow("dotted ten thousand") << "12.345"
                                             << "";
        QTest::newRow("three decimals") << "0,001"
                                        << "";
        QTest::newRow("dotted thousands over twelve digits") << "1.234.567.890.123,45"
                                                             << "";
        QTest::newRow("mixed separators") << "1,234,56"
                                          << "";
        QTest::newRow("full-width digits") << "１２"
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    // A missing amount maps to an empty string, matching rows whose expected column is empty.
    void decimal()
    {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        const std::optional<Decimal> amount = MarketOfferIntelligence::decimal(number);
        QCOMPARE(amount ? amount->toString() : QString(), expected);
    }

    // Fixed symbols such as R$, C$ and £, and plain codes, resolve regardless of the named set. A
    // bare $ resolves only when exactly one dollar code such as CAD is named. No code, two codes,
    // or BRL alone leaves it unresolved.
    void currencyOfSymbols_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("expected");

        QTest::newRow("real") << "R$" << QStringList{} << "BRL";
        QTest::newRow("canadian short") << "C$" << QStringList{} << "CAD";
        QTest::newRow("new zealand") << "NZ$" << QStringList{"NZD"} << "NZD";
        QTest::newRow("pound") << "£" << QStringList{} << "GBP";
        QTest::newRow("code") << "AUD" << QStringList{} << "AUD";
        QTest::newRow("bare dollar, one dollar code") << "$" << QStringList{"CAD"} << "CAD";
        QTest::newRow("bare dollar, no code") << "$" << QStringList{} << "";
        QTest::newRow("bare dollar, two codes") << "$" << QStringList{"USD", "CAD"} << "";
        QTest::newRow("bare dollar, real named") << "$" << QStringList{"BRL"} << "";
    }

    void currencyOfSymbols()
    {
        QFETCH(QString, symbol);
        QFETCH(QStringList, named);
        QFETCH(QString, expected);
        // The named codes reach currency() as a QSet, so order and duplicates in the row's list
        // make no difference.
        const std::optional<QString> code = currency(symbol, QSet<QString>(named.begin(), named.end()));
        QCOMPARE(code.value_or(QString()), expected);
    }

    void realYenPageGivesNoCandidates()
    {
        // An empty root means the captured pages are not present, so the test skips instead of
        // failing.
        const QString root = TestSupport::realFixtures();
        if (root.isEmpty())
            QSKIP("real captures are not beside the project");
        const QByteArray html =
            TestSupport::readAll(root + QStringLiteral("/offer-pages/regctl-com/pricing-2025-07-15.html"));
        QVERIFY(!html.isEmpty());
        const QUrl address(QStringLiteral("https://regctl.com/pricing.html"));

        // Every decoded fragment is checked for both TLDs, and a failing fragment's text is
        // printed as the failure message.
        for (const QString& tld : {QStringLiteral("com"), QStringLiteral("jp")}) {
            const PricePageEvidence evidence = PriceOfferPage::decode(html, address, tld, {});
            QVERIFY(!evidence.fragments.isEmpty());
            // Yen is not a currency the rules read.
            for (const PricePageFragment& fragment : evidence.fragments)
                QVERIFY2(candidates(fragment, tld).isEmpty(), qPrintable(fragment.text));
        }

        // The same multi-line fragment with a price the rules read gives it.
        PricePageFragment first =
            PriceOfferPage::decode(html, address, QStringLiteral("com"), {}).fragments.front();
        // Replacing only the yen price text with a yearly US dollar renewal makes the same
        // multi-line fragment yield exactly one candidate. This shows the refusal comes from the
        // currency, not from the fragment's layout.
        QVERIFY(first.text.contains(QStringLiteral("¥790/年")));
        first.text.replace(QStringLiteral("¥790/年"), QStringLiteral("US$ 7.90/year renewal"));
        QCOMPARE(described(candidates(first, QStringLiteral("com"))), QStringList{"renewal 7.9 USD"});
    }
};

// The test class is declared in this .cpp file, so its moc output is included at the end for
// Q_OBJECT to link.
QTEST_MAIN(TestOfferCandidates)
#include "tst_offercandidates.moc"
