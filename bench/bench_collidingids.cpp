// Ids made to collide in Qt's own hash of a QUuid, against random ids, over the whole application: a library
// of 30,000 domains, 30,000 payments and 30,000 wishes whose ids all share one value of qHash(QUuid), and the
// same library with random ids. Each step is timed until the event loop goes quiet: the start (the store's
// open with its check for repeated ids, the window, its first page and the reminders), the opening of each
// page that lists records, and one payment saved on "Pagamentos". The two libraries take turns in the same
// run; the figure is the process's CPU time (every thread), steadier than the clock on a loaded machine: the
// best of nine rounds, which other work on the machine can only make slower, with the median beside it.
// Goal: every step with colliding ids within 1.5× its time with random ids. Run it offscreen.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "core/LibraryJson.h"
#include "core/LibraryStore.h"
#include "platform/MemoryNotificationCenter.h"
#include "platform/SystemLanguageModel.h"
#include "shell/Destination.h"
#include "shell/KestrivaneApp.h"
#include "shell/LocalReminders.h"
#include "shell/WorkspaceWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int records = 30'000;
constexpr double goal = 1.5;
constexpr int warmUp = 1;
constexpr int rounds = 9;

double clockMilliseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs `step`, then the event loop until it has had nothing to do for a quarter of a second: the process's
// CPU time up to the moment it last went quiet, with the timers, posted events and threads the step set
// going.
template <typename Step> double untilIdle(Step&& step)
{
    const double start = clockMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto sinceStart = [&] {
        return clockMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - start;
    };
    step();
    double cost = sinceStart();
    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(250);
    bool done = false;
    QObject::connect(&quiet, &QTimer::timeout, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     [&] {
                         if (done)
                             return;
                         cost = sinceStart();
                         quiet.start();
                     });
    quiet.start();
    loop.exec();
    return cost;
}

// The colliding library's ids: all distinct, and all of one value of Qt's hash of a QUuid, with seed 0 and
// with this run's seed.
bool collideInQtsHash(const LibraryData& data)
{
    std::vector<QUuid> ids;
    for (const OwnedDomain& d : data.domains)
        ids.push_back(d.id);
    for (const Payment& p : data.payments)
        ids.push_back(p.id);
    for (const WishItem& w : data.wishes)
        ids.push_back(w.id);
    for (const size_t seed : {size_t(0), size_t(QHashSeed::globalSeed())}) {
        const size_t first = qHash(ids.front(), seed);
        if (!std::all_of(ids.cbegin(), ids.cend(), [&](const QUuid& id) { return qHash(id, seed) == first; }))
            return false;
    }
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.cbegin(), ids.cend()) == ids.cend() && ids.size() == size_t(3 * records);
}

