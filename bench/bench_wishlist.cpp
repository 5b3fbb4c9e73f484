// The wishlist page over 5,000 wishes with notes: the page's first build, one filter keystroke (filter,
// order and list update, with the layout of the list), a quick-find reveal (a filter that hides the wish
// cleared, the row selected and centred) and repaints of the list. Goal: a keystroke within 16 ms after the
// first build. Each figure is also given as a ratio to one plain pass over the wishes (a case-insensitive
// containment test of each name and note), measured in the same run.
#include "BenchTiming.h"
#include "core/LibraryStore.h"
#include "core/TextKit.h"
#include "market/WishlistListModel.h"
#include "market/WishlistView.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <cstdio>

namespace {

void report(const char* what, double ms, double floor, const char* note = "")
{
    std::printf("%-50s %8.2f ms  %6.1f× the plain pass%s\n", what, ms, ms / floor, note);
}

LibraryData wishes(int count)
{
    static const QStringList words = QStringLiteral("loja ateliê café estúdio blog vitrine rede pão horta "
                                                    "oficina clínica agência música viagem livro")
                                         .split(u' ');
    static const QStringList suffixes = {"com.br", "com", "dev", "app", "net.br", "io"};
    LibraryData data;
    const Instant start = Instant::fromUnixMilliseconds(1'700'000'000'000);
    for (int i = 0; i < count; ++i) {
        WishItem w;
        w.name = QStringLiteral("%1%2%3.%4")
                     .arg(words[i % words.size()], words[(i / 7) % words.size()])
                     .arg(i)
                     .arg(suffixes[i % suffixes.size()]);
        w.notes = QStringLiteral("Ideia para a %1 de %2: conferir preço de renovação e registrar antes do "
                                 "lançamento, anotada em %3.")
                      .arg(words[(i / 3) % words.size()], words[(i / 11) % words.size()])
                      .arg(i % 28 + 1);
        // Some moments repeat, so the stable order has work to do.
        w.createdAt = start.addingSeconds(3600.0 * ((i * 7919) % 4000));
        data.wishes.append(w);
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformUnlessChosen();
    QApplication app(argc, argv);
    LibraryStore store(std::nullopt, wishes(5000), true);
    const LibraryData& data = store.data();

    int hits = 0;
    const double floor = medianMilliseconds(21, [&] {
        hits = 0;
        for (const WishItem& w : data.wishes)
            hits += TextKit::containsIgnoringCase(w.name, QStringLiteral("café")) ||
                            TextKit::containsIgnoringCase(w.notes, QStringLiteral("café"))
                        ? 1
                        : 0;
    });
    std::printf("plain pass over %lld wishes: %.2f ms (%d hits)\n", qlonglong(data.wishes.size()), floor,
                hits);

    WorkspaceNavigation navigation;
    navigation.show(Destination::wishlist);
    const double first = medianMilliseconds(3, [&] {
        WishlistView page(store, navigation);
        hits += page.model().rowCount();
    });
    report("page, first build", first, floor);

    WishlistView page(store, navigation);
    page.resize(974, 740);
    page.show();
    QCoreApplication::processEvents();
    QLineEdit* filter = page.filter();
    QListView* list = page.list();
    const QStringList typed = {"c",    "ca",    "caf",      "café",      "café1", "café12", "café1",
                               "café", "CAFÉ",  "renova",   "renovação", "ç",     "x",      "lançamento",
                               "l",    "ateli", "ateliê42", "io",        ""};
    qsizetype index = 0;
    const Timing keystroke = timeRuns(int(typed.size()) * 3, [&] {
        filter->setText(typed[index++ % typed.size()]);
        list->doItemsLayout();
        hits += page.model().rowCount();
    });
    report("filter keystroke (filter, order, list update)", keystroke.median, floor,
           keystroke.median > 16 ? "  over 16 ms" : "");
    report("filter keystroke, slowest", keystroke.maximum, floor);

    // Each reveal asks for a wish the filter hides, so the filter is cleared and the whole list comes back.
    std::vector<double> reveals;
    for (int i = 0; i < 15; ++i) {
        filter->setText(QStringLiteral("zzz"));
        QCoreApplication::processEvents();
        const QUuid id = data.wishes[(331 * (i + 1)) % data.wishes.size()].id;
        QElapsedTimer t;
        t.start();
        (void)navigation.revealWish(data, id);
        QCoreApplication::processEvents();
        reveals.push_back(double(t.nsecsElapsed()) / 1e6);
        hits += list->currentIndex().row();
    }
    std::sort(reveals.begin(), reveals.end());
    const Timing reveal{reveals[reveals.size() / 2], reveals.back()};
    report("reveal of a hidden wish (clear, select, centre)", reveal.median, floor);

    std::vector<double> paints;
    QScrollBar* bar = list->verticalScrollBar();
    for (int step = 0; step < 10; ++step) {
        bar->setValue(bar->maximum() * step / 9);
        paints.push_back(medianMilliseconds(1, [&] { list->viewport()->repaint(); }));
    }
    std::sort(paints.begin(), paints.end());
    report("list repaint, median of ten positions", paints[paints.size() / 2], floor);
    report("list repaint, slowest", paints.back(), floor, paints.back() > 16 ? "  over one frame" : "");
    return hits < 0 ? 1 : 0;
}
