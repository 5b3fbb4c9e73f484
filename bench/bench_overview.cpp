// The overview's own rules at every change of the library: the review queue (items and count, goal: one
// 16 ms frame each) and the renewal horizon, against the floor of copying the domains; then the whole page's
// refresh after one change of the store (brief, count, horizon, rows; goal 50 ms). Run it offscreen.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "core/LibraryStore.h"
#include "overview/HorizonWindow.h"
#include "overview/OverviewView.h"
#include "overview/ReviewQueue.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Calendar calendar(QByteArrayLiteral("America/Sao_Paulo"));
    const Instant today = Instant::fromSecondsSinceReference(800'000'000 + 300 * 86'400.0);
    const LibraryData data = BenchLibrary::generate(20'000, 50'000, 20'000, 5'000);
    const double floor = medianMilliseconds(9, [&] {
        QList<OwnedDomain> copy = data.domains;
        copy.detach();
    });
    qsizetype itemCount = 0;
    const double items =
        medianMilliseconds(9, [&] { itemCount = ReviewQueue::items(data.domains, today, calendar).size(); });
    int counted = 0;
    const double count =
        medianMilliseconds(9, [&] { counted = ReviewQueue::count(data.domains, today, calendar); });
    int placed = 0;
    const double horizon =
        medianMilliseconds(9, [&] { placed = HorizonWindow(data.domains, today, calendar).placed; });
    std::printf("20000 domains (floor: copying them %.2f ms)\n", floor);
    std::printf("ReviewQueue::items: %.2f ms (%.1fx floor; goal 16 ms), %lld items\n", items, items / floor,
                static_cast<long long>(itemCount));
    std::printf("ReviewQueue::count: %.2f ms (%.1fx floor; goal 16 ms), %d\n", count, count / floor, counted);
    std::printf("HorizonWindow: %.2f ms (%.1fx floor), %d placed\n", horizon, horizon / floor, placed);

    // The store's own work for one change, without a page listening.
    LibraryStore bare(std::nullopt, data, true, LibraryStore::applicationByteLimit);
    int bareRound = 0;
    const double change = medianMilliseconds(9, [&] {
        OwnedDomain changed = bare.data().domains.first();
        changed.notes = QStringLiteral("nota %1").arg(++bareRound);
        bare.saveDomain(changed);
    });

    // The example store keeps the library in memory: no file is written by the changes.
    LibraryStore store(std::nullopt, data, true, LibraryStore::applicationByteLimit);
    WorkspaceNavigation navigation;
    OverviewView page(store, navigation, {});
    page.resize(1100, 800);
    page.show();
    QCoreApplication::processEvents();
    int round = 0;
    const double refresh = medianMilliseconds(9, [&] {
        OwnedDomain changed = store.data().domains.first();
        changed.notes = QStringLiteral("nota %1").arg(++round);
        store.saveDomain(changed);
    });
    std::printf("one store change: %.2f ms with the overview listening, %.2f ms without; the page's refresh "
                "%.2f ms (goal 50 ms)\n",
                refresh, change, refresh - change);
    return 0;
}
