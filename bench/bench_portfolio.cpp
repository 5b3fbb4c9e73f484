// The domain list page over a large library (20,000 domains, 300 providers, 50,000 payments): the first
// build of its rows and table, one search keystroke, a sort change, a provider change and repaints of the
// table at ten scroll positions, and Page Down, End and Home in the table of a library window. Goal: a
// keystroke within 16 ms after the first build, each repaint and each of those keys within one frame. Each
// figure is also given as a ratio to one plain pass over the names (a case-insensitive containment test of
// each name), measured in the same run.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "ListKeys.h"
#include "core/LibraryStore.h"
#include "core/TextKit.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/PortfolioTableModel.h"
#include "portfolio/PortfolioView.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
#include <memory>

namespace {

LibraryData largeLibrary()
{
    LibraryData data = BenchLibrary::generate(20000, 50000, 0, 0);
    for (qsizetype i = 0; i < data.domains.size(); ++i) {
        OwnedDomain& d = data.domains[i];
        // Names that share prefixes and digit runs, and providers written in several ways.
        d.name = QStringLiteral("loja%1-%2.%3").arg(i % 977).arg(i).arg(BenchLibrary::tlds().at(i % 8));
        d.provider = i % 301 == 0 ? QString() : QStringLiteral("Provedor %1").arg(i % 300);
        if (i % 7 == 0)
            d.expiry.reset();
    }
    for (Payment& p : data.payments) {
        p.domainName.clear();
        p.provider.clear();
    }
    return data;
}

void report(const char* what, double ms, double floor, const char* note = "")
{
    std::printf("%-44s %8.2f ms  %6.1f× the plain pass%s\n", what, ms, ms / floor, note);
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformUnlessChosen();
    QApplication app(argc, argv);
    LibraryStore store(std::nullopt, largeLibrary(), true);
    const LibraryData& data = store.data();

    int hits = 0;
    const double floor = medianMilliseconds(21, [&] {
        hits = 0;
        for (const OwnedDomain& d : data.domains)
            hits += TextKit::containsIgnoringCase(d.name, QStringLiteral("loja12")) ? 1 : 0;
    });
    std::printf("plain pass over %lld names: %.2f ms (%d hits)\n", qlonglong(data.domains.size()), floor,
                hits);

    WorkspaceNavigation navigation;
    const double first = medianMilliseconds(5, [&] {
        PortfolioModel model(store, navigation, {});
        PortfolioTableModel table(model);
        // The first row's texts need the cost estimates of every payment.
        hits += table.data(table.index(0, PortfolioTableModel::costColumn)).toString().size();
    });
    report("first build (rows, orders, table, estimates)", first, floor);

    // The cost column's longest texts, worked out again after each change of library or day; each run on
    // a table whose estimates are already made, as the first paint makes them.
    {
        PortfolioModel model(store, navigation, {});
        std::vector<std::unique_ptr<PortfolioTableModel>> tables;
        for (int i = 0; i < 7; ++i) {
            tables.push_back(std::make_unique<PortfolioTableModel>(model));
            hits += tables.back()
                        ->data(tables.back()->index(0, PortfolioTableModel::costColumn))
                        .toString()
                        .size();
        }
        size_t next = 0;
        const double widest = medianMilliseconds(int(tables.size()),
                                                 [&] { hits += int(tables[next++]->widestCosts().size()); });
        report("cost column's longest texts", widest, floor);
    }

    PortfolioView page(store, navigation, {});
    page.resize(1100, 760);
    page.show();
    QCoreApplication::processEvents();
    PortfolioModel& model = page.model();

    const QStringList typed = {"l",          "lo",        "loj",    "loja",  "loja1",
                               "loja12",     "loja123",   "loja12", "loja1", "prov",
                               "provedor 4", "renovação", "1",      "12",    "x"};
    qsizetype index = 0;
    const double keystroke = medianMilliseconds(int(typed.size()) * 3, [&] {
        model.setSearch(typed[index++ % typed.size()]);
        hits += model.subtitle().size();
    });
    report("one search keystroke (rows, subtitle, table)", keystroke, floor,
           keystroke > 16 ? "  over 16 ms" : "");
    model.clearSearch();

    int sortIndex = 0;
    const double sort =
        medianMilliseconds(9, [&] { model.setSort(PortfolioSorts::allCases().at(++sortIndex % 3)); });
    report("sort change (orders kept per library)", sort, floor);

    // A fresh library: every order computed once.
    const double freshSort = medianMilliseconds(3, [&] {
        PortfolioModel fresh(store, navigation, {});
        fresh.setSort(PortfolioSort::provider);
        fresh.setSort(PortfolioSort::expiry);
    });
    report("first name, provider and expiry orders", freshSort, floor);

    int providerIndex = 0;
    const double provider = medianMilliseconds(9, [&] {
        navigation.setProviderFilter(++providerIndex % 2 ? QStringLiteral("provedor 42") : QString());
    });
    report("provider change", provider, floor);
    navigation.setProviderFilter(QString());
    model.setSort(PortfolioSort::name);
    QCoreApplication::processEvents();

    QTableView* table = page.table();
    QScrollBar* bar = table->verticalScrollBar();
    double worst = 0;
    std::vector<double> paints;
    for (int step = 0; step < 10; ++step) {
        // Painted at once, before the event loop paints the new position itself.
        bar->setValue(bar->maximum() * step / 9);
        const double ms = medianMilliseconds(1, [&] { table->viewport()->repaint(); });
        const double again = medianMilliseconds(5, [&] { table->viewport()->repaint(); });
        paints.push_back(ms);
        worst = std::max(worst, ms);
        std::printf("  repaint at %3d%%: first %.2f ms, again %.2f ms\n", step * 100 / 9, ms, again);
    }
    std::sort(paints.begin(), paints.end());
    report("viewport repaint, median of ten positions", paints[paints.size() / 2], floor);
    report("viewport repaint, slowest first paint", worst, floor, worst > 16 ? "  over one frame" : "");
    page.hide();

    if (!ListKeys::timePages("“Meus domínios”", store, Destination::domains,
                             [](QWidget* shown) { return qobject_cast<PortfolioView*>(shown)->table(); }))
        return 1;
    return hits < 0 ? 1 : 0;
}
