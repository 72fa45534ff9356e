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
    kernels.insert(kernels.end(), {Kernel::Sse2Refill, Kernel::Sse2PerRow, Kernel::Sse2});
    // Also checks that the operating system saves the AVX registers.
    if (__builtin_cpu_supports("avx2"))
        kernels.insert(kernels.end(), {Kernel::Avx2Refill, Kernel::Avx2PerRow, Kernel::Avx2});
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

Kernel Resolved(Kernel kernel)
{
    return IsAvailable(kernel) ? kernel : BestKernel();
}

// Lanes of a per-row kernel's groups; 0 for the others.
int PerRowGroup(Kernel kernel)
{
#ifdef ZORVE_X86_KERNELS
    if (kernel == Kernel::Sse2PerRow)
        return kSse2Group;
    if (kernel == Kernel::Avx2PerRow)
        return kAvx2Group;
#endif
    (void)kernel;
    return 0;
}

void CountRowWith(Kernel kernel, const RowSpan &row, std::uint8_t *counts, bool refill)
{
    switch (kernel) {
    case Kernel::Scalar:
        CountRowScalar(row, counts);
        return;
#ifdef ZORVE_X86_KERNELS
    case Kernel::Sse2:
        CountRowSse2(row, counts);
        return;
    case Kernel::Sse2Refill:
        CountRowSse2Refill(row, counts);
        return;
    case Kernel::Sse2PerRow:
        (refill ? CountRowSse2Refill : CountRowSse2)(row, counts);
        return;
    case Kernel::Avx2:
        CountRowAvx2(row, counts);
        return;
    case Kernel::Avx2Refill:
        CountRowAvx2Refill(row, counts);
        return;
    case Kernel::Avx2PerRow:
        (refill ? CountRowAvx2Refill : CountRowAvx2)(row, counts);
        return;
#else
    default:
        CountRowScalar(row, counts);
        return;
#endif
    }
}

} // namespace

const char *KernelName(Kernel kernel)
{
    switch (kernel) {
    case Kernel::Scalar:
        return "scalar";
    case Kernel::Sse2:
        return "sse2";
    case Kernel::Sse2Refill:
        return "sse2_refill";
    case Kernel::Sse2PerRow:
        return "sse2_per_row";
    case Kernel::Avx2:
        return "avx2";
    case Kernel::Avx2Refill:
        return "avx2_refill";
    case Kernel::Avx2PerRow:
        return "avx2_per_row";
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
    if (row.width > 0)
        CountRowWith(Resolved(kernel), row, counts, false);
}

RowCounter::RowCounter(Kernel kernel)
    : m_kernel(Resolved(kernel))
{ }

void RowCounter::Count(const RowSpan &row, std::uint8_t *counts)
{
    if (row.width <= 0)
        return;
    CountRowWith(m_kernel, row, counts, m_refillNext);
    const int group = PerRowGroup(m_kernel);
    if (group > 0)
        m_refillNext = RefillPays(counts, row.width, group);
}

bool RefillPays(const std::uint8_t *counts, int width, int group)
{
    // In lane-iterations: what the row's pixels need, and what fixed groups spend.
    long long needed = 0;
    long long spent = 0;
    for (int start = 0; start < width; start += group) {
        const int end = width - start < group ? width : start + group;
        int slowest = 0;
        for (int column = start; column < end; ++column) {
            slowest = counts[column] > slowest ? counts[column] : slowest;
            needed += counts[column];
        }
        spent += (long long)slowest * group;
    }
    // Refill's bookkeeping and waiting lanes cost about a quarter of the work
    // (measured), so it pays only where groups idle more than that.
    return needed * 100 < spent * kRefillPaysBelowPercent;
}
