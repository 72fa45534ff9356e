// Zorve - an explorer of the Mandelbrot set.
#include "engine/kernels.h"
#include "engine/location.h"
#include "engine/picture.h"
#include "engine/render_settings.h"
#include "literal_reference.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct View
{
    const char *name;
    Location location;
    int width, height;
    bool bounded;
};

const View kViews[] = {
    {"home", kHomeLocation, 160, 120, false},
    {"home_bounded", kHomeLocation, 97, 61, true},
    {"inside", {-0.1, 0.0, 8.0}, 120, 70, true},
    {"boundary_deep", {-0.743643887037151, 0.131825904205330, 2.0e6}, 90, 64, false},
    {"seahorse_high_scale", {-0.7453, 0.1127, 6.5e3}, 71, 45, true},
    {"odd_size", {-0.75, 0.1, 40.0}, 33, 17, false},
    {"tiny", {-0.75, 0.1, 40.0}, 3, 2, true},
    {"one_pixel", {-0.75, 0.1, 40.0}, 1, 1, true},
    {"one_row", {-0.75, 0.0, 3.0}, 77, 1, false},
    {"one_column", {-0.75, 0.0, 3.0}, 1, 29, false},
};

struct RenderCase
{
    const View *view;
    Kernel kernel;
    int threads;
    friend std::ostream &operator<<(std::ostream &out, const RenderCase &setup)
    {
        return out << setup.view->name << "/" << KernelName(setup.kernel) << "/" << setup.threads;
    }
};

std::vector<RenderCase> EveryRenderCase()
{
    // Many threads: more than rows in the small views, so some workers find no row.
    const int manyThreads = int(std::thread::hardware_concurrency()) + 3;
    std::vector<RenderCase> setups;
    for (const View &view : kViews)
        for (const Kernel kernel : AvailableKernels())
            for (const int threads : {1, 2, manyThreads})
                setups.push_back({&view, kernel, threads});
    return setups;
}

// Checks, at every step, that the rows stepped so far are complete and equal the
// literal picture, and that steps arrive on the thread that called Render.
class CheckingProgress : public RenderProgress
{
public:
    CheckingProgress(const CPicture &picture, const QImage &expected)
        : m_picture(picture)
        , m_expected(expected)
    { }
    void StepIt() override
    {
        EXPECT_EQ(std::this_thread::get_id(), m_caller);
        const QImage *bitmap = m_picture.Bitmap();
        if (bitmap != nullptr && steps < m_expected.height()) {
            for (int column = 0; column < m_expected.width(); ++column)
                if (bitmap->pixel(column, steps) != m_expected.pixel(column, steps))
                    ++rowsUnfinishedAtStep;
        }
        ++steps;
    }
    int steps = 0;
    int rowsUnfinishedAtStep = 0;

private:
    const CPicture &m_picture;
    const QImage &m_expected;
    std::thread::id m_caller = std::this_thread::get_id();
};

class EveryKernelAndThreadCount : public ::testing::TestWithParam<RenderCase>
{
};

TEST_P(EveryKernelAndThreadCount, EqualsTheLiteralLoopAndStepsEachRowInOrder)
{
    const RenderCase setup = GetParam();
    const View &view = *setup.view;
    const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
    const QImage expected = zorve::test::LiteralPicture(view.width, view.height, grid.x0, grid.y0,
                                                        grid.step, view.bounded);
    CPicture picture;
    picture.bounded = view.bounded;
    CheckingProgress progress(picture, expected);
    picture.Render(progress, view.width, view.height, grid.x0, grid.y0, grid.step,
                   RenderSettings {setup.kernel, setup.threads});
    ASSERT_TRUE(picture.HasBitmap());
    EXPECT_EQ(progress.steps, view.height);
    EXPECT_EQ(progress.rowsUnfinishedAtStep, 0);
    int differing = 0;
    for (int row = 0; row < view.height; ++row)
        for (int column = 0; column < view.width; ++column)
            differing += picture.Bitmap()->pixel(column, row) != expected.pixel(column, row);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Views, EveryKernelAndThreadCount, ::testing::ValuesIn(EveryRenderCase()),
                         [](const auto &testInfo) {
                             const RenderCase &setup = testInfo.param;
                             return std::string(setup.view->name) + "_" + KernelName(setup.kernel)
                                 + "_" + std::to_string(setup.threads);
                         });

