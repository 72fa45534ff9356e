// SPDX-License-Identifier: MIT
// Bare threads computing the rows of a grid, timed from one signal to the last thread.
#include "independent_rows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

// Threads build their counters and row buffers first, report through `ready` and yield until `go`
// is set, so the clock starts only once all of them can compute at once. Each then works through
// its rows and stores a finish time in its own slot of `ends`, which needs no lock because the
// slots are read only after the joins. The result is the latest finish minus the start, so neither
// thread creation nor joining is counted.
double IndependentRowsMilliseconds(RowDealing dealing, const RenderSettings &settings, double x0,
                                   double y0, double step, int width, int height)
{
    const int threads = settings.threads;
    using Clock = std::chrono::steady_clock;
    std::atomic<int> ready {0};
    std::atomic<bool> go {false};
    alignas(64) std::atomic<int> nextRow {0};
    std::vector<Clock::time_point> ends(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    for (int first = 0; first < threads; ++first) {
        workers.emplace_back([&, first] {
            std::vector<Count> counts(static_cast<std::size_t>(width));
            RowCounter counter(settings.kernel, settings.periods);
            ready.fetch_add(1);
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            const auto count = [&](int row) {
                counter.Count(RowSpan {x0, step, y0 - (double(row) * step), width}, counts.data());
            };
            if (dealing == RowDealing::Interleaved) {
                for (int row = first; row < height; row += threads)
                    count(row);
            } else {
                // fetch_add returns the value before the addition, so no row is handed out twice.
                // A thread stops at the first number past the last row.
                for (int row = nextRow.fetch_add(1); row < height; row = nextRow.fetch_add(1))
                    count(row);
            }
            ends[std::size_t(first)] = Clock::now();
        });
    }
    while (ready.load() < threads)
        std::this_thread::yield();
    const Clock::time_point start = Clock::now();
    go.store(true, std::memory_order_release);
    for (std::thread &worker : workers)
        worker.join();
    const Clock::time_point last = *std::max_element(ends.begin(), ends.end());
    return std::chrono::duration<double, std::milli>(last - start).count();
}
