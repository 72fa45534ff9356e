// Zorve - an explorer of the Mandelbrot set.
#include "kernels.h"

#include "escape_time.h"
#include "kernel_entries.h"

namespace {

void CountRowScalar(const RowSpan &row, std::uint8_t *counts)
{
    for (int column = 0; column < row.width; ++column) {
        const double cx = (double(column) * row.step) + row.x0;
        counts[column] = std::uint8_t(EscapeCount(cx, row.cy));
    }
}

std::vector<Kernel> DetectKernels()
{
    std::vector<Kernel> kernels {Kernel::Scalar};
#ifdef ZORVE_X86_KERNELS
    kernels.push_back(Kernel::Sse2);
    // Also checks that the operating system saves the AVX registers.
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back(Kernel::Avx2);
#endif
    return kernels;
}

bool IsAvailable(Kernel kernel)
{
    for (const Kernel available : AvailableKernels())
        if (available == kernel)
            return true;
    return false;
}

} // namespace

const char *KernelName(Kernel kernel)
{
    switch (kernel) {
    case Kernel::Scalar:
        return "scalar";
    case Kernel::Sse2:
        return "sse2";
    case Kernel::Avx2:
        return "avx2";
    }
    return "unknown";
}

const std::vector<Kernel> &AvailableKernels()
{
    static const std::vector<Kernel> kernels = DetectKernels();
    return kernels;
}

Kernel BestKernel()
{
    return AvailableKernels().back();
}

void CountRow(Kernel kernel, const RowSpan &row, std::uint8_t *counts)
{
    if (row.width <= 0)
        return;
    if (!IsAvailable(kernel))
        kernel = BestKernel();
    switch (kernel) {
    case Kernel::Scalar:
        CountRowScalar(row, counts);
        return;
#ifdef ZORVE_X86_KERNELS
    case Kernel::Sse2:
        CountRowSse2(row, counts);
        return;
    case Kernel::Avx2:
        CountRowAvx2(row, counts);
        return;
#else
    default:
        CountRowScalar(row, counts);
        return;
#endif
    }
}
