/*
 * Checks the FinanceFormat functions: money written in Brazilian Portuguese style with currency
 * symbols, day and month text in a calendar's time zone, short numeric dates, parsing of typed
 * amounts, and per-currency totals. Most date tests pin the zone through the static
 * Calendar::setFixed. cleanup clears it after each test function, so no zone carries over into the
 * next. The totals test builds random lists from fixed seeds. It checks both FinanceFormat::totals
 * and the incremental CurrencyTotals against a plain sum keyed by the upper-case code.
 */
#include "FinanceTestSupport.h"
#include "core/FinanceFormat.h"

#include <random>

using FinanceFormat::CurrencyAmount;

class FinanceFormatTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Calendar::setFixed(std::nullopt); }

    void money_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("text");
        // Amounts round half to even to the currency's places. They get a comma for decimals and
        // points for grouping, and a no-break space separates the symbol.
        QTest::newRow("real") << "59.9"
                              << "BRL" << QStringLiteral("R$\u00A059,90");
        QTest::newRow("dollar") << "11.81"
                                << "USD" << QStringLiteral("US$\u00A011,81");
        QTest::newRow("euro") << "10"
                              << "EUR" << QStringLiteral("€\u00A010,00");
        QTest::newRow("grouping") << "1234.5"
                                  << "BRL" << QStringLiteral("R$\u00A01.234,50");
        // 0.125 ties to the even 0,12, while 0.135 ties up to 0,14.
        QTest::newRow("half even down") << "0.125"
                                        << "BRL" << QStringLiteral("R$\u00A00,12");
        QTest::newRow("half even up") << "0.135"
                                      << "BRL" << QStringLiteral("R$\u00A00,14");
        // Nineteen significant digits, beyond what a double holds, still round exactly: .785 ties
        // to the even .78.
        QTest::newRow("past double precision") << "1234567890123456.785"
                                               << "BRL" << QStringLiteral("R$\u00A01.234.567.890.123.456,78");
        // The minus sign goes before the symbol.
        QTest::newRow("negative") << "-5"
                                  << "BRL" << QStringLiteral("-R$\u00A05,00");
        // JPY has no decimal places, so 1234.5 ties to the even 1.234.
        QTest::newRow("no decimals") << "1234.5"
                                     << "JPY" << QStringLiteral("JP¥\u00A01.234");
        // A three-letter code with no known symbol is shown as the code itself.
        QTest::newRow("code without symbol") << "2"
                                             << "XYZ" << QStringLiteral("XYZ\u00A02,00");
        // Codes that are not three letters get a plain space and the amount's bare text, with a
        // point and no fixed places; an empty code leaves only the leading space.
        QTest::newRow("too long") << "10.5"
                                  << "ABCD" << QStringLiteral("ABCD 10.5");
        QTest::newRow("empty code") << "3"
                                    << "" << QStringLiteral(" 3");
        QTest::newRow("digit in code") << "3"
                                       << "U1D" << QStringLiteral("U1D 3");
    }
    void money()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(QString, text);
        QCOMPARE(FinanceFormat::money(*Decimal::parse(amount), currency), text);
    }

    void dayAndMonth_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<double>("instant");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        // Unix seconds are shifted by Instant::referenceUnixSeconds into the count that Instant
        // holds.
        const double noonUtc = 1795348800 - Instant::referenceUnixSeconds; // 2026-11-22 12:00 UTC
        // Day text uses the abbreviated month with a point; month text capitalizes the month name.
        QTest::newRow("são paulo") << QByteArray("America/Sao_Paulo") << noonUtc << "22 de nov. de 2026"
                                   << "Novembro de 2026";
        QTest::newRow("march") << QByteArray("America/Sao_Paulo") << saoPaulo(2027, 3, 1).seconds
                               << "1 de mar. de 2027"
                               << "Março de 2027";
        // 2026-12-31 22:00 in São Paulo is already the new year in Tokyo.
        const double newYear = saoPaulo(2026, 12, 31, 22).seconds;
        // For one instant in two zones, the date, and with it the year, follows the zone of the
        // fixed calendar.
        QTest::newRow("west") << QByteArray("America/Sao_Paulo") << newYear << "31 de dez. de 2026"
                              << "Dezembro de 2026";
        QTest::newRow("east") << QByteArray("Asia/Tokyo") << newYear << "1 de jan. de 2027"
                              << "Janeiro de 2027";
    }
    void dayAndMonth()
    {
        QFETCH(QByteArray, zone);
        QFETCH(double, instant);
        QFETCH(QString, day);
        QFETCH(QString, month);
        // The fixed calendar is set before formatting, since day and month are given no zone of
        // their own.
        Calendar::setFixed(Calendar(zone));
        QCOMPARE(FinanceFormat::day(Instant{instant}), day);
        QCOMPARE(FinanceFormat::month(Instant{instant}), month);
    }

    void zoneAndLocaleChangesBetweenCalls()
    {
        // Formatters are kept between calls: each call still takes the zone current at that moment.
        const Instant newYear = saoPaulo(2026, 12, 31, 22);
        // Two rounds, so São Paulo is formatted again after Tokyo, and a formatter still holding
        // the earlier zone would show the wrong day.
        for (int round = 0; round < 2; ++round) {
            Calendar::setFixed(Calendar(QByteArray("America/Sao_Paulo")));
            QCOMPARE(FinanceFormat::day(newYear), QStringLiteral("31 de dez. de 2026"));
            // The skeleton jmm gives a 24-hour time here; Tokyo reads the same instant twelve
            // hours later, at 10:00.
            QCOMPARE(FinanceFormat::dateBySkeleton(newYear, QStringLiteral("jmm")), QStringLiteral("22:00"));
            Calendar::setFixed(Calendar(QByteArray("Asia/Tokyo")));
            QCOMPARE(FinanceFormat::day(newYear), QStringLiteral("1 de jan. de 2027"));
            QCOMPARE(FinanceFormat::dateBySkeleton(newYear, QStringLiteral("jmm")), QStringLiteral("10:00"));
        }
        // An explicit locale applies to that call only; the next call without one is back in
        // Portuguese.
        QCOMPARE(FinanceFormat::day(newYear, QLocale(QLocale::English, QLocale::UnitedStates)),
                 QStringLiteral("Jan 1, 2027"));
        QCOMPARE(FinanceFormat::day(newYear), QStringLiteral("1 de jan. de 2027"));
    }

    void shortDayInTheGivenZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<double>("instant");
        QTest::addColumn<QString>("text");
        const double newYear = saoPaulo(2026, 12, 31, 22).seconds;
        // Short dates are day/month/year, with a two-digit day and month.
        QTest::newRow("west") << QByteArray("America/Sao_Paulo") << newYear << "31/12/2026";
        QTest::newRow("east") << QByteArray("Asia/Tokyo") << newYear << "01/01/2027";
        QTest::newRow("first digits padded")
            << QByteArray("America/Sao_Paulo") << saoPaulo(2027, 3, 1).seconds << "01/03/2027";
    }
    void shortDayInTheGivenZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(double, instant);
        QFETCH(QString, text);
        // The user's zone is elsewhere: only the calendar given counts.
        Calendar::setFixed(Calendar(QByteArray("Pacific/Kiritimati")));
        // The formatter is built once and called twice, so a second call on its kept state must
        // give the same text.
        const FinanceFormat::ShortDayFormat dates{Calendar(zone)};
        QCOMPARE(dates(Instant{instant}), text);
        QCOMPARE(dates(Instant{instant}), text);
    }

    void parseAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("amount"); // empty: no amount
        // A comma marks decimals and points group thousands; a point followed by one or two digits
        // reads as a decimal point, and one followed by three reads as grouping.
        QTest::newRow("comma") << "59,90"
                               << "59.9";
        QTest::newRow("grouped with decimals") << "1.234,56"
                                               << "1234.56";
        QTest::newRow("grouped") << "1.234"
                                 << "1234";
        QTest::newRow("plain") << "1234"
                               << "1234";
        QTest::newRow("point") << "12.5"
                               << "12.5";
        QTest::newRow("point three") << "1.23"
                                     << "1.23";
        // Rows with an empty amount must be refused: four digits after a point or comma, English
        // grouping, a minus sign, a line break inside, groups not of three, digits that are not
        // ASCII, and the over-long rows.
        QTest::newRow("point four") << "1.2345"
                                    << "";
        QTest::newRow("four decimals") << "12,5000"
                                       << "";
        QTest::newRow("english grouping") << "1,234.56"
                                          << "";
        // Blanks and line breaks around the text are trimmed.
        QTest::newRow("blanks") << " 59,90 \n"
                                << "59.9";
        QTest::newRow("negative") << "-5"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("inner line break") << "59\n,90"
                                          << "";
        QTest::newRow("bad group") << "12.34,5"
                                   << "";
        QTest::newRow("arabic-indic digits") << QStringLiteral("\u0665\u0669") << "";
        QTest::newRow("18 characters") << "123.456.789.012.345,67"
                                       << "123456789012345.67";
        QTest::newRow("too long") << "1.234.567.890.123.456,789"
                                  << "";
        QTest::newRow("too long plain") << "1234567890123456789"
                                        << "";
    }
    void parseAmount()
    {
        QFETCH(QString, text);
        QFETCH(QString, amount);
        const auto parsed = FinanceFormat::parseAmount(text);
        if (amount.isEmpty()) {
            QCOMPARE(parsed, std::nullopt);
        } else {
            QVERIFY(parsed);
            QCOMPARE(parsed->toString(), amount);
        }
    }

    void totalsMatchAPlainSum_data()
    {
        // Each seed is its own row, so a failure names the seed.
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 20; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }

    // Codes in every case, more of them than are remembered by text, in runs and mixed.
    void totalsMatchAPlainSum()
    {
        QFETCH(unsigned, seed);
        std::mt19937 rng(seed);
        const QStringList codes = {"BRL", "brl", "Brl", "USD", "usd", "EUR", "eur", "GBP",
                                   "JPY", "ARS", "CLP", "CHF", "xyz", "XYZ", "ÇÃO"};
        QList<CurrencyAmount> amounts;
        // Up to 299 amounts, and sometimes none.
        const int count = int(rng() % 300);
        for (int i = 0; i < count; ++i) {
            // One time in three the previous code is repeated, which makes runs of one currency;
            // the first amount always draws, as there is no previous code.
            const QString code = rng() % 3 == 0 && !amounts.isEmpty() ? amounts.last().currency
                                                                      : codes[int(rng() % codes.size())];
            // Amounts are under 100000, with 0 to 3 decimal places, and one in five is negative.
            amounts.append({code, Decimal::fromParts(rng() % 100000, -int(rng() % 4), rng() % 5 == 0)});
        }
        QMap<QString, Decimal> plain;
        for (const CurrencyAmount& a : std::as_const(amounts))
            plain[a.currency.toUpper()] += a.amount;
        QList<CurrencyAmount> expected;
        for (auto it = plain.cbegin(); it != plain.cend(); ++it)
            expected.append({it.key(), it.value()});
        QCOMPARE(FinanceFormat::totals(amounts), expected);
        // CurrencyTotals, fed one amount at a time, must give the same list, and its count is the
        // number of amounts added, not of currencies.
        FinanceFormat::CurrencyTotals added;
        for (const CurrencyAmount& a : std::as_const(amounts))
            added.add(a.currency, a.amount);
        QCOMPARE(added.result(), expected);
        QCOMPARE(added.count(), amounts.size());
    }

    void totals()
    {
        // No amounts give an empty list.
        QCOMPARE(FinanceFormat::totals({}), QList<CurrencyAmount>());
        // usd and USD merge into one upper-case total, listed after BRL.
        const QList<CurrencyAmount> in = {{"usd", Decimal(10)}, {"BRL", Decimal(5)}, {"USD", dec("2.5")}};
        const QList<CurrencyAmount> out = {{"BRL", Decimal(5)}, {"USD", dec("12.5")}};
        QCOMPARE(FinanceFormat::totals(in), out);
        // The sums are exact decimals: 0.1 + 0.2 is 0.3.
        QCOMPARE(FinanceFormat::totals({{"EUR", dec("0.1")}, {"EUR", dec("0.2")}}).first().amount.toString(),
                 QStringLiteral("0.3"));
    }

    void amountText()
    {
        // amountText writes a comma for decimals, with no grouping, no trailing zeros and no
        // rounding to cents, as the 38-digit quotient shows.
        QCOMPARE(FinanceFormat::amountText(dec("49.90")), QStringLiteral("49,9"));
        QCOMPARE(FinanceFormat::amountText(dec("1234.5")), QStringLiteral("1234,5"));
        QCOMPARE(FinanceFormat::amountText(dec("100") / Decimal(3)),
                 QStringLiteral("33,333333333333333333333333333333333333"));
        // Negatives carry a plain minus sign.
        QCOMPARE(FinanceFormat::amountText(Decimal(-7)), QStringLiteral("-7"));
        // What a form writes back reads as the same amount.
        QCOMPARE(FinanceFormat::parseAmount(FinanceFormat::amountText(dec("1234.56"))), dec("1234.56"));
    }
};

// Creates a QCoreApplication rather than a GUI one and runs every slot.
QTEST_GUILESS_MAIN(FinanceFormatTest)
#include "tst_financeformat.moc"
