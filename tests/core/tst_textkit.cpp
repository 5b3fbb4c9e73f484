/*
 * Tests TextKit's text helpers: folding case and diacritics, folding widths and collapsing
 * whitespace, Unicode-aware regular-expression patterns, locale-aware and code-point comparison,
 * and counting and cutting user-perceived characters. Most checks are data-driven: each _data
 * function adds rows, and the slot of the same name fetches them and compares TextKit's results.
 * The comparison tests also swap their arguments and expect the opposite sign, and the localized
 * one checks that sort keys order the same way as the comparison.
 */
#include "core/TextKit.h"

#include <QTest>

class TextKitTest : public QObject {
    Q_OBJECT

private slots:
    void foldsCaseAndDiacriticsOnly_data();
    void foldsCaseAndDiacriticsOnly();
    void foldsWidthsAndCollapsesSpaceOnRequest();
    void patternsHaveUnicodeSemantics_data();
    void patternsHaveUnicodeSemantics();
    void patternsListAndAnchor();
    void comparesLocalized_data();
    void comparesLocalized();
    void comparesScalars_data();
    void comparesScalars();
    void countsAndCutsGraphemes_data();
    void countsAndCutsGraphemes();
};

void TextKitTest::foldsCaseAndDiacriticsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("caseKept"); // diacritics removed only
    QTest::newRow("accents") << QStringLiteral("Renovação") << QStringLiteral("renovacao")
                             << QStringLiteral("Renovacao");
    QTest::newRow("upper accents") << QStringLiteral("ÉPOCA ÀS") << QStringLiteral("epoca as")
                                   << QStringLiteral("EPOCA AS");
    // U+0301 is a combining acute accent after a plain e, so the accent is removed even when it is
    // not precomposed.
    QTest::newRow("decomposed input") << QStringLiteral("Cafe\u0301") << QStringLiteral("cafe")
                                      << QStringLiteral("Cafe");
    QTest::newRow("spaces untouched") << QStringLiteral(" A  B\u00A0C\n") << QStringLiteral(" a  b\u00A0c\n")
                                      << QStringLiteral(" A  B\u00A0C\n");
    // Full-width letters only change case and stay full-width; width folding is the separate
    // widthsFolded call.
    QTest::newRow("widths untouched") << QStringLiteral("\uFF21\uFF22") << QStringLiteral("\uFF41\uFF42")
                                      << QStringLiteral("\uFF21\uFF22");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TextKitTest::foldsCaseAndDiacriticsOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, caseKept);
    QCOMPARE(TextKit::folded(text), expected);
    QCOMPARE(TextKit::withoutDiacritics(text), caseKept);
}

void TextKitTest::foldsWidthsAndCollapsesSpaceOnRequest()
{
    // Full-width A and b become ASCII while keeping their case; the plain c is left as it is.
    QCOMPARE(TextKit::widthsFolded(QStringLiteral("\uFF21\uFF42c")), QStringLiteral("Abc"));
    // Half-width ka and voiced mark become the single full-width ga.
    QCOMPARE(TextKit::widthsFolded(QStringLiteral("\uFF76\uFF9E")), QStringLiteral("\u30AC"));
    QCOMPARE(TextKit::whitespaceCollapsed(QStringLiteral("  a \t b\u00A0\u00A0c \n")),
             QStringLiteral("a b c"));
    // Input made only of whitespace collapses to an empty string.
    QCOMPARE(TextKit::whitespaceCollapsed(QStringLiteral(" \n ")), QString());
}

void TextKitTest::patternsHaveUnicodeSemantics_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("match"); // null: no match
    QTest::newRow("word") << QStringLiteral("\\b(extensão)\\b") << QStringLiteral("A extensão .com")
                          << QStringLiteral("extensão");
    // ã and é count as word characters, so \b finds no boundary between é and e inside
    // "préextensão".
    QTest::newRow("no word inside an accented word")
        << QStringLiteral("\\b(extensão)\\b") << QStringLiteral("préextensão") << QString();
    // \s matches U+00A0, and the match ends at the comma because \d+ takes only 40.
    QTest::newRow("no-break space") << QStringLiteral("R\\$\\s\\d+") << QStringLiteral("R$\u00A040,00")
                                    << QStringLiteral("R$\u00A040");
    QTest::newRow("caseless accents")
        << QStringLiteral("(?i)ÉPOCA") << QStringLiteral("na época") << QStringLiteral("época");
    // The guillemets are not word characters, while the accented letters are, so the match is
    // exactly "ação".
    QTest::newRow("word characters") << QStringLiteral("\\w+") << QStringLiteral("«ação»")
                                     << QStringLiteral("ação");
}

void TextKitTest::patternsHaveUnicodeSemantics()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, match);
    const TextKit::Pattern p(pattern);
    QVERIFY(p.isValid());
    const QRegularExpressionMatch m = p.firstMatch(text);
    // A null expected string means no match.
    QCOMPARE(m.hasMatch(), !match.isNull());
    if (!match.isNull())
        QCOMPARE(m.captured(0), match);
}