// Rows whose sample points are huge, infinite or not numbers: the squares overflow
// to infinity or the values become NaN, where a bit-pattern escape test could part
// from the double comparison.
struct SpecialRow
{
    const char *name;
    RowSpan row;
};

const SpecialRow kSpecialRows[] = {
    {"huge", {1e200, 0.0, 0.0, 29}},
    {"huge_imaginary", {0.0, 0.0, -1e200, 29}},
    {"largest_finite", {-std::numeric_limits<double>::max(), 0.0, 1.5, 13}},
    {"nan_x", {kNaN, 0.0, 0.0, 29}},
    {"nan_y", {-0.5, 0.01, kNaN, 29}},
    {"infinite_x", {kInf, 0.0, 0.0, 29}},
    {"minus_infinite_y", {-0.5, 0.01, -kInf, 29}},
    // j * step overflows partway along the row: finite, then infinite sample points.
    {"overflow_along_row", {-1e308, 1e307, 0.0, 40}},
    // 0 * inf is NaN at column 0, the rest is infinite.
    {"infinite_step", {0.0, kInf, 0.25, 30}},
    // A NaN point among ordinary ones in the same group of lanes.
    {"nan_step", {-0.75, kNaN, 0.1, 30}},
    // Squared magnitudes a few units in the last place below 4.0, which must not
    // escape, next to exactly 4.0, which must.
    {"just_inside_radius", {-2.0, 0x1p-52, 0.0, 9}},
    {"just_inside_radius_imaginary", {0.0, 0.0, 0x1.fffffffffffffp0, 5}},
    // Counts of every size next to each other, some just at the limit.
    {"boundary", {-0.7454, 1e-6, 0.1130, 61}},
};

bool IsPerRow(Kernel kernel)
{
    return kernel == Kernel::Sse2PerRow || kernel == Kernel::Avx2PerRow;
}

// Rows that make a per-row kernel choose for the row after them: a lone pixel
// inside the set (groups would idle on all but one lane) and a row of equal
// pixels (groups waste nothing).
struct Primer
{
    const char *name;
    RowSpan row;
    bool refillNext;
};
const Primer kPrimers[] = {
    {"after a lone inside pixel", {0.0, 0.0, 0.0, 1}, true},
    {"after equal pixels", {0.0, 0.0, 0.0, 48}, false},
};

class SpecialPoints : public ::testing::TestWithParam<Kernel>
{
};

