// SPDX-License-Identifier: MIT
// The renderer's speed table: kernels with and without period detection, the pool against bare
// threads, the first picture of a process, --render to PNG against PPM, and what the whole
// command can reach on all threads.
#include "engine/kernels.h"
#include "engine/location.h"
#include "engine/picture.h"
#include "engine/pixel_memory.h"
#include "engine/render_settings.h"
#include "engine/worker_pool.h"
#include "independent_rows.h"
#include "machine_bound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct BenchView
{
    const char *name;
    Location location;
    int width, height;
};

const BenchView kHome {"1920x1080 home", kHomeLocation, 1920, 1080};
const BenchView kInside {"1920x1080 inside (-0.1, 0, 8)", {-0.1, 0.0, 8.0}, 1920, 1080};
const BenchView kDeep {
    "1920x1080 deep spiral", {-0.743643887037151, 0.131825904205330, 2.0e5}, 1920, 1080};
// Escaping and inside pixels side by side: the period-three bulb's edge.
const BenchView kMixed {"1920x1080 mixed (bulb edge)", {-0.1225, 0.7448, 30.0}, 1920, 1080};
const BenchView kPage {"4800x3600 page home", kHomeLocation, 4800, 3600};
const BenchView kKernelViews[] = {kHome, kInside, kDeep, kMixed};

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

