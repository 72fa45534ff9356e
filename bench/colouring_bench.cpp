// SPDX-License-Identifier: MIT
// Times the colouring of counts into palette indices: the palettes' rules against the
// fixed 14-colour modulo they replaced, in one run so that the ratios hold on a busy machine.
#include "engine/colouring.h"
#include "engine/palettes.h"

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
    return 0;
}
