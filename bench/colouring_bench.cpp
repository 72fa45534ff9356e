// SPDX-License-Identifier: MIT
// Times the colouring of counts into palette indices: the palettes' rules against the
// fixed 14-colour modulo they replaced, and smooth colouring against the cycle on the
// benchmark views, in one run so that the ratios hold on a busy machine.
#include "engine/colouring.h"
#include "engine/kernels.h"
#include "engine/palettes.h"
#include "engine/picture.h"
#include "engine/picture_description.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4096;
constexpr int kRows = 2048;

// Nanoseconds a pixel, the best of five runs.
double NanosecondsPerPixel(const std::function<void()> &work)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const Clock::time_point before = Clock::now();
        work();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - before).count();
        best = std::min(best, ns / (double(kWidth) * kRows));
    }
    return best;
}

struct BenchView
{
    const char *name;
    Location location;
};

// zorve_bench's four kernel views, at 1920 x 1080.
const BenchView kViews[] = {
    {"home", kHomeLocation},
    {"inside (-0.1, 0, 8)", {-0.1, 0.0, 8.0}},
    {"deep spiral", {-0.743643887037151, 0.131825904205330, 2.0e5}},
    {"mixed (bulb edge)", {-0.1225, 0.7448, 30.0}},
};

double Milliseconds(const std::function<void()> &work)
{
    const Clock::time_point before = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - before).count();
}

// Smooth colouring's cost: the rows' counts alone and with the orbit kept at escape,
// and the whole picture coloured (one thread each, the best kernel, detection where
// it pays: a shared machine's other work hurts one thread least); best of 5 in turns.
void PrintSmoothAgainstCycle()
{
    constexpr int width = 1920, height = 1080;
    std::printf("\nSmooth against cycle, %dx%d, kernel %s, ms (best of 5 in turns)\n", width,
                height, KernelName(BestKernel()));
    std::printf("%-22s %9s %9s %7s %11s %11s %7s\n", "view", "counts", "+escapes", "ratio", "cycle",
                "smooth", "ratio");
    for (const BenchView &view : kViews) {
        PictureSpec cycle;
        cycle.location = view.location;
        cycle.width = width;
        cycle.height = height;
        cycle.colouring.paletteName = "Sunset";
        cycle.colouring.entries = BuiltInPalette("Sunset")->entries;
        PictureSpec smooth = cycle;
        smooth.colouring.rule = ColouringRule::Smooth;
        const PlaneGrid grid = cycle.Grid();
        std::vector<Count> counts(width);
        std::vector<double> magnitudes(width);
        const auto rows = [&](bool keep) {
            RowCounter counter(BestKernel(), PeriodDetection::WhereItPays);
            for (int row = 0; row < height; ++row) {
                const RowSpan span {grid.x0, grid.step, grid.y0 - (double(row) * grid.step), width};
                counter.Count(span, counts.data(), keep ? magnitudes.data() : nullptr);
            }
        };
        CPicture picture;
        NoProgress progress;
        const auto whole = [&](const PictureSpec &pictureSpec) {
            picture.Render(progress, pictureSpec, {BestKernel(), 1, PeriodDetection::WhereItPays});
        };
        std::vector<std::function<void()>> works
            = {[&] { rows(false); }, [&] { rows(true); }, [&] { whole(cycle); },
               [&] {
                   whole(smooth);
               }};
        std::vector<double> best(works.size(), 1e300);
        for (int run = 0; run < 5; ++run)
            for (std::size_t k = 0; k < works.size(); ++k)
                best[k] = std::min(best[k], Milliseconds(works[k]));
        std::printf("%-22s %9.1f %9.1f %6.2fx %11.1f %11.1f %6.2fx\n", view.name, best[0], best[1],
                    best[1] / best[0], best[2], best[3], best[3] / best[2]);
    }
}

} // namespace

int main()
{
    std::printf("Colouring counts into indices, %d x %d pixels, ns a pixel (best of 5)\n", kWidth,
                kRows);
    for (const int limit : {254, 10000}) {
        std::mt19937 random(7);
        std::uniform_int_distribution<Count> counts(2, Count(limit));
        std::vector<Count> row(kWidth);
        for (Count &count : row)
            count = counts(random);
        std::vector<std::uint8_t> indices(kWidth);
        volatile std::uint8_t sink = 0;

        // The rule before palettes: small counts from a table, others by a modulo by
        // the constant 14, the limit's count the bounded colour.
        std::uint8_t table[256];
        for (Count count = 0; count < 256; ++count)
            table[count] = count == Count(limit) ? 14 : std::uint8_t(count % 14u);
        const double fixed = NanosecondsPerPixel([&] {
            for (int y = 0; y < kRows; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const Count count = row[std::size_t(x)];
                    indices[std::size_t(x)] = count < 256 ? table[count]
                        : count == Count(limit)           ? 14
                                                          : std::uint8_t(count % 14u);
                }
                sink = sink + indices[std::size_t(y % kWidth)];
            }
        });
        std::printf("limit %5d  the fixed modulo by 14       %6.3f\n", limit, fixed);
        struct Case
        {
            const char *name;
            Colouring colouring;
        };
        Colouring sunset;
        sunset.entries = BuiltInPalette("Sunset")->entries;
        Colouring dense = sunset;
        dense.density = 0.37;
        dense.offset = 5;
        const Case cases[] = {{"Classic (the default)", Colouring {}},
                              {"Sunset", sunset},
                              {"Sunset density 0.37 offset 5", dense}};
        for (const Case &c : cases) {
            const CountColours colours(c.colouring, limit, true);
            const double ns = NanosecondsPerPixel([&] {
                for (int y = 0; y < kRows; ++y) {
                    colours.IndexRow(row.data(), kWidth, indices.data());
                    sink = sink + indices[std::size_t(y % kWidth)];
                }
            });
            std::printf("limit %5d  %-28s %6.3f  (%.2f x the fixed modulo)\n", limit, c.name, ns,
                        ns / fixed);
        }
    }
    PrintSmoothAgainstCycle();
    return 0;
}
