// SPDX-License-Identifier: MIT
// The deep renderer's speed table: reference orbit, literal-equivalent iterations a second on one
// and all threads, the share the bilinear table skipped.
#include "engine/deep_render.h"
#include "engine/render_settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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
        {"tip 1e20", {tipX, tipY, "1e20", 0, 0, 10000}},
        {"tip 1e100", {tipX, tipY, "1e100", 0, 0, 10000}},
        {"tip 1e300", {tipX, tipY, "1e300", 0, 0, 10000}},
        {"tip 1e600", {tipX, tipY, "1e600", 0, 0, 10000}},
        {"seahorse 1e22", {seahorseX, seahorseY, "1e22", 0, 0, 10000}},
    };
}

struct Timing
{
    double milliseconds = 1e300;
    DeepRenderReport report;
};

// Best of `runs` renders.
Timing Best(DeepView view, int width, int height, int threads, int runs)
{
    view.width = width;
    view.height = height;
    DeepRenderOptions options;
    options.threads = threads;
    Timing best;
    std::vector<Count> counts;
    NoProgress progress;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point before = Clock::now();
        DeepRenderReport report = RenderDeepCounts(view, counts, progress, options);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        if (ms < best.milliseconds)
            best = {ms, report};
    }
    return best;
}

double Rate(const Timing &timing)
{
    return double(timing.report.iterations) / (timing.milliseconds * 1e-3) * 1e-9;
}

} // namespace

int main(int argc, char **argv)
{
    const int threads = DefaultThreadCount();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("Deep views by perturbation (G it/s: literal-equivalent iterations a second)\n");
    std::printf("%-16s %9s %10s %9s %10s %9s %8s %8s\n", "view 960x540", "ref ms", "1 thread",
                "G it/s", "all", "G it/s", "skipped", "finer");
    for (const DeepBenchView &bench : Views()) {
        // One thread on a quarter of the pixels of the same view, all threads on all.
        const Timing one = Best(bench.view, 480, 270, 1, runs);
        const Timing all = Best(bench.view, 960, 540, threads, runs);
        std::printf("%-16s %9.1f %8.0fms %9.3f %8.0fms %9.3f %7.1f%% %8d\n", bench.name.c_str(),
                    all.report.referenceMilliseconds, one.milliseconds, Rate(one), all.milliseconds,
                    Rate(all), 100.0 * double(all.report.skipped) / double(all.report.iterations),
                    all.report.closeCalls);
    }
    std::printf("(%d threads; \"finer\": pixels computed again in long doubles)\n", threads);
    return 0;
}
