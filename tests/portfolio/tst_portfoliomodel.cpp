/*
 * Checks PortfolioModel, the state behind the portfolio page, over an in-memory LibraryStore and a
 * WorkspaceNavigation joined by the Page helper. Each slot builds its own page, drives the model
 * through searches, provider filters, sorts, selections, reveals, removals and widths, and
 * compares the rows and texts it gives back. Selection upkeep runs a turn after the change that
 * caused it, so those checks wait with QTRY or pump the event loop. The last slot wraps the model
 * in PortfolioTableModel and reads its cells under a FixedClock, then moves the clock a day.
 */
#include "FinanceTestSupport.h"
#include "FixedClock.h"
#include "LibraryRecords.h"
#include "StoreWrites.h"
#include "TempLibrary.h"
#include "core/LibraryStore.h"
#include "core/TextKit.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/PortfolioTableModel.h"
#include "shell/WorkspaceNavigation.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// Builds a domain with only the fields these tests vary; every other field keeps OwnedDomain's own
// default.
OwnedDomain domain(const QString& name, const QString& provider = {}, const QString& notes = {},
                   std::optional<Instant> expiry = std::nullopt)
{
    OwnedDomain d;
    d.name = name;
    d.provider = provider;
    d.notes = notes;
    d.expiry = expiry;
    return d;
}

// The model's rows as names in shown order, so most checks compare plain string lists.
QStringList names(const PortfolioModel& model)
{
    QStringList out;
    for (const OwnedDomain& d : model.rows())
        out.append(d.name);
    return out;
}

// One page over an in-memory store, as the window builds it.
struct Page {
    // No file path is given, so the store holds the library built from domains in memory only.
    explicit Page(const QList<OwnedDomain>& domains) : store(std::nullopt, libraryOf(domains), true) {}

    // The model is built on demand, so a test can set navigation state first. Its add callback
    // only counts presses in adds. model is declared after store and navigation, so it is
    // destroyed first, while the references it holds are still alive.
    PortfolioModel& make()
    {
        model.emplace(store, navigation, [this] { ++adds; });
        return *model;
    }

    LibraryStore store;
    WorkspaceNavigation navigation;
    std::optional<PortfolioModel> model;
    // Number of times the model called its add callback.
    int adds = 0;
};

// site1.com.br to site12.com.br, all with provider Porkbun and no notes, so a Porkbun filter keeps
// all twelve.
QList<OwnedDomain> twelve()
{
    QList<OwnedDomain> out;
    for (int i = 1; i <= 12; ++i)
        out.append(domain(QStringLiteral("site%1.com.br").arg(i), QStringLiteral("Porkbun")));
    return out;
}

} // namespace

class PortfolioModelTest : public QObject {
    Q_OBJECT
private slots:
    // Subtitle, empty-state and idle texts for an empty library, a search that hides everything,
    // and a one-row match.
    void countsAndEmptyStates()
    {
        Page empty({});
        PortfolioModel& none = empty.make();
        QCOMPARE(none.subtitle(), QStringLiteral("0 domínios"));
        QCOMPARE(none.emptyState().title, QStringLiteral("Seu portfólio está vazio"));
        QCOMPARE(none.emptyState().description,
                 QStringLiteral("Adicione um domínio ou use Arquivo > Adicionar em lote."));
        QCOMPARE(none.emptyState().action, QStringLiteral("Adicionar domínio"));
        // add() runs the callback handed to the model once.
        none.add();
        QCOMPARE(empty.adds, 1);
        QCOMPARE(none.idleText(), QStringLiteral("Nenhuma seleção"));

        Page page(twelve());
        PortfolioModel& model = page.make();
        QCOMPARE(model.subtitle(), QStringLiteral("12 domínios"));
        // A search nothing matches turns the subtitle into the "0 de 12" form and the empty state
        // into the filter one.
        model.setSearch(QStringLiteral("nada disso"));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.subtitle(), QStringLiteral("0 de 12 domínios"));
        QCOMPARE(model.emptyState().title, QStringLiteral("Nenhum domínio encontrado"));
        QCOMPARE(model.emptyState().action, QStringLiteral("Limpar filtros"));
        page.navigation.setProviderFilter(QStringLiteral("Porkbun"));
        // clearFilters empties both the model's search and the navigation's provider filter.
        model.clearFilters();
        QCOMPARE(model.search(), QString());
        QCOMPARE(page.navigation.providerFilter(), QString());
        QCOMPARE(model.rowCount(), 12);

