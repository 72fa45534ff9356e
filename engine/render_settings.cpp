// SPDX-License-Identifier: MIT
// Thread counts from the environment and the default render settings.
#include "render_settings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

int ThreadCountFrom(const char *text, unsigned hardwareThreads)
{
    // std::from_chars accepts no leading blank or plus sign and stops at the first character it
    // can't use. "8" gives 8, while "8x" leaves rest short of end and falls through to the
    // hardware count, as do empty and overflowing texts.
    if (text != nullptr) {
        int value = 0;
        const char *end = text + std::strlen(text);
        const auto [rest, error] = std::from_chars(text, end, value);
        if (error == std::errc() && rest == end && value >= 1 && value <= kMaxRenderThreads)
            return value;
    }
    // std::thread::hardware_concurrency() returns 0 when the count is unknown.
    if (hardwareThreads == 0)
        return 1;
    return hardwareThreads > unsigned(kMaxRenderThreads) ? kMaxRenderThreads : int(hardwareThreads);
}

int DefaultThreadCount()
{
    static const int count
        = ThreadCountFrom(std::getenv("ZORVE_THREADS"), std::thread::hardware_concurrency());
    return count;
}

RenderSettings DefaultRenderSettings()
{
    return RenderSettings {BestKernel(), DefaultThreadCount(), PeriodDetection::WhereItPays};
}
