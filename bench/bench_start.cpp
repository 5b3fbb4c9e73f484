// The program's start, timed from outside: from exec to its main window mapped and to the window's first
// frame drawn (the first damage the X server reports on it), beside a bare Qt window of the same size built
// with the same Qt, started in turns in the same run. With an empty library and with a large one (20,000
// domains, 50,000 payments, 20,000 quotes, 5,000 wishes), each in a temporary data folder with temporary
// settings, on a private session bus. The X server is an Xvfb of the benchmark's own, without a window
// manager, so that nothing else draws or maps windows there. Then the application's memory, made as its
// entry makes it in a process of its own: with each library once settled, and with the large one after
// twenty changes.
#include "BenchTiming.h"
#include "LibraryGenerator.h"
#include "core/LibraryJson.h"
#include "core/LibraryStore.h"
#include "platform/SystemLanguageModel.h"
#include "shell/KestrivaneApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

double clockMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A started helper or program; `environment` entries replace or add to this process's own.
pid_t spawn(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
            int keepOpen = -1)
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (!environment.count(entry.substr(0, entry.find('='))))
            entries.push_back(entry);
    }
    for (const auto& [key, value] : environment)
        entries.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The programs' own messages would mix with the report.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    (void)keepOpen; // descriptors without FD_CLOEXEC stay open in the child
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// A helper that writes one line on a descriptor it is given when it is ready (Xvfb's display number, the
// bus's address). Nothing when it does not start or says nothing within ten seconds.
std::optional<std::string> startAndRead(std::vector<std::string> arguments, const std::string& fdOption,
                                        pid_t& pid)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    for (std::string& a : arguments)
        if (a == fdOption)
            a = a.substr(0, a.find('%')) + std::to_string(fds[1]);
    pid = spawn(arguments, {}, fds[1]);
    close(fds[1]);
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    const double deadline = clockMs() + 10'000;
    while (pid > 0 && line.find('\n') == std::string::npos && clockMs() < deadline) {
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (line.find('\n') == std::string::npos) {
        stop(pid);
        pid = -1;
        return std::nullopt;
    }
    return line.substr(0, line.find('\n'));
}

struct Start {
    double mapped = 0;
    double drawn = 0;
    // CPU time of all the program's threads until it was drawn: steadier than the clock on a loaded machine.
    double cpu = 0;
};

// CPU time used so far by all threads of a process, in milliseconds.
double cpuMilliseconds(pid_t pid)
{
    double total = 0;
    for (const QString& task :
         QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(task));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').first().toDouble() / 1e6;
    }
    return total;
}