// Only the escape counts of every row, each into a row buffer of the thread that
// computes it, as bare threads do: no image, no colours, no progress. Rows are spread
// over the same pool as a render.
Run CountsOnlyRun(const BenchView &view, const RenderSettings &settings)
{
    const std::size_t participants = std::size_t(WorkerPool::MaxParticipants(settings.threads));
    // A row buffer per participant, each starting on a cache line of its own.
    const std::size_t stride = (std::size_t(view.width) + 63) / 64 * 64;
    auto rows = std::make_shared<std::vector<Count>>(stride * participants + 16);
    return Timed([&view, settings, participants, stride, rows] {
        const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
        std::vector<RowCounter> counters(participants,
                                         RowCounter(settings.kernel, settings.periods));
        Count *const first
            = rows->data() + (64 - std::uintptr_t(rows->data()) % 64) / sizeof(Count);
        const std::function<void(int, int)> countRow = [&](int row, int participant) {
            const RowSpan span {grid.x0, grid.step, grid.y0 - (double(row) * grid.step),
                                view.width};
            counters[std::size_t(participant)].Count(span,
                                                     first + stride * std::size_t(participant));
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
        return IndependentRowsMilliseconds(dealing, settings, grid.x0, grid.y0, grid.step,
                                           view.width, view.height);
    };
}

// Iterations the literal loop performs: a pixel's count is one more than its
// iterations. Kernels that detect periods perform fewer and are credited with these.
double LiteralIterations(const BenchView &view, int limit = kDefaultIterationLimit)
{
    const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
    std::vector<Count> counts(std::size_t(view.width));
    double total = 0.0;
    for (int row = 0; row < view.height; ++row) {
        CountRow(BestKernel(),
                 RowSpan {grid.x0, grid.step, grid.y0 - (double(row) * grid.step), view.width},
                 counts.data(), true, limit);
        for (const Count count : counts)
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

struct Method
{
    std::string name;
    RenderSettings settings;
};

// On one thread: the literal loop, then each kernel without period detection, with
// it where it pays (the default) and always; the scalar kernel with detection too.
std::vector<Method> OneThreadMethods()
{
    std::vector<Method> methods {
        {"scalar, periods where they pay", {Kernel::Scalar, 1, PeriodDetection::WhereItPays}}};
    for (const Kernel kernel : AvailableKernels()) {
        if (kernel == Kernel::Scalar)
            continue;
        for (const PeriodDetection periods :
             {PeriodDetection::Off, PeriodDetection::WhereItPays, PeriodDetection::Always})
            methods.push_back(
                {std::string(KernelName(kernel)) + ", " + PeriodDetectionName(periods),
                 {kernel, 1, periods}});
    }
    return methods;
}

void PrintKernelTable(const AddPipeBound &bound)
{
    std::printf("\nOne thread, renders into the same picture. G it/s counts the iterations the"
                " literal loop performs,\nper second, also for kernels that skip some; bound ="
                " %.2f G it/s (see above):\n",
                bound.IterationsPerSecond() / 1e9);
    std::printf("%-29s %-33s %8s %7s %6s %7s %8s\n", "view", "method", "ms/pic", "G it/s", "bound",
                "literal", "same w/o");
    const RenderSettings literal {Kernel::Scalar, 1, PeriodDetection::Off};
    const std::vector<Method> methods = OneThreadMethods();
    for (const BenchView &view : kKernelViews) {
        const double iterations = LiteralIterations(view);
        const double literalMs = BestMilliseconds({ReusedRenderRun(view, literal)}, 0.0)[0];
        std::vector<Run> runs;
        for (const Method &method : methods)
            runs.push_back(ReusedRenderRun(view, method.settings));
        const std::vector<double> ms = BestMilliseconds(runs, 4.0);
        const auto printRow = [&](const char *viewName, const std::string &method, double time,
                                  double withoutMs) {
            const double rate = iterations / (time * 1e-3);
            std::printf("%-29s %-33s %8.1f %7.3f %5.0f%% %6.2fx", viewName, method.c_str(), time,
                        rate / 1e9, 100.0 * rate / bound.IterationsPerSecond(), literalMs / time);
            if (withoutMs > 0.0)
                std::printf(" %7.2fx", withoutMs / time);
            std::printf("\n");
        };
        printRow(view.name, "literal loop", literalMs, 0.0);
        for (std::size_t k = 0; k < methods.size(); ++k) {
            // "same w/o": the same kernel without period detection over this one.
            double withoutMs = literalMs;
            for (std::size_t other = 0; other < methods.size(); ++other)
                if (methods[other].settings.kernel == methods[k].settings.kernel
                    && methods[other].settings.periods == PeriodDetection::Off)
                    withoutMs = ms[other];
            printRow("", methods[k].name, ms[k], withoutMs);
        }
    }
}

// The deep spiral at the default limit and at 10000, one thread, each kernel with and
// without period detection: literal-equivalent iterations a second at both limits,
// timed in turns. High limits count with lanes that take new pixels (lane_kernel.h).
void PrintLimitTable()
{
    constexpr int kHighLimit = 10000;
    std::printf("\n%s at limit %d against %d, one thread (G it/s of the literal loop's "
                "iterations):\n",
                kDeep.name, kHighLimit, kDefaultIterationLimit);
    std::printf("%-36s %10s %10s %8s\n", "method", "254", "10000", "ratio");
    const double iterations[2] = {LiteralIterations(kDeep), LiteralIterations(kDeep, kHighLimit)};
    for (const Kernel kernel : AvailableKernels()) {
        for (const PeriodDetection periods : {PeriodDetection::Off, PeriodDetection::WhereItPays}) {
            const RenderSettings settings {kernel, 1, periods};
            std::vector<Run> runs;
            for (const int limit : {kDefaultIterationLimit, kHighLimit}) {
                auto picture = std::make_shared<CPicture>();
                const PictureSpec pictureSpec {kDeep.location, kDeep.width, kDeep.height, false,
                                               limit};
                runs.push_back(Timed([picture, pictureSpec, settings] {
                    NoProgress progress;
                    picture->Render(progress, pictureSpec, settings);
                }));
            }
            const std::vector<double> ms
                = BestMilliseconds(runs, kernel == Kernel::Scalar ? 0.0 : 3.0);
            const double rate254 = iterations[0] / (ms[0] * 1e-3);
            const double rateHigh = iterations[1] / (ms[1] * 1e-3);
            std::printf(
                "%-36s %10.3f %10.3f %7.3fx\n",
                (std::string(KernelName(kernel)) + ", " + PeriodDetectionName(periods)).c_str(),
                rate254 / 1e9, rateHigh / 1e9, rateHigh / rate254);
        }
    }
}

// Rows spread over all threads: by bare threads that are already running when the
// clock starts and share a row counter (the machine's ceiling), and by the pool
// right after another job (warm) and after 10 ms without work. Scaling is the
// one-thread time over (time x threads).
void PrintThreadScaling(const RenderSettings &best)
{
    const RenderSettings oneThread {best.kernel, 1, best.periods};
    std::printf("\nSpreading rows over %d threads (ms/picture; scaling = counts on 1 thread over"
                " time x threads;\n'behind' = ms behind bare threads with a shared counter):\n",
                best.threads);
    for (const BenchView &view : {kHome, kInside, kPage}) {
        const std::vector<double> ms = BestMilliseconds(
            {CountsOnlyRun(view, oneThread),
             IndependentRowsRun(view, best, RowDealing::SharedCounter),
             BackToBack(CountsOnlyRun(view, best)), AfterIdle(CountsOnlyRun(view, best)),
             BackToBack(ReusedRenderRun(view, best)), AfterIdle(ReusedRenderRun(view, best)),
             AfterIdle(RenderRun(view, best))},
            3.0);
        const char *const methods[] = {
            "counts, 1 thread",
            "counts, bare threads, shared",
            "counts, pool, warm",
            "counts, pool, after idle",
            "render, warm",
            "render, after idle",
            "render, new picture, idle",
        };
        for (std::size_t k = 0; k < ms.size(); ++k) {
            std::printf("%-29s %-29s %8.2f %6.2fx", k == 0 ? view.name : "", methods[k], ms[k],
                        ms[0] / (ms[k] * (k == 0 ? 1 : best.threads)));
            if (k >= 2 && k <= 3)
                std::printf("  behind %+.2f ms", ms[k] - ms[1]);
            std::printf("\n");
        }
    }
    // Best times can favour either side when the machine's load changes between runs;
    // the median of differences taken right after each other does not.
    const Run bare = IndependentRowsRun(kHome, best, RowDealing::SharedCounter);
    const Run warm = BackToBack(CountsOnlyRun(kHome, best));
    const Run idle = AfterIdle(CountsOnlyRun(kHome, best));
    std::vector<double> warmBehind, idleBehind;
    for (int round = 0; round < 41; ++round) {
        const double bareMs = bare();
        warmBehind.push_back(warm() - bareMs);
        idleBehind.push_back(idle() - bare());
    }
    std::sort(warmBehind.begin(), warmBehind.end());
    std::sort(idleBehind.begin(), idleBehind.end());
    std::printf("%-29s %-29s warm %+.2f ms, after idle %+.2f ms (medians of 41 pairs)\n",
                kHome.name, "pool behind bare threads", warmBehind[20], idleBehind[20]);
    const std::vector<double> wake
        = BestMilliseconds({AfterIdle(EmptyJobRun(best.threads)), EmptyJobRun(best.threads)}, 0.5);
    std::printf("%-29s %-29s %8.2f (warm %.2f)\n", "no rows to compute", "pool, after idle",
                wake[0], wake[1]);
}

// Writing pixels + progress = a whole render minus computing the counts alone,
// both timed in turns on the same pool.
void PrintOverhead(const RenderSettings &best, const RenderSettings &oneThread)
{
    std::printf("\nPixel writing and progress steps, share of a whole render:\n");
    for (const BenchView &view : {kHome, kInside}) {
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

// How a process gets ready for its first picture: not at all (the render creates the
// threads), the threads started by WarmUpRenderThreads(), or those and the picture's
// memory faulted in by PrepareRgb32Image(), as --render does for pictures written whole.
enum class Readiness { None, Threads, ThreadsAndMemory };
const char *const kReadinessNames[] = {"cold", "threads", "threads-and-memory"};

// The first picture of a process, after `startUpMs` of other start-up work (Qt's and
// the settings', in the program). Prints the render's milliseconds.
int FirstPicture(Readiness readiness, int startUpMs)
{
    if (readiness != Readiness::None)
        WarmUpRenderThreads();
    if (readiness == Readiness::ThreadsAndMemory)
        PrepareRgb32Image(kHome.width, kHome.height);
    std::this_thread::sleep_for(std::chrono::milliseconds(startUpMs));
    const RenderSettings settings = DefaultRenderSettings();
    std::printf("%.3f\n", RenderRun(kHome, settings)());
    return 0;
}

// Runs FirstPicture in fresh processes of this program, in turns, and prints the
// best and the median of each way against warm renders in this process.
void PrintFirstPicture(const char *self)
{
    constexpr int kStartUpMs = 20;
    const auto firstPictureMs = [self](Readiness readiness) {
        const std::string command = std::string("'") + self + "' first-picture "
            + kReadinessNames[int(readiness)] + " " + std::to_string(kStartUpMs);
        double ms = -1.0;
        if (FILE *child = popen(command.c_str(), "r")) {
            if (std::fscanf(child, "%lf", &ms) != 1)
                ms = -1.0;
            pclose(child);
        }
        return ms;
    };
    std::vector<double> ways[3];
    for (int round = 0; round < 9; ++round)
        for (int way = 0; way < 3; ++way)
            ways[way].push_back(firstPictureMs(Readiness(way)));
    const RenderSettings best = DefaultRenderSettings();
    const std::vector<double> warm = BestMilliseconds(
        {BackToBack(ReusedRenderRun(kHome, best)), AfterIdle(ReusedRenderRun(kHome, best))}, 1.0);
    const auto printWay = [](const char *way, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-29s %-29s %8.2f  median %.2f\n", "", way, ms.front(), ms[ms.size() / 2]);
    };
    std::printf(
        "\nThe first picture of a process (1920x1080 home, a new picture after %d ms of other\n"
        "start-up, %d threads, best and median of 9 processes):\n",
        kStartUpMs, best.threads);
    printWay("threads made by the render", ways[0]);
    printWay("threads made at start-up", ways[1]);
    printWay("threads, memory (--render)", ways[2]);
    std::printf("%-29s %-29s %8.2f\n", "", "a later picture, warm", warm[0]);
    std::printf("%-29s %-29s %8.2f\n", "", "later, after 10 ms idle", warm[1]);
}

// Wall milliseconds of the program run to its end with these arguments, or -1 when it
// could not be run or failed.
double ProgramMilliseconds(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(ZORVE_EXECUTABLE));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const Clock::time_point before = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, ZORVE_EXECUTABLE, nullptr, nullptr, argv.data(), environ) != 0)
        return -1.0;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double, std::milli>(Clock::now() - before).count();
}

// The whole program writing the same picture as PNG and as PPM, in turns: what a
// user of --render waits for, start-up and the file's safe replacement included.
void PrintPngAgainstPpm()
{
    char folderTemplate[] = "/tmp/zorve-bench.XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    if (!folder) {
        std::printf("\n--render: no temporary folder, not timed\n");
        return;
    }
    // The program's settings are read from here, never the user's own.
    setenv("XDG_CONFIG_HOME", folder, 1);
    const std::string base = std::string(folder) + "/home.";
    const std::vector<std::string> picture {"--size", "1920x1080", "--location", "0,0,1",
                                            "--quiet"};
    std::vector<double> png, ppm;
    for (int round = 0; round < 11; ++round) {
        for (const char *format : {"png", "ppm"}) {
            std::vector<std::string> arguments {"--render", base + format};
            arguments.insert(arguments.end(), picture.begin(), picture.end());
            (format[1] == 'n' ? png : ppm).push_back(ProgramMilliseconds(arguments));
        }
    }
    std::sort(png.begin(), png.end());
    std::sort(ppm.begin(), ppm.end());
    std::printf("\n--render 1920x1080 home, the whole program (11 runs each, in turns):\n");
    if (png.front() < 0.0 || ppm.front() < 0.0) {
        std::printf("  the program failed; not timed\n");
    } else {
        std::printf("%-29s %-29s %8.2f  median %.2f\n", "", "PNG (8-bit indexed)", png.front(),
                    png[png.size() / 2]);
        std::printf("%-29s %-29s %8.2f  median %.2f\n", "", "PPM", ppm.front(),
                    ppm[ppm.size() / 2]);
        std::printf("%-29s %-29s %7.2fx  median %.2fx\n", "", "PNG / PPM",
                    png.front() / ppm.front(), png[png.size() / 2] / ppm[ppm.size() / 2]);
    }
    for (const char *format : {"png", "ppm"})
        std::remove((base + format).c_str());
    rmdir(folder);
}

// A chain of dependent integer adds takes one cycle each: the clock of the core that runs it.
double ChainGigahertz()
{
    constexpr long kAdds = 300'000'000;
    const Clock::time_point before = Clock::now();
    unsigned long sum = 0;
    for (long k = 0; k < kAdds; ++k)
        asm volatile("add $1, %0" : "+r"(sum));
    return double(kAdds) / std::chrono::duration<double, std::nano>(Clock::now() - before).count();
}

// The clock of every core while all run the chain at once, started together: what an
// all-core load leaves of each (mean and slowest).
std::pair<double, double> AllCoresGigahertz(int threads)
{
    std::vector<double> clocks(std::size_t(std::max(threads, 1)));
    std::atomic<bool> go {false};
    std::vector<std::thread> running;
    for (double &clock : clocks)
        running.emplace_back([&clock, &go] {
            while (!go.load())
                std::this_thread::yield();
            clock = ChainGigahertz();
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    go.store(true);
    for (std::thread &thread : running)
        thread.join();
    double sum = 0.0;
    for (const double clock : clocks)
        sum += clock;
    return {sum / double(clocks.size()), *std::min_element(clocks.begin(), clocks.end())};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

// What the whole command can reach on this machine for the big PNG on all threads: its
// rows scale as bare threads do at best, and every process pays the fixed costs that a
// tiny picture shows (start, libraries, threads, the file's sync and rename, exit).
void PrintWholeCommandCeiling(const RenderSettings &best, const RenderSettings &oneThread)
{
    const int threads = best.threads;
    const double alone = ChainGigahertz();
    const auto [together, slowest] = AllCoresGigahertz(threads);
    const BenchView spiral {"7680x4320 deep spiral", kDeep.location, 7680, 4320};
    const std::vector<double> counts
        = BestMilliseconds({CountsOnlyRun(spiral, oneThread),
                            IndependentRowsRun(spiral, best, RowDealing::SharedCounter)},
                           4.0);
    const double rowsScaling = counts[0] / counts[1];

    char folderTemplate[] = "/tmp/zorve-bench.XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    if (!folder) {
        std::printf("\nWhole-command ceiling: no temporary folder, not timed\n");
        return;
    }
    setenv("XDG_CONFIG_HOME", folder, 1); // never the user's own settings
    const std::string big = std::string(folder) + "/spiral.png";
    const std::string tiny = std::string(folder) + "/tiny.png";
    const auto command = [](const std::string &path, const char *size, int commandThreads) {
        setenv("ZORVE_THREADS", std::to_string(commandThreads).c_str(), 1);
        const double ms
            = ProgramMilliseconds({"--render", path, "--size", size, "--location",
                                   "-0.743643887037151,0.131825904205330,2e5", "--quiet"});
        unsetenv("ZORVE_THREADS");
        return ms;
    };
    std::vector<double> one, all, fixed;
    for (int round = 0; round < 9; ++round) {
        one.push_back(command(big, "7680x4320", 1));
        for (int again = 0; again < 3; ++again) {
            all.push_back(command(big, "7680x4320", threads));
            fixed.push_back(command(tiny, "16x16", threads));
        }
    }
    std::remove(big.c_str());
    std::remove(tiny.c_str());
    rmdir(folder);

    std::printf("\nThe whole command for the 7680x4320 deep spiral PNG on %d threads "
                "(medians; %d runs on one thread, %d on all):\n",
                threads, int(one.size()), int(all.size()));
    std::printf("  clock, dependent integer adds: %.2f GHz on one core alone; with all %d busy"
                " %.2f GHz a core (%.2fx), the slowest %.2f\n",
                alone, threads, together, alone / together, slowest);
    std::printf("  its counts, in process: %.1f ms on one thread, %.2f ms on bare threads"
                " (%.2fx, %.2f of linear)\n",
                counts[0], counts[1], rowsScaling, rowsScaling / threads);
    if (Median(one) < 0.0 || Median(all) < 0.0 || Median(fixed) < 0.0) {
        std::printf("  the program failed; not timed\n");
        return;
    }
    const double oneMs = Median(one), allMs = Median(all), fixedMs = Median(fixed);
    const double ceiling = oneMs / (fixedMs + (oneMs - fixedMs) / rowsScaling);
    std::printf("  the command: %.1f ms on one thread, %.1f ms on %d: %.2fx\n", oneMs, allMs,
                threads, oneMs / allMs);
    std::printf("  fixed costs of a command (16x16 on %d threads): %.2f ms\n", threads, fixedMs);
    std::printf("  ceiling = one thread / (fixed + rest / bare-thread scaling) = %.2fx;"
                " 0.75 x min(threads, 16) = %.2fx\n",
                ceiling, 0.75 * std::min(threads, 16));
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

// Sections to print may be named: kernels, limits, threads, start, overhead, files, ceiling
// (default: all).
int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "first-picture") {
        for (int way = 0; way < 3; ++way)
            if (std::string(argv[2]) == kReadinessNames[way])
                return FirstPicture(Readiness(way), std::atoi(argv[3]));
        return 2;
    }
    const RenderSettings best = DefaultRenderSettings();
    const RenderSettings oneThread {best.kernel, 1, best.periods};
    std::printf("CPU: %s; %d render threads (ZORVE_THREADS or one per hardware thread)\n",
                CpuModel().c_str(), best.threads);
    std::printf("Kernels on this CPU:");
    for (const Kernel kernel : AvailableKernels())
        std::printf(" %s", KernelName(kernel));
    std::printf("; best: %s, %s. Times are the best of runs taken in turns.\n",
                KernelName(best.kernel), PeriodDetectionName(best.periods));
    std::printf("Load average before: %s\n", LoadAverage().c_str());
    const AddPipeBound bound = MeasureAddPipeBound();
    std::printf("Independent adds, G doubles a second: SSE2 %.2f, AVX2 %.2f, AVX-512 %.2f"
                " (0: not on this CPU)\n",
                bound.sse2LaneAddsPerSecond / 1e9, bound.avx2LaneAddsPerSecond / 1e9,
                bound.avx512LaneAddsPerSecond / 1e9);
    std::printf("Two-add-pipe bound: %.2f G doubles added a second (the best width)\n"
                "  / 5 adds an iteration = %.2f G it/s; at the %.2f GHz"
                " measured (dependent integer adds) that is\n  2 pipes x %.1f doubles a cycle"
                " (8 on 512-bit pipes, 4 on 256-bit, 2 on 128-bit, less on a shared core)\n",
                bound.laneAddsPerSecond / 1e9, bound.IterationsPerSecond() / 1e9,
                bound.cyclesPerSecond / 1e9, bound.LanesPerPipe());
    if (Wanted(argc, argv, "kernels"))
        PrintKernelTable(bound);
    if (Wanted(argc, argv, "limits"))
        PrintLimitTable();
    if (Wanted(argc, argv, "threads"))
        PrintThreadScaling(best);
    if (Wanted(argc, argv, "start"))
        PrintFirstPicture(argv[0]);
    if (Wanted(argc, argv, "overhead"))
        PrintOverhead(best, oneThread);
    if (Wanted(argc, argv, "files"))
        PrintPngAgainstPpm();
    if (Wanted(argc, argv, "ceiling"))
        PrintWholeCommandCeiling(best, oneThread);
    std::printf("\nLoad average after: %s\n", LoadAverage().c_str());
    return 0;
}
