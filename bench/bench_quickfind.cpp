// Quick find over a large library: how long the background build takes and how long one keystroke's
// ranking takes on the main thread (goal: well within one 16 ms frame).
#include "BenchTiming.h"
#include "shell/QuickFindIndex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds the benchmark library of 20,000 domains and 5,000 wishes, with names drawn from 20 words
// so that short queries match many rows.
LibraryData largeLibrary()
{
    static const QStringList words =
        QStringLiteral(
            "loja ateliê café estúdio mercado casa jardim viagem música livro arte código nuvem sol mar "
            "pedra ponte rio vila")
            .split(u' ');
    static const QStringList tlds = {"com.br", "com", "net", "dev", "app", "org"};
    LibraryData data;
    for (int i = 0; i < 20000; ++i) {
        OwnedDomain d;
        // The first word cycles every 20 domains and the second every 400, and the index keeps
        // each name distinct; e.g. i = 21 gives words[1], words[1], "21" and tlds[3]:
        // "ateliê-ateliê21.dev".
        d.name = words[i % words.size()] + u'-' + words[(i / words.size()) % words.size()] +
                 QString::number(i) + u'.' + tlds[i % tlds.size()];
        // i % 300 yields the 300 distinct providers named in the build line.
        d.provider = QStringLiteral("Provedor %1").arg(i % 300);
        // Only every third domain has notes, so "renovar" can match only through notes, not names.
        d.notes = i % 3 == 0 ? QStringLiteral("Cliente antigo, renovar com atenção") : QString();
        data.domains.append(d);
    }
    for (int i = 0; i < 5000; ++i) {
        WishItem w;
        w.name = words[(i * 7) % words.size()] + QString::number(i) + QStringLiteral(".com.br");
        w.notes = i % 2 ? QStringLiteral("ideia para o projeto novo") : QString();
        data.wishes.append(w);
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const LibraryData data = largeLibrary();

    std::optional<QuickFindIndex> index;
    // `emplace` destroys the index left by the previous run before building a new one, so runs
    // after the first also time that destruction.
    const double build = timeRuns(5, [&] { index.emplace(data); }).median;
    std::printf("index build (20000 domains, 5000 wishes, 300 providers): %.1f ms, %d entries\n", build,
                index->entryCount());

    // The first keys a person types (one letter, two, a word repeated), then longer queries.
    std::printf(
        "query                 median      max   rows   (goal: every query within one 16 ms frame)\n");
    int rows = 0;
    double worst = 0;
    for (const QString& query :
         {QStringLiteral("a"), QStringLiteral("o"), QStringLiteral("e"), QStringLiteral("lo"),
          QStringLiteral("ca"), QStringLiteral("e e e e"), QStringLiteral("a a"), QStringLiteral("loja"),
          QStringLiteral("cafe 12"), QStringLiteral("renovar"), QStringLiteral("provedor 42"),
          QStringLiteral("zzz")}) {
        // rows keeps the result count of the last of the 21 runs; the printed times are the median
        // and maximum of those runs.
        const Timing t = timeRuns(21, [&] { rows = int(index->results(query).size()); });
        // The slowest query is judged by its maximum run, not its median, because any single slow
        // keystroke misses the 16 ms frame.
        worst = std::max(worst, t.maximum);
        std::printf("%-16s %8.2f ms %8.2f ms %5d%s\n", qPrintable(u'"' + query + u'"'), t.median, t.maximum,
                    rows, t.maximum > 16 ? "  (over one frame)" : "");
    }
    std::printf("slowest query: %.2f ms\n", worst);
    return 0;
}
