// The overview builds the portfolio brief at every change of the library: building it on a large library
// (goal: within one 16 ms frame), against the floor of copying the domains and sorting them by expiry.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "brief/PortfolioBrief.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const LibraryData data = BenchLibrary::generate(20'000, 50'000, 20'000, 5'000);
    const Calendar calendar(QByteArrayLiteral("America/Sao_Paulo"));
    // Inside the generated expiries, so that every kind of domain and insight is there.
    const Instant today = Instant::fromSecondsSinceReference(800'000'000 + 300 * 86'400.0);

    const double floor = medianMilliseconds(9, [&] {
        QList<OwnedDomain> copy = data.domains;
        std::stable_sort(copy.begin(), copy.end(),
                         [](const OwnedDomain& a, const OwnedDomain& b) { return *a.expiry < *b.expiry; });
    });
    qsizetype lines = 0;
    const double brief = medianMilliseconds(9, [&] {
        const PortfolioBrief b(data, today, calendar);
        lines = b.facts.size() + b.evidence.size();
    });
    std::printf("portfolio brief (20000 domains, 50000 payments, 20000 quotes, 5000 wishes): %.1f ms "
                "(floor %.1f ms, %.1fx; goal 16 ms), %lld lines\n",
                brief, floor, brief / floor, static_cast<long long>(lines));
    return 0;
}
