// The overview builds the portfolio brief at every change of the library: building it afresh and preparing
// the facts the summary may cite, as for the overview's first showing (goal: two 16 ms frames), and again
// after an edit (goal: one frame), against the floor of copying the domains and sorting them by expiry.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "brief/PortfolioBrief.h"
#include "brief/PortfolioSummaryEvidence.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Calendar calendar(QByteArrayLiteral("America/Sao_Paulo"));
    // Inside the generated expiries, so that every kind of domain and insight is there.
    const Instant today = Instant::fromSecondsSinceReference(800'000'000 + 300 * 86'400.0);
    struct Size {
        int domains, payments, quotes, wishes;
    };
    for (const Size size : {Size{1'000, 2'500, 1'000, 250}, Size{20'000, 50'000, 20'000, 5'000}}) {
        const LibraryData data =
            BenchLibrary::generate(size.domains, size.payments, size.quotes, size.wishes);
        const double floor = medianMilliseconds(9, [&] {
            QList<OwnedDomain> copy = data.domains;
            std::stable_sort(copy.begin(), copy.end(), [](const OwnedDomain& a, const OwnedDomain& b) {
                return *a.expiry < *b.expiry;
            });
        });
        QStringList prepared;
        const WallAndCpu fresh = timeWallAndCpu(9, [&] {
            const PortfolioBrief b(data, today, calendar);
            prepared = PortfolioSummaryEvidence::prepare(b.facts + b.evidence);
        });
        const double brief = fresh.wall.median;
        // As the overview makes it after a domain is edited: the payments' and the market's parts are
        // taken over from the last brief.
        LibraryData edited = data;
        PortfolioBrief::Reuse reuse;
        const PortfolioBrief first(edited, today, calendar, &reuse);
        int round = 0;
        const double afterEdit = medianMilliseconds(9, [&] {
            edited.domains[0].notes = QString::number(++round);
            const PortfolioBrief b(edited, today, calendar, &reuse);
            prepared = PortfolioSummaryEvidence::prepare(b.facts + b.evidence);
        });
        std::printf("portfolio brief and its prepared facts (%d domains, %d payments, %d quotes, %d wishes): "
                    "%.1f ms (floor %.2f ms, %.1fx; thread CPU time best %.1f, median %.1f; goal 33 ms, two "
                    "frames, for the first showing), after a domain edit %.1f ms (goal 16 ms), %lld facts\n",
                    size.domains, size.payments, size.quotes, size.wishes, brief, floor, brief / floor,
                    fresh.cpuBest, fresh.cpuMedian, afterEdit, static_cast<long long>(prepared.size()));
    }
    return 0;
}
