// Zorve - an explorer of the Mandelbrot set.
// Prints, for a few views, the time per picture and the iteration rate of the
// plain scalar loop, of the best kernel on one thread and of the best kernel on
// every thread, and what writing the pixels and stepping progress cost.
#include "engine/kernels.h"
#include "engine/location.h"
#include "engine/picture.h"
#include "engine/render_settings.h"
#include "engine/worker_pool.h"
#include "independent_rows.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct BenchView
{
    const char *name;
    Location location;
    int width, height;
};

const BenchView kViews[] = {
    {"640x480 home", kHomeLocation, 640, 480},
    {"1920x1080 home", kHomeLocation, 1920, 1080},
    {"1920x1080 inside (-0.1, 0, 8)", {-0.1, 0.0, 8.0}, 1920, 1080},
    {"4800x3600 page home", kHomeLocation, 4800, 3600},
};

// Views for comparing the ways of keeping lanes busy: few, many and mixed counts.
const BenchView kLaneViews[] = {
    kViews[1],
    kViews[2],
    {"1920x1080 boundary deep", {-0.743643887037151, 0.131825904205330, 2.0e5}, 1920, 1080},
    {"1920x1080 seahorse valley", {-0.7453, 0.1127, 6.5e2}, 1920, 1080},
};

// A run returns the milliseconds it took by its own clock.
using Run = std::function<double()>;

Run Timed(std::function<void()> work)
{
    return [work = std::move(work)] {
        const Clock::time_point before = Clock::now();
        work();
        return std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    };
}

// Best time of each run, in milliseconds. The runs take turns until each has run
// at least 3 times and about minSeconds have passed, so that a passing load from
// other processes falls on all of them alike and the best of each is comparable.
std::vector<double> BestMilliseconds(const std::vector<Run> &runs, double minSeconds = 1.5)
{
    std::vector<double> best(runs.size(), 1e300);
    const Clock::time_point start = Clock::now();
    int rounds = 0;
    do {
        for (std::size_t k = 0; k < runs.size(); ++k)
            best[k] = std::min(best[k], runs[k]());
        ++rounds;
    } while (rounds < 3
             || std::chrono::duration<double>(Clock::now() - start).count() < minSeconds);
    return best;
}

// A render into a new picture each time: its bitmap's pages are touched for the
// first time by the render.
Run RenderRun(const BenchView &view, const RenderSettings &settings)
{
    return Timed([&view, settings] {
        const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
        CPicture picture;
        NoProgress progress;
        picture.Render(progress, view.width, view.height, grid.x0, grid.y0, grid.step, settings);
    });
}

// Renders into the same picture each time, as the view does while the window keeps
// its size.
Run ReusedRenderRun(const BenchView &view, const RenderSettings &settings)
{
    auto picture = std::make_shared<CPicture>();
    return Timed([&view, settings, picture] {
        const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
        NoProgress progress;
        picture->Render(progress, view.width, view.height, grid.x0, grid.y0, grid.step, settings);
    });
}

// Only the escape counts of every row, into one buffer: no image, no colours, no
// progress. Rows are spread over the same pool as a render.
Run CountsOnlyRun(const BenchView &view, const RenderSettings &settings)
{
    auto counts = std::make_shared<std::vector<std::uint8_t>>(std::size_t(view.width)
                                                              * std::size_t(view.height));
    return Timed([&view, settings, counts] {
        const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
        std::vector<RowCounter> counters(std::size_t(WorkerPool::MaxParticipants(settings.threads)),
                                         RowCounter(settings.kernel, settings.periods));
        const std::function<void(int, int)> countRow = [&](int row, int participant) {
            const RowSpan span {grid.x0, grid.step, grid.y0 - (double(row) * grid.step),
                                view.width};
            counters[std::size_t(participant)].Count(
                span, counts->data() + std::size_t(row) * std::size_t(view.width));
        };
        WorkerPool::Instance().RunRows(settings.threads, view.height, countRow, [] {});
    });
}

// The run after 10 ms without work, as between two renders the user asks for: the
// pool's workers sleep, and the system may have let their cores go idle.
Run AfterIdle(Run run)
{
    return [run = std::move(run)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return run();
    };
}

// The run right after an untimed one, with every worker still awake.
Run BackToBack(Run run)
{
    return [run = std::move(run)] {
        run();
        return run();
    };
}

// One job of a row per thread that computes nothing: what waking the workers and
// waiting for the last of them cost.
Run EmptyJobRun(int threads)
{
    return Timed([threads] {
        WorkerPool::Instance().RunRows(
            threads, threads, [](int, int) {}, [] {});
    });
}

Run IndependentRowsRun(const BenchView &view, const RenderSettings &settings, RowDealing dealing)
{
    return [&view, settings, dealing] {
        const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
        return IndependentRowsMilliseconds(dealing, settings.kernel, settings.threads, grid.x0,
                                           grid.y0, grid.step, view.width, view.height);
    };
}

// Iterations performed: a pixel's count is one more than its iterations.
double TotalIterations(const BenchView &view)
{
    const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
    std::vector<std::uint8_t> counts(std::size_t(view.width));
    double total = 0.0;
    for (int row = 0; row < view.height; ++row) {
        CountRow(BestKernel(),
                 RowSpan {grid.x0, grid.step, grid.y0 - (double(row) * grid.step), view.width},
                 counts.data(), true);
        for (const std::uint8_t count : counts)
            total += double(count) - 1.0;
    }
    return total;
}

// Other processes on the machine take cores from the all-thread figures.
std::string LoadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five;
    loadavg >> one >> five;
    return one + " (1 min), " + five + " (5 min)";
}

std::string CpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos)
                return line.substr(std::min(colon + 2, line.size()));
        }
    }
    return "unknown CPU";
}

