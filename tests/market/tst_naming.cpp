/*
 * Checks the rule-based naming helpers: the three naming styles with their raw values and
 * Portuguese labels, the default brief, keyword extraction from free text, the label acceptance
 * rule and the suggestion lists. Each data-driven slot pairs a _data table with a body that
 * fetches each column by name, which is why NamingStyle is declared as a metatype. Suggestions are
 * compared as "label: reason" rows built by rows(). They must also be repeatable, must shrink to a
 * prefix under a smaller limit, and must be empty when nothing fits. Every label they contain must
 * pass accepts(), even for hostile text.
 */
#include "market/MarketNaming.h"

#include <QTest>

namespace {

// Flattens ideas into "label: reason" strings, so a whole list compares against one expected
// QStringList and a mismatch prints readable rows.
QStringList rows(const QList<NamingIdea>& ideas)
{
    QStringList out;
    for (const NamingIdea& idea : ideas)
        out << idea.label + QStringLiteral(": ") + idea.reason;
    return out;
}

// Shared by three example rows, so the same description is compared across the descriptive,
// evocative and invented styles.
const char* design = "Estúdio de design com formas geométricas e cores vibrantes";

} // namespace

// Lets QTest store NamingStyle in a data column and QFETCH it back.
Q_DECLARE_METATYPE(NamingStyle)

class MarketNamingTest : public QObject {
    Q_OBJECT
private slots:
    void styles()
    {
        QStringList raw, shown;
        // Collects raw values and labels in allCases() order, so the two comparisons below also
        // pin that order, and checks that every raw value parses back to its own style.
        for (const NamingStyle style : NamingStyles::allCases()) {
            raw << NamingStyles::rawValue(style);
            shown << NamingStyles::label(style);
            QCOMPARE(NamingStyles::fromRawValue(NamingStyles::rawValue(style)), style);
        }
        QCOMPARE(raw, QStringList({"evocative", "descriptive", "invented"}));
        QCOMPARE(shown, QStringList({"Evocativo", "Descritivo", "Inventado"}));
        // fromRawValue accepts only the exact lower-case raw value: a capitalised raw value, the
        // displayed label and the empty string all give an empty result.
        QVERIFY(!NamingStyles::fromRawValue("Evocative"));
        QVERIFY(!NamingStyles::fromRawValue("Evocativo"));
        QVERIFY(!NamingStyles::fromRawValue(""));

        // A default brief equals empty text, the evocative style and 12 letters, and each
        // inequality check below changes one field, so equality must compare all three fields.
        const NamingBrief defaults;
        QCOMPARE(defaults, (NamingBrief{"", NamingStyle::evocative, 12}));
        QVERIFY((NamingBrief{"a", NamingStyle::evocative, 12}) != defaults);
        QVERIFY((NamingBrief{"", NamingStyle::invented, 12}) != defaults);
        QVERIFY((NamingBrief{"", NamingStyle::evocative, 11}) != defaults);
    }

    void examples_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NamingStyle>("style");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QStringList>("ideas");