void TextKitTest::patternsListAndAnchor()
{
    const TextKit::Pattern digits(QStringLiteral("\\d+"));
    QCOMPARE(digits.matchedTexts(QStringLiteral("a1b22c")), QStringList({"1", "22"}));
    QCOMPARE(digits.allMatches(QStringLiteral("a1b22c")).size(), 2);
    // The offset 2 starts the search at b, so the first match is "22", not "1".
    QCOMPARE(digits.firstMatch(QStringLiteral("a1b22c"), 2).captured(0), QStringLiteral("22"));
    QVERIFY(digits.matchesWhole(QStringLiteral("123")));
    // A trailing newline is rejected, so matching the whole text does not allow a final newline
    // the way $ does.
    QVERIFY(!digits.matchesWhole(QStringLiteral("123\n")));
    QVERIFY(!digits.matchesWhole(QStringLiteral("12a")));
    // Alternatives are anchored together, not each one alone.
    QVERIFY(!TextKit::Pattern(QStringLiteral("a|b")).matchesWhole(QStringLiteral("ab")));
    const TextKit::Pattern extended(QStringLiteral("a b # letters"),
                                    QRegularExpression::ExtendedPatternSyntaxOption);
    // Extended syntax drops the spaces and the # comment, so the pattern is just "ab".
    QVERIFY(extended.matchesWhole(QStringLiteral("ab")));
    QVERIFY(!extended.matchesWhole(QStringLiteral("abc")));

    const TextKit::Pattern literal(TextKit::Pattern::escaped(QStringLiteral("a.b(c)")));
    QVERIFY(literal.matchesWhole(QStringLiteral("a.b(c)")));
    QVERIFY(!literal.matchesWhole(QStringLiteral("axb(c)")));
    // An unbalanced parenthesis gives an invalid pattern.
    QVERIFY(!TextKit::Pattern(QStringLiteral("(")).isValid());
}

void TextKitTest::comparesLocalized_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    // Digit runs compare by value, so a2 comes before a10, while comparesScalars expects a10
    // before a2.
    QTest::newRow("digit runs by value") << "a2.com"
                                         << "a10.com" << -1;
    QTest::newRow("case ignored") << "b.com"
                                  << "C.com" << -1;
    QTest::newRow("case ignored, reversed") << "C.com"
                                            << "b.com" << 1;
    QTest::newRow("equal but for case") << "Loja"
                                        << "loja" << 0;
    QTest::newRow("accent after plain") << "e"
                                        << "é" << -1;
    // The accent does not push é past other letters: ébano still comes before fava.
    QTest::newRow("accented among letters") << "ébano"
                                            << "fava" << -1;
}

void TextKitTest::comparesLocalized()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(TextKit::compareLocalized(a, b), order);
    // Swapping the arguments must flip the sign.
    QCOMPARE(TextKit::compareLocalized(b, a), -order);
    // Sort keys must order exactly as the comparison does.
    const int byKey = TextKit::localizedSortKey(a).compare(TextKit::localizedSortKey(b));
    // compare may return any negative or positive value, so it is reduced to -1, 0 or 1 before it
    // is compared with order.
    QCOMPARE(byKey < 0 ? -1 : (byKey > 0 ? 1 : 0), order);
}

void TextKitTest::comparesScalars_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    // By code point, B (U+0042) comes before a (U+0061) and '1' comes before '2', the opposite of
    // the localized results.
    QTest::newRow("upper before lower") << "B"
                                        << "a" << -1;
    QTest::newRow("digits by character") << "a10"
                                         << "a2" << -1;
    QTest::newRow("prefix first") << "ab"
                                  << "abc" << -1;
    // Precomposed é and e followed by U+0301 compare equal, so both sides are compared in
    // canonically equivalent form.
    QTest::newRow("canonically equal") << QStringLiteral("é") << QStringLiteral("e\u0301") << 0;
    // U+FFFD is below U+1F600, yet the emoji's first UTF-16 unit, 0xD83D, is below 0xFFFD, so the
    // comparison works on scalar values and not on code units.
    QTest::newRow("beyond the basic plane") << QStringLiteral("\uFFFD") << QStringLiteral("\U0001F600") << -1;
}

void TextKitTest::comparesScalars()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(TextKit::compareScalars(a, b), order);
    QCOMPARE(TextKit::compareScalars(b, a), -order);
}

void TextKitTest::countsAndCutsGraphemes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("cut");
    QTest::addColumn<QString>("left");
    QTest::newRow("combining accent stays")
        << QStringLiteral("cafe\u0301s") << 5 << 4 << QStringLiteral("cafe\u0301");
    // Two regional indicators form one flag, so the text counts 3 and cutting at 1 keeps both code
    // points.
    QTest::newRow("flag is one") << QStringLiteral("\U0001F1E7\U0001F1F7ok") << 3 << 1
                                 << QStringLiteral("\U0001F1E7\U0001F1F7");
    QTest::newRow("ascii") << QStringLiteral("abc") << 3 << 2 << QStringLiteral("ab");
    // A cut past the end returns the whole text, and a cut of 0 returns an empty string.
    QTest::newRow("beyond the end") << QStringLiteral("né") << 2 << 10 << QStringLiteral("né");
    QTest::newRow("none") << QStringLiteral("né") << 2 << 0 << QString();
    QTest::newRow("empty") << QString() << 0 << 3 << QString();
}

void TextKitTest::countsAndCutsGraphemes()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(int, cut);
    QFETCH(QString, left);
    QCOMPARE(TextKit::characterCount(text), count);
    QCOMPARE(TextKit::leftCharacters(text, cut), left);
}

QTEST_GUILESS_MAIN(TextKitTest)
#include "tst_textkit.moc"
