/*
 * Unit tests for QuickFindIndex's text folding, word splitting, per-target scoring and result
 * listing, and for QuickFindIndexBuilder's background builds. Each data-driven slot pairs a _data
 * table with a test that fetches its columns. Most tests build a fresh index from sampleLibrary(),
 * whose names, providers and notes are chosen to hit accents, case, blank fields, differently
 * spelled providers and a wish that shares a domain's name. Expected scores are exact integers
 * where a lower value ranks first, and an empty optional means the target does not match at all.
 */
#include "shell/QuickFindIndex.h"
#include "shell/QuickFindIndexBuilder.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a fixed UUID whose last group is n zero-padded to 12 decimal digits, e.g. 12 gives
// 00000000-0000-0000-0000-000000000012, so the same n yields the same id in the library and in a
// target built from it.
QUuid uid(int n)
{
    return *Uuids::parse(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Provider and notes default to empty strings, which the index treats differently from
// whitespace-only ones (see providerTally).
OwnedDomain domain(int n, const QString& name, const QString& provider = {}, const QString& notes = {})
{
    OwnedDomain d;
    d.id = uid(n);
    d.name = name;
    d.provider = provider;
    d.notes = notes;
    return d;
}

WishItem wish(int n, const QString& name, const QString& notes = {})
{
    WishItem w;
    w.id = uid(n);
    w.name = name;
    w.notes = notes;
    return w;
}

// Domain 1 and wish 11 differ only in case, so the wish can be hidden behind its domain. Domains 1
// and 2 spell one provider with different case and a trailing space, so the tally merges them.
// Domain 3's provider is whitespace only. The two access profiles name the same provider in
// different cases, so only the first is searched.
LibraryData sampleLibrary()
{
    LibraryData data;
    data.domains = {domain(1, QStringLiteral("loja-azul.com.br"), QStringLiteral("Registro.br"),
                           QStringLiteral("cliente antigo")),
                    domain(2, QStringLiteral("ateliê.dev"), QStringLiteral("registro.BR ")),
                    domain(3, QStringLiteral("semprovedor.net"), QStringLiteral("   "))};
    data.wishes = {wish(11, QStringLiteral("Loja-Azul.com.br")),
                   wish(12, QStringLiteral("lojinha.com"), QStringLiteral(" \n "))};
    data.providerAccess =
        QList<ProviderAccess>{{QStringLiteral("REGISTRO.BR"), QStringLiteral("Conta Estúdio"), {}},
                              {QStringLiteral("registro.br"), QStringLiteral("Outra conta"), {}}};
    return data;
}

// Reduces results to titles so a whole ordering compares in one QCOMPARE.
QStringList titles(const QList<QuickFindResult>& results)
{
    QStringList out;
    for (const auto& r : results)
        out << r.title;
    return out;
}

// Titles of every destination, in Destinations::allCases() order: the list a blank query is
// expected to produce.
QStringList pageTitles()
{
    QStringList out;
    for (Destination d : Destinations::allCases())
        out << Destinations::title(d);
    return out;
}

} // namespace

// Needed so QTest::addColumn and QFETCH can carry these types in data rows.
Q_DECLARE_METATYPE(QuickFindTarget)
Q_DECLARE_METATYPE(std::optional<int>)

class QuickFindIndexTest : public QObject {
    Q_OBJECT
private slots:
    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents and case") << QStringLiteral("VISÃO Geral") << QStringLiteral("visao geral");
        QTest::newRow("cedilla") << QStringLiteral("Cotações") << QStringLiteral("cotacoes");
        // Full-width letters and digits are expected to fold to their ASCII forms, not only to
        // lose case and accents.
        QTest::newRow("full width") << QStringLiteral("ＬＯＪＡ１") << QStringLiteral("loja1");
        // Tabs, newlines and the no-break space all count as whitespace: runs collapse to one
        // space and both ends are trimmed.
        QTest::newRow("whitespace runs") << QStringLiteral("  a \t\n b\u00a0 ") << QStringLiteral("a b");
        QTest::newRow("only spaces") << QStringLiteral(" \n ") << QString();
    }
    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(QuickFindIndex::fold(text), folded);
    }

    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("hyphen and dots")
            << QStringLiteral("loja-azul.com.br") << QStringList{"loja", "azul", "com", "br"};
        QTest::newRow("punctuation only") << QStringLiteral("- . _") << QStringList();
        // Unlike fold, words keeps the accents as typed.
        QTest::newRow("accented") << QStringLiteral("ateliê café") << QStringList{"ateliê", "café"};
        // Spacing vowel signs and a virama belong to the letter before them.
        QTest::newRow("combining signs") << QStringLiteral("हिन्दी.com") << QStringList{"हिन्दी", "com"};
        // A combining mark right after punctuation has no letter to attach to, so it joins neither
        // word and the split still gives two.
        QTest::newRow("mark after punctuation") << QStringLiteral("a-\u0301b") << QStringList{"a", "b"};
        // A vulgar fraction and an Arabic-Indic digit count as word characters.
        QTest::newRow("numbers") << QStringLiteral("loja½ ٣") << QStringList{"loja½", "٣"};
    }
    void words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(QuickFindIndex::words(text), words);
    }

    void scores_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QuickFindTarget>("target");
        QTest::addColumn<std::optional<int>>("score");
        const auto overview = QuickFindTarget::section(Destination::overview);
        const auto loja = QuickFindTarget::domain(uid(1));
        // Query and title are both folded, so capitals and the tilde make no difference: the first
        // word of "Visão geral" scores 10 either way.
        QTest::newRow("first word, capitals and tilde") << "VISÃO" << overview << std::optional(10);
        QTest::newRow("first word, bare") << "visao" << overview << std::optional(10);
        QTest::newRow("whole title") << "Visão geral" << overview << std::optional(0);
        // The double space collapses, so the query still equals the whole folded title and scores
        // 0.
        QTest::newRow("whole title, bare") << "VISAO  GERAL" << overview << std::optional(0);
        QTest::newRow("exact domain") << "loja-azul.com.br" << loja << std::optional(0);
        QTest::newRow("word starts") << "azul br" << loja << std::optional(20);
        // A substring may straddle the dot between "azul" and "com" and still matches, scoring 30,
        // which ranks after word starts at 20.
        QTest::newRow("inside across a dot") << "zul.c" << loja << std::optional(30);
        // Both words match inside title words rather than at their starts; the same words with
        // "oja" typed twice more are expected to score 56, two less.
        QTest::newRow("two inner words") << "oja zul" << loja << std::optional(58);
        // A word found only in notes, the provider or the kind label scores 60, the same as a page
        // keyword or an account label below.
        QTest::newRow("notes only") << "antigo" << loja << std::optional(60);
        QTest::newRow("provider only") << "registro" << loja << std::optional(60);
        QTest::newRow("kind label") << "dominio" << loja << std::optional(60);
        QTest::newRow("one in title, one in notes") << "azu cliente" << loja << std::optional(59);
        QTest::newRow("a word typed three times counts three times")
            << "oja oja zul oja" << loja << std::optional(56);
        // Every query word must be found somewhere in the target; one word found nowhere rejects
        // the target outright.
        QTest::newRow("word in neither") << "azul nada" << loja << std::optional<int>();
        QTest::newRow("page keyword")
            << "carteira" << QuickFindTarget::section(Destination::domains) << std::optional(60);
        QTest::newRow("page keyword, the model")
            << "modelo local" << QuickFindTarget::section(Destination::discover) << std::optional(60);
        QTest::newRow("another platform's model")
            << "apple" << QuickFindTarget::section(Destination::discover) << std::optional<int>();
        // Provider targets are keyed by name: "Registro.br" reaches the profile stored as
        // "REGISTRO.BR", whose account label contains "estudio" once folded.
        QTest::newRow("account label")
            << "estudio" << QuickFindTarget::providerNamed("Registro.br") << std::optional(60);
        // Only the first access profile of a provider is searched, so the second one's label is
        // not found.
        QTest::newRow("later profile ignored")
            << "outra" << QuickFindTarget::providerNamed("Registro.br") << std::optional<int>();
        QTest::newRow("wish keyword") << "desejos" << QuickFindTarget::wish(uid(12)) << std::optional(60);
    }
    void scores()
    {
        QFETCH(QString, query);
        QFETCH(QuickFindTarget, target);
        QFETCH(std::optional<int>, score);
        // A fresh index per row, so rows share no state.
        const QuickFindIndex index(sampleLibrary());
        QCOMPARE(index.score(query, target), score);
    }

    void emptyQueriesListThePages_data()
    {
        QTest::addColumn<bool>("emptyLibrary");
        QTest::addColumn<QString>("query");
        QTest::newRow("empty") << false << QString();
        QTest::newRow("spaces") << false << QStringLiteral("  \t ");
        QTest::newRow("empty library") << true << QString();
    }
    void emptyQueriesListThePages()
    {
        QFETCH(bool, emptyLibrary);
        QFETCH(QString, query);
        // Empty, whitespace-only, or against an empty library: each blank query lists the pages
        // alone, and the first row is checked to be a section with the library detail and symbol.
        const QuickFindIndex index(emptyLibrary ? LibraryData() : sampleLibrary());
        const auto results = index.results(query);
        QCOMPARE(titles(results), pageTitles());
        QCOMPARE(results.first().detail, QStringLiteral("Biblioteca"));
        QCOMPARE(results.first().symbol, QStringLiteral("rectangle.3.group"));
        QCOMPARE(results.first().kind, QuickFindKind::section);
    }

    void punctuationFindsNothing_data()
    {
        QTest::addColumn<QString>("query");
        // Queries that fold to no words find nothing, unlike blank ones, which list the pages.
        QTest::newRow("hyphen") << QStringLiteral("-");
        QTest::newRow("dots") << QStringLiteral(" ... ");
        QTest::newRow("no match") << QStringLiteral("zzzz");
    }
    void punctuationFindsNothing()
    {
        QFETCH(QString, query);
        QVERIFY(QuickFindIndex(sampleLibrary()).results(query).isEmpty());
    }

    void wishNamedLikeDomainIsDropped()
    {
        // "loj" matches domain 1 and both wishes, but wish 11 carries domain 1's name up to case,
        // so lojinha.com is the only wish row left.
        const auto results = QuickFindIndex(sampleLibrary()).results(QStringLiteral("loj"));
        QCOMPARE(titles(results), (QStringList{"loja-azul.com.br", "lojinha.com"}));
        QCOMPARE(results[1].kind, QuickFindKind::wish);
        QCOMPARE(results[1].detail, QStringLiteral("Salvo para comprar depois"));
        // Only a domain that matches hides its wish.
        QVERIFY(titles(QuickFindIndex(sampleLibrary()).results(QStringLiteral("desejos")))
                    .contains(QStringLiteral("Loja-Azul.com.br")));
    }

    void providerTally()
    {
        const QuickFindIndex index(sampleLibrary());
        // The domains spell the provider "Registro.br" and "registro.BR ", and the profiles use
        // other cases; a single provider row is expected, titled as domain 1 spells it and
        // counting both domains.
        const auto results = index.results(QStringLiteral("registro.br"));
        QList<QuickFindResult> providers;
        for (const auto& r : results)
            if (r.kind == QuickFindKind::provider)
                providers << r;
        QCOMPARE(providers.size(), 1);
        QCOMPARE(providers[0].title, QStringLiteral("Registro.br"));
        QCOMPARE(providers[0].detail, QStringLiteral("2 domínios no portfólio"));
        QCOMPARE(providers[0].target, QuickFindTarget::providerNamed(QStringLiteral("Registro.br")));
        QCOMPARE(providers[0].symbol, QStringLiteral("server.rack"));

        // "semprovedor" matches only domain 3, whose provider is three spaces.
        const auto blank = index.results(QStringLiteral("semprovedor"));
        QCOMPARE(blank.size(), 1);
        QCOMPARE(blank[0].detail, QStringLiteral("   ")); // kept as stored: not empty
        // A second, smaller library checks the no-provider detail for an empty provider and the
        // singular count for a provider with one domain.
        LibraryData one;
        one.domains = {domain(1, QStringLiteral("a.com")),
                       domain(2, QStringLiteral("b.com"), QStringLiteral("Solo"))};
        const QuickFindIndex small(one);
        QCOMPARE(small.results(QStringLiteral("a.com")).first().detail,
                 QStringLiteral("Sem provedor informado"));
        QCOMPARE(small.results(QStringLiteral("solo")).first().detail,
                 QStringLiteral("1 domínio no portfólio"));
    }

    void bucketsAndLimits_data()
    {
        QTest::addColumn<int>("wishes");
        QTest::addColumn<int>("providers");
        QTest::addColumn<QStringList>("expected");
        // The eight domains every row expects; arg pads the number to two digits so text order
        // matches numeric order (pagamentos02 before pagamentos10).
        QStringList domains;
        for (int i = 1; i <= 8; ++i)
            domains << QStringLiteral("pagamentos%1.com").arg(i, 2, 10, QLatin1Char('0'));
        // The expected lists show per-kind limits: of twenty matching domains only the first eight
        // by title appear, and with ten wishes and ten matching providers only two wishes and one
        // provider follow, after the page and the domains.
        QTest::newRow("domains and a page") << 0 << 0 << (QStringList{"Pagamentos"} + domains);
        QTest::newRow("every kind") << 10 << 10
                                    << (QStringList{"Pagamentos"} + domains +
                                        QStringList{"pagamentos-w01", "pagamentos-w02", "Pagamentos P01"});
    }
    void bucketsAndLimits()
    {
        QFETCH(int, wishes);
        QFETCH(int, providers);
        QFETCH(QStringList, expected);
        LibraryData data;
        // Added in reverse so that the folded title, not library order, decides.
        for (int i = 20; i >= 1; --i) {
            // Only the first `providers` domains get a provider that matches the query; the rest
            // share "Outro", which does not.
            const QString provider = i <= providers
                                         ? QStringLiteral("Pagamentos P%1").arg(i, 2, 10, QLatin1Char('0'))
                                         : QStringLiteral("Outro");
            data.domains << domain(i, QStringLiteral("pagamentos%1.com").arg(i, 2, 10, QLatin1Char('0')),
                                   provider);
        }
        for (int i = 1; i <= wishes; ++i)
            data.wishes << wish(100 + i, QStringLiteral("pagamentos-w%1").arg(i, 2, 10, QLatin1Char('0')));
        const auto results = QuickFindIndex(data).results(QStringLiteral("pagamentos"));
        QCOMPARE(titles(results), expected);
        QVERIFY(results.size() <= QuickFindIndex::maxResults);
    }

    void tiesFollowKindThenTitle()
    {
        LibraryData data;
        // Both domains share provider "zeta", giving one provider row titled in lower case. "Álfa"
        // has no "zeta" in its title and is found only through that provider, so it ranks after
        // the exact matches and the wish.
        data.domains = {domain(1, QStringLiteral("Zeta"), QStringLiteral("zeta")),
                        domain(2, QStringLiteral("Álfa"), QStringLiteral("zeta"))};
        data.wishes = {wish(3, QStringLiteral("zeta2"))};
        // "zeta" is a prefix of every title but an exact match only of the first domain and provider.
        QCOMPARE(titles(QuickFindIndex(data).results(QStringLiteral("zeta"))),
                 (QStringList{"Zeta", "zeta", "zeta2", "Álfa"}));
        // Both domains match by their kind label alone (60): the folded title orders them.
        QStringList domainRows;
        for (const auto& r : QuickFindIndex(data).results(QStringLiteral("domínio")))
            if (r.kind == QuickFindKind::domain)
                domainRows << r.title;
        // Álfa sorts ahead of Zeta because titles are compared in folded form, as "alfa".
        QCOMPARE(domainRows, (QStringList{"Álfa", "Zeta"}));
    }

    void kinds()
    {
        QCOMPARE(quickFindKindLabel(QuickFindKind::wish), QStringLiteral("Lista de interesse"));
        // The raw conversion is checked at its edge: 3 still maps to a kind and 4 gives an empty
        // optional.
        QCOMPARE(quickFindKindFromRaw(3), std::optional(QuickFindKind::section));
        QCOMPARE(quickFindKindFromRaw(4), std::optional<QuickFindKind>());
        // Targets compare by kind as well as id, so a wish and a domain with the same UUID differ.
        QVERIFY(QuickFindTarget::wish(uid(1)) != QuickFindTarget::domain(uid(1)));
    }

    void cancelledBuildStops()
    {
        int asked = 0;
        // The cancel callback asks to stop from its second call on. The expected values show the
        // build asks exactly twice, stops at the first true without asking again, and keeps the
        // one entry it already had.
        const QuickFindIndex index(sampleLibrary(), [&] { return ++asked > 1; });
        QCOMPARE(asked, 2);
        QCOMPARE(index.entryCount(), 1);
    }

    void builderAppliesOnlyTheNewestBuild()
    {
        QuickFindIndexBuilder builder;
        QSignalSpy ready(&builder, &QuickFindIndexBuilder::indexReady);
        LibraryData older = sampleLibrary();
        LibraryData newer;
        newer.domains = {domain(50, QStringLiteral("novo.com"))};
        // Two builds start back to back without running the event loop; only the newer library's
        // index is expected to be delivered.
        builder.build(older);
        builder.build(newer);
        QVERIFY(builder.isBuilding());
        QVERIFY(ready.wait(5000));
        // A short extra wait lets a late indexReady from the older build reach the spy before the
        // count is checked.
        QTest::qWait(50);
        QCOMPARE(ready.size(), 1);
        QVERIFY(!builder.isBuilding());
        // "loja" matches only the older library, so an empty result shows that its index was not
        // applied.
        QCOMPARE(titles(builder.index()->results(QStringLiteral("loja"))), QStringList());
        QCOMPARE(titles(builder.index()->results(QStringLiteral("novo"))), QStringList{"novo.com"});
    }
};

// A core application is enough: these tests create no widgets.
QTEST_GUILESS_MAIN(QuickFindIndexTest)
#include "tst_quickfindindex.moc"