        // Reasons put the keyword that a word stands for in parentheses, as “café” for cafes, and
        // leave it out when the word is the keyword itself, as “bemestar” from "bem-estar" here.
        QTest::newRow("plural and hyphen, descriptive")
            << "Cafés e bem-estar" << NamingStyle::descriptive << 12
            << QStringList({"cafebemestar: Combina “café” (cafes) com “bemestar”.",
                            "cafepulso: Combina “café” (cafes) com “pulso” (bemestar).",
                            "cafefolego: Combina “café” (cafes) com “fôlego” (bemestar).",
                            "cafe: Nome direto a partir de “cafes”.",
                            "casacafe: Apresenta “café” (cafes) com a palavra “casa”.",
                            "guiagrao: Apresenta “grão” (cafes) com a palavra “guia”."});
        QTest::newRow("one subject per theme, descriptive")
            << design << NamingStyle::descriptive << 12
            << QStringList({"designformas: Combina “design” (estudio) com “formas”.",
                            "designcores: Combina “design” (estudio) com “cores”.",
                            "designemarco: Combina “design” (estudio) com “em arco” (formas).",
                            "designcubo: Combina “design” (estudio) com “cubo” (formas).",
                            "designcroma: Combina “design” (estudio) com “croma” (cores).",
                            "designneon: Combina “design” (estudio) com “néon” (cores)."});
        QTest::newRow("one subject per theme, evocative")
            << design << NamingStyle::evocative << 12
            << QStringList({"tracoemarco: Combina “traço” (estudio) com “em arco” (formas).",
                            "formacroma: Combina “forma” (estudio) com “croma” (cores).",
                            "formacubo: Combina “forma” (estudio) com “cubo” (formas).",
                            "linhaneon: Combina “linha” (estudio) com “néon” (cores).",
                            "linhaaxial: Combina “linha” (estudio) com “axial” (formas).",
                            "tintasolar: Combina “tinta” (estudio) com “solar” (cores)."});
        QTest::newRow("one subject per theme, invented")
            << design << NamingStyle::invented << 12
            << QStringList({"dearco: Funde o início de “design” (estudio) com “arco” (formas).",
                            "tracroma: Funde o início de “traço” (estudio) com “croma” (cores).",
                            "desigora: Parte de “design” e ganha a terminação “ora”.",
                            "tracoli: Parte de “traço” e ganha a terminação “li”.",
                            "formana: Parte de “forma” e ganha a terminação “na”.",
                            "linhavo: Parte de “linha” e ganha a terminação “vo”."});
        // With a limit of 8 only three ideas are listed although six are asked for, so suggestions
        // can return fewer than the limit.
        QTest::newRow("keywords standing for themselves, descriptive")
            << "Clube de xadrez" << NamingStyle::descriptive << 8
            << QStringList({"clube: Nome direto a partir de “clube”.",
                            "viaclube: Apresenta “clube” com a palavra “via”.",
                            "xadrez: Usa “xadrez” como referência a “xadrez”."});
        // "clublume" keeps 4 letters of “clube” and adds 4 of “lume”, exactly filling the 8-letter
        // limit.
        QTest::newRow("keywords standing for themselves, evocative")
            << "Clube de xadrez" << NamingStyle::evocative << 8
            << QStringList({"clube: Preserva “clube” da descrição.",
                            "clubesol: Aproxima “clube” da imagem de “sol”.",
                            "clubelua: Aproxima “clube” da imagem de “lua”.",
                            "clublume: Combina o início de “clube” e a imagem de “lume”.",
                            "xadrlume: Combina o início de “xadrez” e a imagem de “lume”.",
                            "clubsol: Combina o início de “clube” e a imagem de “sol”."});
        // A theme subject alone: its images are evoked, not preserved.
        QTest::newRow("a single theme, evocative")
            << "Padaria" << NamingStyle::evocative << 10
            << QStringList({"massalume: Aproxima “massa” (padaria) da imagem de “lume”.",
                            "massa: Evoca “padaria” pela imagem de “massa”.",
                            "fornosol: Aproxima “forno” (padaria) da imagem de “sol”.",
                            "mioloaura: Aproxima “miolo” (padaria) da imagem de “aura”.",
                            "miolo: Evoca “padaria” pela imagem de “miolo”.",
                            "trigoazul: Aproxima “trigo” (padaria) da imagem de “azul”."});
        // Stems of two letters; endings follow the stem's last letter.
        QTest::newRow("letter limit 4, invented")
            << "Mar" << NamingStyle::invented << 4
            << QStringList({"lira: Parte de “litoral” e ganha a terminação “ra”.",
                            "mali: Parte de “maré” e ganha a terminação “li”.",
                            "sami: Parte de “sal” e ganha a terminação “mi”.",
                            "cova: Parte de “costa” e ganha a terminação “va”.",
                            "lili: Parte de “litoral” e ganha a terminação “li”.",
                            "mana: Parte de “maré” e ganha a terminação “na”."});
    }
    // Each row is checked three times: against the expected rows, for a repeatable result, and for
    // prefix stability under a smaller idea limit.
    void examples()
    {
        QFETCH(QString, text);
        QFETCH(NamingStyle, style);
        QFETCH(int, maxLength);
        QFETCH(QStringList, ideas);
        const NamingBrief brief{text, style, maxLength};
        // Asks for six ideas; no expected row list above holds more than six.
        const QList<NamingIdea> first = MarketNaming::suggestions(brief, 6);
        QCOMPARE(rows(first), ideas);
        // The same brief gives the same list, in the same order.
        QCOMPARE(MarketNaming::suggestions(brief, 6), first);
        // A smaller limit gives the head of the same list.
        QCOMPARE(MarketNaming::suggestions(brief, 2), first.mid(0, 2));
    }

    // Keywords are lower-case a-z only. Accents are folded, hyphens join parts into one word, and
    // digits and punctuation split words. Stop words are dropped even in accented or capitalised
    // form, one-letter words are dropped, and only the first occurrence of each keyword is kept.
    void keywords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("stop words and one letter")
            << "Quero um nome para a minha empresa, é X" << QStringList();
        QTest::newRow("folded stop words") << "NÓS nos Domínio dominio Até" << QStringList();
        QTest::newRow("accents and case") << "Ação CAFÉ Ímã" << QStringList({"acao", "cafe", "ima"});
        QTest::newRow("hyphens") << "bem-estar --web-- - pé-de-moleque"
                                 << QStringList({"bemestar", "web", "pedemoleque"});
        QTest::newRow("digits and punctuation separate")
            << "web3, app2go!café_bar" << QStringList({"web", "go", "cafe", "bar"});
        // Deduplication runs after folding: "Mar" and "MAR" repeat "mar", while "maré" becomes
        // "mare", which "mare" then repeats.
        QTest::newRow("first occurrence only") << "mar Mar MAR maré mare" << QStringList({"mar", "mare"});
        // A run of 49 letters is dropped, one of 48 is kept and "q" is dropped, so keywords run
        // from 2 to 48 letters.
        QTest::newRow("lengths") << QString(QString(49, u'x') + u' ' + QString(48, u'y') +
                                            QStringLiteral(" zz q"))
                                 << QStringList({QString(48, u'y'), "zz"});
        // Cyrillic and Chinese words vanish, and "straße" is dropped whole rather than split at ß,
        // unlike the digit splits above; "naïve" folds to "naive".
        QTest::newRow("other scripts are no a-z")
            << "кофе café 咖啡 ☕ straße naïve" << QStringList({"cafe", "naive"});
        // Decomposed accents, a base letter followed by a combining mark, fold the same way as
        // precomposed ones.
        QTest::newRow("combining marks stay with their letter")
            << QString::fromUtf16(u"cafe\u0301 a\u0300gua") << QStringList({"cafe", "agua"});
    }
    void keywords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keywords);
        QCOMPARE(MarketNaming::keywords(text), keywords);
    }

    void firstThousandCharacters()
    {
        // 998 user-perceived characters of 1,497 UTF-16 units, then "abc": only "ab" is inside.
        QString text;
        for (int i = 0; i < 499; ++i)
            text += QString::fromUtf16(u"e\u0301 ");
        QCOMPARE(MarketNaming::keywords(text + "abc"), QStringList({"ab"}));
        // Both texts put the cut right after "ab" although their UTF-16 lengths differ (1,497
        // against 998 units), so the cut counts characters, not code units.
        QCOMPARE(MarketNaming::keywords(QString(998, u' ') + "abc"), QStringList({"ab"}));
    }

    // The briefs here carry empty text, so only maxLength decides, together with the lower-case
    // a-z rule and the two-letter minimum.
    void accepts_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("two letters") << "ab" << 12 << true;
        QTest::newRow("one letter") << "a" << 12 << false;
        QTest::newRow("empty") << "" << 12 << false;
        QTest::newRow("at the limit") << "abcdef" << 6 << true;
        QTest::newRow("over the limit") << "abcdefg" << 6 << false;
        QTest::newRow("capital") << "Ab" << 12 << false;
        QTest::newRow("accent") << "cafe\u0301" << 12 << false;
        QTest::newRow("composed accent") << "café" << 12 << false;
        QTest::newRow("hyphen") << "tinta-lua" << 12 << false;
        QTest::newRow("blank") << "tinta lua" << 12 << false;
        QTest::newRow("digit") << "tinta2" << 12 << false;
        // 63 is a ceiling above any larger letter limit: 63 letters pass under 100 and 64 fail.
        QTest::newRow("63 letters under 100") << QString(63, u'a') << 100 << true;
        QTest::newRow("64 letters under 100") << QString(64, u'a') << 100 << false;
        // With a limit of 1 not even the two-letter minimum fits, so nothing is accepted.
        QTest::newRow("limit below two") << "ab" << 1 << false;
    }
    void accepts()
    {
        QFETCH(QString, label);
        QFETCH(int, maxLength);
        QFETCH(bool, accepted);
        QCOMPARE(MarketNaming::accepts(label, NamingBrief{"", NamingStyle::invented, maxLength}), accepted);
    }

    // Every row must give an empty list in every style: no keyword, a non-positive idea limit, or
    // a letter limit below the two-letter minimum.
    void nothingToOffer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("limit");
        QTest::newRow("empty text") << "" << 12 << 6;
        QTest::newRow("blank text") << " \n\t " << 12 << 6;
        QTest::newRow("stop words only") << "Quero um nome para a minha empresa" << 12 << 6;
        QTest::newRow("limit 0") << "Cafés e bem-estar" << 12 << 0;
        QTest::newRow("negative limit") << "Cafés e bem-estar" << 12 << -3;
        QTest::newRow("letter limit 1") << "Cafés e bem-estar" << 1 << 6;
        QTest::newRow("letter limit 0") << "Cafés e bem-estar" << 0 << 6;
    }
    void nothingToOffer()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(int, limit);
        for (const NamingStyle style : NamingStyles::allCases())
            QVERIFY(MarketNaming::suggestions({text, style, maxLength}, limit).isEmpty());
    }

    void longLabelsAreNeverOffered()
    {
        // Two 40-letter keywords combine into 80 letters: refused even under a letter limit of 100.
        const QString a(40, u'q'), b(40, u'w');
        for (const NamingStyle style : NamingStyles::allCases()) {
            // Asks for up to 50 ideas to see many combinations. Each must fit the 63-letter
            // ceiling, be accepted for its own style, be unique in the list, and have a reason
            // ending in a period.
            const auto ideas = MarketNaming::suggestions({a + u' ' + b, style, 100}, 50);
            QVERIFY(!ideas.isEmpty());
            QSet<QString> labels;
            for (const NamingIdea& idea : ideas) {
                QVERIFY2(idea.label.size() <= 63, qPrintable(idea.label));
                QVERIFY(MarketNaming::accepts(idea.label, {"", style, 100}));
                QVERIFY2(!labels.contains(idea.label), qPrintable(idea.label));
                labels.insert(idea.label);
                QVERIFY(idea.reason.endsWith(u'.'));
            }
        }
    }

    void anyTextIsSafe_data()
    {
        QTest::addColumn<QString>("text");
        QString megabyte;
        megabyte.reserve(1 << 20);
        const QStringList pieces = {"café ",     "🙂 ",   "e\u0301\u0301\u0301 ",   "مرحبا ",
                                    "שלום ",     "\u0007 ", QString(QChar(0)) + "x ", "mar-",
                                    "bem-estar "};
        // Cycles through the pieces until the text reaches 2^20 UTF-16 units; "mar-" has no
        // trailing space, so it joins the next piece into "mar-bem-estar".
        for (int i = 0; megabyte.size() < (1 << 20); ++i)
            megabyte += pieces[i % pieces.size()];
        QTest::newRow("a megabyte of mixed text") << megabyte;
        // Unpaired high and low surrogates sit around and after plain words.
        QTest::newRow("lone surrogates")
            << QString(QChar(0xD800)) + "mar" + QChar(0xDC00) + " praia" + QChar(0xD83D);
        // Combining marks with no base letter at all.
        QTest::newRow("only marks") << QString(5000, QChar(0x0301));
        QTest::newRow("right to left") << "\u202Ecafé\u202C livraria";
        QTest::newRow("control characters") << "\u0001café\u0002\u001Bmar\r\n";
    }
    void anyTextIsSafe()
    {
        QFETCH(QString, text);
        for (const NamingStyle style : NamingStyles::allCases()) {
            // Letter limits cover the two-letter minimum, the default 12, the 63 ceiling and far
            // above it; each brief must give a repeatable list of at most six accepted labels.
            for (const int maxLength : {2, 12, 63, 1000}) {
                const NamingBrief brief{text, style, maxLength};
                const auto ideas = MarketNaming::suggestions(brief, 6);
                QCOMPARE(MarketNaming::suggestions(brief, 6), ideas);
                QVERIFY(ideas.size() <= 6);
                for (const NamingIdea& idea : ideas)
                    QVERIFY(MarketNaming::accepts(idea.label, brief));
            }
        }
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application, and the .moc include supplies the
// meta-object code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(MarketNamingTest)
#include "tst_naming.moc"
