/*
 * Checks the Decimal type: parsing text into a value and printing it back in its shortest form,
 * arithmetic rounded to 38 significant digits, ordering and equality, and rounding to a fixed
 * number of places. Tables of fixed cases sit beside two randomized checks. Their reference
 * answers come from the routines in the anonymous namespace: compareWritten orders two numbers
 * from their printed digits, and longDivision works out a quotient one digit at a time. The
 * randomized checks use fixed seeds, so a failure comes back on each run, and its message prints
 * the operands.
 */
#include "core/Decimal.h"

#include <QTest>
#include <random>
#include <string>

namespace {

// The order of two numbers written plainly ("-12.5", "3"), worked out on their digits.
int compareWritten(std::string a, std::string b)
{
    // The sign alone settles a mixed pair: a negative number orders before any non-negative one.
    const bool an = a[0] == '-', bn = b[0] == '-';
    if (an != bn)
        return an ? -1 : 1;
    // Splits a number into its integer and fraction digit strings, with the minus sign removed;
    // the fraction is empty when there is no point.
    const auto parts = [](const std::string& text, bool negative) {
        const std::string digits = negative ? text.substr(1) : text;
        const size_t point = digits.find('.');
        return std::pair(digits.substr(0, point), point == std::string::npos ? "" : digits.substr(point + 1));
    };
    auto [ai, af] = parts(a, an);
    auto [bi, bf] = parts(b, bn);
    // Integer parts are compared by length first and only then digit by digit. This holds as long
    // as they carry no leading zeros; for example "9" against "12" orders by length, although "9"
    // > "1" as text.
    int order = ai.size() != bi.size() ? (ai.size() < bi.size() ? -1 : 1) : ai.compare(bi);
    if (order == 0) {
        // When the integer parts are equal, the shorter fraction is padded with trailing zeros so
        // that a text comparison matches numeric order; 2.5 against 2.45 compares "50" with "45".
        af.resize(std::max(af.size(), bf.size()), '0');
        bf.resize(af.size(), '0');
        order = af.compare(bf);
    }
    // std::string::compare returns any int that carries the sign, so it is reduced to −1, 0 or 1.
    order = order < 0 ? -1 : (order > 0 ? 1 : 0);
    // Magnitudes were compared, and for two negatives the larger magnitude is the smaller number,
    // so the order flips.
    return an ? -order : order;
}

// |x| / |y| to 38 significant digits, half away from zero, by long division one digit at a time; for
// divisors under 2^64, so that the running remainder fits.
Decimal longDivision(const Decimal& x, const Decimal& y)
{
    // Decimal digits of the mantissa of |x|, most significant first.
    std::string digits;
    for (DecimalMantissa m = x.mantissa(); m != 0; m /= 10)
        digits.insert(digits.begin(), char('0' + int(m % 10)));
    // Only y's mantissa divides; the exponents and signs are settled in the final fromParts call.
    const DecimalMantissa d = y.mantissa();
    DecimalMantissa remainder = 0;
    std::string quotient;
    int steps = 0;
    // Each step brings down the next digit of x, or a zero once they run out. It counts toward
    // steps even while the quotient is still zero. The loop stops at 39 significant digits: 38 to
    // keep and one to round on. With a zero mantissa the quotient never grows and the loop would
    // not end, so callers skip x = 0.
    for (size_t k = 0; quotient.size() < 39; ++k, ++steps) {
        remainder = remainder * 10 + (k < digits.size() ? DecimalMantissa(digits[k] - '0') : 0);
        const auto q = int(remainder / d);
        remainder %= d;
        // Leading zero quotient digits are dropped, so only significant digits count toward the
        // 39.
        if (!quotient.empty() || q != 0)
            quotient += char('0' + q);
    }
    // Worked through 1 / 8: the digits are "1", the quotient "125" followed by zeros reaches 39
    // digits after 40 steps, and the exponent 0 − 0 + 1 − 40 + 1 = −38 turns 125·10^35 into 0.125.
    DecimalMantissa kept = 0;
    for (size_t k = 0; k < 38; ++k)
        kept = kept * 10 + DecimalMantissa(quotient[k] - '0');
    // Half away from zero needs only the first dropped digit: 5 or more rounds the magnitude up,
    // whatever follows.
    if (quotient[38] >= '5')
        ++kept;
    // The 39th digit stands at 10^(digits − steps) of the mantissa's units, the last one kept ten times
    // higher.
    return Decimal::fromParts(kept, x.exponent() - y.exponent() + int(digits.size()) - steps + 1,
                              x.isNegative() != y.isNegative());
}
} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data fills the table that
// its namesake runs once per row.
class DecimalTest : public QObject {
    Q_OBJECT
private slots:
    // Rows pair an input with its canonical text: trailing zeros and the sign of zero are dropped,
    // and exponents are written out in full.
    void parseAndText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("trailing zero") << "59.90"
                                       << "59.9";
        QTest::newRow("whole") << "12"
                               << "12";
        QTest::newRow("whole with zeros") << "12.000"
                                          << "12";
        QTest::newRow("fraction") << "0.5"
                                  << "0.5";
        QTest::newRow("negative") << "-0.50"
                                  << "-0.5";
        QTest::newRow("negative zero") << "-0"
                                       << "0";
        QTest::newRow("exponent") << "1.5e3"
                                  << "1500";
        QTest::newRow("negative exponent") << "15E-4"
                                           << "0.0015";
        QTest::newRow("tenth") << "0.1"
                               << "0.1";
        QTest::newRow("38 digits") << "12345678901234567890123456789012345678"
                                   << "12345678901234567890123456789012345678";
        // 39 significant digits are rounded to 38: the dropped 5 takes …678 up to …679, and the
        // lost place comes back as a trailing zero.
        QTest::newRow("39 digits round") << "123456789012345678901234567890123456785"
                                         << "123456789012345678901234567890123456790";
        QTest::newRow("big exponent") << "1e50"
                                      << "100000000000000000000000000000000000000000000000000";
    }
    void parseAndText()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        const auto d = Decimal::parse(input);
        // parse gives an empty result on refusal, so that is checked before it is dereferenced.
        QVERIFY(d);
        QCOMPARE(d->toString(), text);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("input");
        // Each string must be refused as a whole: missing digits around a point or after an
        // exponent, a comma, a second point, a leading blank, an exponent out of range, and the
        // text NaN.
        for (const char* s : {"", "-", ".5", "5.", "1e", "1e+", "abc", "1,5", "1.2.3", " 1", "1e400", "NaN"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void refusals()
    {
        QFETCH(QString, input);
        QVERIFY(!Decimal::parse(input));
    }

    void arithmetic()
    {
        auto d = [](const char* s) {
            return *Decimal::parse(std::string_view(s));
        };
        // Decimal sums of tenths are exact, unlike binary floating point.
        QCOMPARE((d("0.1") + d("0.2")).toString(), QStringLiteral("0.3"));
        QCOMPARE((d("59.90") * Decimal(3)).toString(), QStringLiteral("179.7"));
        QCOMPARE((d("10") - d("10.5")).toString(), QStringLiteral("-0.5"));
        // Quotients that do not end are cut to 38 significant digits: here 2 before the point and
        // 36 after. For 2/3 all 38 come after the point, and the dropped 6s round the last digit
        // up to 7.
        QCOMPARE((d("100") / Decimal(3)).toString(),
                 QStringLiteral("33.333333333333333333333333333333333333"));
        QCOMPARE((d("2") / Decimal(3)).toString(),
                 QStringLiteral("0.66666666666666666666666666666666666667"));
        QCOMPARE((d("1") / Decimal(8)).toString(), QStringLiteral("0.125"));
        // The exact product has 40 digits but ends in two zeros, so it fits in 38 significant
        // digits and prints without loss.
        QCOMPARE((d("12345678901234567890") * d("98765432109876543210")).toString(),
                 QStringLiteral("1219326311370217952237463801111263526900"));
        // Division by zero yields NaN instead of failing.
        QVERIFY((Decimal(1) / Decimal(0)).isNaN());
        // The exact sum would need 61 significant digits, so the 1e-30 part is rounded away.
        QCOMPARE((d("1e30") + d("1e-30")).toString(), QStringLiteral("1000000000000000000000000000000"));
    }

    void sums_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("sum");
        QTest::newRow("money") << "59.90"
                               << "40.10"
                               << "100";
        QTest::newRow("to zero") << "-59.90"
                                 << "59.9"
                                 << "0";
        QTest::newRow("negative result") << "0.01"
                                         << "-0.02"
                                         << "-0.01";
        QTest::newRow("positive result") << "-0.01"
                                         << "0.02"
                                         << "0.01";
        QTest::newRow("both negative") << "-1.5"
                                       << "-2.25"
                                       << "-3.75";
        // These rows reach results of 19 to 39 digits: a carry across 18 nines, operands 18 and 19
        // places apart, and 38 nines plus one, whose carry makes 10^38, printed in full.
        QTest::newRow("18 nines") << "999999999999999999"
                                  << "1"
                                  << "1000000000000000000";
        QTest::newRow("18 digits apart") << "1e18"
                                         << "1"
                                         << "1000000000000000001";
        QTest::newRow("19 digits apart") << "1e19"
                                         << "1"
                                         << "10000000000000000001";
        QTest::newRow("18 digits and a fraction") << "123456789012345678"
                                                  << "0.000000000000000001"
                                                  << "123456789012345678.000000000000000001";
        QTest::newRow("wide") << "99999999999999999999999999999999999999"
                              << "1"
                              << "100000000000000000000000000000000000000";
    }

    // Each sum both ways round: the short path for amounts of money and the wide one agree.
    void sums()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, sum);
        const Decimal x = *Decimal::parse(a);
        const Decimal y = *Decimal::parse(b);
        QCOMPARE((x + y).toString(), sum);
        QCOMPARE((y + x).toString(), sum);
        // The value must also equal the parsed sum, not just print like it.
        QCOMPARE(x + y, *Decimal::parse(sum));
    }

    void comparison()
    {
        auto d = [](const char* s) {
            return *Decimal::parse(std::string_view(s));
        };
        // Equality goes by value, so trailing zeros after the point make no difference.
        QCOMPARE(d("2.5"), d("2.50"));
        QCOMPARE(d("10"), d("10.0"));
        QVERIFY(d("-1") < d("0"));
        QVERIFY(d("0.01") > d("0.001"));
        // NaN is unordered: neither < nor >= holds, and it is unequal to 0.
        QVERIFY(!(Decimal::nan() < Decimal(0)));
        QVERIFY(!(Decimal::nan() >= Decimal(0)));
        QVERIFY(Decimal::nan() != Decimal(0));
        // Far apart magnitudes, where a difference would not fit.
        QVERIFY(d("9e164") > d("-9e164"));
        QVERIFY(d("-9e164") < d("9e164"));
        // A larger exponent wins over a 38-digit mantissa at exponent 0.
        QVERIFY(d("1e100") > d("99999999999999999999999999999999999999"));
        QVERIFY(d("-0.001") > d("-0.01"));
        QVERIFY(d("0") > d("-1e-100"));
    }

    // Comparisons order by value whatever the sizes and exponents: small prices a few places apart, and
    // mantissas and exponents far apart.
    void comparisonMatchesTheDigits()
    {
        // With a fixed seed, the same 20000 pairs are drawn on each run.
        std::mt19937_64 random(38);
        const auto draw = [&] {
            // One mantissa in four is wide, made of two draws joined and later cut below 2^120;
            // the rest are the size of prices, under 100000.
            DecimalMantissa m =
                random() % 4 == 0 ? DecimalMantissa(random()) << 60 | random() : random() % 100000;
            // One in eight is zero, so zeros meet every kind of exponent and sign.
            if (random() % 8 == 0)
                m = 0;
            // A third of the exponents spread from −30 to 29; the rest run from 0 to −3, as with
            // prices.
            const int exponent = random() % 3 == 0 ? int(random() % 60) - 30 : -int(random() % 4);
            return Decimal::fromParts(m % (DecimalMantissa(1) << 120), exponent, random() % 3 == 0);
        };
        for (int i = 0; i < 20000; ++i) {
            const Decimal a = draw();
            // Every fifth pair sets a against itself multiplied and divided by 10. Since a stays
            // below 2^120, both steps are exact and the value is unchanged, so the two must
            // compare equal whatever form the result takes.
            const Decimal b = i % 5 == 0 ? a * Decimal(10) / Decimal(10) : draw();
            // The expected order comes from the printed digits, not from the comparison under
            // test.
            const int expected = compareWritten(a.toStdString(), b.toStdString());
            const auto order = a <=> b;
            // <=> gives an ordering object, which is reduced to −1, 0 or 1 to match
            // compareWritten.
            const int seen = order < 0 ? -1 : (order > 0 ? 1 : 0);
            QVERIFY2(seen == expected, (a.toStdString() + " vs " + b.toStdString()).c_str());
            QCOMPARE(a == b, expected == 0);
        }
    }

    // Division by the usual small divisors gives the correctly rounded quotient.
    void divisionMatchesLongDivision()
    {
        std::mt19937_64 random(41);
        for (int i = 0; i < 20000; ++i) {
            // One dividend in three is wide, below 2^120; the others run from 1 to 1000000.
            const DecimalMantissa a =
                random() % 3 == 0 ? (DecimalMantissa(random()) << 60 | random()) % (DecimalMantissa(1) << 120)
                                  : random() % 1'000'000 + 1;
            // Divisors are never zero: either 1 to 1000, or a 64-bit value made odd. Both stay
            // under 2^64, as longDivision needs.
            const uint64_t b = random() % 2 ? random() % 1000 + 1 : random() | 1;
            const Decimal x = Decimal::fromParts(a, int(random() % 20) - 10, random() % 2);
            const Decimal y = Decimal::fromParts(b, int(random() % 20) - 10, random() % 4 == 0);
            // A zero dividend would leave longDivision looping forever without finding a
            // significant digit.
            if (x.isZero())
                continue;
            // The results are compared as values, so they may differ in exponent and still agree.
            QVERIFY2(x / y == longDivision(x, y),
                     (x.toStdString() + " / " + y.toStdString() + " = " + (x / y).toStdString() + ", not " +
                      longDivision(x, y).toStdString())
                         .c_str());
        }
    }

    void sumsBeyondPrecisionRoundOnce()
    {
        auto d = [](const char* s) {
            return *Decimal::parse(std::string_view(s));
        };
        // The exact difference is 0.(38 nines)5; its first dropped digit is 5, so it rounds up to
        // 1.
        QCOMPARE((d("1") - d("5e-39")).toString(), QStringLiteral("1"));
        // Forty nines followed by a 5 also end at 1.
        QCOMPARE((d("1") - d("5e-41")).toString(), QStringLiteral("1"));
        // This difference has exactly 38 significant digits and is kept as it is.
        QCOMPARE((d("1") - d("6e-38")).toString(),
                 QStringLiteral("0.99999999999999999999999999999999999994"));
        // 1.(40 zeros)4 rounds down to 1.
        QCOMPARE((d("1") + d("4e-41")).toString(), QStringLiteral("1"));
    }

    void toDoubleIgnoresTheLocale()
    {
        QCOMPARE(Decimal::parse(QStringLiteral("59.9"))->toDouble(), 59.9);
        QCOMPARE(Decimal::parse(QStringLiteral("-0.125"))->toDouble(), -0.125);
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        // The columns hold the mode as an int, which rounding turns back into Decimal::Rounding.
        const int halfUp = int(Decimal::Rounding::HalfUp), halfEven = int(Decimal::Rounding::HalfEven);
        QTest::newRow("half up") << "2.345" << 2 << halfUp << "2.35";
        QTest::newRow("half even down") << "2.345" << 2 << halfEven << "2.34";
        QTest::newRow("half even up") << "2.355" << 2 << halfEven << "2.36";
        QTest::newRow("half even above half") << "2.3451" << 2 << halfEven << "2.35";
        QTest::newRow("negative half up") << "-2.345" << 2 << halfUp << "-2.35";
        // Down rounds toward negative infinity, taking −2.341 to −2.35 rather than −2.34.
        QTest::newRow("down negative") << "-2.341" << 2 << int(Decimal::Rounding::Down) << "-2.35";
        QTest::newRow("up") << "2.341" << 2 << int(Decimal::Rounding::Up) << "2.35";
        // Half-even takes the tie 0.5 to the even 0.
        QTest::newRow("to whole") << "0.5" << 0 << halfEven << "0";
        // Up lifts even a value far below the scale to the first step, 0.01.
        QTest::newRow("far below") << "0.000000000000000000000000000000000000000000001" << 2
                                   << int(Decimal::Rounding::Up) << "0.01";
        // A value already within the scale keeps its shorter text; no zeros are padded on.
        QTest::newRow("already short") << "1.5" << 2 << halfUp << "1.5";
    }
    void rounding()
    {
        QFETCH(QString, input);
        QFETCH(int, scale);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::parse(input)->rounded(scale, Decimal::Rounding(mode)).toString(), expected);
    }
};

// Creates a QCoreApplication rather than a GUI one and runs every slot.
QTEST_GUILESS_MAIN(DecimalTest)
#include "tst_decimal.moc"
