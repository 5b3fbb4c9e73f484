// The review page's refresh after one change of the store (the queue's items, the list model, the
// detail pane, then the list's layout and painting; goal 50 ms), on 20,000 domains, about a third of them
// in the queue, and 50,000 payments. The page's own work is timed between two listeners of the store, one
// connected before the page and one after it. Then Page Down, End and Home in the list of a library window
// (goal: one frame each). Run it offscreen.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "ListKeys.h"
#include "core/LibraryStore.h"
#include "overview/ReviewQueue.h"
#include "overview/ReviewWorkspacePage.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <cstdio>

namespace {

// The median time the page takes for a change of one domain made by `change`.
template <typename Change>
double refreshTime(LibraryStore& store, QElapsedTimer& clock, qint64& start, qint64& end, Change change)
{
    std::vector<double> times;
    for (int round = 0; round < 9; ++round) {
        change(round);
        // The list lays itself out and the window paints on the next turn of the event loop.
        const qint64 before = clock.nsecsElapsed();
        QCoreApplication::processEvents();
        const qint64 after = clock.nsecsElapsed();
        times.push_back(double(end - start + after - before) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformUnlessChosen();
    QApplication app(argc, argv);
    const Calendar calendar = Calendar::current();
    const Instant today = Instant::fromSecondsSinceReference(800'000'000 + 300 * 86'400.0);
    Clock::setFixed(today.addingSeconds(12 * 3600));
    const LibraryData data = BenchLibrary::generate(20'000, 50'000, 20'000, 5'000);
    const int queued = ReviewQueue::count(data.domains, today, calendar);
    const WallAndCpu items =
        timeWallAndCpu(9, [&] { (void)ReviewQueue::items(data.domains, today, calendar); });

    // The example store keeps the library in memory: no file is written by the changes.
    LibraryStore store(std::nullopt, data, true, LibraryStore::applicationByteLimit);
    QElapsedTimer clock;
    clock.start();
    qint64 start = 0, end = 0;
    QObject::connect(&store, &LibraryStore::dataChanged, [&] { start = clock.nsecsElapsed(); });
    WorkspaceNavigation navigation;
    ReviewWorkspacePage page(store, navigation);
    QObject::connect(&store, &LibraryStore::dataChanged, [&] { end = clock.nsecsElapsed(); });
    page.resize(974, 760);
    page.show();
    QCoreApplication::processEvents();

    const auto edit = [&](const OwnedDomain& domain, int round) {
        OwnedDomain changed = domain;
        changed.notes = QStringLiteral("nota %1").arg(round);
        store.saveDomain(changed, domain);
    };
    // A queued domain's notes (the rows stay), a domain outside the queue (the queue stays as it was), and a
    // queued domain paid for a year (it leaves: the rows change).
    const double inQueue = refreshTime(store, clock, start, end, [&](int round) {
        edit(ReviewQueue::items(store.data().domains.mid(0, 50), today, calendar).first().domain, round);
    });
    const double outside = refreshTime(store, clock, start, end, [&](int round) {
        for (const OwnedDomain& d : store.data().domains)
            if (ReviewQueue::items({d}, today, calendar).isEmpty())
                return edit(d, round);
    });
    const double leaving = refreshTime(store, clock, start, end, [&](int round) {
        const QList<ReviewItem> found =
            ReviewQueue::items(store.data().domains.mid(round * 40, 40), today, calendar);
        if (found.isEmpty())
            return;
        OwnedDomain changed = found.first().domain;
        changed.expiry = today.addingSeconds(400 * 86'400.0);
        store.saveDomain(changed, found.first().domain);
    });

    std::printf(
        "20000 domains, %d in the queue, 50000 payments; ReviewQueue::items alone %.2f ms (thread CPU "
        "time best %.2f, median %.2f; goal 16 ms)\n",
        queued, items.wall.median, items.cpuBest, items.cpuMedian);
    std::printf(
        "the page's refresh (goal 50 ms): a queued domain changed %.2f ms, a domain outside the queue "
        "%.2f ms, a domain leaving the queue %.2f ms\n",
        inQueue, outside, leaving);
    page.hide();

    const bool keysReached =
        ListKeys::timePages("“Para revisar”", store, Destination::review,
                            [](QWidget* shown) { return qobject_cast<ReviewWorkspacePage*>(shown)->list(); });
    return keysReached ? 0 : 1;
}
