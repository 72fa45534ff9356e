// SPDX-License-Identifier: MIT
// The deep renderer's speed table: reference orbit, literal-equivalent iterations a second on one
// and all threads, the share the bilinear table skipped, beside the double kernel on a shallow
// view.
#include "engine/deep_render.h"
#include "engine/kernels.h"
#include "engine/render_settings.h"
#include "engine/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLimit = 10000;
// The shallow view the double kernel renders beside each deep one: the same centre, as
// doubles, at a scale doubles hold.
constexpr double kShallowScale = 1e6;

struct DeepBenchView
{
    std::string name;
    DeepView view;
};

std::vector<DeepBenchView> Views()
{
    const auto [tipX, tipY] = AntennaTip(2400);
    const std::string seahorseX = "-0.743643887037158704752191506114774";
    const std::string seahorseY = "0.131825904205311970493132056385139";
    return {
        {"tip 1e20", {tipX, tipY, "1e20", 0, 0, kLimit}},
        {"tip 1e100", {tipX, tipY, "1e100", 0, 0, kLimit}},
        {"tip 1e300", {tipX, tipY, "1e300", 0, 0, kLimit}},
        {"tip 1e600", {tipX, tipY, "1e600", 0, 0, kLimit}},
        {"seahorse 1e22", {seahorseX, seahorseY, "1e22", 0, 0, kLimit}},
    };
}

struct Timing
{
    double milliseconds = 1e300;
    long long iterations = 0;
    DeepRenderReport report;
    double Rate() const { return double(iterations) / (milliseconds * 1e-3) * 1e-9; }
};

// Best of `runs` renders, each with its own reference orbit unless `reuse`.
Timing BestDeep(DeepView view, int width, int height, int threads, int runs, bool reuse = false)
{
    view.width = width;
    view.height = height;
    DeepRenderOptions options;
    options.threads = threads;
    options.reuseReference = reuse;
    Timing best;
    std::vector<Count> counts;
    NoProgress progress;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point before = Clock::now();
        DeepRenderReport report = RenderDeepCounts(view, counts, progress, options);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        if (ms < best.milliseconds)
            best = {ms, report.iterations, report};
    }
    return best;
}

