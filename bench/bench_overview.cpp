// The overview's own rules at every change of the library: the review queue (items and count, goal: one
// 16 ms frame each) and the renewal horizon, against the floor of copying the domains; then the whole page's
// refresh after one change of the store (brief, count, horizon, rows, and the next turn of the event loop
// that lays out and paints what changed; goal 50 ms). Run it offscreen.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "core/LibraryStore.h"
#include "overview/HorizonWindow.h"
#include "overview/OverviewView.h"
#include "overview/ReviewQueue.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// CPU time of this thread, in milliseconds: other programs on the machine do not count.
double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Spread {
    double best = 0;
    double median = 0;
};

Spread spread(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// One change of the store, as the user makes it; `round` counts from 0 and makes each change new.
using Change = std::function<void(LibraryStore& store, int round)>;

// The CPU time of `change` and of the event-loop turn after it: on a store with the page listening and on
// one without, alternately, so that both see the same machine. After each change of the store without the
// page, `brief` (an overview of its own, kept from change to change as the page's is) evaluates that store's
// library: the brief's share of the page's refresh; the rest is the page's own work.
void measure(const char* what, const Change& change, LibraryStore& withPage, LibraryStore& bare,
             const Overview& brief, Overview::Evaluation& kept)
{
    constexpr int warmUp = 2;
    constexpr int runs = 21;
    std::vector<double> with;
    std::vector<double> without;
    std::vector<double> evaluations;
    for (int round = 0; round < warmUp + runs; ++round) {
        QCoreApplication::processEvents();
        double start = threadMilliseconds();
        change(bare, round);
        QCoreApplication::processEvents();
        const double bareTime = threadMilliseconds() - start;
        start = threadMilliseconds();
        kept = brief.evaluate(bare.data(), bare.isExample(), Clock::now());
        const double evaluation = threadMilliseconds() - start;
        QCoreApplication::processEvents();
        start = threadMilliseconds();
        change(withPage, round);
        QCoreApplication::processEvents();
        const double withTime = threadMilliseconds() - start;
        if (round >= warmUp) {
            without.push_back(bareTime);
            with.push_back(withTime);
            evaluations.push_back(evaluation);
        }
    }
    const Spread a = spread(with);
    const Spread b = spread(without);
    const Spread e = spread(evaluations);
    std::printf("  %-28s page %6.2f / %6.2f ms, of which Overview::evaluate %6.2f / %6.2f, the page's own "
                "%5.2f / %5.2f (store with page %6.2f / %6.2f, without %6.2f / %6.2f)\n",
                what, a.best - b.best, a.median - b.median, e.best, e.median, a.best - b.best - e.best,
                a.median - b.median - e.median, a.best, a.median, b.best, b.median);
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformUnlessChosen();
    QApplication app(argc, argv);
    const Calendar calendar(QByteArrayLiteral("America/Sao_Paulo"));
    const Instant today = Instant::fromSecondsSinceReference(800'000'000 + 300 * 86'400.0);
    // The page reads the clock: it sees the same day as the rules measured below.
    Clock::setFixed(today);
    const LibraryData data = BenchLibrary::generate(20'000, 50'000, 20'000, 5'000);
    const double floor = medianMilliseconds(9, [&] {
        QList<OwnedDomain> copy = data.domains;
        copy.detach();
    });
    qsizetype itemCount = 0;
    const WallAndCpu itemTimes =
        timeWallAndCpu(9, [&] { itemCount = ReviewQueue::items(data.domains, today, calendar).size(); });
    const double items = itemTimes.wall.median;
    int counted = 0;
    const double count =
        medianMilliseconds(9, [&] { counted = ReviewQueue::count(data.domains, today, calendar); });
    int placed = 0;
    const double horizon =
        medianMilliseconds(9, [&] { placed = HorizonWindow(data.domains, today, calendar).placed; });
    std::printf("20000 domains (floor: copying them %.2f ms)\n", floor);
    std::printf(
        "ReviewQueue::items: %.2f ms (%.1fx floor; thread CPU time best %.2f, median %.2f; goal 16 ms), "
        "%lld items\n",
        items, items / floor, itemTimes.cpuBest, itemTimes.cpuMedian, static_cast<long long>(itemCount));
    std::printf("ReviewQueue::count: %.2f ms (%.1fx floor; goal 16 ms), %d\n", count, count / floor, counted);
    std::printf("HorizonWindow: %.2f ms (%.1fx floor), %d placed\n", horizon, horizon / floor, placed);

    // The example stores keep the library in memory: no file is written by the changes.
    LibraryStore bare(std::nullopt, data, true, LibraryStore::applicationByteLimit);
    LibraryStore store(std::nullopt, data, true, LibraryStore::applicationByteLimit);
    WorkspaceNavigation navigation;
    OverviewView page(store, navigation, {});
    page.resize(1100, 800);
    page.show();
    QCoreApplication::processEvents();

    // The brief's share, worked out by an overview of the bench's own over the store without the page.
    const Overview brief(navigation.reviewDay());
    Overview::Evaluation kept = brief.evaluate(bare.data(), bare.isExample(), Clock::now());

    // The generated domains expire one a day from the library's base day, a thousand days round, twenty to
    // a day: a domain of the horizon, `days` after today, another one at each round.
    const auto horizonDomain = [&](const LibraryStore& s, int days, int round) {
        return s.data().domains.at(1000 * (round % 20) + 300 + days + round / 20);
    };
    std::printf("one store change, thread CPU time of the change and the next event-loop turn, best / median "
                "of 21; the page's refresh is the difference with the page and without (goal 50 ms):\n");
    measure(
        "notes edited (nothing shown)",
        [](LibraryStore& s, int round) {
            const OwnedDomain opened = s.data().domains.first();
            OwnedDomain changed = opened;
            changed.notes = QStringLiteral("nota %1").arg(round);
            s.saveDomain(changed, opened);
        },
        store, bare, brief, kept);
    measure(
        "expiry moved by one day",
        [&](LibraryStore& s, int round) {
            const OwnedDomain opened = horizonDomain(s, 10, round);
            OwnedDomain changed = opened;
            changed.expiry = changed.expiry->addingSeconds(86'400.0);
            s.saveDomain(changed, opened);
        },
        store, bare, brief, kept);
    measure(
        "payment recorded",
        [&](LibraryStore& s, int round) {
            // A renewal of a domain in the horizon: its expiry moves a year on.
            const OwnedDomain domain = horizonDomain(s, 20, round);
            Payment payment;
            payment.domainID = domain.id;
            payment.amount = *domain.annualCost;
            payment.paidAt = today;
            payment.previousExpiry = domain.expiry;
            payment.newExpiry = domain.expiry->addingSeconds(365 * 86'400.0);
            s.recordPayment(payment, domain);
        },
        store, bare, brief, kept);
    measure(
        "quote saved",
        [&](LibraryStore& s, int round) {
            PriceQuote quote;
            quote.provider = BenchLibrary::providers().at(round % BenchLibrary::providers().size());
            quote.tld = QStringLiteral("com");
            quote.currency = QStringLiteral("USD");
            quote.registration = Decimal::fromParts(1000 + round, -2);
            quote.renewal = quote.registration;
            quote.observedAt = today;
            s.saveQuotes({quote}, {}, today);
        },
        store, bare, brief, kept);
    // The generated library, its two stores with their twenty undo steps each, the page and the brief.
    std::printf("peak resident memory of this benchmark: %.0f MiB\n", memoryOf().peak);
    return 0;
}