void PrintRow(const char *view, const std::string &method, double ms, double iterations,
              double literalMs)
{
    std::printf("%-31s %-22s %10.1f %9.3f %9.2fx\n", view, method.c_str(), ms,
                iterations / (ms * 1e6), literalMs / ms);
}

void PrintSpeedTable(const RenderSettings &best, const RenderSettings &oneThread)
{
    const RenderSettings literal {Kernel::Scalar, 1};
    std::printf("\nRenders into the same picture, as the view does while its size stays:\n");
    std::printf("%-31s %-22s %10s %9s %10s\n", "view", "method", "ms/pic", "G it/s", "vs literal");
    for (const BenchView &view : kViews) {
        const double iterations = TotalIterations(view);
        const double literalMs = BestMilliseconds({ReusedRenderRun(view, literal)}, 0.0)[0];
        const std::vector<double> kernelMs
            = BestMilliseconds({ReusedRenderRun(view, oneThread), ReusedRenderRun(view, best)});
        const double oneMs = kernelMs[0];
        const double allMs = kernelMs[1];
        PrintRow(view.name, "literal scalar loop", literalMs, iterations, literalMs);
        PrintRow("", std::string(KernelName(best.kernel)) + ", 1 thread", oneMs, iterations,
                 literalMs);
        PrintRow("",
                 std::string(KernelName(best.kernel)) + ", " + std::to_string(best.threads)
                     + " threads",
                 allMs, iterations, literalMs);
        std::printf("%-31s %-22s %10s %9s %9.2fx of %d x 1 thread\n", "", "thread scaling", "", "",
                    oneMs / allMs / best.threads, best.threads);
    }
}

// Rows spread over threads: by threads that share nothing (the machine's ceiling),
// by the pool for the counts alone, and by whole renders. Scaling is the one-thread
// counts time over (time x threads).
void PrintThreadScaling(const RenderSettings &best)
{
    const RenderSettings oneThread {best.kernel, 1};
    std::printf("\nSpreading rows over %d threads (ms/picture; scaling = counts on 1 thread over"
                " time x threads).\nBare threads are running when the clock starts; pool workers"
                " have slept 10 ms unless back to back:\n",
                best.threads);
    for (const BenchView &view : {kViews[1], kViews[2], kViews[3]}) {
        const std::vector<double> ms = BestMilliseconds(
            {CountsOnlyRun(view, oneThread),
             IndependentRowsRun(view, best, RowDealing::Interleaved),
             IndependentRowsRun(view, best, RowDealing::SharedCounter),
             AfterIdle(CountsOnlyRun(view, best)), BackToBack(CountsOnlyRun(view, best)),
             AfterIdle(ReusedRenderRun(view, best)), AfterIdle(RenderRun(view, best))},
            3.0);
        const char *const methods[] = {
            "counts, 1 thread",    "counts, bare threads, t+k*T", "counts, bare threads, shared",
            "counts, pool",        "counts, pool, back to back",  "render, same picture",
            "render, new picture",
        };
        for (std::size_t k = 0; k < ms.size(); ++k)
            std::printf("%-31s %-28s %8.2f %6.2fx\n", k == 0 ? view.name : "", methods[k], ms[k],
                        ms[0] / (ms[k] * (k == 0 ? 1 : best.threads)));
    }
    const std::vector<double> wake = BestMilliseconds({AfterIdle(EmptyJobRun(best.threads))}, 0.5);
    std::printf("%-31s %-28s %8.2f\n", "no rows to compute", "pool, wake and finish", wake[0]);
}

// Writing pixels + progress = a whole render minus computing the counts alone,
// both timed in turns on the same pool.
void PrintOverhead(const RenderSettings &best, const RenderSettings &oneThread)
{
    std::printf("\nPixel writing and progress steps, share of a whole render:\n");
    for (const BenchView &view : {kViews[1], kViews[2]}) {
        for (const RenderSettings &settings : {oneThread, best}) {
            const std::vector<double> ms = BestMilliseconds(
                {ReusedRenderRun(view, settings), CountsOnlyRun(view, settings)});
            const double renderMs = ms[0];
            const double countsMs = ms[1];
            std::printf("%-31s %2d thread(s): render %8.2f ms, counts only %8.2f ms, "
                        "overhead %5.1f %%\n",
                        view.name, settings.threads, renderMs, countsMs,
                        100.0 * (renderMs - countsMs) / renderMs);
        }
    }
}

bool Wanted(int argc, char **argv, const char *section)
{
    if (argc <= 1)
        return true;
    for (int k = 1; k < argc; ++k)
        if (std::string(argv[k]) == section)
            return true;
    return false;
}

} // namespace

// Sections to print may be named: speed, lanes, threads, overhead (default: all).
int main(int argc, char **argv)
{
    const RenderSettings best = DefaultRenderSettings();
    const RenderSettings oneThread {best.kernel, 1};
    std::printf("CPU: %s; %d render threads (ZORVE_THREADS or one per hardware thread)\n",
                CpuModel().c_str(), best.threads);
    std::printf("Kernels on this CPU:");
    for (const Kernel kernel : AvailableKernels())
        std::printf(" %s", KernelName(kernel));
    std::printf("; best: %s. Times are the best of at least 3 runs taken in turns.\n",
                KernelName(best.kernel));
    std::printf("Load average before: %s\n", LoadAverage().c_str());
    if (Wanted(argc, argv, "speed"))
        PrintSpeedTable(best, oneThread);
    if (Wanted(argc, argv, "threads"))
        PrintThreadScaling(best);
    if (Wanted(argc, argv, "overhead"))
        PrintOverhead(best, oneThread);
    std::printf("\nLoad average after: %s\n", LoadAverage().c_str());
    return 0;
}