        // A single space is a search: the subtitle takes the " de " form.
        QList<OwnedDomain> spaced = twelve();
        // Only site4 gets notes with a space in them; no name or provider has a space, so " "
        // matches just that row.
        spaced[3].notes = QStringLiteral("renovar logo");
        Page second(spaced);
        PortfolioModel& withSpace = second.make();
        withSpace.setSearch(QStringLiteral(" "));
        QCOMPARE(names(withSpace), QStringList{QStringLiteral("site4.com.br")});
        QCOMPARE(withSpace.subtitle(), QStringLiteral("1 de 12 domínios"));
        // With nothing selected the idle text counts the shown rows, singular for one.
        QCOMPARE(withSpace.idleText(), QStringLiteral("1 domínio"));
        QCOMPARE(PortfolioModel::countLabel(1), QStringLiteral("1 domínio"));
        // No thousands separator is put into the count.
        QCOMPARE(PortfolioModel::countLabel(1000), QStringLiteral("1000 domínios"));
    }

    // Two domains: loja.com with accented notes and no provider, blog.net at Porkbun. Case is
    // folded, accents are not, and the search is not trimmed.
    void searchMatchesCaseButNotAccents_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("capitals find lower-case notes") << "RENOVAÇÃO" << QStringList{"loja.com"};
        QTest::newRow("plain letters miss accented ones") << "renovacao" << QStringList{};
        QTest::newRow("provider text") << "porkB" << QStringList{"blog.net"};
        // The leading space is kept, and no text of either domain contains " loja".
        QTest::newRow("untrimmed search") << " loja" << QStringList{};
        // The placeholder shown for a missing provider is not searched, so loja.com does not match
        // it.
        QTest::newRow("missing provider words find nothing") << "Sem provedor" << QStringList{};
    }
    void searchMatchesCaseButNotAccents()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        Page page({domain("loja.com", {}, "renovação anual"), domain("blog.net", "Porkbun")});
        PortfolioModel& model = page.make();
        model.setSearch(search);
        QCOMPARE(names(model), found);
    }

    // Provider entries fold case and trailing spaces; the filter matches the same way.
    void providerEntriesAndFilter()
    {
        Page page({domain("a.com", "porkbun"), domain("b.com", ""), domain("c.com", "PorkBun "),
                   domain("d.com", "Sem Provedor Informado"), domain("e.com", "Cloudflare")});
        PortfolioModel& model = page.make();
        // One entry per trimmed, lower-cased shown name, written as the first domain writes it.
        QCOMPARE(model.providers(), (QStringList{"Cloudflare", "porkbun", "Sem provedor informado"}));

        // b.com's blank provider shows as the placeholder, and d.com's text folds to the same
        // entry, so the one filter keeps both.
        page.navigation.setProviderFilter(QStringLiteral("Sem provedor informado"));
        QCOMPARE(names(model), (QStringList{"b.com", "d.com"}));
        // The filter is compared folded as well: it keeps "porkbun" and "PorkBun " alike.
        page.navigation.setProviderFilter(QStringLiteral("PORKBUN"));
        QCOMPARE(names(model), (QStringList{"a.com", "c.com"}));
        QCOMPARE(model.subtitle(), QStringLiteral("2 de 5 domínios"));
    }

    // Each row gives a sort as int, since the enum goes through the test data, and the order it
    // must give.
    void sortOrders_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("order");
        // Names compare localized and by number: a2 before a10, and "A10.com" files as a10.
        QTest::newRow("name: 2 before 10")
            << int(PortfolioSort::name)
            << QStringList{"a2.com", "a10.com", "b.com", "c.com", "d.com", "e.com"};
        // d on 4 March, then e at 00:00 and c at 12:00 on 5 March, b in May, then the two undated
        // by name.
        QTest::newRow("expiry: by instant, then name, undated last")
            << int(PortfolioSort::expiry)
            << QStringList{"d.com", "e.com", "c.com", "b.com", "a2.com", "a10.com"};
        // Shown providers order it: Cloudflare (e), Porkbun (b), Sem provedor informado (c,
        // blank), then Zeta (a2, a10, d) by name.
        QTest::newRow("provider: the missing one where its words fall")
            << int(PortfolioSort::provider)
            << QStringList{"e.com", "b.com", "c.com", "a2.com", "a10.com", "d.com"};
    }
    void sortOrders()
    {
        QFETCH(int, sort);
        QFETCH(QStringList, order);
        // Same day: c at noon (from the batch) after e at the start of the day (from the form).
        Page page({domain("A10.com", "Zeta"), domain("b.com", "Porkbun", {}, saoPaulo(2027, 5, 1)),
                   domain("c.com", "", {}, saoPaulo(2027, 3, 5, 12)), domain("a2.com", "Zeta"),
                   domain("d.com", "Zeta", {}, saoPaulo(2027, 3, 4)),
                   domain("e.com", "Cloudflare", {}, saoPaulo(2027, 3, 5, 0))});
        PortfolioModel& model = page.make();
        // The int from the data row back to the sort it names.
        model.setSort(PortfolioSort(sort));
        QCOMPARE(names(model), order);
    }

    // Checks that the model's rows match a reference filter and stable sort for every sort, search
    // and filter combination.
    void keptOrdersEqualAFreshSort()
    {
        // Names, providers and dates that collide often, so every tie-break is exercised.
        QList<OwnedDomain> domains;
        // Case variants and accent variants of the same provider, plus a blank one.
        const QStringList providers{"Porkbun", "porkbun", "", "Cloudflare", "Registro.br", "Ávila", "avila"};
        for (int i = 0; i < 400; ++i) {
            // First letter from (i * 7) % 5 over a to e, a middle number from (i * 13) % 37, and i
            // last to keep names unique. For i = 6: 42 % 5 = 2 gives 'c', 78 % 37 = 4, so
            // "csite4-6.com".
            const QString name =
                QStringLiteral("%1site%2-%3.com").arg(QChar(u'a' + (i * 7) % 5)).arg((i * 13) % 37).arg(i);
            std::optional<Instant> expiry;
            // Every fourth domain (i % 4 == 0) is undated; the rest fall in January to March, on
            // day 1 or 2, at noon or midnight. For i = 5: month 3, day 2, hour 0.
            if (i % 4)
                expiry = saoPaulo(2027, 1 + i % 3, 1 + i % 2, (i % 5) ? 12 : 0);
            domains.append(
                domain(name, providers[i % providers.size()], QStringLiteral("nota %1").arg(i % 9), expiry));
        }
        Page page(domains);
        PortfolioModel& model = page.make();
        const auto byName = [](const OwnedDomain& a, const OwnedDomain& b) {
            return TextKit::compareLocalized(a.name, b.name) < 0;
        };
        // Reference order: the store's domains passed through the model's own two predicates, then
        // stably sorted by the same keys.
        const auto fresh = [&](PortfolioSort sort) {
            QList<OwnedDomain> kept;
            for (const OwnedDomain& d : std::as_const(page.store.data().domains))
                if (model.matchesProvider(d) && model.matchesSearch(d))
                    kept.append(d);
            std::stable_sort(kept.begin(), kept.end(), [&](const OwnedDomain& a, const OwnedDomain& b) {
                switch (sort) {
                case PortfolioSort::name:
                    return byName(a, b);
                case PortfolioSort::expiry: {
                    if (!a.expiry && !b.expiry)
                        return byName(a, b);
                    // An undated side takes this fixed value in place of its instant; two undated
                    // domains go straight to the name.
                    const double x = a.expiry ? a.expiry->seconds : 63113904000.0;
                    const double y = b.expiry ? b.expiry->seconds : 63113904000.0;
                    return x != y ? x < y : byName(a, b);
                }
                case PortfolioSort::provider: {
                    // Providers compare by their shown text, so a blank one files under the
                    // placeholder; ties fall back to the name.
                    const int c = TextKit::compareLocalized(PortfolioModel::shownProvider(a),
                                                            PortfolioModel::shownProvider(b));
                    return c != 0 ? c < 0 : byName(a, b);
                }
                }
                // Reached only for a sort value outside the three cases.
                return false;
            });
            return kept;
        };
        // For each sort, three searches (none, notes, folded name) and two filters, so every kept
        // order is compared.
        for (PortfolioSort sort : PortfolioSorts::allCases()) {
            model.setSort(sort);
            for (const QString& search : {QString(), QStringLiteral("nota 3"), QStringLiteral("SITE1")}) {
                model.setSearch(search);
                for (const QString& filter : {QString(), QStringLiteral("PORKBUN")}) {
                    page.navigation.setProviderFilter(filter);
                    QCOMPARE(model.rows(), fresh(sort));
                }
            }
        }
        // A new library drops what was kept.
        OwnedDomain extra = domain(QStringLiteral("0primeiro.com"), QStringLiteral("porkbun"));
        // Saving a new domain changes the library under the model.
        StoreWrites::saveDomain(page.store, extra);
        model.setSort(PortfolioSort::name);
        model.clearFilters();
        QCOMPARE(model.rows(), fresh(PortfolioSort::name));
        // A leading digit files before every letter in the name order.
        QCOMPARE(model.rows().first().name, QStringLiteral("0primeiro.com"));
    }

    // A selection hidden by a search drops out of what is shown at once, and its id is dropped one
    // event-loop turn later.
    void hiddenSelectionIsDroppedAfterOneTurn()
    {
        Page page({domain("alpha.com"), domain("beta.com")});
        PortfolioModel& model = page.make();
        // The page is marked shown before selecting, as the window would do.
        model.shown();
        const QUuid beta = page.store.data().domains[1].id;
        model.setSelected(beta);
        QCOMPARE(model.selection()->name, QStringLiteral("beta.com"));
        // "alp" keeps alpha only, so beta is now hidden.
        model.setSearch(QStringLiteral("alp"));
        // At once the selection is gone from what the page shows, but the id waits for the upkeep.
        QVERIFY(!model.selection());
        QCOMPARE(model.selected(), std::optional(beta));
        QCOMPARE(model.idleText(), QStringLiteral("1 domínio"));
        // Waits for the later turn in which the upkeep forgets the hidden id.
        QTRY_VERIFY(!model.selected());
        model.clearSearch();
        // Clearing the search does not bring back a dropped selection.
        QVERIFY(!model.selection());
    }

    void upkeepIsCancelledByANewerChange()
    {
        Page page({domain("alpha.com"), domain("beta.com")});
        PortfolioModel& model = page.make();
        model.shown();
        // Lets whatever shown() queued run first, so the next turn holds only the upkeep from the
        // searches.
        QCoreApplication::processEvents();
        const QUuid beta = page.store.data().domains[1].id;
        model.setSelected(beta);
        model.setSearch(QStringLiteral("alp"));
        // Clearing the search shows beta again before the upkeep has run.
        model.setSearch(QString());
        // The second change restarted the upkeep, which finds beta shown again.
        QCoreApplication::processEvents();
        QCOMPARE(model.selected(), std::optional(beta));
    }

    void emptyLibraryHidesTheInspector()
    {
        Page page({domain("alpha.com")});
        PortfolioModel& model = page.make();
        // 900 is wide enough to dock, so the details open in the inspector.
        model.setWidth(900);
        model.shown();
        model.openDetails(page.store.data().domains[0], true);
        QVERIFY(model.inspectorVisible());
        // Removing the only domain leaves an empty library; after the upkeep the inspector is gone
        // and nothing is selected.
        StoreWrites::removeDomain(page.store, page.store.data().domains[0].id);
        QTRY_VERIFY(!model.showingInspector());
        QVERIFY(!model.selected());
    }

    // A reveal clears only the filters that hide its domain, takes the focus from the search and
    // records its request.
    void revealClearsOnlyWhatHidesItsDomain()
    {
        Page page({domain("alpha.com", "Porkbun", "primeiro"), domain("beta.com", "Cloudflare", "segundo")});
        PortfolioModel& model = page.make();
        model.shown();
        const QUuid alpha = page.store.data().domains[0].id;
        const QUuid beta = page.store.data().domains[1].id;

        page.navigation.setProviderFilter(QStringLiteral("Cloudflare"));
        model.setSearch(QStringLiteral("segundo"));
        // Focus is put in the search so the test can see that the reveal takes it away.
        model.setSearchFocused(true);
        // A request pairs a fresh request id with the domain to show.
        const PortfolioOpenRequest shown{Uuids::create(), beta};
        // Beta passes both the Cloudflare filter and "segundo", so nothing is cleared; it is row 0
        // of the one shown row.
        model.reveal(shown);
        QCOMPARE(page.navigation.providerFilter(), QStringLiteral("Cloudflare"));
        QCOMPARE(model.search(), QStringLiteral("segundo"));
        QVERIFY(!model.searchFocused());
        QCOMPARE(model.pendingReveal(), std::optional(shown));
        QCOMPARE(model.revealRow(), std::optional<qsizetype>(0));

        const PortfolioOpenRequest hidden{Uuids::create(), alpha};
        // Alpha is hidden by both the filter and the search, so both go; by name it is then row 0
        // of alpha, beta.
        model.reveal(hidden);
        QCOMPARE(page.navigation.providerFilter(), QString());
        QCOMPARE(model.search(), QString());
        QCOMPARE(model.pendingReveal(), std::optional(hidden));
        QCOMPARE(model.revealRow(), std::optional<qsizetype>(0));

        // Only the search hides it: the filter stays.
        page.navigation.setProviderFilter(QStringLiteral("porkbun"));
        // "zzz" hides alpha while the porkbun filter lets it through.
        model.setSearch(QStringLiteral("zzz"));
        model.reveal(PortfolioOpenRequest{Uuids::create(), alpha});
        QCOMPARE(page.navigation.providerFilter(), QStringLiteral("porkbun"));
        QCOMPARE(model.search(), QString());

        // A request for an id not in the library changes nothing: the earlier pending reveal and
        // the search stay.
        const auto before = model.pendingReveal();
        model.setSearch(QStringLiteral("x"));
        model.reveal(PortfolioOpenRequest{Uuids::create(), Uuids::create()});
        QCOMPARE(model.pendingReveal(), before);
        QCOMPARE(model.search(), QStringLiteral("x"));
    }

    // Requests that come from the window's navigation: a provider pick, a domain reveal and the
    // search command.
    void windowRequests()
    {
        Page page({domain("alpha.com", "Porkbun"), domain("beta.com", "Cloudflare")});
        // The domains destination is chosen before the model exists.
        page.navigation.select(Destination::domains);
        PortfolioModel& model = page.make();
        model.shown();
        model.setSearch(QStringLiteral("beta"));
        model.reveal(PortfolioOpenRequest{Uuids::create(), page.store.data().domains[1].id});

        // Quick find's provider result: the new filter stays, the search and the reveal go.
        page.navigation.pickProvider(QStringLiteral("Porkbun"));
        // The provider pick drops the search and the pending reveal but keeps its new filter.
        QCOMPARE(model.search(), QString());
        QVERIFY(!model.pendingReveal());
        QCOMPARE(page.navigation.providerFilter(), QStringLiteral("Porkbun"));
        QCOMPARE(names(model), QStringList{"alpha.com"});

        // Quick find's domain result while the page is shown.
        QVERIFY(!page.navigation.revealDomain(page.store.data(), page.store.data().domains[1].id));
        QCOMPARE(page.navigation.providerFilter(), QString());
        QCOMPARE(model.pendingReveal()->domainID, page.store.data().domains[1].id);

        page.navigation.beginSearch();
        // The search command focuses the search at once while the model exists.
        QVERIFY(model.searchFocused());
    }

    // A search command given before the model exists is counted by the navigation and taken up at
    // the model's first show.
    void searchCommandBeforeTheFirstShow()
    {
        Page page({domain("alpha.com")});
        page.navigation.beginSearch();
        QCOMPARE(page.navigation.searchRequest(), 1);
        PortfolioModel& model = page.make();
        QVERIFY(!model.searchFocused());
        model.shown();
        QVERIFY(model.searchFocused());
    }

    void removingTheFilteredProvidersLastDomainResetsTheFilter()
    {
        Page page({domain("alpha.com", "Porkbun"), domain("beta.com", "Cloudflare")});
        PortfolioModel& model = page.make();
        model.shown();
        // Counts providersChanged across the removal.
        QSignalSpy providers(&model, &PortfolioModel::providersChanged);
        page.navigation.setProviderFilter(QStringLiteral("cloudflare"));
        QCOMPARE(names(model), QStringList{"beta.com"});
        // askRemove opens the confirmation, and confirming the same domain removes it.
        model.askRemove(model.rows().first());
        QCOMPARE(model.removing()->name, QStringLiteral("beta.com"));
        model.confirmRemoval(*model.removing());
        QVERIFY(!model.removing());
        QVERIFY(!model.error());
        // Cloudflare leaves the provider list in one change, and the filter that named it falls
        // back to all providers.
        QCOMPARE(providers.count(), 1);
        QCOMPARE(page.navigation.providerFilter(), QString());
        QCOMPARE(names(model), QStringList{"alpha.com"});
        // The removal can be undone under this label.
        QCOMPARE(page.store.undoLabel(), std::optional(QStringLiteral("remoção de domínio")));
    }

    // A removal that cannot be written ends the confirmation and leaves an error that dismissError
    // clears.
    void failedRemovalKeepsItsSentence()
    {
        const TempLibraryFolder folder;
        // The store opens over an unreadable library file, so it carries a load issue.
        LibraryStore store(writeUnreadableLibrary(folder.libraryPath()), LibraryData{});
        QVERIFY(store.loadIssue());
        WorkspaceNavigation navigation;
        PortfolioModel model(store, navigation, {});
        // The domain is not in the store; it is still asked about.
        model.askRemove(domain(QStringLiteral("alpha.com")));
        model.confirmRemoval(*model.removing());
        // The failed write reports the store's load issue as the model's error.
        QCOMPARE(model.error(), store.loadIssue());
        QVERIFY(!model.removing());
        model.dismissError();
        QVERIFY(!model.error());
    }

    // An open confirmation keeps the domain it names, and its answer removes that domain only as it was
    // named.
    void aConfirmationKeepsItsDomain()
    {
        Page page({domain("alpha.com"), domain("beta.com")});
        PortfolioModel& model = page.make();
        OwnedDomain alpha = page.store.data().domains[0];
        const OwnedDomain beta = page.store.data().domains[1];
        model.askRemove(alpha);
        // A second ask while one is open is ignored.
        model.askRemove(beta);
        QCOMPARE(model.removing()->id, alpha.id);
        // Answering for a domain other than the one asked about does nothing.
        model.confirmRemoval(beta);
        QCOMPARE(model.removing()->id, alpha.id);
        QCOMPARE(page.store.data().domains.size(), 2);

        // asked keeps the domain as it was named; the save puts a changed copy into the store.
        const OwnedDomain asked = alpha;
        alpha.notes = QStringLiteral("Mudou em outra janela");
        StoreWrites::saveDomain(page.store, alpha);
        // The stored domain no longer matches the named one, so nothing is removed and an error
        // says why.
        model.confirmRemoval(asked);
        QVERIFY(!model.removing());
        QCOMPARE(model.error(),
                 std::optional<QString>("Este domínio mudou em outra janela e não foi removido."));
        QCOMPARE(page.store.data().domains.size(), 2);
    }

    // The inspector button's label, symbol and state follow the width, the selection and the
    // user's wish to see the inspector.
    void inspectorButtonFollowsTheLayout()
    {
        Page page({domain("alpha.com")});
        PortfolioModel& model = page.make();
        const OwnedDomain alpha = page.store.data().domains[0];
        // 864 is one below docking: the button opens a details sheet and needs a selection.
        model.setWidth(864);
        QVERIFY(!model.docked());
        QCOMPARE(model.inspectorButton().label, QStringLiteral("Ver detalhes"));
        QCOMPARE(model.inspectorButton().symbol, QStringLiteral("info.circle"));
        QVERIFY(!model.inspectorButton().enabled);
        model.setSelected(alpha.id);
        QVERIFY(model.inspectorButton().enabled);
        model.pressInspectorButton();
        QCOMPARE(model.detail()->id, alpha.id);
        QVERIFY(!model.showingInspector());
        model.endDetail();

        // At 865 the inspector docks, and the button shows or hides it.
        model.setWidth(865);
        QCOMPARE(model.inspectorButton().label, QStringLiteral("Mostrar inspetor"));
        QCOMPARE(model.inspectorButton().symbol, QStringLiteral("sidebar.trailing"));
        model.pressInspectorButton();
        QVERIFY(model.inspectorVisible());
        QVERIFY(!model.detail());
        QCOMPARE(model.inspectorButton().label, QStringLiteral("Ocultar inspetor"));
        QCOMPARE(model.inspectorButton().accessibilityValue, QStringLiteral("Aberto"));
        model.setSelected(std::nullopt);
        // With the inspector open the button stays enabled without a selection, since it then
        // hides the inspector.
        QVERIFY(model.inspectorButton().enabled);

        // Narrow and back: the wish to see the inspector survives.
        model.setWidth(700);
        // Narrowing hides the column, but the column's report that it is hidden does not clear the
        // wish.
        QVERIFY(!model.inspectorVisible());
        model.inspectorColumnShown(false);
        QVERIFY(model.showingInspector());
        model.setWidth(1000);
        QVERIFY(model.inspectorVisible());
        // At a docking width the same report does clear it, and with nothing selected the button
        // is disabled again.
        model.inspectorColumnShown(false);
        QVERIFY(!model.showingInspector());
        QVERIFY(!model.inspectorButton().enabled);
    }

    // Context target, the delete command and the primary action on a row.
    void rowCommands()
    {
        Page page({domain("alpha.com"), domain("beta.com")});
        PortfolioModel& model = page.make();
        const QUuid alpha = page.store.data().domains[0].id;
        const QUuid beta = page.store.data().domains[1].id;
        // Of beta and alpha it gives alpha; an unknown id or an empty list give nothing.
        QCOMPARE(model.contextTarget({beta, alpha})->id, alpha);
        QVERIFY(!model.contextTarget({Uuids::create()}));
        QVERIFY(!model.contextTarget({}));
        // With nothing selected, delete asks nothing.
        model.deleteCommand();
        QVERIFY(!model.removing());
        model.setSelected(beta);
        model.deleteCommand();
        QCOMPARE(model.removing()->id, beta);
        model.cancelRemoval();
        // At 500 wide the primary action opens the details sheet and selects the row.
        model.setWidth(500);
        model.primaryAction({Uuids::create(), beta});
        QCOMPARE(model.detail()->id, beta);
        QCOMPARE(model.selected(), std::optional(beta));
    }

    // Cells of PortfolioTableModel: dates, due lines, placeholders, costs and tooltips, then a day
    // change and a removal.
    void tableModel()
    {
        // The clock stands at 14 December 2026, 09:00 in São Paulo.
        FixedClock clock(saoPaulo(2026, 12, 14, 9));
        // 13 January is 30 days on and gets a due line; 14 January is 31 days on and gets none.
        OwnedDomain due30 = domain("trinta.com", "Porkbun", {}, saoPaulo(2027, 1, 13));
        OwnedDomain due31 = domain("trintaeum.com", "", {}, saoPaulo(2027, 1, 14));
        OwnedDomain late = domain("vencido.com", "Porkbun", {}, saoPaulo(2026, 12, 10));
        OwnedDomain undated = domain("semdata.com");
        due30.annualCost = dec("59.9");
        Page page({due30, due31, late, undated});
        Payment paid;
        paid.domainID = late.id;
        paid.amount = dec("20");
        paid.currency = QStringLiteral("USD");
        paid.paidAt = saoPaulo(2026, 1, 10);
        paid.previousExpiry = saoPaulo(2025, 12, 10);
        paid.newExpiry = saoPaulo(2027, 12, 10);
        // The payment is recorded before the model is made.
        StoreWrites::recordPayment(page.store, paid, late.expiry);
        PortfolioModel& model = page.make();
        PortfolioTableModel table(model);
        // The tester checks the table's model contract and reports through QtTest.
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // Finds a cell by domain name: the store's id for that name, its row in the model, then
        // the table's data for the role.
        const auto cell = [&](const QString& name, int column, int role) {
            const std::optional<qsizetype> row =
                model.rowOf(std::find_if(page.store.data().domains.cbegin(), page.store.data().domains.cend(),
                                         [&](const OwnedDomain& d) { return d.name == name; })
                                ->id);
            return table.data(table.index(int(*row), column), role);
        };
        using T = PortfolioTableModel;
        QCOMPARE(table.columnCount(), 4);
        QCOMPARE(table.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Domínio"));
        QCOMPARE(table.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Custo anual"));
        QCOMPARE(cell("trinta.com", T::expiryColumn, Qt::DisplayRole).toString(),
                 QStringLiteral("13/01/2027"));
        QCOMPARE(cell("trinta.com", T::expiryColumn, T::DueRole).toString(), QStringLiteral("Em 30 dias"));
        QVERIFY(!cell("trinta.com", T::expiryColumn, T::OverdueRole).toBool());
        QVERIFY(!cell("trintaeum.com", T::expiryColumn, T::DueRole).isValid());
        QCOMPARE(cell("trintaeum.com", T::providerColumn, Qt::DisplayRole).toString(),
                 QStringLiteral("Sem provedor informado"));
        QCOMPARE(cell("semdata.com", T::expiryColumn, Qt::DisplayRole).toString(), QStringLiteral("—"));
        QCOMPARE(cell("semdata.com", T::expiryColumn, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Vencimento não informado"));
        QVERIFY(!cell("semdata.com", T::expiryColumn, T::DueRole).isValid());
        QCOMPARE(cell("semdata.com", T::costColumn, Qt::DisplayRole).toString(), QStringLiteral("—"));
        // No currency is set, and the cost shows in reais, with a no-break space after the symbol
        // and a decimal comma.
        QCOMPARE(cell("trinta.com", T::costColumn, Qt::DisplayRole).toString(),
                 QStringLiteral("R$\u00A059,90"));
        QCOMPARE(cell("trinta.com", T::expiryColumn, Qt::ToolTipRole).toString(),
                 QStringLiteral("13 de jan. de 2027"));
        // The payment moved the expiry a year on and costs 10 dollars a year.
        QCOMPARE(cell("vencido.com", T::costColumn, Qt::DisplayRole).toString(),
                 QStringLiteral("US$\u00A010,00"));

        // A domain a new day makes overdue.
        clock.set(saoPaulo(2027, 1, 14, 9));
        // The navigation learns the new day; the due lines follow it: 13 January is one day past
        // and 14 January is today.
        page.navigation.updateReviewDay(Clock::now());
        QCOMPARE(cell("trinta.com", T::expiryColumn, T::DueRole).toString(),
                 QStringLiteral("Vencido há 1 d"));
        QVERIFY(cell("trinta.com", T::expiryColumn, T::OverdueRole).toBool());
        QCOMPARE(cell("trintaeum.com", T::expiryColumn, T::DueRole).toString(), QStringLiteral("Hoje"));

        // "trinta" keeps trinta.com and trintaeum.com; removing one of them leaves a single row.
        model.setSearch(QStringLiteral("trinta"));
        QCOMPARE(table.rowCount(), 2);
        StoreWrites::removeDomain(page.store, due31.id);
        QCOMPARE(table.rowCount(), 1);
    }
};

// Builds the test's main function, which runs every slot of PortfolioModelTest.
QTEST_MAIN(PortfolioModelTest)
#include "tst_portfoliomodel.moc"