TEST_P(SpecialPoints, GiveTheLiteralCount)
{
    // Through a RowCounter, so that a per-row kernel meets every row both with
    // lane refill and with fixed groups.
    RowCounter counter(GetParam());
    for (const Primer &primer : kPrimers) {
        for (const SpecialRow &special : kSpecialRows) {
            std::vector<std::uint8_t> primed(std::size_t(primer.row.width));
            counter.Count(primer.row, primed.data());
            if (IsPerRow(GetParam())) {
                EXPECT_EQ(counter.RefillsNext(), primer.refillNext) << primer.name;
            }
            const RowSpan &row = special.row;
            std::vector<std::uint8_t> counts(std::size_t(row.width), 0);
            counter.Count(row, counts.data());
            for (int column = 0; column < row.width; ++column) {
                const double cx = (double(column) * row.step) + row.x0;
                EXPECT_EQ(int(counts[std::size_t(column)]), zorve::test::LiteralCount(cx, row.cy))
                    << special.name << " column " << column << ", " << primer.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SpecialPoints, ::testing::ValuesIn(AvailableKernels()),
                         [](const auto &testInfo) {
                             return std::string(KernelName(testInfo.param));
                         });

TEST(Kernels, ScalarComesFirstAndTheBestLast)
{
    const std::vector<Kernel> &kernels = AvailableKernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.front(), Kernel::Scalar);
    EXPECT_EQ(BestKernel(), kernels.back());
#if defined(__x86_64__)
    // The x86-64 baseline is always there, with its refill and per-row variants.
    for (const Kernel kernel : {Kernel::Sse2, Kernel::Sse2Refill, Kernel::Sse2PerRow})
        EXPECT_NE(std::find(kernels.begin(), kernels.end(), kernel), kernels.end())
            << KernelName(kernel);
#endif
    EXPECT_GE(DefaultThreadCount(), 1);
    EXPECT_LE(DefaultThreadCount(), kMaxRenderThreads);
}

TEST(Kernels, RefillPaysWhereFixedGroupsWouldIdle)
{
    struct Case
    {
        const char *name;
        std::vector<std::uint8_t> counts;
        int group;
        bool refill;
    };
    std::vector<std::uint8_t> alternating(48);
    for (std::size_t k = 0; k < alternating.size(); ++k)
        alternating[k] = k % 2 == 0 ? 254 : 2;
    std::vector<std::uint8_t> oneSlowPerGroup(48, 10);
    oneSlowPerGroup[5] = oneSlowPerGroup[30] = 200;
    // 3 of 4 lanes busy: exactly the share at which refill stops paying.
    const std::vector<std::uint8_t> threeQuarters {100, 100, 100, 100, 100, 100, 0, 0};
    for (const Case &c : {
             Case {"equal counts", std::vector<std::uint8_t>(48, 254), 24, false},
             Case {"alternating 254 and 2", alternating, 24, true},
             Case {"one slow pixel per group", oneSlowPerGroup, 24, true},
             Case {"the same in groups of one lane", oneSlowPerGroup, 1, false},
             Case {"a short row still takes a whole group", {254, 254, 254, 2}, 12, true},
             Case {"busy three quarters", threeQuarters, 8, false},
         }) {
        EXPECT_EQ(RefillPays(c.counts.data(), int(c.counts.size()), c.group), c.refill) << c.name;
    }
}

TEST(Threads, CountComesFromTheEnvironmentValueOrTheHardware)
{
    struct Case
    {
        const char *text;
        unsigned hardware;
        int expected;
    };
    for (const Case c :
         {Case {"4", 15, 4}, Case {"1", 15, 1}, Case {"256", 2, 256}, Case {nullptr, 15, 15},
          Case {"", 15, 15}, Case {"0", 15, 15}, Case {"-2", 15, 15}, Case {"257", 15, 15},
          Case {"4x", 15, 15}, Case {" 4", 15, 15}, Case {"99999999999999999999", 15, 15},
          Case {nullptr, 0, 1}, Case {nullptr, 1000, kMaxRenderThreads}}) {
        EXPECT_EQ(ThreadCountFrom(c.text, c.hardware), c.expected)
            << (c.text ? c.text : "(unset)") << ", " << c.hardware << " hardware threads";
    }
}

TEST(Threads, RendersRightAfterEachOtherWithChangingThreadCountsAndSizes)
{
    // The pool is kept between renders: a smaller count after a larger one leaves
    // workers idle, a larger one adds workers; every render is still whole.
    CPicture picture;
    for (const int threads : {4, 1, 2, 6, 3}) {
        for (const auto &[width, height] : {std::pair {31, 23}, {8, 40}, {5, 0}, {0, 5}}) {
            const PlaneGrid grid = PlaneGridFor({-0.5, 0.0, 1.5}, width, height);
            int steps = 0;
            struct Counter : RenderProgress
            {
                int *steps;
                explicit Counter(int *target)
                    : steps(target)
                { }
                void StepIt() override { ++*steps; }
            } progress(&steps);
            picture.Render(progress, width, height, grid.x0, grid.y0, grid.step,
                           RenderSettings {BestKernel(), threads});
            EXPECT_EQ(steps, height > 0 ? height : 0);
            if (width > 0 && height > 0) {
                const QImage expected = zorve::test::LiteralPicture(width, height, grid.x0, grid.y0,
                                                                    grid.step, false);
                EXPECT_EQ(*picture.Bitmap(), expected) << threads << " threads";
            }
        }
    }
}

} // namespace
