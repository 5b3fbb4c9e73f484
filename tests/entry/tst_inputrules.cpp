/*
 * Qt test cases that fix the rules RegistrationInput uses to read an annual-cost text and to pick
 * a billing day from a registry instant, and the order in which CurrencyChoices lists currency
 * codes. Each data-driven check is a _data table plus a body that fetches one row at a time. The
 * amount rows write the outcome as a decimal string, "-" or "!", so one column covers a parsed
 * value, no value and a refusal.
 */
#include "FinanceTestSupport.h"
#include "entry/CurrencyChoices.h"
#include "entry/RegistrationInput.h"

#include <QTest>

// Registers Instant as a metatype so it can be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(Instant)

class InputRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Rows cover blank input, comma and point decimals, thousands grouping, the 18-digit limit and
    // the characters that get a text refused.
    void amount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // plain decimal; "-" for no amount, "!" for refused
        QTest::newRow("empty") << ""
                               << "-";
        QTest::newRow("spaces and a line break") << "   \n"
                                                 << "-";
        QTest::newRow("comma, padded") << " 49,90 "
                                       << "49.9";
        QTest::newRow("grouped with a decimal") << "1.234,5"
                                                << "1234.5";
        // A point followed by exactly three digits is read as grouping, so "1.234" becomes 1234.
        // With two digits, as in the next row, "1.23" stays 1.23.
        QTest::newRow("a point and three digits groups") << "1.234"
                                                         << "1234";
        QTest::newRow("a point and two digits is decimal") << "1.23"
                                                           << "1.23";
        QTest::newRow("zero") << "0"
                              << "0";
        // Eighteen digits are accepted, and the "19 digits" row below is refused. The digit count
        // is bounded, not only the format.
        QTest::newRow("18 digits") << "123456789012345678"
                                   << "123456789012345678";
        QTest::newRow("four decimals") << "12,3456"
                                       << "!";
        QTest::newRow("sign") << "-5"
                              << "!";
        QTest::newRow("plus sign") << "+5"
                                   << "!";
        QTest::newRow("exponent") << "1,5e3"
                                  << "!";
        QTest::newRow("letters") << "abc"
                                 << "!";
        QTest::newRow("space inside") << "1 234"
                                      << "!";
        QTest::newRow("currency symbol") << "R$ 10"
                                         << "!";
        QTest::newRow("19 digits") << "1234567890123456789"
                                   << "!";
    }
    // Checks both ways the parser can answer: a value, which may be empty, or the InvalidAmount
    // exception.
    void amount()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        try {
            const auto value = RegistrationInput::amount(text);
            // A blank text gives an empty optional, shown as "-". A value is compared through
            // toString, so " 49,90 " must print as "49.9", without the trailing zero. If a "!" row
            // returns instead of throwing, this compare fails.
            QCOMPARE(value ? value->toString() : QStringLiteral("-"), expected);
        } catch (const RegistrationInput::InvalidAmount& e) {
            // A refusal comes only as the thrown InvalidAmount. The test also pins the user-facing
            // sentence that the exception carries.
            QCOMPARE(QStringLiteral("!"), expected);
            QCOMPARE(e.message(),
                     QStringLiteral("Informe um custo anual válido, como 49,90, ou deixe o campo vazio."));
        }
    }

    // The registry's UTC day, at noon wherever the user is.
    void billingDay_data()
    {
        QTest::addColumn<Instant>("registry");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<Instant>("expected");
        // Both registry instants are in UTC. Traced through the rows, 23:30 UTC on the 14th
        // becomes noon on the 14th at the user's offset: 15:00 UTC for São Paulo (UTC-03:00) and
        // 02:00 UTC for Brisbane (UTC+10:00).
        const Instant lateEvening = at("UTC", 2027, 3, 14, 23, 30);
        const Instant earlyMorning = at("UTC", 2027, 3, 15, 1, 0);
        QTest::newRow("late evening, UTC-03:00")
            << lateEvening << QByteArray("America/Sao_Paulo") << at("UTC", 2027, 3, 14, 15);
        QTest::newRow("late evening, UTC+10:00")
            << lateEvening << QByteArray("Australia/Brisbane") << at("UTC", 2027, 3, 14, 2);
        // At 01:00 UTC on the 15th it is still the 14th in São Paulo. The expected day is still
        // the 15th, because the registry's UTC date is used and not the user's local date.
        QTest::newRow("early morning, UTC-03:00 (the 14th there)")
            << earlyMorning << QByteArray("America/Sao_Paulo") << at("America/Sao_Paulo", 2027, 3, 15, 12);
        QTest::newRow("noon already, UTC")
            << at("UTC", 2027, 3, 15, 12) << QByteArray("UTC") << at("UTC", 2027, 3, 15, 12);
    }
    // Calendar(zone) gives the user's time zone, so the same registry instant is checked against
    // several zones.
    void billingDay()
    {
        QFETCH(Instant, registry);
        QFETCH(QByteArray, zone);
        QFETCH(Instant, expected);
        QCOMPARE(RegistrationInput::billingDay(registry, Calendar(zone)), expected);
    }

    // Covers the common-code list and how choices puts the leading codes in front of it.
    void currencyChoices()
    {
        const QStringList& common = CurrencyChoices::commonCodes();
        // The common list must be large and must hold real codes such as JPY. It must not contain
        // ZZZ, which the later checks use as the code the list lacks.
        QVERIFY(common.size() > 100);
        QVERIFY(common.contains("JPY"));
        QVERIFY(!common.contains("ZZZ"));
        const QStringList leading{"BRL", "USD", "EUR", "GBP"};
        const QStringList plain = CurrencyChoices::choices(leading, "BRL");
        // The four leading codes come first, in the order given. AED follows them, which shows
        // that the remaining common codes come next, in alphabetical order.
        QCOMPARE(plain.mid(0, 5), (QStringList{"BRL", "USD", "EUR", "GBP", "AED"}));
        // Leading codes that also appear in the common list are not listed a second time.
        QCOMPARE(plain.count("BRL"), 1);
        QCOMPARE(plain.count("USD"), 1);
        QVERIFY(plain.contains("CAD"));
        // A stored code the common list lacks is offered once, in its sorted place.
        const QStringList withOdd = CurrencyChoices::choices(leading, "ZZZ");
        QCOMPARE(withOdd.count("ZZZ"), 1);
        QCOMPARE(withOdd.size(), plain.size() + 1);
        // Skips the four leading codes. The rest must be sorted with no adjacent duplicates, so
        // ZZZ is placed alphabetically and not appended at the end.
        const QStringList rest = withOdd.mid(4);
        QVERIFY(std::is_sorted(rest.cbegin(), rest.cend()));
        QCOMPARE(std::adjacent_find(rest.cbegin(), rest.cend()), rest.cend());
    }
};

// Generates a main that runs the test object without a GUI application.
QTEST_GUILESS_MAIN(InputRulesTest)
#include "tst_inputrules.moc"