// The X display, watched for top-level windows made, mapped and drawn.
class Watcher {
public:
    explicit Watcher(const std::string& display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        free(xcb_damage_query_version_reply(
            m_connection,
            xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        m_damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_ready = true;
    }
    ~Watcher() { xcb_disconnect(m_connection); }

    bool ready() const { return m_ready; }

    // Waits for the first top-level window that is mapped and then drawn; times from `since`.
    std::optional<Start> waitForFirstFrame(pid_t pid, double since, double timeoutMs = 30'000)
    {
        std::optional<Start> start;
        xcb_window_t mapped = XCB_NONE;
        double mappedAt = 0;
        const int fd = xcb_get_file_descriptor(m_connection);
        const double deadline = since + timeoutMs;
        while (!start && clockMs() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event) {
                if (xcb_connection_has_error(m_connection))
                    return std::nullopt;
                pollfd p{fd, POLLIN, 0};
                poll(&p, 1, 50);
                continue;
            }
            const double at = clockMs();
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                // Watched from its making: it cannot be drawn before it is mapped.
                if (created->parent == m_root && !created->override_redirect) {
                    xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(m_connection);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (mapped == XCB_NONE && !map->override_redirect) {
                    mapped = map->window;
                    mappedAt = at;
                }
            } else if (type == m_damageNotify) {
                const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (mapped != XCB_NONE && damage->drawable == mapped)
                    start = Start{mappedAt - since, at - since, cpuMilliseconds(pid)};
            }
            free(event);
        }
        return start;
    }

    // Throws away what the last program left: its windows' destruction and the like.
    void drain()
    {
        xcb_aux_sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }

private:
    void xcb_aux_sync()
    {
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    uint8_t m_damageNotify = 0;
    bool m_ready = false;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Case {
    const char* title;
    std::string program;
    std::string dataHome;
    std::vector<Start> starts;
};

double loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').first().toDouble() : 0;
}

// Lets the event loop run for `ms` milliseconds.
void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The application as its entry makes it, in a process of its own, under the benchmark's display and
// folders: its memory once the window is up and has settled, and again after `edits` changes of the
// library made through the store as the forms make them (a domain's notes edited and a renewal payment
// recorded, in turns), each followed by the pages' refresh. Written to `report`, one "resident peak"
// line in MiB for each.
int runApplication(int argc, char** argv, const QString& report, int edits)
{
    QApplication app(argc, argv);
    KestrivaneApp::setUpApplication();
    LanguageModel::install(std::make_shared<SystemLanguageModel>());
    KestrivaneApp kestrivane;
    kestrivane.attachDesktop();
    kestrivane.newLibraryWindow();
    runEvents(1500);
    QFile out(report);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    const auto record = [&] {
        const Memory m = memoryOf(getpid());
        out.write(QByteArray::number(m.resident) + ' ' + QByteArray::number(m.peak) + '\n');
    };
    record();
    if (edits == 0)
        return 0;
    LibraryStore& store = kestrivane.store();
    for (int i = 0; i < edits; ++i) {
        const OwnedDomain opened =
            store.data().domains.at((qsizetype(i) * 997) % store.data().domains.size());
        OwnedDomain domain = opened;
        if (i % 2 == 0) {
            domain.notes += QStringLiteral(" Revisado.");
            store.saveDomain(domain, opened);
        } else {
            Payment payment;
            payment.domainID = domain.id;
            payment.amount = domain.annualCost.value_or(Decimal::fromParts(4990, -2));
            payment.currency = domain.currency;
            payment.paidAt = Clock::now();
            payment.previousExpiry = domain.expiry;
            payment.newExpiry = domain.expiry.value_or(Clock::now()).addingSeconds(365 * 86'400.0);
            store.recordPayment(payment, domain);
        }
        runEvents(50);
    }
    runEvents(1500);
    record();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--application") == 0)
        return runApplication(1, argv, QString::fromLocal8Bit(argv[2]), atoi(argv[3]));

    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (xvfb.isEmpty() || busDaemon.isEmpty()) {
        std::printf("start: skipped, it needs Xvfb and dbus-daemon\n");
        return 0;
    }
    pid_t serverPid = -1;
    const std::optional<std::string> displayNumber =
        startAndRead({xvfb.toStdString(), "-displayfd", "%fd", "-screen", "0", "1600x1000x24", "-nolisten",
                      "tcp", "-noreset"},
                     "%fd", serverPid);
    pid_t busPid = -1;
    const std::optional<std::string> busAddress =
        startAndRead({busDaemon.toStdString(), "--session", "--nofork", "--print-address=%fd"},
                     "--print-address=%fd", busPid);
    if (!displayNumber || !busAddress) {
        std::printf("start: skipped, Xvfb or the session bus did not start\n");
        stop(serverPid);
        stop(busPid);
        return 1;
    }
    const std::string display = ":" + *displayNumber;

    QTemporaryDir folder;
    const QString emptyData = folder.filePath(QStringLiteral("empty"));
    const QString largeData = folder.filePath(QStringLiteral("large"));
    QDir().mkpath(emptyData);
    QDir().mkpath(largeData + QStringLiteral("/Kestrivane"));
    const QString largeFile = largeData + QStringLiteral("/Kestrivane/Biblioteca.json");
    {
        QFile file(largeFile);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.write(LibraryJson::encode(BenchLibrary::generate(20'000, 50'000, 20'000, 5'000))))
            return 1;
    }
    const double fileMiB = double(QFileInfo(largeFile).size()) / (1024.0 * 1024.0);

    Watcher watcher(display);
    if (!watcher.ready()) {
        std::printf("start: the X server has no DAMAGE extension\n");
        stop(serverPid);
        stop(busPid);
        return 1;
    }

    const auto environment = [&](const std::string& dataHome, const std::string& configHome) {
        return std::map<std::string, std::string>{{"DISPLAY", display},
                                                  {"QT_QPA_PLATFORM", "xcb"},
                                                  {"DBUS_SESSION_BUS_ADDRESS", *busAddress},
                                                  {"XDG_DATA_HOME", dataHome},
                                                  {"XDG_CONFIG_HOME", configHome}};
    };
    int runNumber = 0;
    // One start; `whileShown` runs while the window is up, with the program's process id.
    const auto launch = [&](const Case& c, const auto& whileShown) -> std::optional<Start> {
        // Settings of its own at every start: nothing one run stores reaches the next.
        const QString config = folder.filePath(QStringLiteral("config%1").arg(++runNumber));
        QDir().mkpath(config);
        watcher.drain();
        const double since = clockMs();
        const pid_t pid = spawn({c.program}, environment(c.dataHome, config.toStdString()));
        const std::optional<Start> start = pid > 0 ? watcher.waitForFirstFrame(pid, since) : std::nullopt;
        if (start)
            whileShown(pid);
        stop(pid);
        return start;
    };

    std::vector<Case> cases = {
        {"bare Qt window", BARE_WINDOW_PROGRAM, emptyData.toStdString(), {}},
        {"empty library", KESTRIVANE_PROGRAM, emptyData.toStdString(), {}},
        {"20000 domains", KESTRIVANE_PROGRAM, largeData.toStdString(), {}},
    };
    constexpr int warmUp = 1;
    constexpr int rounds = 11;
    const double loadBefore = loadAverage();
    for (int round = 0; round < warmUp + rounds; ++round) {
        // In turns, each round starting with another case, so that all three see the same machine.
        for (size_t k = 0; k < cases.size(); ++k) {
            Case& c = cases[(size_t(round) + k) % cases.size()];
            const std::optional<Start> start = launch(c, [](pid_t) {});
            if (!start) {
                std::printf("start: %s showed no window\n", c.title);
                stop(serverPid);
                stop(busPid);
                return 1;
            }
            if (round >= warmUp)
                c.starts.push_back(*start);
        }
    }
    std::printf("start, exec to the main window mapped and to its first frame drawn, median of %d "
                "(load %.2f before, %.2f after; library file %.1f MiB):\n",
                rounds, loadBefore, loadAverage(), fileMiB);
    const auto medians = [](const Case& c) {
        std::vector<double> mapped, drawn, cpu;
        for (const Start& s : c.starts) {
            mapped.push_back(s.mapped);
            drawn.push_back(s.drawn);
            cpu.push_back(s.cpu);
        }
        return Start{median(mapped), median(drawn), median(cpu)};
    };
    const Start bare = medians(cases[0]);
    const double goals[] = {0, 1.5, 5};
    for (size_t k = 0; k < cases.size(); ++k) {
        const Start m = medians(cases[k]);
        std::printf(
            "  %-16s mapped %7.1f ms (%4.2fx bare), drawn %7.1f ms (%4.2fx bare), CPU until drawn %7.1f ms "
            "(%4.2fx bare)",
            cases[k].title, m.mapped, m.mapped / bare.mapped, m.drawn, m.drawn / bare.drawn, m.cpu,
            m.cpu / bare.cpu);
        if (goals[k] > 0)
            std::printf("; goal %.1fx", goals[k]);
        std::printf("\n");
    }

    // The application's memory: with the empty library, and with the large one right after opening and
    // after twenty changes.
    const auto application = [&](const Case& c, int edits) {
        const QString report = folder.filePath(QStringLiteral("memory%1").arg(++runNumber));
        const QString config = folder.filePath(QStringLiteral("config%1").arg(runNumber));
        QDir().mkpath(config);
        const pid_t pid =
            spawn({"/proc/self/exe", "--application", report.toStdString(), std::to_string(edits)},
                  environment(c.dataHome, config.toStdString()));
        int status = 0;
        waitpid(pid, &status, 0);
        std::vector<Memory> phases;
        QFile file(report);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (const QList<QByteArray> f = line.split(' '); f.size() == 2)
                    phases.push_back({f[0].toDouble(), f[1].toDouble()});
        return phases;
    };
    constexpr int edits = 20;
    const std::vector<Memory> empty = application(cases[1], 0);
    const std::vector<Memory> large = application(cases[2], edits);
    if (empty.size() != 1 || large.size() != 2) {
        std::printf("memory: the application did not report\n");
        stop(serverPid);
        stop(busPid);
        return 1;
    }
    const double allowed = empty[0].resident + 4 * fileMiB;
    std::printf("application memory, resident (peak) once settled, library file %.1f MiB:\n", fileMiB);
    std::printf("  empty library            %7.1f MiB (%7.1f)\n", empty[0].resident, empty[0].peak);
    std::printf("  20000 domains, opened    %7.1f MiB (%7.1f)\n", large[0].resident, large[0].peak);
    std::printf(
        "  after %d changes         %7.1f MiB (%7.1f); goal: at most the empty start plus 4x the file, "
        "%.1f MiB\n",
        edits, large[1].resident, large[1].peak, allowed);
    stop(serverPid);
    stop(busPid);
    return 0;
}