// The double kernel (the best one, detecting periods where it pays) on the view's centre
// at kShallowScale; iterations are count - 1 a pixel, as the deep renderer counts them.
Timing BestDouble(const DeepView &view, int width, int height, int threads, int runs)
{
    const double cx = std::strtod(view.x.c_str(), nullptr);
    const double cy = std::strtod(view.y.c_str(), nullptr);
    const double step = 4.2 / (double(width) * kShallowScale);
    const double x0 = cx - (double(width / 2) * step);
    const std::size_t participants = std::size_t(WorkerPool::MaxParticipants(threads));
    std::vector<std::vector<Count>> rows(participants, std::vector<Count>(std::size_t(width)));
    Timing best;
    // A few milliseconds a picture: many runs, so that the machine's other work shows less.
    for (int run = 0; run < 10 * runs; ++run) {
        std::vector<RowCounter> counters(
            participants, RowCounter(BestKernel(), PeriodDetection::WhereItPays, view.limit));
        std::atomic<long long> iterations {0};
        const auto countRow = [&](int row, int participant) {
            const RowSpan span {x0, step, cy + (double(height / 2 - row) * step), width};
            std::vector<Count> &counts = rows[std::size_t(participant)];
            counters[std::size_t(participant)].Count(span, counts.data());
            long long sum = 0;
            for (const Count count : counts)
                sum += static_cast<long long>(count) - 1;
            iterations.fetch_add(sum, std::memory_order_relaxed);
        };
        const Clock::time_point before = Clock::now();
        WorkerPool::Instance().RunRows(threads, height, countRow, [] {});
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        if (ms < best.milliseconds)
            best = {ms, iterations.load(), {}};
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const int threads = DefaultThreadCount();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf(
        "Deep views by perturbation, limit %d, kernel %s (G it/s: literal-equivalent\n"
        "iterations a second, reference included; \"double\": the double kernel at the same\n"
        "centre at scale %.0e, all threads)\n",
        kLimit, KernelName(BestKernel()), kShallowScale);
    std::printf("%-14s %7s %9s %8s %8s %8s %8s %7s %7s\n", "view 960x540", "ref ms", "1 thread",
                "G it/s", "all", "G it/s", "skipped", "double", "ratio");
    for (const DeepBenchView &bench : Views()) {
        // One thread on a quarter of the pixels of the same view, all threads on all.
        const Timing one = BestDeep(bench.view, 480, 270, 1, runs);
        const Timing all = BestDeep(bench.view, 960, 540, threads, runs);
        const Timing shallow = BestDouble(bench.view, 960, 540, threads, runs);
        std::printf("%-14s %7.1f %7.0fms %8.3f %6.0fms %8.3f %7.1f%% %7.2f %6.2fx\n",
                    bench.name.c_str(), all.report.referenceMilliseconds, one.milliseconds,
                    one.Rate(), all.milliseconds, all.Rate(),
                    100.0 * double(all.report.skipped) / double(all.report.iterations),
                    shallow.Rate(), all.Rate() / shallow.Rate());
    }
    // The interactive picture: 1920 x 1080 at 1e100 on all threads.
    const DeepView tip = Views()[1].view;
    const Timing full = BestDeep(tip, 1920, 1080, threads, runs);
    const Timing shallow = BestDouble(tip, 1920, 1080, threads, runs);
    std::printf("\ntip 1e100 1920x1080, %d threads: %.0f ms (reference %.1f ms), %.3f G it/s; "
                "double kernel %.0f ms, %.3f G it/s; ratio %.2fx\n",
                threads, full.milliseconds, full.report.referenceMilliseconds, full.Rate(),
                shallow.milliseconds, shallow.Rate(), full.Rate() / shallow.Rate());
    // Another size of the same precision: its own reference, then the one kept from before.
    const Timing fresh = BestDeep(tip, 1600, 1080, threads, runs);
    BestDeep(tip, 1920, 1080, threads, 1, true);
    const Timing again = BestDeep(tip, 1600, 1080, threads, runs, true);
    std::printf("1600x1080 after it: %.0f ms with its own reference, %.0f ms with the one kept "
                "(%s)\n",
                fresh.milliseconds, again.milliseconds,
                again.report.referenceReused ? "reused" : "not reused");
    // The window's answer to a gesture: a preview of every 8th pixel, then the picture. The
    // preview is a sample of the picture, so its reference and table serve both; a preview of
    // its own (a coarse view, as before) costs a second reference.
    const auto milliseconds = [](const Clock::time_point since) {
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    };
    double sharedPreview = 1e300, sharedBoth = 1e300, ownPreview = 1e300, ownBoth = 1e300;
    for (int run = 0; run < runs; ++run) {
        DeepRenderOptions options;
        options.threads = threads;
        options.reuseReference = false;
        NoProgress progress;
        DeepView view = tip;
        view.width = 1920;
        view.height = 1080;
        const auto ignore = [](int, const Count *, const double *) {
        };
        const Clock::time_point shared = Clock::now();
        {
            const DeepPicture picture(view, progress, options);
            picture.CountSampledRows(progress, 8, 0, 135, false, ignore);
            sharedPreview = std::min(sharedPreview, milliseconds(shared));
            picture.CountRows(progress, 0, 1080, [](int, const Count *) {});
        }
        sharedBoth = std::min(sharedBoth, milliseconds(shared));
        const Clock::time_point own = Clock::now();
        {
            DeepView coarse = view;
            coarse.width = 240;
            coarse.height = 135;
            const DeepPicture preview(coarse, progress, options);
            preview.CountRows(progress, 0, 135, [](int, const Count *) {});
            ownPreview = std::min(ownPreview, milliseconds(own));
            const DeepPicture picture(view, progress, options);
            picture.CountRows(progress, 0, 1080, [](int, const Count *) {});
        }
        ownBoth = std::min(ownBoth, milliseconds(own));
    }
    std::printf("A gesture at tip 1e100 1920x1080: preview %.0f ms, picture at %.0f ms (the "
                "preview a sample of the picture); preview %.0f ms, picture at %.0f ms (a "
                "preview of its own)\n",
                sharedPreview, sharedBoth, ownPreview, ownBoth);
    return 0;
}
