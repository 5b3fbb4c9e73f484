// The price comparison, recomputed on every library, name or horizon change (goal: at most 16 ms), and
// the local name generator for a long brief in each style (goal: well inside one frame).
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "market/MarketComparison.h"
#include "market/MarketNaming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

QString longBrief()
{
    // Distinct words of varied shape up to 1,000 characters, themes mixed in.
    static const QStringList themes =
        QStringLiteral("café mar design música livro viagem padaria cosmos").split(u' ');
    QString text;
    for (int i = 0; text.size() < 1000; ++i) {
        QString word;
        for (int n = i; word.size() < 4 || n > 0; n /= 26)
            word += QChar(u'a' + n % 26);
        text += (i % 9 == 0 ? themes[(i / 9) % themes.size()] : word) + u' ';
    }
    return text.left(1000);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchLibrary::MarketQuotes library = BenchLibrary::marketQuotes();
    std::printf("library: %lld quotes over %lld extensions\n", qlonglong(library.quotes.size()),
                qlonglong(library.extensions.size()));

    for (const int count : {20, 2000}) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("nome%1.").arg(i) + library.extensions[(i * 2000 / count) % 2000]);
        // The first comparison may build the reference quotes and the collator.
        const MarketComparison first(names, library.quotes, MarketCostHorizon::three, library.checks);
        qsizetype rows = 0;
        const WallAndCpu t = timeWallAndCpu(11, [&] {
            const MarketComparison c(names, library.quotes, MarketCostHorizon::three, library.checks);
            rows = 0;
            for (const auto& g : c.groups)
                rows += g.offers.size();
        });
        std::printf("comparison of %d names: %.2f ms (thread CPU time best %.2f, median %.2f; goal 16 ms), "
                    "%lld rows, %lld conflicts%s\n",
                    count, t.wall.median, t.cpuBest, t.cpuMedian, qlonglong(rows),
                    qlonglong(first.conflicts.size()), t.cpuMedian > 16 ? "  (over the 16 ms goal)" : "");
    }

    const QString brief = longBrief();
    std::printf("brief: %lld characters, %lld keywords\n", qlonglong(brief.size()),
                qlonglong(MarketNaming::keywords(brief).size()));
    // Six ideas as the session asks, and every candidate the style offers as the worst case.
    const std::pair<int, int> runs[] = {{12, 6}, {63, 6}, {63, 1'000'000}};
    for (const NamingStyle style : NamingStyles::allCases()) {
        for (const auto& [maxLength, limit] : runs) {
            qsizetype ideas = 0;
            const double ms = medianMilliseconds(21, [&, maxLength = maxLength, limit = limit] {
                ideas = MarketNaming::suggestions({brief, style, maxLength}, limit).size();
            });
            std::printf("suggestions, %s, letter limit %d, limit %d: %.3f ms, %lld ideas\n",
                        qPrintable(NamingStyles::rawValue(style)), maxLength, limit, ms, qlonglong(ideas));
        }
    }
    return 0;
}
