// The prices page on a large library (20,000 quotes over 2,000 extensions, 5,000 wishes): what the page
// recomputes when the library is published, once it is built — the comparison of 20 names, the table of
// "com", the refresh scope of the page without names — and the opening of its wishlist menu (5,000
// reductions); and the discovery page's ten cards (saved state and price summary) after a publish.
// Goal: each within 16 ms. Each figure is also given as a ratio to one plain pass over the
// quotes (counting those of one extension), measured in the same run.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "core/FinanceFormat.h"
#include "core/LibraryStore.h"
#include "entry/RegistrationLookupSeam.h"
#include "market/DiscoverView.h"
#include "market/ExtensionPrices.h"
#include "market/MarketComparison.h"
#include "market/MarketComparisonSheet.h"
#include "market/MarketPrices.h"
#include "market/MarketSearchSession.h"
#include "market/PricesView.h"
#include "market/QuoteConfirmationLabel.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The benchmark library of market quotes, "com" among its extensions, and wishes under them and .com.br.
LibraryData largeLibrary()
{
    BenchLibrary::MarketQuotes market = BenchLibrary::marketQuotes(2000, {QStringLiteral("com")});
    LibraryData data;
    data.quotes = std::move(market.quotes);
    data.priceCatalogChecks = std::move(market.checks);
    for (int w = 0; w < 5000; ++w) {
        WishItem wish;
        wish.name = QStringLiteral("desejo%1.%2")
                        .arg(w)
                        .arg(w % 3 == 0 ? QStringLiteral("com.br") : market.extensions[w % 2000]);
        data.wishes.append(wish);
    }
    return data;
}

// Registration checks that never answer: the page is measured, not the network.
class SilentLookups : public RegistrationLookupSeam {
    class Job : public RegistrationLookupSeam::Job {
    public:
        void cancel() override {}
    };

public:
    std::unique_ptr<RegistrationLookupSeam::Job> start(const QString&, Callback) override
    {
        return std::make_unique<Job>();
    }
};

// The next turn of the window's event loop after a change: posted layout requests, queued shows, deferred
// deletions and the paint they cause.
void nextLoopTurn()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
}

