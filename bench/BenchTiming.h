#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <ctime>
#include <unistd.h>
#include <utility>
#include <vector>

// Widget benchmarks paint offscreen, so they run and compare alike with or without a display; a platform
// named in QT_QPA_PLATFORM wins. Call before the QApplication is made.
inline void useOffscreenPlatformUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

struct Timing {
    double median = 0;
    double maximum = 0;
};

// The median and the slowest of `runs` timings of `f`, in milliseconds.
template <typename F> Timing timeRuns(int runs, F&& f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// The median of `runs` timings of `f`, in milliseconds.
template <typename F> double medianMilliseconds(int runs, F&& f)
{
    return timeRuns(runs, std::forward<F>(f)).median;
}

// CPU time of the calling thread, in milliseconds: steadier than the clock on a machine other work loads.
inline double threadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct WallAndCpu {
    Timing wall;
    double cpuMedian = 0;
    double cpuBest = 0;
};

// The clock's median and slowest and the thread's CPU time, median and best, of `runs` timings of `f`.
template <typename F> WallAndCpu timeWallAndCpu(int runs, F&& f)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpuStart = threadCpuMilliseconds();
        t.start();
        f();
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMilliseconds() - cpuStart);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {{wall[wall.size() / 2], wall.back()}, cpu[cpu.size() / 2], cpu.front()};
}

// Resident and peak resident memory of a process, in MiB.
struct Memory {
    double resident = 0;
    double peak = 0;
};

inline Memory memoryOf(pid_t pid = getpid())
{
    Memory m;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const auto mib = [&] {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        };
        if (line.startsWith("VmRSS:"))
            m.resident = mib();
        else if (line.startsWith("VmHWM:"))
            m.peak = mib();
    }
    return m;
}
