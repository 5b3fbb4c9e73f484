// The two finance pages over a large library (20,000 domains, 50,000 payments): the agenda's evaluation
// (order, month groups, forecast, rows) for each period, the payment history's first build, one search
// keystroke, one year change, repaints of both lists at ten scroll positions, and Page Down, End and Home
// in both lists of a library window. Goal: a keystroke and a period or year change within 16 ms after the
// first build, each repaint and each of those keys within one frame. Each figure is also given as a ratio
// to one plain pass over the payments (a case-insensitive containment test of each payment's domain name),
// measured in the same run.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "ListKeys.h"
#include "core/LibraryStore.h"
#include "core/TextKit.h"
#include "finance/PaymentHistory.h"
#include "finance/PaymentHistoryModel.h"
#include "finance/PaymentsView.h"
#include "finance/RenewalAgenda.h"
#include "finance/RenewalAgendaModel.h"
#include "finance/RenewalsView.h"
#include "shell/WorkspaceNavigation.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <cstdio>

namespace {

// Prints the figure beside its ratio to the plain pass: 8 ms against a 2 ms floor prints 4.0×.
void report(const char* what, double ms, double floor, const char* note = "")
{
    std::printf("%-48s %8.2f ms  %6.1f× the plain pass%s\n", what, ms, ms / floor, note);
}

// Moves the scroll bar to ten evenly spaced positions and times one synchronous repaint of the
// viewport at each; reports the median and the slowest of the ten.
void scrollRepaints(const char* what, QListView* list, double floor)
{
    QScrollBar* bar = list->verticalScrollBar();
    std::vector<double> paints;
    double worst = 0;
    for (int step = 0; step < 10; ++step) {
        // Multiplying before dividing keeps every step apart: with a maximum of 900 the values are
        // 0, 100, … 900, so step 0 is the top and step 9 the very end.
        bar->setValue(bar->maximum() * step / 9);
        // One run, so the "median" is that single repaint's time.
        const double ms = medianMilliseconds(1, [&] { list->viewport()->repaint(); });
        paints.push_back(ms);
        worst = std::max(worst, ms);
    }
    // With ten values, index 5 is the upper of the two middle ones.
    std::sort(paints.begin(), paints.end());
    std::printf("%s\n", what);
    report("  viewport repaint, median of ten positions", paints[paints.size() / 2], floor);
    report("  viewport repaint, slowest first paint", worst, floor, worst > 16 ? "  over one frame" : "");
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformUnlessChosen();
    QApplication app(argc, argv);
    // Every eleventh domain loses its expiry (indices 0, 11, 22, …, 1,819 of 20,000), so the
    // agenda also meets domains with no date.
    LibraryData generated = BenchLibrary::generate(20000, 50000, 0, 0);
    for (qsizetype i = 0; i < generated.domains.size(); ++i)
        if (i % 11 == 0)
            generated.domains[i].expiry.reset();
    LibraryStore store(std::nullopt, generated, true);
    const LibraryData& data = store.data();
    const Calendar calendar = Calendar::current();

    // Every timed body adds its count to hits, and the exit status reads it at the end, so each
    // result is used.
    int hits = 0;
    const double floor = medianMilliseconds(21, [&] {
        // Reset on each run, so the printed hits are those of one pass.
        hits = 0;
        for (const Payment& p : data.payments)
            hits += TextKit::containsIgnoringCase(p.domainName, QStringLiteral("dominio12")) ? 1 : 0;
    });
    std::printf("plain pass over %lld payments: %.2f ms (%d hits)\n", qlonglong(data.payments.size()), floor,
                hits);

    std::printf("agenda evaluation (cost basis, order, groups, forecast) per period:\n");
    for (const RenewalPeriod period : RenewalPeriods::allCases()) {
        const double ms = medianMilliseconds(5, [&] {
            const RenewalAgenda agenda(data, period, Clock::now(), calendar);
            hits += int(agenda.groups().size());
        });
        report(qPrintable(QStringLiteral("  ") + RenewalPeriods::label(period)), ms, floor);
    }

    WorkspaceNavigation navigation;
    // Each run builds and destroys a whole page, so each of the three figures is a first build.
    const double firstAgenda = medianMilliseconds(3, [&] {
        RenewalsView page(store, navigation, RenewalPeriod::all);
        hits += page.model().rowCount();
    });
    report("agenda page, first build (with rows)", firstAgenda, floor);
    RenewalsView renewals(store, navigation, RenewalPeriod::all);
    renewals.resize(1000, 760);
    renewals.show();
    QCoreApplication::processEvents();
    int periodIndex = 0;
    // Stepping the index before use begins with the second period and wraps through all six, so no
    // run sets the period already shown.
    const double periodChange = medianMilliseconds(12, [&] {
        renewals.setPeriod(RenewalPeriods::allCases().at(++periodIndex % 6));
        hits += renewals.model().rowCount();
    });
    report("agenda period change (page, rows)", periodChange, floor, periodChange > 16 ? "  over 16 ms" : "");
    // Back to every period before the repaints, so the scrolled list holds all its rows.
    renewals.setPeriod(RenewalPeriod::all);
    QCoreApplication::processEvents();
    scrollRepaints("agenda list:", renewals.findChild<QListView*>(QStringLiteral("agenda")), floor);

    const double historyFirst = medianMilliseconds(3, [&] {
        PaymentsView page(store, navigation);
        hits += page.model().rowCount();
    });
    report("payment history, first build", historyFirst, floor);

    PaymentsView payments(store, navigation);
    payments.resize(1000, 760);
    payments.show();
    QCoreApplication::processEvents();
    auto* search = payments.findChild<QLineEdit*>(QStringLiteral("paymentSearch"));
    // A name typed letter by letter and erased again, then a provider, a non-ASCII letter, a miss
    // and the empty text that lifts the filter.
    const QStringList typed = {"d",        "do",          "dom",        "domi",      "dominio",
                               "dominio1", "dominio12",   "dominio123", "dominio12", "dominio1",
                               "regis",    "registro.br", "ç",          "x",         ""};
    qsizetype index = 0;
    // Forty-five runs cycle through the fifteen texts three times, since index wraps with the
    // modulo.
    const WallAndCpu keystroke = timeWallAndCpu(int(typed.size()) * 3, [&] {
        search->setText(typed[index++ % typed.size()]);
        hits += payments.model().rowCount();
    });
    report("payment search keystroke (filter, totals, rows)", keystroke.wall.median, floor,
           keystroke.wall.median > 16 ? "  over 16 ms" : "");
    std::printf("  thread CPU time, best %.2f ms, median %.2f ms (goal 16 ms)%s\n", keystroke.cpuBest,
                keystroke.cpuMedian, keystroke.cpuMedian > 16 ? "  over the goal" : "");
    // The year change and the repaints below see the unfiltered history.
    search->clear();
    auto* year = payments.findChild<QComboBox*>(QStringLiteral("year"));
    int yearIndex = 0;
    const double yearChange = medianMilliseconds(12, [&] {
        // As with the periods, each run moves to the next year entry and wraps back to the first.
        year->setCurrentIndex(++yearIndex % year->count());
        hits += payments.model().rowCount();
    });
    report("payment year change", yearChange, floor, yearChange > 16 ? "  over 16 ms" : "");
    year->setCurrentIndex(0);
    QCoreApplication::processEvents();
    scrollRepaints("payment list:", payments.findChild<QListView*>(QStringLiteral("payments")), floor);
    // Only the library windows that timePages builds stay shown while the keys are timed.
    renewals.hide();
    payments.hide();

    // Gives timePages a finder for the list with object name `name` on the page it opens.
    const auto named = [](const char* name) {
        return [name](QWidget* page) {
            return page->findChild<QListView*>(QLatin1String(name));
        };
    };
    // The "Pagamentos" keys are timed only when those of "Renovações" reached and moved their
    // list; either failure ends with status 1.
    if (!ListKeys::timePages("“Renovações”", store, Destination::renewals, named("agenda")) ||
        !ListKeys::timePages("“Pagamentos”", store, Destination::payments, named("payments")))
        return 1;
    return hits < 0 ? 1 : 0;
}