void report(const char* what, double ms, double floor)
{
    std::printf("%-56s %8.2f ms  %6.1f× the plain pass%s\n", what, ms, ms / floor,
                ms > 16 ? "  over 16 ms" : "");
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformUnlessChosen();
    QApplication app(argc, argv);
    // The refresh bars read the catalogs when they appear: here every request ends at a closed local port.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    LibraryStore store(std::nullopt, largeLibrary(), true);
    const LibraryData& data = store.data();
    std::printf("library: %lld quotes, %lld wishes\n", qlonglong(data.quotes.size()),
                qlonglong(data.wishes.size()));

    qsizetype hits = 0;
    const double floor = medianMilliseconds(21, [&] {
        for (const PriceQuote& q : data.quotes)
            hits += q.tld == u"ext17" ? 1 : 0;
    });
    std::printf("plain pass over the quotes: %.3f ms\n", floor);

    {
        // The discovery page: six idea cards under an extension with many quotes and four exact results.
        SilentLookups lookups;
        RegistrationLookupSeam::install(&lookups);
        MarketSearchSession discovery;
        DiscoverView view(store, discovery, {});
        view.resize(1100, 800);
        view.show();
        discovery.setIdeaTLD(QStringLiteral("ext7"));
        discovery.setBrief({QStringLiteral("Cafeteria de bairro com torra artesanal e clima acolhedor"),
                            NamingStyle::evocative, 12});
        discovery.generate();
        discovery.setTerm(QStringLiteral("nome"));
        discovery.search({});
        QCoreApplication::processEvents();
        const qsizetype cards = view.ideaCards().size() + view.exactCards().size();
        char what[80];
        std::snprintf(what, sizeof what, "discovery page, %lld cards, library published", qlonglong(cards));
        report(what, medianMilliseconds(11, [&] { emit store.dataChanged(); }), floor);
        RegistrationLookupSeam::install(nullptr);
    }

    // Each view is measured alone: a publish reaches every view alive.
    {
        // The comparison of 20 names on the page, on the session's horizon.
        MarketSearchSession session;
        for (int i = 0; i < 20; ++i)
            session.addToComparison(QStringLiteral("nome%1.ext%2").arg(i).arg(1 + i * 97), {});
        PricesView page(store, session, QStringLiteral("com"), {});
        page.resize(1100, 800);
        page.show();
        QCoreApplication::processEvents();
        report("comparison of 20 names, library published",
               medianMilliseconds(11, [&] { emit store.dataChanged(); }), floor);
        // The texts of those rows alone: each caption's date and the three amounts.
        const MarketComparison compared(session.shortlist(), data.quotes, session.comparisonHorizon(),
                                        data.priceCatalogChecks.value_or(PriceCatalogChecks()));
        qsizetype rows = 0;
        for (const MarketComparison::CurrencyGroup& group : compared.groups)
            rows += group.offers.size();
        const double texts = medianMilliseconds(11, [&] {
            for (const MarketComparison::CurrencyGroup& group : compared.groups) {
                for (const MarketComparison::Offer& offer : group.offers) {
                    hits += QuoteConfirmationLabel::text(offer.quote).size();
                    hits += FinanceFormat::money(offer.quote.registration, group.currency).size();
                    hits += FinanceFormat::money(offer.quote.renewal, group.currency).size();
                    hits += FinanceFormat::money(offer.total, group.currency).size();
                }
            }
        });
        std::printf("rows of the comparison: %lld\n", qlonglong(rows));
        report("captions and amounts of those rows alone", texts, floor);
        // A change of horizon retitles, re-marks and re-sorts every table: how many rows change places.
        const MarketComparison overFive(session.shortlist(), data.quotes, MarketCostHorizon::five,
                                        data.priceCatalogChecks.value_or(PriceCatalogChecks()));
        qsizetype moved = 0;
        for (qsizetype g = 0; g < compared.groups.size(); ++g) {
            for (qsizetype o = 0; o < compared.groups[g].offers.size(); ++o)
                moved += compared.groups[g].offers[o].id() != overFive.groups[g].offers[o].id() ? 1 : 0;
        }
        std::printf("rows in another place over five years than over three: %lld\n", qlonglong(moved));
        int step = 0;
        const WallAndCpu horizon = timeWallAndCpu(21, [&] {
            session.setComparisonHorizon(++step % 2 ? MarketCostHorizon::five : MarketCostHorizon::three);
            nextLoopTurn();
        });
        report("comparison of 20 names, horizon changed (with layout)", horizon.wall.median, floor);
        std::printf("%-56s %8.2f ms median, %.2f ms best (thread CPU); slowest %.2f ms\n", "",
                    horizon.cpuMedian, horizon.cpuBest, horizon.wall.maximum);
    }
    {
        ExtensionPrices com(store, QStringLiteral("com"));
        com.resize(900, 700);
        com.show();
        QCoreApplication::processEvents();
        report("table of .com, library published", medianMilliseconds(11, [&] { emit store.dataChanged(); }),
               floor);
    }
    {
        // The page without names: its refresh scope over 5,000 wishes, and the wishlist menu.
        MarketSearchSession empty;
        PricesView page(store, empty, QStringLiteral("com"), {});
        page.resize(1100, 800);
        page.show();
        QCoreApplication::processEvents();
        report("refresh scope alone, every wish reduced",
               medianMilliseconds(11, [&] { hits += MarketPrices::emptyPageRefreshScope(data).tlds.size(); }),
               floor);
        MarketPrices::WishReductions reductions;
        hits += MarketPrices::emptyPageRefreshScope(data, &reductions).tlds.size();
        report("refresh scope alone, reductions kept from the last publish",
               medianMilliseconds(
                   11, [&] { hits += MarketPrices::emptyPageRefreshScope(data, &reductions).tlds.size(); }),
               floor);
        report("page without names, library published (with its refresh bar)",
               medianMilliseconds(11, [&] { emit store.dataChanged(); }), floor);
        // A publish that changed the library: the status line of the bar asks the store afresh.
        const QSet<QString> scopeTLDs = MarketPrices::emptyPageRefreshScope(data).tlds;
        std::vector<double> firstQueries;
        for (int i = 0; i < 11; ++i) {
            const LibraryStore changed(std::nullopt, data, true);
            firstQueries.push_back(medianMilliseconds(1, [&] {
                hits += changed.lastPriceCheck(scopeTLDs).has_value() ? 1 : 0;
                hits += changed.lastCatalogRead(scopeTLDs).has_value() ? 1 : 0;
            }));
        }
        std::sort(firstQueries.begin(), firstQueries.end());
        report("status of the page's bar, first after a change", firstQueries[firstQueries.size() / 2],
               floor);
        report("wishlist menu entries alone, every wish reduced",
               medianMilliseconds(11, [&] { hits += MarketPrices::wishMenu(data, {}).size(); }), floor);
        QMenu* menu = page.findChild<QPushButton*>(QStringLiteral("wishMenu"))->menu();
        report("wishlist menu, first opening (5,000 items made)",
               medianMilliseconds(1,
                                  [&] {
                                      emit menu->aboutToShow();
                                      hits += menu->actions().size();
                                  }),
               floor);
        report("wishlist menu, later openings",
               medianMilliseconds(11,
                                  [&] {
                                      emit menu->aboutToShow();
                                      hits += menu->actions().size();
                                  }),
               floor);
    }
    return hits < 0 ? 1 : 0;
}