bool write(const QString& path, const LibraryData& data)
{
    QFile file(path);
    const QByteArray bytes = LibraryJson::encode(data);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

const QList<Destination>& pages()
{
    // "Pagamentos" last: the payment is saved on it.
    static const QList<Destination> list = {
        Destination::domains,   Destination::review,   Destination::renewals, Destination::wishlist,
        Destination::providers, Destination::overview, Destination::payments};
    return list;
}

// One pass of the application over a fresh copy of `library` (the payment changes it): the cost of each
// step, in the order the report gives them; nothing when a step fails.
std::optional<std::vector<double>> pass(const QString& library, const QString& folder, const QUuid& paymentId)
{
    QDir().mkpath(folder);
    const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    const QString path = folder + QStringLiteral("/Biblioteca.json");
    if (!QFile::copy(library, path))
        return std::nullopt;
    QSettings settings(folder + QStringLiteral("/Ajustes.ini"), QSettings::IniFormat);
    settings.setValue(LocalReminders::enabledKey, true);
    MemoryNotificationCenter center;
    std::unique_ptr<KestrivaneApp> app;
    WorkspaceWindow* window = nullptr;
    std::vector<double> costs;
    costs.push_back(untilIdle([&] {
        app = std::make_unique<KestrivaneApp>(path);
        app->setReminders([&] { return std::make_unique<LocalReminders>(center, &settings); });
        window = app->newLibraryWindow();
    }));
    LibraryStore& store = app->store();
    // The reminders' first run is part of the start.
    if (store.loadIssue() || store.data().domains.size() != records || center.pending.isEmpty())
        return std::nullopt;
    for (const Destination page : pages())
        costs.push_back(untilIdle([&] { window->showPage(page); }));

    const OwnedDomain domain = store.data().domains.at(records / 2);
    Payment payment;
    payment.id = paymentId;
    payment.domainID = domain.id;
    payment.amount = *domain.annualCost;
    payment.paidAt = Clock::now();
    payment.previousExpiry = domain.expiry;
    payment.newExpiry = domain.expiry->addingSeconds(365 * 86'400.0);
    bool saved = false;
    costs.push_back(untilIdle([&] {
        try {
            store.recordPayment(payment, domain);
            saved = true;
        } catch (const std::exception&) {
        }
    }));
    untilIdle([&] { app.reset(); });
    if (!saved)
        return std::nullopt;
    return costs;
}

} // namespace

int main(int argc, char** argv)
{
    // Settings, data and caches of the run's own: nothing of the person's is read or changed.
    QTemporaryDir folder;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, QFile::encodeName(folder.path() + u'/' + QString::fromLatin1(variable)));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path())); // made for this user alone
    useOffscreenPlatformUnlessChosen();
    QApplication qtApp(argc, argv);
    KestrivaneApp::setUpApplication();
    LanguageModel::install(std::make_shared<SystemLanguageModel>());
    // A third of the domains in the review queue, and most payments within the pages' years.
    const Instant today = Instant::fromSecondsSinceReference(800'000'000 + 300 * 86'400.0);
    Clock::setFixed(today.addingSeconds(12 * 3600));

    LibraryData data = BenchLibrary::generate(records, records, 0, records);
    const QString random = folder.filePath(QStringLiteral("Aleatorios.json"));
    const QString colliding = folder.filePath(QStringLiteral("Colididos.json"));
    if (!write(random, data))
        return 1;
    for (int i = 0; i < records; ++i) {
        data.domains[i].id = BenchLibrary::collidingId(quint32(i));
        data.payments[i].id = BenchLibrary::collidingId(quint32(records + i));
        // The generator pays for domain i with payment i.
        data.payments[i].domainID = data.domains[i].id;
        data.wishes[i].id = BenchLibrary::collidingId(quint32(2 * records + i));
    }
    if (!collideInQtsHash(data)) {
        std::printf("the colliding library's ids are not distinct ids of one value of Qt's hash\n");
        return 1;
    }
    if (!write(colliding, data))
        return 1;
    data = {};
    std::printf(
        "%d domains, %d payments, %d wishes; the colliding library's %d ids are distinct and share one "
        "value of qHash(QUuid), with seed 0 and with this run's seed\n",
        records, records, records, 3 * records);
    std::fflush(stdout);

    QStringList steps = {QStringLiteral("start until idle")};
    for (const Destination page : pages())
        steps << QStringLiteral("opening \u201C%1\u201D").arg(Destinations::title(page));
    steps << QStringLiteral("one payment saved");
    // Per library, per step, the costs of the measured rounds.
    std::vector<std::vector<double>> measured[2] = {std::vector<std::vector<double>>(size_t(steps.size())),
                                                    std::vector<std::vector<double>>(size_t(steps.size()))};
    int runNumber = 0;
    for (int round = 0; round < warmUp + rounds; ++round) {
        // In turns, each round starting with the other library, so that both see the same machine.
        for (int k = 0; k < 2; ++k) {
            const int which = (round + k) % 2;
            const QUuid paymentId =
                which == 1 ? BenchLibrary::collidingId(quint32(3 * records + round)) : Uuids::create();
            const std::optional<std::vector<double>> costs =
                pass(which == 1 ? colliding : random,
                     folder.filePath(QStringLiteral("run%1").arg(++runNumber)), paymentId);
            if (!costs) {
                std::printf("the %s library did not open, show its pages or take the payment\n",
                            which == 1 ? "colliding" : "random");
                return 1;
            }
            if (round >= warmUp)
                for (size_t s = 0; s < costs->size(); ++s)
                    measured[which][s].push_back((*costs)[s]);
        }
    }

    std::printf("process CPU time until idle, best (median) of %d rounds; goal: colliding ids at most %.1fx "
                "random ids\n",
                rounds, goal);
    std::printf("  %-34s %22s %22s %8s\n", "step", "random ids", "colliding ids", "ratio");
    bool met = true;
    for (qsizetype s = 0; s < steps.size(); ++s) {
        std::vector<double>& randomIds = measured[0][size_t(s)];
        std::vector<double>& collidingIds = measured[1][size_t(s)];
        std::sort(randomIds.begin(), randomIds.end());
        std::sort(collidingIds.begin(), collidingIds.end());
        const double ratio = collidingIds.front() / randomIds.front();
        met = met && ratio <= goal;
        // Padded by characters, not bytes.
        const QString name = steps[s].leftJustified(34);
        std::printf("  %s %10.1f ms (%7.1f) %10.1f ms (%7.1f) %7.2fx%s\n", qPrintable(name),
                    randomIds.front(), randomIds[randomIds.size() / 2], collidingIds.front(),
                    collidingIds[collidingIds.size() / 2], ratio, ratio > goal ? "  over the goal" : "");
    }
    std::printf(met ? "every step within the goal\n" : "some steps missed the goal\n");
    return met ? 0 : 1;
}
