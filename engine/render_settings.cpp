// Zorve - an explorer of the Mandelbrot set.
#include "render_settings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

int ThreadCountFromEnvironment()
{
    const char *text = std::getenv("ZORVE_THREADS");
    if (text != nullptr) {
        int value = 0;
        const char *end = text + std::strlen(text);
        const auto [rest, error] = std::from_chars(text, end, value);
        if (error == std::errc() && rest == end && value >= 1 && value <= kMaxRenderThreads)
            return value;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    if (hardware == 0)
        return 1;
    return hardware > unsigned(kMaxRenderThreads) ? kMaxRenderThreads : int(hardware);
}

} // namespace

int DefaultThreadCount()
{
    static const int count = ThreadCountFromEnvironment();
    return count;
}

RenderSettings DefaultRenderSettings()
{
    return RenderSettings {BestKernel(), DefaultThreadCount()};
}
