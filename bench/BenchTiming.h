#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <utility>
#include <vector>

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
