// The review page's refresh after one change of the store (the queue's items, the list model, the
// detail pane; goal 50 ms), on 20,000 domains, about a third of them in the queue, and 50,000 payments.
// Run it offscreen.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "core/LibraryStore.h"
#include "overview/ReviewQueue.h"
#include "overview/ReviewWorkspacePage.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <cstdio>

namespace {

// The median time of a change of one domain, chosen by `pick`, with whatever listens to `store`.
template <typename Pick> double changeTime(LibraryStore& store, Pick pick)
{
    int round = 0;
    return medianMilliseconds(9, [&] {
        OwnedDomain changed = pick(store.data());
        changed.notes = QStringLiteral("nota %1").arg(++round);
        store.saveDomain(changed);
    });
}

// The median time of a change that moves a queued domain's expiry past the queue's window.
double leaveTime(LibraryStore& store, Instant today)
{
    const Calendar calendar = Calendar::current();
    int round = 0;
    return medianMilliseconds(9, [&] {
        const QList<ReviewItem> items =
            ReviewQueue::items(store.data().domains.mid(round++ * 40, 40), today, calendar);
        if (items.isEmpty())
            return;
        OwnedDomain changed = items.first().domain;
        changed.expiry = today.addingSeconds(400 * 86'400.0);
        store.saveDomain(changed);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Calendar calendar = Calendar::current();
    const Instant today = Instant::fromSecondsSinceReference(800'000'000 + 300 * 86'400.0);
    Clock::setFixed(today.addingSeconds(12 * 3600));
    const LibraryData data = BenchLibrary::generate(20'000, 50'000, 20'000, 5'000);
    const int queued = ReviewQueue::count(data.domains, today, calendar);

    // A domain in the queue (its row's texts change) and one outside it (the queue stays as it was).
    const auto inQueue = [&](const LibraryData& library) {
        return ReviewQueue::items(library.domains.mid(0, 50), today, calendar).first().domain;
    };
    const auto outside = [&](const LibraryData& library) {
        for (const OwnedDomain& d : library.domains)
            if (ReviewQueue::items({d}, today, calendar).isEmpty())
                return d;
        return library.domains.first();
    };

    LibraryStore bare(std::nullopt, data, true, LibraryStore::applicationByteLimit);
    const double bareQueued = changeTime(bare, inQueue);
    const double bareOutside = changeTime(bare, outside);

    LibraryStore store(std::nullopt, data, true, LibraryStore::applicationByteLimit);
    WorkspaceNavigation navigation;
    ReviewWorkspacePage page(store, navigation);
    page.resize(974, 760);
    page.show();
    QCoreApplication::processEvents();
    const double queuedChange = changeTime(store, inQueue);
    const double outsideChange = changeTime(store, outside);
    // A change that takes a domain out of the queue: the list's rows change.
    const double leaving = leaveTime(store, today);
    const double leavingBare = leaveTime(bare, today);

    std::printf("20000 domains, %d in the queue, 50000 payments\n", queued);
    std::printf(
        "a queued domain changed: %.2f ms with the review page listening, %.2f ms without; the page's "
        "refresh %.2f ms (goal 50 ms)\n",
        queuedChange, bareQueued, queuedChange - bareQueued);
    std::printf(
        "a domain outside the queue changed: %.2f ms with the page, %.2f ms without; the page's refresh "
        "%.2f ms (goal 50 ms)\n",
        outsideChange, bareOutside, outsideChange - bareOutside);
    std::printf(
        "a domain leaving the queue: %.2f ms with the page, %.2f ms without; the page's refresh %.2f ms "
        "(goal 50 ms)\n",
        leaving, leavingBare, leaving - leavingBare);
    return 0;
}
